// The crash reporter: the probe program crashes in each way under Wine and
// leaves its dump, its report and its box; the names and the system name
// come from tables.
#include "foundation/crash_reporter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/program_folder.h"
#include "foundation/text_conversion.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::ReadWholeFile;
using Testing::TestFolder;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// One logged box: the title, a tab and the text, whose line breaks are logged as a backslash and
// an n so that the record stays on one line. The tests compare it with the whole log file, so a
// second box or a missing one fails them too.
constexpr char kBoxLine[] =
    "Quindle Nimbrel\t예기치 않은 오류가 발생하였습니다.\\n오류 수정을 위한 파일을 Error 폴더에 "
    "생성하였습니다.\\n이 파일들을 제작자에게 보내주시면 대단히 감사하겠습니다.\n";

// The names come back sorted, which the crash test relies on to tell the dump from the report.
std::set<std::wstring> FilesIn(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  // A missing folder gives an empty set, so a crash that left no Error folder shows up as a wrong
  // file count.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // Skipping directories also drops the "." and ".." entries.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.insert(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

// The environment of this process with the box answered and logged.
std::wstring ProbeEnvironment(const std::wstring& boxLog) {
  // An environment block is a run of NUL-terminated "name=value" strings with one more NUL at its
  // end. The string therefore carries embedded NULs and must be passed on by its data, not as C
  // text.
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  // Each step jumps over one entry and its NUL; the empty entry at the end of the block stops the
  // loop.
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    // Inherited settings of the box are left out, so the two appended below are the only ones the
    // probe sees.
    if (text.rfind(L"NIMBREL_MESSAGEBOX_", 0) == 0) continue;
    block += text;
    block += L'\0';
  }
  FreeEnvironmentStringsW(strings);
  block += L"NIMBREL_MESSAGEBOX_ANSWER=ok";
  block += L'\0';
  block += L"NIMBREL_MESSAGEBOX_LOG=" + boxLog;
  block += L'\0';
  // The last entry has its own NUL already; the terminator that std::wstring keeps behind its data
  // is the second one, which ends the block.
  return block;
}

// Copies probe.exe into the folder and runs it there; its exit code, or
// STILL_ACTIVE when it did not end within a minute (it is ended then).
DWORD RunProbe(const std::wstring& folder, const std::wstring& mode) {
  // The probe runs from a copy, with the same folder as its current directory, so what it writes
  // beside itself or into the current directory lands in the test's folder.
  const std::wstring program = folder + L"\\probe.exe";
  // A failed copy or start returns 0, which none of the expected crash codes equals, so the
  // caller's comparison fails.
  if (!CopyFileW((GetProgramFolder() + L"\\probe.exe").c_str(), program.c_str(), FALSE)) return 0;
  std::wstring environment = ProbeEnvironment(folder + L"\\boxes.txt");
  // The quotes keep a path with spaces together as the first argument. CreateProcessW may write
  // into the command line, so it gets the string's own buffer and not a constant.
  std::wstring command = L"\"" + program + L"\" " + mode;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // The flag is needed because the block holds wide characters; without it the system would read
  // it as ANSI text.
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), folder.c_str(), &startup, &info)) {
    return 0;
  }
  CloseHandle(info.hThread);
  // This value stays when the wait runs out, since the code is fetched only after a normal end.
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(info.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(info.hProcess, 1);
    // TerminateProcess only starts the ending; the wait gives the process up to five seconds to be
    // gone and let go of its files.
    WaitForSingleObject(info.hProcess, 5000);
  } else {
    GetExitCodeProcess(info.hProcess, &code);
  }
  CloseHandle(info.hProcess);
  return code;
}

// A UTF-16 file without its signature, as UTF-8.
std::string Utf16FileText(const std::string& bytes) {
  std::wstring text;
  // Starts behind the two signature bytes and takes pairs, low byte first: 08 C6 becomes 0xC608.
  // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended over the other
  // half. An odd last byte is dropped, and a file of two bytes or fewer gives an empty text.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return WideToUtf8(text);
}

