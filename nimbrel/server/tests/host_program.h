// The host program of the end-to-end tests: a program folder with its
// mount.ini, shares and users, and the server host copied into that folder
// and run there, as the program runs from its own folder.
#pragma once

#include <windows.h>

#include <string>

namespace Oxlet::ServerTesting {

// The fixture folder's "mount.ini": the port, the share docs (a.txt of 1000
// bytes and the folder sub), the user bob with the password pw holding L,
// D and U on docs, root access on, and the address and version checks
// kept on this machine. Port 0 writes a port the system has free.
void WriteHostFolder(const std::wstring& folder, int port);

// A port the system has free.
int PickHostPort();

class HostProgram {
 public:
  // Copies nimbrel_server_host.exe from the test's program folder into the
  // folder and starts it there, its output going to host.out; arguments
  // are added to its command line.
  explicit HostProgram(const std::wstring& folder, const std::wstring& arguments = L"");
  // Stops a host that still runs.
  ~HostProgram();
  HostProgram(const HostProgram&) = delete;
  HostProgram& operator=(const HostProgram&) = delete;

  bool IsStarted() const { return process_ != nullptr; }
  // Waits until the host printed its address; false when it ended or the
  // time ran out first.
  bool WaitForAddress(int timeoutMs = 30000);
  std::string Output() const;
  // The port the host printed; 0 before it did.
  int GetPort() const;
  // Sets the host's reload event: it reloads its resources as Ctrl+F5
  // does and prints "Reloaded." when that is done.
  void Reload();
  // Sets the host's stop event, on which it stops as on Ctrl+C; true when
  // it ended within the time (it is terminated otherwise).
  bool Stop(int timeoutMs = 30000);
  // Ends the host at once, as a crash would.
  void Kill();
  DWORD ExitCode() const;

 private:
  std::wstring outputPath_;
  HANDLE process_ = nullptr;
  HANDLE stopEvent_ = nullptr;
  HANDLE reloadEvent_ = nullptr;
};

// Copies the test plugin of the variant ("" with the seven required
// exports, "_rights" with GetRequiredAuthority too, "_noreq" without
// OnRequest) to plugin\id\id.dll below the program folder.
bool InstallTestPlugin(const std::wstring& programFolder, const std::wstring& id, const std::wstring& variant = L"");

}  // namespace Oxlet::ServerTesting
