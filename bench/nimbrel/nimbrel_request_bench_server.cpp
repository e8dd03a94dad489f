// The share server as the request benchmark of scripts/bench measures it:
// the server object with its real request dispatch, built-in skin and log
// writing, run from a program folder of its own.
//   nimbrel_request_bench_server.exe PORT FOLDER...
// The program is copied into its program folder and started there. It
// writes that folder's "mount.ini" anew: the port, each FOLDER shared
// under its last name with list and download rights for anonymous
// requests, log writing on, and the address and version checks kept on
// this machine. Then it builds the server object on the process's transfer
// table, starts it and serves until its standard input ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "foundation/account_manager.h"
#include "foundation/message_box.h"
#include "foundation/mount_manager.h"
#include "foundation/program_folder.h"
#include "foundation/quindle_config.h"
#include "server/quindle_server.h"
#include "server/transfer_table.h"

namespace Oxlet {
namespace {

void PrintError(const std::wstring& text) {
  std::fwprintf(stderr, L"nimbrel_request_bench_server: %ls\n", text.c_str());
  std::fflush(stderr);
}

// The settings of the run; false when a folder could not be shared.
bool WriteProgramFolderConfig(int port, int folderCount, wchar_t** folders) {
  QuindleConfig& config = GetConfig();
  config.ClearAllContainers();
  config.port = static_cast<uint16_t>(port);
  config.canRootAccess = true;
  config.useHostName = false;
  config.getPublicIP = false;
  config.preferredLancardAddress = "127.0.0.1";
  config.useVersionCheck = false;
  config.checkServerAddress.clear();
  config.writeLog = true;
  bool shared = true;
  {
    MountManager mounts(config);
    AccountManager accounts(&mounts, config);
    for (int i = 0; i < folderCount; ++i) {
      const std::string name = mounts.AddMount(folders[i]);
      if (name.empty() ||
          !accounts.SetAuthority(GetAnonymousUserId(), name, ParseAuthorityLetters("LD"))) {
        PrintError(std::wstring(L"cannot share ") + folders[i]);
        shared = false;
      }
    }
  }
  return config.Save() && shared;
}

// Reads the standard input until it ends.
void WaitForEndOfInput() {
  char buffer[256];
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
}

int Main(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(stderr, L"usage: nimbrel_request_bench_server PORT FOLDER...\n");
    return 2;
  }
  // A message box would wait for a click that never comes.
  SetMessageBoxAnswerer([](const MessageBoxCall& call) {
    PrintError(call.caption + L": " + call.text);
    return IDOK;
  });
  if (!WriteProgramFolderConfig(_wtoi(argv[1]), argc - 2, argv + 2)) {
    PrintError(L"cannot write the settings of " + GetProgramFolder());
    return 1;
  }
  QuindleServer server(GetTransferStatusAggregator());
  if (!server.Start()) {
    PrintError(L"cannot listen on port " + std::wstring(argv[1]));
    return 1;
  }
  WaitForEndOfInput();
  server.Stop();
  return 0;
}

}  // namespace
}  // namespace Oxlet

int wmain(int argc, wchar_t** argv) { return Oxlet::Main(argc, argv); }
