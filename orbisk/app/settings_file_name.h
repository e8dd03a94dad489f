// Where the settings file lies: beside the program in portable mode, in the
// user's application data ("Velmar\Orbisk\") otherwise, named after the
// program unless the command line names another file; and whether the
// command line asks a running instance to end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TVelmarInstallation;

// Bit of the exit flags: the option "exit" ("-exit" or "/exit") was given.
constexpr uint8_t kExitOption = 1;

// The program's settings-file path, worked out by GetSettingsFileName.
extern std::wstring SettingsFileName;

struct TSettingsFileNameInputs {
  bool Portable = false;
  std::wstring ProgramFile;    // full path of the program file
  std::wstring AppDataFolder;  // the user's application data
  std::vector<std::wstring> Arguments;  // the command line after the program's name
  std::function<bool(const std::wstring&)> FileExists;
  std::function<bool(const std::wstring&)> DirectoryExists;
};

// The rule itself:
// 1. base folder: the program's folder in portable mode, else the
//    application data folder followed by "Velmar\Orbisk\";
// 2. every argument in order: an empty one is skipped, one that begins
//    with "-" or "/" is an option ("exit", any case, sets kExitOption in
//    Flags; others are ignored here), the first other one gives the path:
//    that name taken relative to the base folder, followed by ".xml";
// 3. without such an argument: base folder, program name, ".xml"; in
//    portable mode, when that file is missing but a folder of the program's
//    name is there, its "Settings.xml".
std::wstring WorkOutSettingsFileName(const TSettingsFileNameInputs& inputs, uint8_t& flags);

// Works out SettingsFileName from the installation's mode, program file and
// command line, the user's application data and the files on disk.
void GetSettingsFileName(const TVelmarInstallation& installation, uint8_t& flags);
