// Orbisk.exe: the portable start menu in the notification area.
//   Orbisk.exe [NAME] [-exit]      run on NAME.xml (ask a running one to end)
//   Orbisk.exe -uninstall LOG      start an uninstall
//   Orbisk.exe -license            show the licence
#include <windows.h>

#include <exception>

#include "orbisk/app/program_start.h"
#include "vcl/exceptions.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    return RunStartMenuProgram();
  } catch (const Exception& e) {
    ShowMessageBox(nullptr, e.Message(), L"Orbisk", MB_OK | MB_ICONERROR);
  } catch (const std::exception& e) {
    ShowMessageBox(nullptr, Utf8ToWide(e.what()), L"Orbisk", MB_OK | MB_ICONERROR);
  }
  return 1;
}
