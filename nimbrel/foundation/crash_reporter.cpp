/*
 * Turns a fatal exception into a minidump, a text report and a message box, then lets the process
 * end. InstallCrashHandler fills the shared g_reporter and then hooks the unhandled-exception
 * filter; terminate, abort and failed parameter checks raise exceptions of their own, so they
 * reach the same CrashFilter. CrashFilter lets one thread through, and HandleCrash starts a writer
 * thread and waits while that thread reads the crash from g_reporter. Finding the system's name is
 * split in two: GetOsName asks the system and ComposeOsName only words the answers, so it can be
 * run with made-up facts.
 */
#include "foundation/crash_reporter.h"

#include <dbghelp.h>

#include <csignal>
#include <cstdint>
#include <cwchar>
#include <exception>

#include "foundation/localization_table.h"
#include "foundation/message_box.h"
#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

constexpr size_t kTextCapacity = 260;
constexpr size_t kPieceCapacity = 1024;

const char kCrashCaption[] = "Quindle Nimbrel";
// The text names the Error folder itself, so it has to agree with the folder that is passed to
// InstallCrashHandler.
const char kCrashText[] =
    "예기치 않은 오류가 발생하였습니다.\n"
    "오류 수정을 위한 파일을 Error 폴더에 생성하였습니다.\n"
    "이 파일들을 제작자에게 보내주시면 대단히 감사하겠습니다.";

const wchar_t kRule[] = L"==============================================================================\r\n";
const wchar_t kSectionRule[] = L"---------------------------------------\r\n";

// State shared by the installing, the crashed and the writer thread. The fields down to prefix are
// set at installation; the others stay zero until a crash. The texts are copies, so the caller's
// strings may go once InstallCrashHandler returns.
struct CrashReporter {
  DWORD installingThreadId = 0;
  HANDLE process = nullptr;
  DWORD processId = 0;
  SYSTEMTIME started{};
  wchar_t title[kTextCapacity] = {};
  wchar_t folder[kTextCapacity] = {};
  wchar_t prefix[kTextCapacity] = {};
  // Not owned: the data belongs to the crashed thread's exception and stays valid because that
  // thread waits in HandleCrash while the files are written.
  EXCEPTION_POINTERS* exception = nullptr;
  DWORD crashedThreadId = 0;
  DWORD writerThreadId = 0;
  // Goes from 0 to 1 at the first crash and is never set back, so a run reports one crash at most.
  volatile LONG handling = 0;
};

CrashReporter g_reporter;

void CopyText(wchar_t* destination, const wchar_t* source) {
  // wcsncpy writes no ending zero when the source fills the count, so the last element is set by
  // hand: of 300 characters, 259 stay and index 259 holds the zero. A null source gives an empty
  // text.
  wcsncpy(destination, source != nullptr ? source : L"", kTextCapacity - 1);
  destination[kTextCapacity - 1] = L'\0';
}

// Uses the start of the run, not the moment of the crash, so the dump and the report share one
// name and differ only in the extension. Folder and prefix have at most 259 characters each and
// the rest takes about 20, which fits the capacity of 780.
std::wstring CrashFileName(const wchar_t* extension) {
  const SYSTEMTIME& t = g_reporter.started;
  return FormatWide(3 * kTextCapacity, L"%s\\%s_%04d%02d%02d_%02d%02d%02d.%s", g_reporter.folder, g_reporter.prefix,
                    t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, extension);
}

// The file name (without folder) of the module that holds the address.
std::wstring ModuleNameAt(const void* address) {
  // For an address inside a loaded module the allocation base is the address the module was loaded
  // at, which is also its HMODULE. Code outside any module, such as a jump to a wild address, ends
  // as "Unknown".
  MEMORY_BASIC_INFORMATION region;
  if (address == nullptr || VirtualQuery(address, &region, sizeof region) == 0 || region.AllocationBase == nullptr) {
    return L"Unknown";
  }
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(region.AllocationBase), path, MAX_PATH);
  // A length of MAX_PATH means that the path was cut and may lack its ending zero, so it is not
  // searched for a name.
  if (length == 0 || length >= MAX_PATH) return L"Unknown";
  const wchar_t* name = wcsrchr(path, L'\\');
  return name != nullptr ? name + 1 : path;
}

