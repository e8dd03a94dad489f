// Nimbrel.exe.
#include <windows.h>

#include "window/program_entry.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
  // The result of RunProgram becomes the exit code of the process.
  return Oxlet::RunProgram(instance, commandLine, showCommand);
}