// Reads four bytes in the machine's own order, which on Windows is the little-endian order of the
// dump. memcpy allows an offset of any alignment. With fewer than four bytes left the result is 0:
// offset 8 of a 10-byte string gives 0.
uint32_t Read32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= bytes.size()) memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The thread id and code of the dump's exception stream; 0 without one.
void DumpException(const std::string& dump, uint32_t& threadId, uint32_t& code) {
  threadId = code = 0;
  // The minidump header holds the number of streams at offset 8 and the file offset of their
  // directory at 12.
  const uint32_t streams = Read32(dump, 8);
  const uint32_t directory = Read32(dump, 12);
  for (uint32_t i = 0; i < streams; ++i) {
    // A directory entry has three 32-bit fields: type, size and file offset of the data. With the
    // directory at 32, entry 2 starts at 32 + 12 * 2 = 56 and its data offset is read at 64.
    const size_t entry = directory + 12 * i;
    if (Read32(dump, entry) != 6) continue;  // the exception stream
    const uint32_t at = Read32(dump, entry + 8);
    threadId = Read32(dump, at);
    // The exception stream starts with the thread id and four bytes of padding; the exception
    // record follows at 8 and begins with its code.
    code = Read32(dump, at + 8);
  }
}

// One way to crash. The mode is the probe's argument and also names the test folder; the exit code
// is expected both from the process and in the dump's exception record.
struct CrashCase {
  const wchar_t* mode;
  DWORD exitCode;
  const char* summary;
  const char* detail;  // a further line of the summary, or ""
};

