/*
 * Follows log lines from the trace call or WriteLogLine to their three outlets: a daily UTF-8
 * file, an optional LogQueue, and a message box for fatal lines. The fixture points the
 * process-wide log folder and the writeLog flag at a folder of its own and sets them again
 * afterwards. Regular expressions stand in for the time stamps when file contents are compared.
 * The tests also cover how long the file is held open and how lines from several threads stay
 * whole.
 */
#include "foundation/log_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "foundation/directory_iterator.h"
#include "foundation/log_queue.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/quindle_config.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::PathExists;
using Testing::ReadWholeFile;
using Testing::TestFolder;

// Matches the bracketed month/day and time with the space after them, as FormatLogPrefix writes
// them.
const char* const kPrefix = R"(\[\d\d/\d\d \d\d:\d\d:\d\d\] )";

// Writes the daily files into a folder of the test, with writeLog on.
class LogWriter : public testing::Test {
 protected:
  // Only names the Log folder. It must not exist yet, because tests check that it appears with the
  // first line written to the file.
  LogWriter() : folder_(L"log_writer"), logFolder_(folder_.File(L"Log")) {
    SetLogFolder(logFolder_);
    GetConfig().writeLog = true;
  }
  ~LogWriter() override {
    // Moves the log out of the test's folder while folder_ still exists. The change of folder also
    // makes the writer let go of a file it keeps open there.
    SetLogFolder(L"");
    // The configuration belongs to the whole process and some tests switch the flag off, so it is
    // switched on again for those that follow.
    GetConfig().writeLog = true;
  }

  // Every daily file's content, joined (a run may pass midnight).
  std::string AllLogText() const {
    std::string text;
    for (DirectoryIterator it(logFolder_ + L"\\Nimbrel.*.log"); !it.IsEnd(); it.Next()) {
      text += ReadWholeFile(logFolder_ + L"\\" + it.GetFileName());
    }
    return text;
  }

  // Must stay declared before logFolder_, which the constructor builds from it; members are
  // initialized in the order of declaration.
  TestFolder folder_;
  std::wstring logFolder_;
};

// Numbers are padded to two digits. The year is found only in the file name, not in the line
// prefix.
TEST(LogFormat, PrefixAndDailyFileName) {
  struct Case {
    WORD year, month, day, hour, minute, second;
    const wchar_t *prefix, *fileName;
  } cases[] = {
      {2024, 3, 7, 9, 5, 1, L"[03/07 09:05:01] ", L"Nimbrel.20240307.log"},
      {1999, 12, 31, 23, 59, 59, L"[12/31 23:59:59] ", L"Nimbrel.19991231.log"},
  };
  for (const Case& c : cases) {
    SYSTEMTIME time{};
    time.wYear = c.year;
    time.wMonth = c.month;
    time.wDay = c.day;
    time.wHour = c.hour;
    time.wMinute = c.minute;
    time.wSecond = c.second;
    EXPECT_EQ(FormatLogPrefix(time), c.prefix);
    EXPECT_EQ(LogFileName(time), c.fileName);
  }
}

