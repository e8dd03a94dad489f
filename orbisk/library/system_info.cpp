/*
 * Reads the Windows version once, in the constructor, and turns the stored numbers into a name on
 * request. Computer and user names are asked for on every call, the processor count on the first
 * call only. SystemInfo holds the shared instance, and a reference at namespace scope has it built
 * during start-up.
 */
#include "orbisk/library/system_info.h"

#include <lmcons.h>

#include <vector>

#include "vcl/text_utils.h"

std::wstring WindowsNameOf(TVelmarPlatform platform, DWORD major, DWORD minor, const std::wstring& servicePack) {
  const bool hasPack = !servicePack.empty();
  switch (platform) {
    case vplNT:
      if (major < 5) return hasPack ? L"Windows NT (" + servicePack + L")" : L"Windows NT";
      if (major == 5) {
        if (minor == 0) return L"Windows 2000";
        if (minor == 1) return hasPack ? L"Windows XP (" + servicePack + L")" : L"Windows XP";
        if (minor == 2) return L"Windows Server 2003";
        return L"Windows XP (or higher)";
      }
      if (major == 6 && minor == 0) return L"Windows Vista";
      return L"Windows Vista (or higher)";
    case vplWin32s:
      return L"Windows 3.1";
    case vplWindows:
      if (major < 4) return L"";
      if (major == 4) {
        // Minor versions 0 to 9 are Windows 95, 10 to 89 Windows 98, and 90 or more Windows ME.
        if (minor <= 9) return hasPack ? L"Windows 95 " + servicePack : L"Windows 95";
        if (minor < 90) return hasPack && servicePack[0] == L'A' ? L"Windows 98 SE" : L"Windows 98";
        return L"Windows ME";
      }
      return L"Windows ME (or higher)";
    default:
      return L"";
  }
}

std::wstring ReadComputerName(TComputerNameCall call) {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!call(name, &size)) return L"";
  // On success size has become the length without the terminating zero, so it bounds the text
  // exactly.
  return std::wstring(name, size);
}

TVelmarSystemInfo::TVelmarSystemInfo() {
  // The 8-bit record first; a system that refuses it is asked again with
  // larger records.
  for (DWORD size = sizeof(OSVERSIONINFOA); size < 4736; size *= 2) {
    // OSVERSIONINFOA takes 148 bytes, so the sizes tried are 148, 296, 592, 1184 and 2368; if all
    // are refused, the members keep their defaults.
    std::vector<uint8_t> record(size);
    auto* info = reinterpret_cast<OSVERSIONINFOA*>(record.data());
    info->dwOSVersionInfoSize = size;
    if (!GetVersionExA(info)) continue;
    major_ = info->dwMajorVersion;
    minor_ = info->dwMinorVersion;
    build_ = info->dwBuildNumber;
    switch (info->dwPlatformId) {
      case VER_PLATFORM_WIN32_NT:
        platform_ = vplNT;
        break;
      case VER_PLATFORM_WIN32_WINDOWS:
        platform_ = vplWindows;
        break;
      case VER_PLATFORM_WIN32s:
        platform_ = vplWin32s;
        break;
      default:
        platform_ = vplOther;
    }
    // strnlen stops at the 128 bytes of the field even if no terminating zero is found.
    servicePack_ = AnsiToWide(std::string(info->szCSDVersion, strnlen(info->szCSDVersion, 128)));
    return;
  }
}

std::wstring TVelmarSystemInfo::GetComputerName() const { return ReadComputerName(&::GetComputerNameW); }

std::wstring TVelmarSystemInfo::GetUserName() const {
  wchar_t name[UNLEN + 1] = {};
  DWORD size = UNLEN + 1;
  if (!::GetUserNameW(name, &size) || size == 0) return L"";
  return name;
}

DWORD TVelmarSystemInfo::GetProcessorCount() {
  if (!systemInfoRead_) {
    GetSystemInfo(&systemInfo_);
    systemInfoRead_ = true;
  }
  return systemInfo_.dwNumberOfProcessors;
}

std::wstring TVelmarSystemInfo::GetWindowsName() const { return WindowsNameOf(platform_, major_, minor_, servicePack_); }

TVelmarSystemInfo& SystemInfo() {
  static TVelmarSystemInfo info;
  return info;
}

namespace {

// Forces construction at start; an earlier call from another static initialiser still works, as
// the object is local to SystemInfo.
[[maybe_unused]] TVelmarSystemInfo& systemInfoAtStart = SystemInfo();

}  // namespace