// Follows one crash from outside: the exit code first, then the box log, the two files in Error,
// the dump's header and exception, and last the sections of the report. The name of the dump
// yields the stem and the start time that the later checks build on.
TEST(CrashReporter, EveryKindOfCrashLeavesDumpReportAndBox) {
  // The summaries stop where the outcome may vary: the first two leave out the address after the
  // selector, the others the module as well.
  const CrashCase cases[] = {
      {L"write0", 0xC0000005, "An Access Violation (0xC0000005) in module probe.exe at 0023:",
       "The memory at 0x00000000 could not be 'written'\r\n"},
      {L"read0", 0xC0000005, "An Access Violation (0xC0000005) in module probe.exe at 0023:",
       "The memory at 0x00000000 could not be 'read'\r\n"},
      {L"recursion", 0xC00000FD, "A Stack Overflow (0xC00000FD) in module ", ""},
      {L"thread", 0xE06D7363, "A Microsoft C++ Exception (0xE06D7363) in module ", ""},
      {L"uncaught", 0xE06D7363, "A Microsoft C++ Exception (0xE06D7363) in module ", ""},
      {L"abort", 0x80000003, "A Breakpoint (0x80000003) in module ", ""},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.mode));
    // A folder for each mode keeps the files of one crash out of the next one's count.
    TestFolder folder(std::wstring(L"crash_") + c.mode);
    EXPECT_EQ(RunProbe(folder.Path(), c.mode), c.exitCode);
    EXPECT_EQ(ReadWholeFile(folder.File(L"boxes.txt")), kBoxLine);

    const std::set<std::wstring> files = FilesIn(folder.File(L"Error"));
    // An ASSERT and not an EXPECT, because the lines below dereference the first and last element.
    // It leaves the whole test, so the remaining modes are not run after it.
    ASSERT_EQ(files.size(), 2u);
    // Both files share a stem and ".dmp" sorts before ".log", so the first name is the dump and
    // the last one the report.
    const std::wstring dumpName = *files.begin();
    const std::wstring stem = dumpName.substr(0, dumpName.size() - 4);
    ASSERT_EQ(dumpName, stem + L".dmp");
    ASSERT_EQ(*files.rbegin(), stem + L".log");
    // The date here only supplies a length: 12 characters of prefix and 15 of time stamp make 27.
    // The digits themselves are not checked against the clock.
    ASSERT_EQ(stem.size(), std::wstring(L"Nimbrel1157_20240101_000000").size());
    EXPECT_EQ(stem.substr(0, 12), L"Nimbrel1157_");

    const std::string dump = ReadWholeFile(folder.File(L"Error\\" + dumpName));
    ASSERT_THAT(dump, StartsWith("MDMP"));
    // The flags are a 64-bit field, read here as two halves; 0 in both is MiniDumpNormal.
    EXPECT_EQ(Read32(dump, 24), 0u);  // flags: a normal dump
    EXPECT_EQ(Read32(dump, 28), 0u);
    uint32_t threadId = 0;
    uint32_t code = 0;
    DumpException(dump, threadId, code);
    EXPECT_EQ(code, c.exitCode);
    // The probe leaves a thread id in decimal in probe.txt. The dump must name the same thread,
    // which matters most when the crash is not on the main one.
    EXPECT_EQ(std::to_string(threadId), ReadWholeFile(folder.File(L"probe.txt")));

    const std::string log = ReadWholeFile(folder.File(L"Error\\" + stem + L".log"));
    // The signature is checked before the conversion, which skips the first two bytes without
    // looking at them.
    ASSERT_THAT(log, StartsWith("\xFF\xFE"));
    const std::string report = Utf16FileText(log);
    const std::string start = WideToUtf8(stem.substr(12));  // YYYYMMDD_HHMMSS
    // Position 8 is the underscore, so the clock part starts at 9: "20240101_000000" becomes
    // "2024/01/01 00:00:00". The report must show the very second that is in its file name.
    const std::string time = start.substr(0, 4) + "/" + start.substr(4, 2) + "/" + start.substr(6, 2) + " " +
                             start.substr(9, 2) + ":" + start.substr(11, 2) + ":" + start.substr(13, 2);
    EXPECT_THAT(report, StartsWith("==============================================================================\r\n"
                                   "Quindle Nimbrel  (Revision 1157)\r\n\r\nTime  " + time + "\r\nPath  "));
    // The OS line is the one the first row of the version table below expects, so the test needs a
    // system that reports version 6.1, build 7601, with Service Pack 1.
    EXPECT_THAT(report, HasSubstr("\\probe.exe\r\nOS    Microsoft  Service Pack 1 (build 7601)\r\n=====")) << report;
    EXPECT_THAT(report, HasSubstr("\r\n Summary \r\n---------------------------------------\r\n" +
                                  std::string(c.summary)));
    // An empty detail is found in any text, so the rows without a further line pass here.
    EXPECT_THAT(report, HasSubstr(c.detail));
    EXPECT_THAT(report, HasSubstr("\r\n Registers \r\n---------------------------------------\r\nEDI    0x"));
    // The first module must follow its heading directly and be loaded at 0x00400000.
    EXPECT_THAT(report, HasSubstr("\r\n Modules \r\n---------------------------------------\r\n0x00400000  "));
    EXPECT_THAT(report, HasSubstr("\\kernel32.dll\r\n"));
  }
}

// A plain file takes the name the folder needs, so neither dump nor report can be stored. The exit
// code and the box must be the same as in an ordinary run, and the file must keep its content.
TEST(CrashReporter, AFileNamedErrorLosesTheFilesButNotTheBox) {
  TestFolder folder(L"crash_error_file");
  Testing::WriteWholeFile(folder.File(L"Error"), "in the way");
  EXPECT_EQ(RunProbe(folder.Path(), L"write0"), 0xC0000005);
  EXPECT_EQ(ReadWholeFile(folder.File(L"boxes.txt")), kBoxLine);
  EXPECT_EQ(ReadWholeFile(folder.File(L"Error")), "in the way");
}

