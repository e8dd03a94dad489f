// Runs the settings demo program as a separate process against C:\t\s.xml
// and checks what a user would find: the file's exact lines, the start
// counter, the messages about a damaged file and that no file is lost.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

#include "test_files.h"

namespace {

// The tests delete the settings file and its backup at these fixed paths, and compare the first
// path as text with what the demo prints.
const wchar_t kFolder[] = L"C:\\t\\";
const wchar_t kFile[] = L"C:\\t\\s.xml";
const wchar_t kBackup[] = L"C:\\t\\s.bak";

// Splits at CR LF pairs alone, so a lone LF stays inside its line and shows up in a comparison. A
// tail without a line end is marked: "a\r\nb" gives "a" and "b<no CR LF>", while "a\r\n" gives
// just "a".
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start) + "<no CR LF>");
  return lines;
}

// An exit code of 1000 means the demo could not be started, 99 that it was ended after the
// timeout, and 1 that it caught an exception. The boxes text is "<missing>" when no box was
// logged.
struct TRun {
  DWORD exitCode = 0;
  std::string output;
  std::string boxes;
};

// Runs the demo with the given answer for every message box; bounded wait.
TRun RunDemo(const wchar_t* answer) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The demo must lie in the same folder as the test program.
  std::wstring program = ExtractFilePath(self) + L"orbisk_settings_demo.exe";
  std::wstring outputPath = L"settings_demo_output.txt";
  std::wstring boxLog = L"settings_demo_boxes.txt";
  // Leftovers from an earlier run go first; otherwise an old box log would look like a message
  // shown now.
  DeleteFileW(outputPath.c_str());
  DeleteFileW(boxLog.c_str());

  // The child can write to this handle only if it is inheritable here and CreateProcessW is told
  // to inherit handles.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  // The child gets a copy of this process's environment when it starts, so both variables must be
  // set before that. They are removed again afterwards.
  SetEnvironmentVariableW(L"VCL_MESSAGEBOX_ANSWER", answer);
  SetEnvironmentVariableW(L"VCL_MESSAGEBOX_LOG", boxLog.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  // The program path is quoted because it may contain spaces. CreateProcessW may write to its
  // command line, hence a modifiable string and data().
  std::wstring command = L"\"" + program + L"\" " + kFile;
  TRun run;
  if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    run.exitCode = 1000;
  }
  // This handle has write access, so it is closed before the output is read back.
  CloseHandle(output);
  SetEnvironmentVariableW(L"VCL_MESSAGEBOX_ANSWER", nullptr);
  SetEnvironmentVariableW(L"VCL_MESSAGEBOX_LOG", nullptr);
  run.output = ReadAll(outputPath);
  run.boxes = ReadAll(boxLog);
  return run;
}

class SettingsFileE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(kFolder, nullptr);
    // DeleteFileW fails on a read-only file, so the attributes are reset first.
    SetFileAttributesW(kFile, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(kFile);
    DeleteFileW(kBackup);
  }
  // The same cleanup runs afterwards, so no settings file or backup stays behind; the folder does.
  void TearDown() override { SetUp(); }
};

