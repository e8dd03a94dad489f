/*
 * Works out one path from the installation mode, the program file and the command line, and keeps
 * it in a global variable. The rule works on its inputs alone, with the disk checks passed in as
 * functions; GetSettingsFileName gathers the real inputs and calls it.
 */
#include "orbisk/app/settings_file_name.h"

#include "orbisk/library/installations.h"
#include "orbisk/library/shell_utils.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

std::wstring SettingsFileName;

namespace {

constexpr uint8_t kApplicationDataFolder = 8;

// "D:\Tools\Orbisk.exe" gives "Orbisk"; a name without an extension stays whole.
std::wstring BaseName(const std::wstring& programFile) {
  std::wstring name = ExtractFileName(programFile);
  return name.substr(0, name.size() - ExtractFileExt(name).size());
}

}  // namespace

std::wstring WorkOutSettingsFileName(const TSettingsFileNameInputs& inputs, uint8_t& flags) {
  std::wstring baseFolder = inputs.Portable
                                ? ExtractFilePath(inputs.ProgramFile)
                                : IncludeTrailingPathDelimiter(inputs.AppDataFolder) + L"Velmar\\Orbisk\\";
  std::wstring baseName = BaseName(inputs.ProgramFile);

  std::wstring path;
  for (const std::wstring& argument : inputs.Arguments) {
    if (argument.empty()) continue;
    if (argument[0] == L'-' || argument[0] == L'/') {
      // The scan goes on after a name was found, so "work -exit" still sets the bit. Bits are only
      // added, so the caller has to start with a defined value.
      if (WideLowerCase(argument.substr(1)) == L"exit") flags |= kExitOption;
    } else if (path.empty()) {
      // Always appended, also to a name that ends in ".xml" already.
      path = WideExpandRelativePath(baseFolder, argument) + L".xml";
    }
  }
  if (!path.empty()) return path;

  path = baseFolder + baseName + L".xml";
  if (inputs.Portable && !inputs.FileExists(path) && inputs.DirectoryExists(baseFolder + baseName)) {
    path = baseFolder + baseName + L"\\Settings.xml";
  }
  return path;
}

void GetSettingsFileName(const TVelmarInstallation& installation, uint8_t& flags) {
  TSettingsFileNameInputs inputs;
  inputs.Portable = installation.Mode() == vimPortable;
  inputs.ProgramFile = installation.ExeFileName();
  inputs.AppDataFolder = WideGetSpecialFolder(kApplicationDataFolder);
  const std::vector<std::wstring>& arguments = installation.Arguments();
  // The first argument is the program's own name; the size test keeps an empty list from being
  // read past its end.
  if (arguments.size() > 1) inputs.Arguments.assign(arguments.begin() + 1, arguments.end());
  inputs.FileExists = [](const std::wstring& file) { return FileExists(file); };
  inputs.DirectoryExists = [](const std::wstring& folder) { return DirectoryExists(folder); };
  SettingsFileName = WorkOutSettingsFileName(inputs, flags);
}
