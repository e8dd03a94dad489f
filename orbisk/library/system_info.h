// What the program knows of the system it runs on: the Windows version and
// its name, the computer and user names and the number of processors. One
// global object, made when the program starts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The platform of the version record.
enum TVelmarPlatform : uint8_t {
  vplOther = 0,
  vplNT = 1,       // the NT family
  vplWindows = 2,  // the Windows 95 family
  vplWin32s = 3,
};

// The name of a Windows version ("Windows XP (Service Pack 2)", "Windows
// Vista (or higher)"); empty for an unknown platform.
std::wstring WindowsNameOf(TVelmarPlatform platform, DWORD major, DWORD minor, const std::wstring& servicePack);

// The computer name through a call of the system's kind: with room for
// the longest name and its terminating zero; empty when the call fails.
using TComputerNameCall = BOOL(WINAPI*)(LPWSTR buffer, LPDWORD size);
std::wstring ReadComputerName(TComputerNameCall call);

class TVelmarSystemInfo {
 public:
  // Reads the version record (all unknown when that fails).
  TVelmarSystemInfo();

  DWORD MajorVersion() const { return major_; }
  DWORD MinorVersion() const { return minor_; }
  DWORD BuildNumber() const { return build_; }
  TVelmarPlatform Platform() const { return platform_; }
  const std::wstring& ServicePack() const { return servicePack_; }

  std::wstring GetComputerName() const;
  std::wstring GetUserName() const;
  // Read once, then kept.
  DWORD GetProcessorCount();
  std::wstring GetWindowsName() const;

 private:
  DWORD major_ = 0;
  DWORD minor_ = 0;
  DWORD build_ = 0;
  TVelmarPlatform platform_ = vplOther;
  std::wstring servicePack_;
  SYSTEM_INFO systemInfo_{};
  bool systemInfoRead_ = false;
};

// The one object of the program.
TVelmarSystemInfo& SystemInfo();
