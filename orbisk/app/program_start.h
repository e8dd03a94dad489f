// The start-menu program's main routine: the installation object decides
// whether the program runs at all; then the settings file is found and
// loaded, the colour service installed and the tray application run until
// it ends (or, in a second instance, until the first has been told).
#pragma once

#include <string>

// The product word of the instance name ("Orbisk:" and the settings path).
constexpr wchar_t kInstanceProduct[] = L"Orbisk";

// Runs the program once and answers the process's exit code.
int RunStartMenuProgram();
