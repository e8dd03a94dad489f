/*
 * Wraps Windows calls for folders, drives, windows, user rights, starting programs, the clipboard
 * and monitor placement. The groups are largely independent of one another. Entry points that may
 * be absent are looked up once in OptionalEntries, and their users test for null. The clipboard
 * setters end in SetClipboardBuffer, which copies the data into global memory and hands that over.
 * The decisions behind DriveExists, IsAdministrator, RunAsUser and KeepFormOnMonitors sit in
 * separate functions that take their input as arguments.
 */
#include "orbisk/library/system_utils.h"

#include <intrin.h>

#include <cstring>

#include "vcl/exceptions.h"

namespace {

using TSwitchToThisWindow = void(WINAPI*)(HWND, BOOL);

// The entry points that older systems lack, looked up once in the modules
// that are loaded already.
struct TOptionalEntries {
  TSwitchToThisWindow SwitchToThisWindow = nullptr;
  TCreateProcessWithLogonW CreateProcessWithLogon = nullptr;
  TOptionalEntries() {
    // GetModuleHandleW adds no reference, so there is nothing to release; a missing module or
    // function leaves the pointer null.
    if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
      SwitchToThisWindow = reinterpret_cast<TSwitchToThisWindow>(
          reinterpret_cast<void*>(GetProcAddress(user, "SwitchToThisWindow")));
    }
    if (HMODULE advapi = GetModuleHandleW(L"advapi32.dll")) {
      CreateProcessWithLogon = reinterpret_cast<TCreateProcessWithLogonW>(
          reinterpret_cast<void*>(GetProcAddress(advapi, "CreateProcessWithLogonW")));
    }
  }
};

const TOptionalEntries& OptionalEntries() {
  static const TOptionalEntries entries;
  return entries;
}

// The closing backslash is part of the root, as GetVolumeInformationW requires it: C becomes
// "C:\".
std::wstring DriveRoot(wchar_t letter) { return std::wstring(1, letter) + L":\\"; }

HGLOBAL CopyToGlobal(const void* data, size_t size) {
  // SetClipboardData needs movable memory. The caller owns the returned block until the clipboard
  // accepts it.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (!memory) throw EOSError(SysErrorMessage(GetLastError()));
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    throw EOSError(SysErrorMessage(GetLastError()));
  }
  if (size) std::memcpy(target, data, size);
  GlobalUnlock(memory);
  return memory;
}

void HandToClipboard(UINT format, HGLOBAL memory) {
  if (!SetClipboardData(format, memory)) {
    // After success the system owns the block and it must not be freed here; after a failure it is
    // still ours. The error is saved first because GlobalFree may change it.
    DWORD error = GetLastError();
    GlobalFree(memory);
    throw EOSError(SysErrorMessage(error));
  }
}

// The size of the part of Form inside Area (0 when they do not overlap).
int64_t VisiblePart(const TRect& form, const TRect& area) {
  // Needed before the arithmetic: for a form beyond both the right and the bottom edge, width and
  // height would both be negative and their product positive.
  if (form.Right <= area.Left || form.Left >= area.Right || form.Bottom <= area.Top || form.Top >= area.Bottom)
    return 0;
  // Subtracts what sticks out on either side: a form from 0 to 100 over an area from 80 to 200
  // keeps 100 - 80 - 0 = 20.
  int64_t width = form.Width() - std::max(0, area.Left - form.Left) - std::max(0, form.Right - area.Right);
  int64_t height = form.Height() - std::max(0, area.Top - form.Top) - std::max(0, form.Bottom - area.Bottom);
  return width * height;
}

}  // namespace

std::wstring GetWindowsFolder() {
  return AskSystemText([](wchar_t* b, DWORD n) { return GetWindowsDirectoryW(b, n); });
}

std::wstring GetSystemFolder() {
  return AskSystemText([](wchar_t* b, DWORD n) { return GetSystemDirectoryW(b, n); });
}

std::wstring GetTempFolder() {
  // GetTempPathW takes the size before the buffer, unlike the two calls above.
  return AskSystemText([](wchar_t* b, DWORD n) { return GetTempPathW(n, b); });
}

uint64_t ReadTimeStampCounter() { return __rdtsc(); }

bool GetDriveSpace(wchar_t letter, uint64_t& freeToCaller, uint64_t& total, uint64_t& free) {
  ULARGE_INTEGER a{}, b{}, c{};
  if (!GetDiskFreeSpaceExW(DriveRoot(letter).c_str(), &a, &b, &c)) {
    freeToCaller = total = free = 0;
    return false;
  }
  // The call answers in this order: free to the caller, total, free on the whole drive. The first
  // can be smaller than the last under quotas.
  freeToCaller = a.QuadPart;
  total = b.QuadPart;
  free = c.QuadPart;
  return true;
}