// Carriage return, line feed and tab get their short names, other control bytes \x and two hex
// digits. Bytes of UTF-8 characters pass unchanged, and so does a backslash, which keeps paths
// readable but means that escaped text cannot be turned back with certainty.
TEST(LogFormat, ControlBytesAreEscaped) {
  struct Case {
    // Strings with a length of their own, because one text holds a zero byte in the middle; its 9
    // counts 3 + 1 + 4 + 1 bytes.
    std::string text, escaped;
  } cases[] = {
      {"plain \xED\x95\x9C", "plain \xED\x95\x9C"},
      {"a\r\nb", "a\\r\\nb"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0bell\x07", 9), "nul\\x00bell\\x07"},
      {"del\x7F", "del\\x7F"},
      {"C:\\share", "C:\\share"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeLogText(c.text), c.escaped);
}

// Holds only while no other folder is set, so it relies on the fixture's destructor.
TEST(LogFormat, DefaultFolderIsLogBelowTheProgramFolder) {
  EXPECT_EQ(GetLogFolder(), GetProgramFolder() + L"\\Log");
}

TEST_F(LogWriter, LinesReachTheFileTheQueueAndForFatalLinesABox) {
  MessageBoxRecorder boxes;
  LogQueue queue;
  // The callback takes the queue as its context pointer, the same pair that SetTraceSink is given
  // further down, and its text is UTF-8. WriteLogLine below takes wide text.
  LogSinkCallback(&queue, TraceInfo, "server started \xED\x95\x9C");
  WriteLogLine(&queue, TraceFatal, L"port in use\nchange it");
  ASSERT_TRUE(PathExists(logFolder_));

  std::string file = AllLogText();
  // The byte order mark stands once, at the start of the file. The line break inside the fatal
  // text is written as a backslash and an n, so one log entry stays one line.
  std::regex expected(std::string("\xEF\xBB\xBF") + kPrefix + "server started \xED\x95\x9C\r\n" + kPrefix +
                      R"(port in use\\nchange it)" + "\r\n");
  EXPECT_TRUE(std::regex_match(file, expected)) << file;

  LogEntry entry;
  ASSERT_TRUE(queue.Pop(entry));
  EXPECT_EQ(entry.level, TraceInfo);
  EXPECT_TRUE(std::regex_match(WideToUtf8(entry.text), std::regex(std::string(kPrefix) + "server started \xED\x95\x9C")));
  ASSERT_TRUE(queue.Pop(entry));
  EXPECT_EQ(entry.level, TraceFatal);
  // The text after the prefix has 11 + 1 + 9 = 21 characters. Unlike the file, the queue keeps the
  // real line break.
  EXPECT_EQ(entry.text.substr(entry.text.size() - 21), L"port in use\nchange it");

  auto calls = boxes.Calls();
  // Two lines but one box: the information line shows none. The box text has neither prefix nor
  // escapes.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].owner, nullptr);
  EXPECT_EQ(calls[0].caption, L"Quindle Nimbrel");
  EXPECT_EQ(calls[0].text, L"port in use\nchange it");
  EXPECT_EQ(calls[0].flags, static_cast<UINT>(MB_ICONERROR));
}

// A request thread never waits on a box: its fatal line's box is queued
// for the window's thread, which is told and shows it.
TEST_F(LogWriter, AFatalLineOfAnotherThreadQueuesItsBoxForTheWindowsThread) {
  constexpr UINT kBoxQueued = WM_APP + 7;
  MessageBoxRecorder boxes;
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // Called on the test thread, which owns the window and so becomes the thread that shows the
  // boxes of other threads.
  SetMessageBoxNotice(window, kBoxQueued);
  std::thread([] { WriteLogLine(nullptr, TraceFatal, L"from a request thread"); }).join();
  EXPECT_TRUE(boxes.Calls().empty());
  MSG message;
  EXPECT_TRUE(PeekMessageW(&message, window, kBoxQueued, kBoxQueued, PM_REMOVE));

  // Starts at -1 so that the 0 expected below can come only from the call: a thread that does not
  // own the window shows nothing and leaves the box queued.
  int shownElsewhere = -1;
  std::thread([&] { shownElsewhere = ShowQueuedMessageBoxes(); }).join();
  EXPECT_EQ(shownElsewhere, 0);
  EXPECT_EQ(ShowQueuedMessageBoxes(), 1);
  auto calls = boxes.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, L"from a request thread");
  EXPECT_EQ(calls[0].caption, L"Quindle Nimbrel");

  // A flood of them waits in a bounded queue; the lines stay in the log.
  std::thread([] {
    // All 40 lines are fatal and ask for a box. The count below can hold only while
    // kMaxQueuedMessageBoxes is no more than 40.
    for (int i = 0; i < 40; ++i) WriteLogLine(nullptr, TraceFatal, L"again");
  }).join();
  EXPECT_EQ(ShowQueuedMessageBoxes(), static_cast<int>(kMaxQueuedMessageBoxes));
  // Withdrawn before the window is destroyed, so that no later notice is posted to a dead handle.
  SetMessageBoxNotice(nullptr, 0);
  DestroyWindow(window);
}

TEST_F(LogWriter, DebugLinesAndLinesWithLoggingOffStayOutOfTheFile) {
  LogQueue queue;
  WriteLogLine(&queue, TraceDebug, L"debug only");
  GetConfig().writeLog = false;
  WriteLogLine(&queue, TraceError, L"not written");
  // The folder is made only when a line is really written, so its absence shows that neither line
  // reached a file.
  EXPECT_FALSE(PathExists(logFolder_));
  int queued = 0;
  LogEntry entry;
  while (queue.Pop(entry)) ++queued;
  // The queue takes both lines: neither the debug level nor the flag filters it.
  EXPECT_EQ(queued, 2);
  WriteLogLine(nullptr, TraceError, L"no queue at all");
  EXPECT_FALSE(PathExists(logFolder_));
}

// The file stays open between lines: a line of another writer in between
// (a second instance) is neither overwritten nor lost, and the file is let
// go when logging is turned off or the folder changes.
TEST_F(LogWriter, TheKeptFileAppendsAfterOtherWritersAndIsReleased) {
  WriteLogLine(nullptr, TraceInfo, L"first");
  std::wstring file;
  for (DirectoryIterator it(logFolder_ + L"\\Nimbrel.*.log"); !it.IsEnd(); it.Next()) file = it.GetFileName();
  ASSERT_FALSE(file.empty());
  file = logFolder_ + L"\\" + file;
  // Sharing must include writing, because the log writer still holds the file open for writing;
  // without it this open would fail.
  HANDLE other = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(other, "other\r\n", 7, &written, nullptr);
  CloseHandle(other);
  WriteLogLine(nullptr, TraceInfo, L"second");
  std::regex expected(std::string("\xEF\xBB\xBF") + kPrefix + "first\r\nother\r\n" + kPrefix + "second\r\n");
  EXPECT_TRUE(std::regex_match(AllLogText(), expected)) << AllLogText();

  GetConfig().writeLog = false;
  // This line is not written, but the call lets the writer see the flag and close its file. It has
  // to come before the delete.
  WriteLogLine(nullptr, TraceInfo, L"not written");
  EXPECT_TRUE(DeleteFileW(file.c_str())) << GetLastError();

  GetConfig().writeLog = true;
  WriteLogLine(nullptr, TraceInfo, L"again");
  // The new file begins with a byte order mark again, just like the first.
  EXPECT_TRUE(std::regex_match(AllLogText(), std::regex(std::string("\xEF\xBB\xBF") + kPrefix + "again\r\n")))
      << AllLogText();
  // Here the change of folder releases the file by itself, with no further line needed.
  SetLogFolder(folder_.File(L"Other"));
  EXPECT_TRUE(DeleteFileW(file.c_str())) << GetLastError();
  SetLogFolder(logFolder_);
}

TEST_F(LogWriter, EightThreadsThroughTraceLogLoseAndTearNoLine) {
  constexpr int kThreads = 8;
  constexpr int kLines = 1000;
  LogQueue queue;
  SetTraceSink(&LogSinkCallback, &queue);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Takes t by value, since the loop goes on changing it while the thread runs.
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) TraceLog(TraceInfo, "thread %d line %d with some padding text", t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  // Only after the joins, when no thread traces any more, and before the queue, a local that the
  // sink points to, goes out of scope.
  SetTraceSink(nullptr, nullptr);

  std::string text = AllLogText();
  ASSERT_EQ(text.compare(0, 3, "\xEF\xBB\xBF"), 0);
  std::regex lineForm(std::string(kPrefix) + R"(thread (\d) line (\d+) with some padding text)");
  std::set<std::pair<int, int>> seen;
  // Starts behind the three bytes of the byte order mark.
  size_t start = 3, lines = 0;
  for (size_t end = text.find("\r\n", start); end != std::string::npos; end = text.find("\r\n", start)) {
    std::string line = text.substr(start, end - start);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, lineForm)) << "torn line: " << line;
    seen.insert({std::stoi(match[1]), std::stoi(match[2])});
    ++lines;
    start = end + 2;
  }
  // Nothing is left after the last line end, so the file does not stop in the middle of a line.
  EXPECT_EQ(start, text.size());
  EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
  // The line count alone could hide a lost line behind a doubled one. 8000 lines and 8000
  // different pairs of thread and number rule out both.
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));

  // The queue kept its first 1024 lines and dropped the rest.
  int queued = 0;
  LogEntry entry;
  while (queue.Pop(entry)) ++queued;
  EXPECT_EQ(queued, 1024);
}

}  // namespace
}  // namespace Oxlet