using MiniDumpWriter = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                     PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// Finds MiniDumpWriteDump at run time: where the library or the function is missing, the dump is
// left out and ReportCrash still goes on to the report.
void WriteDump(const std::wstring& path) {
  // From the system folder only: never a library that lies beside the
  // program or in the current folder.
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  HMODULE library = LoadLibraryW((std::wstring(system) + L"\\dbghelp.dll").c_str());
  if (library == nullptr) return;
  auto write = reinterpret_cast<MiniDumpWriter>(GetProcAddress(library, "MiniDumpWriteDump"));
  if (write != nullptr) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      MINIDUMP_EXCEPTION_INFORMATION information;
      // The crashed thread's id, not that of the thread running here, so that a debugger opens the
      // dump at the crash.
      information.ThreadId = g_reporter.crashedThreadId;
      information.ExceptionPointers = g_reporter.exception;
      // FALSE because the exception pointers are addresses in this same process, not in another
      // one being dumped.
      information.ClientPointers = FALSE;
      // A normal dump: a full one would hold every password and login key
      // that the process keeps in memory.
      write(g_reporter.process, g_reporter.processId, file, MiniDumpNormal,
            g_reporter.exception != nullptr ? &information : nullptr, nullptr, nullptr);
      CloseHandle(file);
    }
  }
  FreeLibrary(library);
}

// The report's file, closed by the destructor. Pieces go straight to WriteFile without a buffer,
// so what was written before a later failure is already in the file. A failed write is passed over
// and the next piece is still tried.
class ReportFile {
 public:
  explicit ReportFile(const std::wstring& path)
      : file_(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    static const unsigned char kSignature[] = {0xFF, 0xFE};
    WriteBytes(kSignature, sizeof kSignature);
  }
  ~ReportFile() {
    if (IsOpen()) CloseHandle(file_);
  }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  // The size is in bytes, two for each wchar_t on Windows, and leaves out the ending zero.
  void Write(const std::wstring& piece) { WriteBytes(piece.data(), piece.size() * sizeof(wchar_t)); }

 private:
  void WriteBytes(const void* bytes, size_t length) {
    DWORD written = 0;
    if (IsOpen()) WriteFile(file_, bytes, static_cast<DWORD>(length), &written, nullptr);
  }
  HANDLE file_;
};

// Lists the modules by walking the address space region by region, instead of asking a loader
// function that might hang or fail after a crash.
void WriteModules(ReportFile& report) {
  report.Write(std::wstring(kSectionRule) + L" Modules \r\n" + kSectionRule);
  uintptr_t lastBase = 0;
  // The counter has 64 bits so that it can reach 4 GB and end the loop; a 32-bit one would wrap to
  // 0 and start again.
  for (uint64_t address = 0; address < 0x100000000ull;) {
    MEMORY_BASIC_INFORMATION region;
    const void* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
    if (VirtualQueryEx(g_reporter.process, at, &region, sizeof region) == 0 || region.RegionSize == 0) {
      // A failed query gives no region size to move on by, so the walk steps 64 KB, the
      // granularity at which Windows places allocations.
      address += 64 * 1024;
      continue;
    }
    address += region.RegionSize;
    const uintptr_t base = reinterpret_cast<uintptr_t>(region.AllocationBase);
    // A module's sections are separate regions with one allocation base. With regions at
    // 0x00400000 and 0x00401000, both of base 0x00400000, the first is handled and the second
    // skipped, as its base is not above lastBase.
    if (region.State != MEM_COMMIT || base <= lastBase) continue;
    lastBase = base;
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(reinterpret_cast<HMODULE>(base), path, MAX_PATH);
    // Heaps, stacks and other memory that is no module have no file name and drop out here.
    if (length == 0 || length >= MAX_PATH) continue;
    report.Write(FormatWide(kPieceCapacity, L"0x%08X  %s\r\n", static_cast<unsigned>(base), path));
  }
}