bool GetVolumeInfo(wchar_t letter, TVolumeInfo& info) {
  wchar_t volume[256] = {};
  wchar_t fileSystem[256] = {};
  info = TVolumeInfo{};
  if (!GetVolumeInformationW(DriveRoot(letter).c_str(), volume, 256, &info.VolumeSerial, &info.MaxComponentLength,
                             &info.Flags, fileSystem, 256)) {
    // Clears what the failed call may have written, so the caller gets either a full record or an
    // empty one.
    info = TVolumeInfo{};
    return false;
  }
  info.VolumeName = volume;
  info.FileSystemName = fileSystem;
  return true;
}

bool DriveInMask(wchar_t letter, DWORD driveMask) {
  // The low five bits number the letters without regard to case: C (0x43) and c (0x63) both give
  // 3, hence bit 2 of the mask. Other characters fold onto the same numbers, so the caller must
  // pass a letter.
  unsigned bits = static_cast<unsigned>(letter) & 0x1F;
  // Zero has no bit, and bits - 1 would wrap to a shift far beyond the mask.
  if (bits == 0) return false;
  return (driveMask >> (bits - 1)) & 1u;
}

namespace {

TLogicalDrivesProc& LogicalDrivesSeam() {
  static TLogicalDrivesProc proc;
  return proc;
}

}  // namespace

// Returns the former routine so that the caller can put it back; an empty one makes DriveExists
// ask the system again.
TLogicalDrivesProc SetLogicalDrivesProc(TLogicalDrivesProc proc) {
  TLogicalDrivesProc previous = std::move(LogicalDrivesSeam());
  LogicalDrivesSeam() = std::move(proc);
  return previous;
}

bool DriveExists(wchar_t letter) {
  const TLogicalDrivesProc& seam = LogicalDrivesSeam();
  return DriveInMask(letter, seam ? seam() : GetLogicalDrives());
}

void BringWindowToFront(HWND window) {
  if (GetForegroundWindow() == window) return;
  if (OptionalEntries().SwitchToThisWindow) {
    OptionalEntries().SwitchToThisWindow(window, FALSE);
  } else {
    SetForegroundWindow(window);
  }
}

bool GroupsHoldAdministrators(const TOKEN_GROUPS& groups) {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  // Builds the SID of the built-in Administrators group, S-1-5-32-544. If that fails, the answer
  // is false.
  if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &administrators))
    return false;
  bool found = false;
  for (DWORD i = 0; i < groups.GroupCount && !found; ++i) {
    found = groups.Groups[i].Sid && EqualSid(groups.Groups[i].Sid, administrators);
  }
  FreeSid(administrators);
  return found;
}

