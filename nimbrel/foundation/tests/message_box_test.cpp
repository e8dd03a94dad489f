/*
 * Checks the ways in which ShowMessageBox is answered without a window. A MessageBoxRecorder takes
 * over for its lifetime, on all threads, noting the calls and returning queued answers;
 * environment variables do the same for a process run from outside. The last test covers how such
 * an answer is read from text.
 */
#include "foundation/message_box.h"

#include <gtest/gtest.h>

#include <thread>

#include "test_support.h"

namespace Oxlet {
namespace {

TEST(MessageBoxSeam, RecorderAnswersFromItsQueueThenWithTheDefaultOnAnyThread) {
  MessageBoxRecorder recorder(IDNO);
  recorder.QueueAnswer(IDYES);
  // Uses up the single queued answer, so the next box gets the recorder's default, IDNO.
  EXPECT_EQ(ShowMessageBox(nullptr, L"first", L"Quindle Nimbrel", MB_YESNO), IDYES);
  int fromThread = 0;
  std::thread other([&] { fromThread = ShowMessageBox(nullptr, L"second", L"Caption", MB_ICONERROR); });
  other.join();
  EXPECT_EQ(fromThread, IDNO);
  auto calls = recorder.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].caption, L"Quindle Nimbrel");
  EXPECT_EQ(calls[0].text, L"first");
  EXPECT_EQ(calls[1].flags, static_cast<UINT>(MB_ICONERROR));
}

TEST(MessageBoxSeam, NestedRecordersRestoreTheOuterOne) {
  MessageBoxRecorder outer(IDCANCEL);
  {
    MessageBoxRecorder inner(IDOK);
    EXPECT_EQ(ShowMessageBox(nullptr, L"inner", L"", MB_OK), IDOK);
  }
  // The inner recorder is gone, so the outer one answers again. It has one call, because the inner
  // box was never passed on to it.
  EXPECT_EQ(ShowMessageBox(nullptr, L"outer", L"", MB_OKCANCEL), IDCANCEL);
  ASSERT_EQ(outer.Calls().size(), 1u);
  EXPECT_EQ(outer.Calls()[0].text, L"outer");
  EXPECT_FALSE(outer.Calls()[0].defaultCaption);
  // A box without a caption of its own gets the system's title.
  ShowMessageBox(nullptr, L"untitled", MB_OK);
  ASSERT_EQ(outer.Calls().size(), 2u);
  EXPECT_EQ(outer.Calls()[1].caption, L"");
  EXPECT_TRUE(outer.Calls()[1].defaultCaption);
}

TEST(MessageBoxSeam, EnvironmentAnswersAndLogsWithoutAWindow) {
  Testing::TestFolder folder(L"message_box_env");
  std::wstring log = folder.File(L"boxes.txt");
  SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_ANSWER", L"no");
  SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_LOG", log.c_str());
  // No recorder is alive here, so the environment variables decide.
  int first = ShowMessageBox(nullptr, L"Line one\r\nLine \uD55C", L"Quindle Nimbrel", MB_YESNO);
  int second = ShowMessageBox(nullptr, L"again", L"C", MB_OK);
  // Cleared at once, since they hold for the whole process and would answer the boxes of later
  // tests.
  SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_ANSWER", nullptr);
  SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_LOG", nullptr);
  EXPECT_EQ(first, IDNO);
  // The answer is not matched against the buttons: a box with only OK still returns IDNO.
  EXPECT_EQ(second, IDNO);
  // A record is caption, tab, text and line feed in UTF-8. Line breaks within the text are
  // escaped, so one box takes one line.
  EXPECT_EQ(Testing::ReadWholeFile(log), "Quindle Nimbrel\tLine one\\r\\nLine \xED\x95\x9C\nC\tagain\n");
}

// Names are read in either letter case, and a short number stands for the id itself: 6 is IDYES.
// Zero means no answer, for empty, unknown or mixed text and for the five-digit number.
TEST(MessageBoxSeam, ParsesButtonNamesAndIds) {
  struct Case {
    const wchar_t* text;
    int id;
  } cases[] = {
      {L"yes", IDYES},     {L"No", IDNO},           {L"OK", IDOK}, {L"cancel", IDCANCEL}, {L"abort", IDABORT},
      {L"retry", IDRETRY}, {L"ignore", IDIGNORE},   {L"6", 6},     {L"", 0},             {L"maybe", 0},
      {L"12345", 0},       {L"1x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMessageBoxAnswer(c.text), c.id);
}

}  // namespace
}  // namespace Oxlet