void WriteReport(const std::wstring& path) {
  ReportFile report(path);
  if (!report.IsOpen()) return;

  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  const std::wstring programPath = length == 0 || length >= MAX_PATH ? L"Unknown" : program;
  std::wstring osName;
  if (!GetOsName(osName)) osName = L"Unknown";
  const SYSTEMTIME& t = g_reporter.started;
  report.Write(FormatWide(kPieceCapacity, L"%s%s\r\n\r\nTime  %04d/%02d/%02d %02d:%02d:%02d\r\nPath  %s\r\nOS    %s\r\n%s\r\n",
                          kRule, g_reporter.title, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                          programPath.c_str(), osName.c_str(), kRule));

  EXCEPTION_RECORD noRecord{};
  CONTEXT noContext{};
  const EXCEPTION_POINTERS* exception = g_reporter.exception;
  const EXCEPTION_RECORD& record =
      exception != nullptr && exception->ExceptionRecord != nullptr ? *exception->ExceptionRecord : noRecord;
  const CONTEXT& c = exception != nullptr && exception->ContextRecord != nullptr ? *exception->ContextRecord : noContext;
  report.Write(FormatCrashSummary(record, ModuleNameAt(record.ExceptionAddress), c.SegCs));
  report.Write(FormatWide(kPieceCapacity,
                          L"%s Registers \r\n%s"
                          L"EDI    0x%08X        ESI    0x%08X        EAX    0x%08X\r\n"
                          L"EBX    0x%08X        ECX    0x%08X        EDX    0x%08X\r\n"
                          L"EIP    0x%08X        EBP    0x%08X        SegCs  0x%08X\r\n"
                          L"EFlags 0x%08X        ESP    0x%08X        SegSs  0x%08X\r\n\r\n",
                          kSectionRule, kSectionRule, c.Edi, c.Esi, c.Eax, c.Ebx, c.Ecx, c.Edx, c.Eip, c.Ebp, c.SegCs,
                          c.EFlags, c.Esp, c.SegSs));
  // Last, so that the summary and the registers are already in the file if the walk through memory
  // goes wrong.
  WriteModules(report);
}

// Writes the files and shows the box. Runs on a thread of its own: the
// crashed thread may have no stack left.
DWORD WINAPI ReportCrash(void*) {
  // The result is not looked at, since the folder usually exists after an earlier crash. If it
  // cannot be made, neither file opens and the user still gets the box.
  CreateDirectoryW(g_reporter.folder, nullptr);
  WriteDump(CrashFileName(L"dmp"));
  WriteReport(CrashFileName(L"log"));
  ShowMessageBox(nullptr, Translate(kCrashText), Translate(kCrashCaption), MB_OK | MB_ICONERROR);
  return 0;
}

// Fills in the crash before the writer thread starts, since that thread gets no argument and reads
// g_reporter. Returns only after the user has closed the box.
void HandleCrash(EXCEPTION_POINTERS* exception) {
  g_reporter.exception = exception;
  g_reporter.crashedThreadId = GetCurrentThreadId();
  DWORD writerId = 0;
  // With this flag 256 KB is the stack's reserved size, not the part committed at once, so the
  // thread asks little of a process that may be short of memory.
  HANDLE writer = CreateThread(nullptr, 256 * 1024, &ReportCrash, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, &writerId);
  // Without a second thread the report is tried on the crashed thread's own stack.
  if (writer == nullptr) {
    ReportCrash(nullptr);
    return;
  }
  g_reporter.writerThreadId = writerId;
  WaitForSingleObject(writer, INFINITE);
  CloseHandle(writer);
}

