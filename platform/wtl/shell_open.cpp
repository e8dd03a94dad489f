/*
 * Starts files and addresses through the shell, or hands the call to an installed replacement. One
 * lock guards the shared opener.
 */
#include "wtl/shell_open.h"

#include <shellapi.h>

#include <mutex>
#include <utility>

namespace wtl {

namespace {

std::mutex& OpenerLock() {
  static std::mutex lock;
  return lock;
}

ShellOpener& InstalledOpener() {
  static ShellOpener opener;
  return opener;
}

// ShellExecuteW takes null for its default verb, no parameters or no folder.
const wchar_t* OrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

ShellOpener SetShellOpener(ShellOpener opener) {
  std::lock_guard<std::mutex> guard(OpenerLock());
  return std::exchange(InstalledOpener(), std::move(opener));
}

bool OpenWithShell(HWND owner, const wchar_t* verb, const std::wstring& file, const wchar_t* parameters,
                   const wchar_t* folder, int show) {
  ShellOpenCall call;
  call.owner = owner;
  call.verb = verb != nullptr ? verb : L"";
  call.file = file;
  call.parameters = parameters != nullptr ? parameters : L"";
  call.folder = folder != nullptr ? folder : L"";
  call.show = show;
  ShellOpener opener;
  {
    // The opener is copied under the lock and called after its release, so it may itself call
    // SetShellOpener without a deadlock.
    std::lock_guard<std::mutex> guard(OpenerLock());
    opener = InstalledOpener();
  }
  if (opener) return opener(call);
  HINSTANCE result = ::ShellExecuteW(owner, OrNull(call.verb), call.file.c_str(), OrNull(call.parameters),
                                     OrNull(call.folder), show);
  // ShellExecuteW reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace wtl
