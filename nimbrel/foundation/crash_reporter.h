// The crash reporter. When the program meets an exception that nothing
// handles (also an uncaught C++ exception, an exception escaping a
// MirvThread, a failed parameter check of the run-time library or abort),
// it writes a minidump and a readable report into a folder beside the
// program, tells the user in a message box and ends the process with the
// exception code as its exit code.
//
// The program's entry installs it first of all, before any other thread
// exists:
//
//   InstallCrashHandler(FormatWide(260, L"Quindle Nimbrel  (Revision %d)", 1157).c_str(), L"Error",
//                       FormatWide(260, L"Nimbrel%d", 1157).c_str());
//
// The files of a crash are named after the start of the run:
//   <folder>\<prefix>_YYYYMMDD_HHMMSS.dmp   (a normal minidump: no heap,
//                                            so no passwords or login keys)
//   <folder>\<prefix>_YYYYMMDD_HHMMSS.log   (UTF-16 with FF FE: summary,
//                                            registers, modules, system)
// The folder is relative to the current directory (the program folder).
// The box goes through ShowMessageBox (message_box.h).
#pragma once

#include <windows.h>

#include <string>

namespace Oxlet {

// Records the process, the installing thread and the local time, copies the
// three texts (each cut to 259 characters), and installs CrashFilter as the
// unhandled-exception filter, a terminate handler (raises kCppExceptionCode),
// and handlers of abort and of the run-time library's failed parameter
// checks (both raise a breakpoint, "A Breakpoint" in the report).
void InstallCrashHandler(const wchar_t* title, const wchar_t* folder, const wchar_t* prefix);

// The unhandled-exception filter: writes the files, shows the box and
// answers EXCEPTION_EXECUTE_HANDLER, so the process ends without the
// system's own error dialog.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* exception);

// The code a terminate handler and the MirvThread border raise for a C++
// exception that nothing caught.
constexpr DWORD kCppExceptionCode = 0xE06D7363;

// "An Access Violation", "A Stack Overflow", ...; "an Unknown exception
// type" for a code without a name.
const wchar_t* GetExceptionName(DWORD code);

// The name of the running system ("Microsoft Windows XP Professional
// Service Pack 3 (build 2600)"); false before Windows 2000 and on failure.
bool GetOsName(std::wstring& name);

// What GetOsName reads of the system.
struct OsFacts {
  OSVERSIONINFOEXW version{};
  WORD processorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  DWORD productType = 0;  // GetProductInfo's answer (Windows Vista and later)
  bool serverR2 = false;  // GetSystemMetrics(SM_SERVERR2)
};
// The name GetOsName builds from those facts; false for systems it does not
// name (not NT, or older than 5.0).
bool ComposeOsName(const OsFacts& facts, std::wstring& name);

// The report's lines up to its registers, for the exception record: the
// summary line and, for an access violation with two parameters, the
// line that names the address and whether it was read or written.
std::wstring FormatCrashSummary(const EXCEPTION_RECORD& record, const std::wstring& moduleName, DWORD codeSegment);

}  // namespace Oxlet