bool TokenHasAdministrators(HANDLE token) {
  std::vector<uint8_t> buffer(1024);
  DWORD needed = 0;
  if (!GetTokenInformation(token, TokenGroups, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
    // Only a buffer that is too small is worth a second try, with the size the system reported;
    // another error means false.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return false;
    buffer.resize(needed);
    if (!GetTokenInformation(token, TokenGroups, buffer.data(), needed, &needed)) return false;
  }
  return GroupsHoldAdministrators(*reinterpret_cast<const TOKEN_GROUPS*>(buffer.data()));
}

bool IsAdministrator() {
  if (GetVersion() & 0x80000000u) return true;  // no NT security model
  HANDLE token = nullptr;
  // The thread's token when it impersonates (opened as the process itself),
  // else the process's token.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    return false;
  bool administrator = TokenHasAdministrators(token);
  CloseHandle(token);
  return administrator;
}

TCreateProcessWithLogonW CreateProcessWithLogonEntry() { return OptionalEntries().CreateProcessWithLogon; }

bool RunAsUserWith(TCreateProcessWithLogonW createProcess, const std::wstring& userName, wchar_t* password,
                   const std::wstring& applicationName, const std::wstring& commandLine,
                   const std::wstring& currentDirectory, WORD showCommand) {
  bool started = false;
  if (createProcess) {
    STARTUPINFOW startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showCommand;
    PROCESS_INFORMATION process{};
    // The command line must be writable for the call.
    std::wstring command = commandLine;
    // Empty texts are passed as null, which has its own meaning: without an application name the
    // program is taken from the command line, and without a directory the new process starts in
    // the caller's.
    started = createProcess(userName.c_str(), nullptr, password, 0,
                            applicationName.empty() ? nullptr : applicationName.c_str(),
                            command.empty() ? nullptr : command.data(), CREATE_DEFAULT_ERROR_MODE, nullptr,
                            currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &process) != FALSE;
    if (started) {
      // Closing the handles does not end the process; it only gives up our hold on it.
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  // Runs whether or not the start succeeded, and also without an entry point, so the caller's
  // buffer is blank afterwards. SecureZeroMemory is used because a plain memset before the end of
  // a buffer's life may be optimised away.
  if (password) SecureZeroMemory(password, wcslen(password) * sizeof(wchar_t));
  return started;
}

bool RunAsUser(const std::wstring& userName, const std::wstring& password, const std::wstring& applicationName,
               const std::wstring& commandLine, const std::wstring& currentDirectory, WORD showCommand) {
  TCreateProcessWithLogonW createProcess = CreateProcessWithLogonEntry();
  if (!createProcess) return false;
  // A writable copy, since the password argument is const and RunAsUserWith wipes what it is
  // given.
  std::vector<wchar_t> buffer(password.begin(), password.end());
  buffer.push_back(L'\0');
  bool started = RunAsUserWith(createProcess, userName, buffer.data(), applicationName, commandLine,
                               currentDirectory, showCommand);
  // Covers the whole buffer, whereas the wipe in RunAsUserWith stops at the first zero character.
  SecureZeroMemory(buffer.data(), buffer.size() * sizeof(wchar_t));
  return started;
}

// The caller must have opened the clipboard, as neither step does so.
void SetClipboardBuffer(UINT format, const void* data, size_t size) {
  HandToClipboard(format, CopyToGlobal(data, size));
}

void SetClipboardStream(UINT format, TStream& stream, size_t size) {
  std::vector<uint8_t> bytes(size);
  // Reads the stream in full before the clipboard is touched, so a read that raises leaves the
  // clipboard as it was.
  if (size) stream.ReadBuffer(bytes.data(), static_cast<int32_t>(size));
  SetClipboardBuffer(format, bytes.data(), size);
}

void SetClipboardText(UINT format, const std::string& text) { SetClipboardBuffer(format, text.c_str(), text.size() + 1); }

void SetClipboardWideText(UINT format, const std::wstring& text) {
  // The size is in bytes and includes the terminating zero: "ab" takes (2 + 1) * 2 = 6.
  SetClipboardBuffer(format, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

size_t GetClipboardStream(UINT format, TStream& stream) {
  HANDLE data = GetClipboardData(format);
  if (!data) return 0;
  // GlobalSize gives the size of the block, which may exceed what was put in, so the stream can
  // receive extra bytes at the end.
  SIZE_T size = GlobalSize(data);
  const void* bytes = GlobalLock(data);
  if (!bytes) return 0;
  try {
    stream.WriteBuffer(bytes, static_cast<int32_t>(size));
  } catch (...) {
    // The handle stays the clipboard's property: it is unlocked on both ways out but never freed.
    GlobalUnlock(data);
    throw;
  }
  GlobalUnlock(data);
  return size;
}

TPoint MoveRectOnMonitors(const TRect& form, const std::vector<TRect>& workAreas, bool bestMonitorOnly) {
  TPoint position{form.Left, form.Top};
  if (workAreas.empty()) return position;
  size_t best = 0;
  int64_t bestPart = 0;
  int64_t sum = 0;
  for (size_t i = 0; i < workAreas.size(); ++i) {
    int64_t part = VisiblePart(form, workAreas[i]);
    // Being strict, this keeps the first of equal areas, and a form that is visible nowhere goes
    // to the first area.
    if (part > bestPart) {
      bestPart = part;
      best = i;
    }
    sum += part;
  }
  int64_t whole = static_cast<int64_t>(form.Width()) * form.Height();
  // By default a form spread over two monitors stays put if the parts add up to the whole;
  // bestMonitorOnly demands that one area holds all of it.
  if ((bestMonitorOnly ? bestPart : sum) >= whole) return position;
  const TRect& area = workAreas[best];
  if (position.X < area.Left) {
    position.X = area.Left;
  } else if (position.X > area.Right - form.Width()) {
    // A form of 800 x 600 at (1500, 100) in an area of 1920 x 1040 shows 420 * 600 of its 480000
    // pixels, so X becomes 1920 - 800 = 1120 while Y stays 100.
    position.X = area.Right - form.Width();
  }
  if (position.Y < area.Top) {
    position.Y = area.Top;
  } else if (position.Y > area.Bottom - form.Height()) {
    position.Y = area.Bottom - form.Height();
  }
  return position;
}

void KeepFormOnMonitors(TCustomForm* form, bool bestMonitorOnly) {
  std::vector<TRect> areas;
  for (const TMonitor& monitor : Screen.Monitors()) areas.push_back(monitor.WorkareaRect());
  TRect rect{form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()};
  TPoint position = MoveRectOnMonitors(rect, areas, bestMonitorOnly);
  // Leaves the form alone when nothing changed; otherwise it moves and keeps its size.
  if (position.X != rect.Left || position.Y != rect.Top) form->SetBounds(position.X, position.Y, rect.Width(), rect.Height());
}
