/*
 * Drives ShowMessageBox along the two routes that answer without a user: a TMessageBoxRecorder
 * alive on the stack, and a pair of environment variables. A recorder takes effect by existing, so
 * its scope decides which calls it sees.
 */
#include "vcl/message_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(MessageBoxSeam, RecorderAnswersFromItsQueueThenWithTheDefault) {
  TMessageBoxRecorder recorder(IDNO);
  // A queued answer serves one call: the first box gets IDYES, the second finds the queue empty
  // and gets the constructor's IDNO.
  recorder.QueueAnswer(IDYES);
  EXPECT_EQ(ShowMessageBox(nullptr, L"first", L"Caption", MB_YESNO), IDYES);
  EXPECT_EQ(ShowMessageBox(nullptr, L"second", L"Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(recorder.Calls().size(), 2u);
  EXPECT_EQ(recorder.Calls()[0].Text, L"first");
  EXPECT_EQ(recorder.Calls()[1].Caption, L"Caption");
  EXPECT_EQ(recorder.Calls()[1].Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

TEST(MessageBoxSeam, NestedRecordersRestoreTheOuterOne) {
  TMessageBoxRecorder outer(IDCANCEL);
  {
    TMessageBoxRecorder inner(IDOK);
    EXPECT_EQ(ShowMessageBox(nullptr, L"inner", L"", MB_OK), IDOK);
  }
  EXPECT_EQ(ShowMessageBox(nullptr, L"outer", L"", MB_OKCANCEL), IDCANCEL);
  ASSERT_EQ(outer.Calls().size(), 1u);
  EXPECT_EQ(outer.Calls()[0].Text, L"outer");
}

TEST(MessageBoxSeam, EnvironmentAnswersAndLogsWithoutAWindow) {
  const wchar_t* logPath = L"message_box_log.txt";
  DeleteFileW(logPath);
  SetEnvironmentVariableW(L"VCL_MESSAGEBOX_ANSWER", L"no");
  SetEnvironmentVariableW(L"VCL_MESSAGEBOX_LOG", logPath);
  int answer = ShowMessageBox(nullptr, L"Line one\r\nLine \u00e9", L"Error loading", MB_YESNO);
  // Null removes a variable. Both go before the checks, or later tests in this process would be
  // answered too.
  SetEnvironmentVariableW(L"VCL_MESSAGEBOX_ANSWER", nullptr);
  SetEnvironmentVariableW(L"VCL_MESSAGEBOX_LOG", nullptr);

  EXPECT_EQ(answer, IDNO);
  std::ifstream in("message_box_log.txt", std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A tab parts caption from text, and line breaks are written as visible escapes, so one box
  // stays one log line in UTF-8.
  EXPECT_EQ(content, "Error loading\tLine one\\r\\nLine \xc3\xa9\n");
}

TEST(MessageBoxSeam, ParsesButtonNamesAndIds) {
  struct Case {
    const wchar_t* text;
    int id;
  } cases[] = {
      {L"yes", IDYES}, {L"No", IDNO},     {L"OK", IDOK}, {L"cancel", IDCANCEL}, {L"abort", IDABORT},
      {L"retry", IDRETRY}, {L"ignore", IDIGNORE}, {L"6", 6}, {L"", 0},  {L"maybe", 0}, {L"12345", 0},
  };
  // Names match in any case, a number stands for its own id, and 0 means no usable answer.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseMessageBoxAnswer(c.text), c.id) << std::string(c.text, c.text + wcslen(c.text));
  }
}

}  // namespace
