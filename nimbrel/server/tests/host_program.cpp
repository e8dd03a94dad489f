/*
 * Prepares a program folder and runs the server host in it as a child process. The settings have
 * to be in the folder before a HostProgram is made on it, since the constructor starts the host at
 * once. From then on, orders go to the host through two named events, and news comes back through
 * host.out, which is read afresh on each call, so waiting and finding the port depend on the exact
 * words the host prints. If a step of the start fails, process_ stays null, and the methods that
 * use the process check for that.
 */
#include "host_program.h"

#include <winsock2.h>

#include <cstdlib>
#include <memory>

#include "foundation/account_manager.h"
#include "foundation/mount_manager.h"
#include "foundation/program_folder.h"
#include "foundation/quindle_config.h"
#include "test_support.h"

namespace Oxlet::ServerTesting {

namespace {

// The address is left zero, so bind gets port 0 and the system picks a free one, which getsockname
// then reads back. WSAStartup calls are counted, so the pair here does not end a socket library
// the caller holds.
int SystemFreePort() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  int length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(s);
  WSACleanup();
  return ntohs(address.sin_port);
}

}  // namespace

// Always one the system picks: test programs run side by side, and a fixed
// favourite that two of them found free at once would be taken twice.
int PickHostPort() { return SystemFreePort(); }

void WriteHostFolder(const std::wstring& folder, int port) {
  const std::wstring docs = folder + L"\\docs";
  CreateDirectoryW(docs.c_str(), nullptr);
  CreateDirectoryW((docs + L"\\sub").c_str(), nullptr);
  Testing::WriteWholeFile(docs + L"\\a.txt", std::string(1000, 'a'));

  QuindleConfig config(folder);
  // mount.ini takes no port 0: the system's choice is written instead.
  config.port = static_cast<uint16_t>(port != 0 ? port : SystemFreePort());
  config.canRootAccess = true;
  config.getPublicIP = false;
  config.preferredLancardAddress = "127.0.0.1";
  config.useVersionCheck = false;
  config.writeLog = true;
  {
    // mounts is declared first because accounts keeps to it by pointer, and SetAuthority comes
    // last because it names both bob and docs. Save follows once the three are entered.
    MountManager mounts(config);
    mounts.AddMount(docs);
    AccountManager accounts(&mounts, config);
    accounts.AddUser(L"bob", L"pw");
    accounts.SetAuthority("bob", "docs", ParseAuthorityLetters("LDU"));
  }
  config.Save();
}

HostProgram::HostProgram(const std::wstring& folder, const std::wstring& arguments)
    : outputPath_(folder + L"\\host.out") {
  const std::wstring program = folder + L"\\nimbrel_server_host.exe";
  // FALSE lets the copy replace an earlier one, which a second host in the same folder needs.
  if (!CopyFileW((GetProgramFolder() + L"\\nimbrel_server_host.exe").c_str(), program.c_str(), FALSE)) return;

  static int hosts = 0;
  const std::wstring eventName =
      L"Local\\NimbrelServerHost." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++hosts);
  // Made before the process, because the host opens the events by name and does not create them.
  // This one is manual-reset and stays set, so a stop is not lost if the host starts waiting
  // later. The reload event resets itself; otherwise the host's waiting loop would reload without
  // end.
  stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  if (stopEvent_ == nullptr) return;
  reloadEvent_ = CreateEventW(nullptr, FALSE, FALSE, (eventName + L".reload").c_str());
  if (reloadEvent_ == nullptr) return;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // The handle is inheritable so the child can write to it, and sharing for reading lets Output
  // look while the host still runs.
  HANDLE output = CreateFileW(outputPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = output;
  std::wstring command = L"\"" + program + L"\" --stop-event " + eventName + L" --reload-event " + eventName + L".reload";
  if (!arguments.empty()) command += L" " + arguments;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into its command line, hence the modifiable buffer.
  if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                     &info)) {
    CloseHandle(info.hThread);
    process_ = info.hProcess;
  }
  CloseHandle(output);
}

HostProgram::~HostProgram() {
  Stop();
  if (process_ != nullptr) CloseHandle(process_);
  if (stopEvent_ != nullptr) CloseHandle(stopEvent_);
  if (reloadEvent_ != nullptr) CloseHandle(reloadEvent_);
}

void HostProgram::Reload() {
  if (reloadEvent_ != nullptr) SetEvent(reloadEvent_);
}

bool InstallTestPlugin(const std::wstring& programFolder, const std::wstring& id, const std::wstring& variant) {
  const std::wstring folder = programFolder + L"\\plugin\\" + id;
  CreateDirectoryW((programFolder + L"\\plugin").c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = GetProgramFolder() + L"\\nimbrel_test_plugin" + variant + L".dll";
  return CopyFileW(library.c_str(), (folder + L"\\" + id + L".dll").c_str(), FALSE) != FALSE;
}

std::string HostProgram::Output() const {
  const std::string text = Testing::ReadWholeFile(outputPath_);
  return text == "<missing>" ? std::string() : text;
}

int HostProgram::GetPort() const {
  const std::string text = Output();
  const size_t at = text.find("Port: ");
  // 6 is the length of "Port: ", and atoi stops at the line end: "Port: 8080" gives 8080.
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 6);
}

bool HostProgram::WaitForAddress(int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    // The text is checked before the process, so a host that printed its address and then ended
    // still counts as true.
    if (Output().find("Address: http://") != std::string::npos) return true;
    if (process_ == nullptr || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) return false;
    Sleep(50);
  }
  return false;
}

bool HostProgram::Stop(int timeoutMs) {
  // A host that has already ended gives false, so true means that this call stopped it.
  if (process_ == nullptr || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) return false;
  SetEvent(stopEvent_);
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0) return true;
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, 5000);
  return false;
}

void HostProgram::Kill() {
  if (process_ == nullptr || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) return;
  TerminateProcess(process_, 9);
  WaitForSingleObject(process_, 10000);
}

DWORD HostProgram::ExitCode() const {
  // STILL_ACTIVE is also the answer for a host that was not started.
  DWORD code = STILL_ACTIVE;
  if (process_ != nullptr) GetExitCodeProcess(process_, &code);
  return code;
}

}  // namespace Oxlet::ServerTesting