// A terminate handler must not return. The raised exception leads to CrashFilter; ExitProcess is
// there for the case that RaiseException comes back, and gives the same exit code.
[[noreturn]] void RaiseForTerminate() {
  RaiseException(kCppExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  ExitProcess(kCppExceptionCode);
}

void __cdecl RaiseForInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {
  DebugBreak();
}

// abort() of the run-time library would end the process with code 3 and
// no report.
void __cdecl RaiseForAbort(int) { DebugBreak(); }

using InvalidParameterHandler = void(__cdecl*)(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t);
using InvalidParameterSetter = InvalidParameterHandler(__cdecl*)(InvalidParameterHandler);

// Not every run-time library has the setter (Wine's msvcrt has none).
void InstallInvalidParameterHandler() {
  // Each run-time library keeps a handler of its own, so both are asked. GetModuleHandleW finds
  // only what is already loaded and loads nothing.
  for (const wchar_t* library : {L"msvcrt.dll", L"ucrtbase.dll"}) {
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) continue;
    auto set = reinterpret_cast<InvalidParameterSetter>(GetProcAddress(module, "_set_invalid_parameter_handler"));
    if (set != nullptr) set(&RaiseForInvalidParameter);
  }
}

}  // namespace

// The state is filled before the first hook is set, because a crash right after
// SetUnhandledExceptionFilter already reads the title, folder, prefix and time.
void InstallCrashHandler(const wchar_t* title, const wchar_t* folder, const wchar_t* prefix) {
  g_reporter.installingThreadId = GetCurrentThreadId();
  // A pseudo handle that stands for the current process in whichever thread uses it and needs no
  // closing.
  g_reporter.process = GetCurrentProcess();
  g_reporter.processId = GetCurrentProcessId();
  GetLocalTime(&g_reporter.started);
  CopyText(g_reporter.title, title);
  CopyText(g_reporter.folder, folder);
  CopyText(g_reporter.prefix, prefix);
  SetUnhandledExceptionFilter(&CrashFilter);
  std::set_terminate(&RaiseForTerminate);
  signal(SIGABRT, &RaiseForAbort);
  InstallInvalidParameterHandler();
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* exception) {
  // The exchange answers the old value: the first thread gets 0 and goes on to report, each later
  // one gets 1 and stays in this branch.
  if (InterlockedExchange(&g_reporter.handling, 1) != 0) {
    // One crash is reported; the writer itself failing just ends the
    // process, and any other thread waits for the end.
    if (GetCurrentThreadId() == g_reporter.writerThreadId) return EXCEPTION_EXECUTE_HANDLER;
    Sleep(INFINITE);
  }
  HandleCrash(exception);
  return EXCEPTION_EXECUTE_HANDLER;
}

const wchar_t* GetExceptionName(DWORD code) {
  struct Name {
    DWORD code;
    const wchar_t* name;
  };
  static const Name kNames[] = {
      {0x40010005, L"A Control-C"},
      {0x40010008, L"A Control-Break"},
      {0x80000002, L"A Datatype Misalignment"},
      {0x80000003, L"A Breakpoint"},
      {0xC0000005, L"An Access Violation"},
      {0xC0000006, L"An In Page Error"},
      {0xC0000017, L"A No Memory"},
      {0xC000001D, L"An Illegal Instruction"},
      {0xC0000025, L"A Noncontinuable Exception"},
      {0xC0000026, L"An Invalid Disposition"},
      {0xC000008C, L"A Array Bounds Exceeded"},
      {0xC000008D, L"A Float Denormal Operand"},
      {0xC000008E, L"A Float Divide by Zero"},
      {0xC000008F, L"A Float Inexact Result"},
      {0xC0000090, L"A Float Invalid Operation"},
      {0xC0000091, L"A Float Overflow"},
      {0xC0000092, L"A Float Stack Check"},
      {0xC0000093, L"A Float Underflow"},
      {0xC0000094, L"An Integer Divide by Zero"},
      {0xC0000095, L"An Integer Overflow"},
      {0xC0000096, L"A Privileged Instruction"},
      {0xC00000FD, L"A Stack Overflow"},
      {0xC0000142, L"A DLL Initialization Failed"},
      {kCppExceptionCode, L"A Microsoft C++ Exception"},
  };
  for (const Name& entry : kNames) {
    if (entry.code == code) return entry.name;
  }
  return L"an Unknown exception type";
}

