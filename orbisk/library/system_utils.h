// Small wrappers around Windows services: system folders, drive space and
// volume data, whether a drive is present, bringing a window to the front,
// whether the user is an administrator, starting a program under another
// account, raw clipboard transfers, and keeping a form on the monitors.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vcl/forms.h"
#include "vcl/streams.h"

// Asks a system call that fills a buffer of N characters and answers the
// length of its text, or the length it needs when the buffer is too small:
// with 260 characters first, then again with the reported length. Empty
// when the call fails (answers 0).
template <class Call>
std::wstring AskSystemText(Call call) {
  std::wstring buffer(MAX_PATH, L'\0');
  size_t length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
  while (length > buffer.size()) {
    buffer.assign(length, L'\0');
    length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
  }
  buffer.resize(length);
  return buffer;
}

// Without a trailing backslash (the temporary folder: with one); empty
// when the system call fails.
std::wstring GetWindowsFolder();
std::wstring GetSystemFolder();
std::wstring GetTempFolder();

uint64_t ReadTimeStampCounter();

// The free-space query for the drive's root; all 0 and false on failure.
bool GetDriveSpace(wchar_t letter, uint64_t& freeToCaller, uint64_t& total, uint64_t& free);

struct TVolumeInfo {
  std::wstring VolumeName;
  std::wstring FileSystemName;
  DWORD Flags = 0;
  DWORD MaxComponentLength = 0;
  DWORD VolumeSerial = 0;
};
// The volume data of the drive's root; empty and false on failure.
bool GetVolumeInfo(wchar_t letter, TVolumeInfo& info);

// Whether the drive of Letter (A or a is the first) is present; false for
// characters whose low five bits are 0 (the character 0, "@", "`"). The
// drives come from the drive seam.
bool DriveExists(wchar_t letter);
// The drive seam: answers the logical-drive mask in place of the system
// (a test makes a drive vanish with it; the system keeps a removed drive's
// letter for a while). Empty restores the system; answers the previous one.
using TLogicalDrivesProc = std::function<DWORD()>;
TLogicalDrivesProc SetLogicalDrivesProc(TLogicalDrivesProc proc);
// The same with the logical-drive mask as an argument.
bool DriveInMask(wchar_t letter, DWORD driveMask);

// Nothing when Window is the foreground window already.
void BringWindowToFront(HWND window);

// Whether one of the user's token groups is the built-in Administrators
// group (S-1-5-32-544), whatever the group's attributes: a deny-only
// membership under user account control counts. The thread's token when
// it has one, else the process's; true on systems without the NT security
// model, false when the token cannot be asked.
bool IsAdministrator();
// The same question of a token opened for querying.
bool TokenHasAdministrators(HANDLE token);
// Whether the groups hold S-1-5-32-544 (attributes are not looked at).
bool GroupsHoldAdministrators(const TOKEN_GROUPS& groups);

using TCreateProcessWithLogonW = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID,
                                               LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);

// Starts a program under another account (no user profile loaded). False
// when the system lacks "CreateProcessWithLogonW". The password is handed
// over in a buffer that is wiped after the call and never logged.
bool RunAsUser(const std::wstring& userName, const std::wstring& password, const std::wstring& applicationName,
               const std::wstring& commandLine, const std::wstring& currentDirectory, WORD showCommand);
// The same through the given entry point; Password is the caller's buffer
// (terminated by a zero), wiped before the function returns.
bool RunAsUserWith(TCreateProcessWithLogonW createProcess, const std::wstring& userName, wchar_t* password,
                   const std::wstring& applicationName, const std::wstring& commandLine,
                   const std::wstring& currentDirectory, WORD showCommand);
// The entry point found when the unit started (nullptr when missing).
TCreateProcessWithLogonW CreateProcessWithLogonEntry();

// The caller opens and closes the clipboard around these. The setters
// raise EOSError when the memory cannot be had or the clipboard refuses it
// (the memory is freed then).
void SetClipboardBuffer(UINT format, const void* data, size_t size);
void SetClipboardStream(UINT format, TStream& stream, size_t size);
void SetClipboardText(UINT format, const std::string& text);
void SetClipboardWideText(UINT format, const std::wstring& text);
// Appends the whole data block of Format; the number of bytes, 0 when none.
size_t GetClipboardStream(UINT format, TStream& stream);

// Moves the form so that it stays visible (see MoveRectOnMonitors).
void KeepFormOnMonitors(TCustomForm* form, bool bestMonitorOnly);
// The new top-left corner of Form among the monitors' work areas: when the
// part of the form inside the best monitor (BestMonitorOnly) or inside all
// of them together is the whole form, it stays; otherwise it is pushed
// inside the work area of the monitor that shows most of it (the first
// monitor when none does).
TPoint MoveRectOnMonitors(const TRect& form, const std::vector<TRect>& workAreas, bool bestMonitorOnly);
