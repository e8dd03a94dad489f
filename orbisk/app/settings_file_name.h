// Where the settings file lies: beside the program in portable mode, in the
// user's application data ("Velmar\Orbisk\") otherwise, named after the
// program unless the command line names another file; and whether the
// command line asks a running instance to end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Bit of the exit flags: the option "exit" ("-exit" or "/exit") was given.
constexpr uint8_t kExitOption = 1;

// The program's settings-file path, worked out by GetSettingsFileName.
extern std::wstring SettingsFileName;