// For code 0xC0000005 at 0x00401234 in tool.exe with segment 0x1B the line reads "An Access
// Violation (0xC0000005) in module tool.exe at 001B:00401234".
std::wstring FormatCrashSummary(const EXCEPTION_RECORD& record, const std::wstring& moduleName, DWORD codeSegment) {
  std::wstring summary = std::wstring(kSectionRule) + L" Summary \r\n" + kSectionRule;
  summary += FormatWide(kPieceCapacity, L"%s (0x%08X) in module %s at %04X:%08X\r\n",
                        GetExceptionName(record.ExceptionCode), static_cast<unsigned>(record.ExceptionCode),
                        moduleName.c_str(), static_cast<unsigned>(codeSegment),
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(record.ExceptionAddress)));
  // An access violation carries the kind of access in parameter 0 and the address in parameter 1:
  // 0 and 0x10 give "The memory at 0x00000010 could not be 'read'".
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    summary += FormatWide(kPieceCapacity, L"The memory at 0x%08X could not be '%s'\r\n\r\n",
                          static_cast<unsigned>(record.ExceptionInformation[1]),
                          record.ExceptionInformation[0] != 0 ? L"written" : L"read");
  }
  return summary;
}

// Puts the name together from left to right: system, edition, service pack, build. A 5.2 server on
// Intel with the enterprise suite, Service Pack 2 and build 3790 becomes "Microsoft Windows Server
// 2003, Enterprise Edition Service Pack 2 (build 3790)". On false, name is left as it was.
bool ComposeOsName(const OsFacts& facts, std::wstring& name) {
  const OSVERSIONINFOEXW& v = facts.version;
  if (v.dwPlatformId != VER_PLATFORM_WIN32_NT || v.dwMajorVersion < 5) return false;
  const bool workstation = v.wProductType == VER_NT_WORKSTATION;
  const WORD suite = v.wSuiteMask;
  const WORD cpu = facts.processorArchitecture;
  std::wstring text = L"Microsoft ";
  if (v.dwMajorVersion == 6 && v.dwMinorVersion == 0) {
    text += workstation ? L"Windows Vista " : L"Windows Server 2008 ";
    struct Edition {
      DWORD type;
      const wchar_t* text;
    };
    static const Edition kEditions[] = {
        {1, L"Ultimate Edition"},
        {2, L"Home Basic Edition"},
        {3, L"Home Premium Edition"},
        {4, L"Enterprise Edition"},
        {10, L"Enterprise Edition"},
        {6, L"Business Edition"},
        {7, L"Standard Edition"},
        {8, L"Datacenter Edition"},
        {9, L"Small Business Server"},
        {11, L"Starter Edition"},
        {12, L"Datacenter Edition (core installation)"},
        {13, L"Standard Edition (core installation)"},
        {14, L"Enterprise Edition (core installation)"},
        {15, L"Enterprise Edition for Itanium-based Systems"},
        {17, L"Web Server Edition"},
        {18, L"Cluster Server Edition"},
        {25, L"Small Business Server Premium Edition"},
    };
    // Each type occurs once in the table, so at most one edition is added; a type not listed, such
    // as the default 0, adds none.
    for (const Edition& edition : kEditions) {
      if (edition.type == facts.productType) text += edition.text;
    }
    if (cpu == PROCESSOR_ARCHITECTURE_AMD64) text += L", 64-bit";
    if (cpu == PROCESSOR_ARCHITECTURE_INTEL) text += L", 32-bit";
  } else if (v.dwMajorVersion == 5 && v.dwMinorVersion == 2) {
    if (facts.serverR2) {
      text += L"Windows Server 2003 R2, ";
    } else if ((suite & VER_SUITE_STORAGE_SERVER) != 0) {
      // Version 5.2 is shared by the 2003 servers and the x64 edition of Windows XP, so the
      // product type and the processor have to tell them apart.
      text += L"Windows Storage Server 2003";
    } else if (workstation && cpu == PROCESSOR_ARCHITECTURE_AMD64) {
      text += L"Windows XP Professional x64 Edition";
    } else {
      text += L"Windows Server 2003, ";
    }
    // The order of the suite tests matters here, as several bits may be set and the first match
    // wins: a mask with both the datacenter and the enterprise bit is named Datacenter.
    if (!workstation) {
      if (cpu == PROCESSOR_ARCHITECTURE_IA64) {
        if ((suite & VER_SUITE_DATACENTER) != 0) {
          text += L"Datacenter Edition for Itanium-based Systems";
        } else if ((suite & VER_SUITE_ENTERPRISE) != 0) {
          text += L"Enterprise Edition for Itanium-based Systems";
        }
      } else if (cpu == PROCESSOR_ARCHITECTURE_AMD64) {
        if ((suite & VER_SUITE_DATACENTER) != 0) {
          text += L"Datacenter x64 Edition";
        } else if ((suite & VER_SUITE_ENTERPRISE) != 0) {
          text += L"Enterprise x64 Edition";
        } else {
          text += L"Standard x64 Edition";
        }
      } else if ((suite & VER_SUITE_COMPUTE_SERVER) != 0) {
        text += L"Compute Cluster Edition";
      } else if ((suite & VER_SUITE_DATACENTER) != 0) {
        text += L"Datacenter Edition";
      } else if ((suite & VER_SUITE_ENTERPRISE) != 0) {
        text += L"Enterprise Edition";
      } else if ((suite & VER_SUITE_BLADE) != 0) {
        text += L"Web Edition";
      } else {
        text += L"Standard Edition";
      }
    }
  } else if (v.dwMajorVersion == 5 && v.dwMinorVersion == 1) {
    text += L"Windows XP ";
    text += (suite & VER_SUITE_PERSONAL) != 0 ? L"Home Edition" : L"Professional";
  } else if (v.dwMajorVersion == 5 && v.dwMinorVersion == 0) {
    text += L"Windows 2000 ";
    if (workstation) {
      text += L"Professional";
    } else if ((suite & VER_SUITE_DATACENTER) != 0) {
      text += L"Datacenter Server";
    } else if ((suite & VER_SUITE_ENTERPRISE) != 0) {
      text += L"Advanced Server";
    } else {
      text += L"Server";
    }
  }
  if (v.szCSDVersion[0] != L'\0') {
    text += L" ";
    text += v.szCSDVersion;
  }
  text += FormatWide(32, L" (build %d)", static_cast<int>(v.dwBuildNumber));
  name = text;
  return true;
}