// Feeds hand-made exception records to the formatter, so no real crash is needed and the whole
// text can be compared.
TEST(CrashReporter, SummaryNamesTheExceptionAndTheAccess) {
  EXCEPTION_RECORD record{};
  record.ExceptionCode = 0xC0000005;
  record.ExceptionAddress = reinterpret_cast<void*>(0x00401234);
  record.NumberParameters = 2;
  // For an access violation the first parameter tells the kind of access, 1 being a write, and the
  // second the address: 0x10 is printed as 0x00000010. The selector 0x1B is padded to four digits,
  // 001B.
  record.ExceptionInformation[0] = 1;
  record.ExceptionInformation[1] = 0x10;
  EXPECT_EQ(WideToUtf8(FormatCrashSummary(record, L"a.exe", 0x1B)),
            "---------------------------------------\r\n Summary \r\n---------------------------------------\r\n"
            "An Access Violation (0xC0000005) in module a.exe at 001B:00401234\r\n"
            "The memory at 0x00000010 could not be 'written'\r\n\r\n");
  // Both parameters are still in the array, but the count now admits only one, so the access line
  // must go.
  record.NumberParameters = 1;
  EXPECT_THAT(WideToUtf8(FormatCrashSummary(record, L"a.exe", 0x1B)), Not(HasSubstr("The memory")));
  // Another code changes only the name; the module text is printed as it was passed in, "Unknown"
  // included.
  record.ExceptionCode = 0xC0000094;
  EXPECT_THAT(WideToUtf8(FormatCrashSummary(record, L"Unknown", 0x23)),
              HasSubstr("An Integer Divide by Zero (0xC0000094) in module Unknown at 0023:00401234\r\n"));

  // A code outside the table gets the fallback text, never a null pointer. The comparison is by
  // content, not by address.
  EXPECT_STREQ(GetExceptionName(0x12345678), L"an Unknown exception type");
  EXPECT_STREQ(GetExceptionName(0xE06D7363), L"A Microsoft C++ Exception");
  EXPECT_STREQ(GetExceptionName(0xC00000FD), L"A Stack Overflow");
}

// One described system and the name expected for it. The fields up to the suite go into the
// version structure; processor, edition and R2 are separate facts, so a row can describe a system
// other than the running one.
struct OsCase {
  DWORD platform, major, minor, build;
  BYTE productType;
  WORD suite;
  WORD cpu;
  DWORD edition;
  bool r2;
  const wchar_t* servicePack;
  const char* name;  // nullptr: not named
};