TEST_F(SettingsFileE2E, FirstRunWritesTheDefaultsAndTheSecondRunCountsOne) {
  TRun first = RunDemo(L"cancel");
  ASSERT_EQ(first.exitCode, 0u) << first.output;
  EXPECT_EQ(first.boxes, "<missing>");
  EXPECT_NE(first.output.find("Settings file: C:\\t\\s.xml"), std::string::npos) << first.output;
  EXPECT_EQ(ReadAll(kBackup), "<missing>");

  std::vector<std::string> lines = SplitCrLf(ReadAll(kFile));
  // A fatal check, since the lines below are reached by index.
  ASSERT_EQ(lines.size(), 13u);
  // The running time differs from run to run. It is matched as a pattern, anything below ten
  // seconds, and then replaced by fixed text so that the whole file can be compared exactly.
  EXPECT_TRUE(std::regex_match(lines[6], std::regex("\t\t<overalltime>0:00:0\\d\\.\\d{3}</overalltime>"))) << lines[6];
  lines[6] = "(overall time, checked above)";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "<start>",
                       "\t<configurationfile>",
                       "\t\t<backupmode>vbmTemporary</backupmode>",
                       "\t</configurationfile>",
                       "\t<execution>",
                       "\t\t<count>0</count>",
                       "(overall time, checked above)",
                       "\t</execution>",
                       "\t<lines>",
                       "\t\t<item>x</item>",
                       "\t</lines>",
                       "\t<note>a&#x3C;b&#x80;</note>",
                       "</start>",
                   }));

  TRun second = RunDemo(L"cancel");
  ASSERT_EQ(second.exitCode, 0u) << second.output;
  // The first run stored a count of 0. The second reports 1 after loading and stores 1, so the
  // number is that of the starts before.
  EXPECT_NE(second.output.find("Earlier starts: 1"), std::string::npos) << second.output;
  // The references &#x3C; and &#x80; come back as the single bytes 3C and 80.
  EXPECT_NE(second.output.find("Note bytes: 61 3C 62 80"), std::string::npos) << second.output;
  std::vector<std::string> again = SplitCrLf(ReadAll(kFile));
  ASSERT_EQ(again.size(), 13u);
  EXPECT_EQ(again[5], "\t\t<count>1</count>");
  EXPECT_EQ(again[11], "\t<note>a&#x3C;b&#x80;</note>");
  EXPECT_EQ(ReadAll(kBackup), "<missing>");
}

TEST_F(SettingsFileE2E, ADamagedFileAnsweredNoStaysByteIdentical) {
  // In the seventh line the overalltime tag lacks its closing bracket, so the time after it is
  // parsed as an attribute without a value.
  std::string damaged =
      "<start>\r\n\t<configurationfile>\r\n\t\t<backupmode>vbmTemporary</backupmode>\r\n\t</configurationfile>\r\n"
      "\t<execution>\r\n\t\t<count>3</count>\r\n\t\t<overalltime 0:00:01.000</overalltime>\r\n\t</execution>\r\n"
      "</start>\r\n";
  WriteAll(kFile, damaged);
  TRun run = RunDemo(L"no");
  // Declining the new file is no failure: the demo still ends with 0, and the save at its end
  // leaves the damaged file alone.
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_EQ(run.boxes,
            "Error loading settings in line 7\tXML attribute has no value. Do you want to recreate a new file "
            "overriding your settings with default values?\n");
  EXPECT_EQ(ReadAll(kFile), damaged);
  EXPECT_EQ(ReadAll(kBackup), "<missing>");
}

TEST_F(SettingsFileE2E, AFileLockedByAnotherProcessIsNeverOverwritten) {
  // "no" declines to start over; "yes" starts over with the defaults and,
  // being no IDRETRY, also gives up the save that the lock makes fail.
  struct Case {
    const wchar_t* answer;
    const char* box;
  } cases[] = {
      {L"no", "Error loading settings\tCannot open file \"C:\\t\\s.xml\". "},
      {L"yes", "Error saving settings\tSettings could not be saved to C:\\t\\s.xml."},
  };
  std::string mine = "<start>\r\n\t<note>mine</note>\r\n</start>\r\n";
  for (const Case& c : cases) {
    WriteAll(kFile, mine);
    // Share mode 0 keeps other processes from opening the file for reading or writing, so loading
    // fails in both cases and saving fails after "yes".
    HANDLE lock = CreateFileW(kFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    TRun run = RunDemo(c.answer);
    // The lock also bars this test from reading the file, so it must go before the checks.
    CloseHandle(lock);
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.boxes.find(c.box), std::string::npos) << run.boxes;
    EXPECT_EQ(ReadAll(kFile), mine);
    EXPECT_EQ(ReadAll(kBackup), "<missing>");
  }
}

}  // namespace