bool GetOsName(std::wstring& name) {
  OsFacts facts;
  // GetVersionExW tells the structure's form by this size; the extended size makes it fill in the
  // suite mask and product type that ComposeOsName needs.
  facts.version.dwOSVersionInfoSize = sizeof facts.version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&facts.version))) return false;
#pragma GCC diagnostic pop
  SYSTEM_INFO system{};
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  using SystemInfoQuery = void(WINAPI*)(SYSTEM_INFO*);
  // On 64-bit Windows GetSystemInfo tells a 32-bit program of an Intel processor, while the native
  // form names the real one. It is looked up at run time because Windows 2000 lacks it.
  auto native = reinterpret_cast<SystemInfoQuery>(GetProcAddress(kernel, "GetNativeSystemInfo"));
  if (native != nullptr) {
    native(&system);
  } else {
    GetSystemInfo(&system);
  }
  facts.processorArchitecture = system.wProcessorArchitecture;
  using ProductInfoQuery = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, DWORD*);
  auto product = reinterpret_cast<ProductInfoQuery>(GetProcAddress(kernel, "GetProductInfo"));
  // GetProductInfo came with version 6.0; on older systems productType stays 0, which
  // ComposeOsName reads only for 6.0.
  if (product != nullptr && facts.version.dwMajorVersion >= 6) {
    product(facts.version.dwMajorVersion, facts.version.dwMinorVersion, 0, 0, &facts.productType);
  }
  facts.serverR2 = GetSystemMetrics(SM_SERVERR2) != 0;
  return ComposeOsName(facts, name);
}

}  // namespace Oxlet