TEST(CrashReporter, OsNamesFollowTheVersionTable) {
  const WORD x86 = PROCESSOR_ARCHITECTURE_INTEL;
  const WORD x64 = PROCESSOR_ARCHITECTURE_AMD64;
  const WORD ia64 = PROCESSOR_ARCHITECTURE_IA64;
  const BYTE ws = VER_NT_WORKSTATION;
  const BYTE server = VER_NT_SERVER;
  // The texts are compared character for character, spaces included. The 6.0 rows take their
  // edition from the edition number, the 5.x rows from product type, suite and processor. Where
  // two suite bits are set, the row also fixes which one wins: compute server with enterprise
  // gives "Compute Cluster Edition".
  const OsCase cases[] = {
      {2, 6, 1, 7601, ws, 0, x86, 1, false, L"Service Pack 1", "Microsoft  Service Pack 1 (build 7601)"},
      {2, 10, 0, 19045, ws, 0, x64, 48, false, L"", "Microsoft  (build 19045)"},
      {2, 6, 0, 6002, ws, 0, x64, 1, false, L"Service Pack 2",
       "Microsoft Windows Vista Ultimate Edition, 64-bit Service Pack 2 (build 6002)"},
      {2, 6, 0, 6001, server, 0, x86, 10, false, L"", "Microsoft Windows Server 2008 Enterprise Edition, 32-bit (build 6001)"},
      {2, 6, 0, 6001, server, 0, x86, 5, false, L"", "Microsoft Windows Server 2008 , 32-bit (build 6001)"},
      {2, 6, 0, 6001, server, 0, ia64, 15, false, L"",
       "Microsoft Windows Server 2008 Enterprise Edition for Itanium-based Systems (build 6001)"},
      {2, 5, 2, 3790, server, VER_SUITE_ENTERPRISE, x86, 0, true, L"Service Pack 2",
       "Microsoft Windows Server 2003 R2, Enterprise Edition Service Pack 2 (build 3790)"},
      {2, 5, 2, 3790, server, VER_SUITE_DATACENTER, x64, 0, false, L"",
       "Microsoft Windows Server 2003, Datacenter x64 Edition (build 3790)"},
      {2, 5, 2, 3790, server, 0, x64, 0, false, L"", "Microsoft Windows Server 2003, Standard x64 Edition (build 3790)"},
      {2, 5, 2, 3790, server, VER_SUITE_BLADE, x86, 0, false, L"", "Microsoft Windows Server 2003, Web Edition (build 3790)"},
      {2, 5, 2, 3790, server, VER_SUITE_COMPUTE_SERVER | VER_SUITE_ENTERPRISE, x86, 0, false, L"",
       "Microsoft Windows Server 2003, Compute Cluster Edition (build 3790)"},
      {2, 5, 2, 3790, server, VER_SUITE_DATACENTER, ia64, 0, false, L"",
       "Microsoft Windows Server 2003, Datacenter Edition for Itanium-based Systems (build 3790)"},
      {2, 5, 2, 3790, server, VER_SUITE_STORAGE_SERVER, x86, 0, false, L"",
       "Microsoft Windows Storage Server 2003Standard Edition (build 3790)"},
      {2, 5, 2, 3790, ws, 0, x64, 0, false, L"Service Pack 2",
       "Microsoft Windows XP Professional x64 Edition Service Pack 2 (build 3790)"},
      {2, 5, 1, 2600, ws, VER_SUITE_PERSONAL, x86, 0, false, L"Service Pack 3",
       "Microsoft Windows XP Home Edition Service Pack 3 (build 2600)"},
      {2, 5, 1, 2600, ws, 0, x86, 0, false, L"", "Microsoft Windows XP Professional (build 2600)"},
      {2, 5, 0, 2195, ws, 0, x86, 0, false, L"Service Pack 4", "Microsoft Windows 2000 Professional Service Pack 4 (build 2195)"},
      {2, 5, 0, 2195, server, VER_SUITE_DATACENTER, x86, 0, false, L"", "Microsoft Windows 2000 Datacenter Server (build 2195)"},
      {2, 5, 0, 2195, server, VER_SUITE_ENTERPRISE, x86, 0, false, L"", "Microsoft Windows 2000 Advanced Server (build 2195)"},
      {2, 5, 0, 2195, server, 0, x86, 0, false, L"", "Microsoft Windows 2000 Server (build 2195)"},
      {2, 4, 0, 1381, ws, 0, x86, 0, false, L"", nullptr},
      {1, 5, 0, 2222, ws, 0, x86, 0, false, L"", nullptr},
  };
  for (const OsCase& c : cases) {
    OsFacts facts;
    facts.version.dwPlatformId = c.platform;
    facts.version.dwMajorVersion = c.major;
    facts.version.dwMinorVersion = c.minor;
    facts.version.dwBuildNumber = c.build;
    facts.version.wProductType = c.productType;
    facts.version.wSuiteMask = c.suite;
    // The target is a fixed array inside the version structure, so the service pack text of a row
    // must fit into it.
    wcscpy(facts.version.szCSDVersion, c.servicePack);
    facts.processorArchitecture = c.cpu;
    facts.productType = c.edition;
    facts.serverR2 = c.r2;
    // A value no system has: after a refusal it must still be there, which shows that the output
    // is left alone when no name is composed.
    std::wstring name = L"before";
    EXPECT_EQ(ComposeOsName(facts, name), c.name != nullptr) << c.major << "." << c.minor;
    EXPECT_EQ(WideToUtf8(name), c.name != nullptr ? c.name : "before");
  }
  // The last check asks the real system, and so depends on the version that the environment of the
  // run reports.
  std::wstring running;
  ASSERT_TRUE(GetOsName(running));
  EXPECT_EQ(WideToUtf8(running), "Microsoft  Service Pack 1 (build 7601)");
}

}  // namespace
}  // namespace Oxlet
