/*
 * Follows the progress of an upload from the table that keeps it, through its status text, to the
 * script fragments that the progress page sends. The table test has a table and a clock of its
 * own, and the text tests fill in a status by hand. The page tests put entries into the shared
 * table under different keys and read the answer of the progress processor. Where the page runs
 * behind the server, its pauses are recorded instead of waited out; the hook is a plain function,
 * so what it records and what it should do are kept in globals that the fixture clears before each
 * test.
 */
#include "server/upload_status.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/localization_table.h"
#include "processor_test_server.h"
#include "server/http_request.h"
#include "server/upload_progress_processor.h"

namespace Oxlet {
namespace {

using ServerTesting::ProcessorTestServer;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// Gives a std::string, so that expected texts can be joined with +.
std::string T(const char* text) { return TranslateNarrow(text); }

TEST(UploadStatusTableTest, EntriesKeepTheirCreationTickAndStaleOnesArePurged) {
  uint32_t now = 1000;
  // The clock is captured by reference, so setting now moves the table's time without a wait.
  UploadStatusTable table([&now] { return now; });
  table.Begin("k", "a.bin", 3072);
  now = 1500;
  table.Update("k", 1024);
  now = 2000;
  // Beginning again under a known key replaces name and total, sets received from 1024 back to 0
  // and moves lastUpdate, but created stays at 1000.
  table.Begin("k", "b.bin", 4096);  // the next file of the same upload
  UploadStatus entry;
  ASSERT_TRUE(table.Get("k", entry));
  EXPECT_EQ(entry.fileName, "b.bin");
  EXPECT_EQ(entry.created, 1000u);
  EXPECT_EQ(entry.lastUpdate, 2000u);
  EXPECT_EQ(entry.received, 0u);
  EXPECT_EQ(entry.total, 4096u);
  EXPECT_EQ(entry.state, UploadStatus::Receiving);
  now = 2500;
  // Ending an upload keeps its entry, so a page that polls later can still read how it ended.
  table.End("k", false);
  ASSERT_TRUE(table.Get("k", entry));
  EXPECT_EQ(entry.state, UploadStatus::Failed);
  EXPECT_EQ(entry.lastUpdate, 2500u);

  // Exactly 60 s since the last update stays; one millisecond more goes.
  now = 2500 + UploadStatusTable::kStaleMs;
  table.Purge();
  EXPECT_TRUE(table.Get("k", entry));
  now += 1;
  table.Purge();
  EXPECT_FALSE(table.Get("k", entry));

  // Across the wrap of the tick counter an entry is still young.
  now = 0xFFFFFF00u;
  // End makes an entry for a key that was never begun. From 0xFFFFFF00 to the wrap are 256 ticks
  // and then 100 more, so the unsigned difference is 356 ms. Comparing the ticks themselves would
  // take the entry for one from the future or far past.
  table.End("young", true);
  now = 100;
  table.Purge();
  EXPECT_TRUE(table.Get("young", entry));
}

UploadStatus Status(int32_t state, const char* name, uint64_t received, uint64_t total, uint32_t created,
                    uint32_t lastUpdate) {
  UploadStatus status;
  status.state = state;
  status.fileName = name;
  status.received = received;
  status.total = total;
  status.created = created;
  status.lastUpdate = lastUpdate;
  return status;
}

// States 0, 1 and 2 are receiving, done and failed. The text rounds the percentage to one decimal,
// while the percent text for the script keeps six significant digits: 1024 of 11 MB is "0.0%" in
// one and "0.00887784" in the other. A total of 0 gives no numbers and a percentage of 0, which
// avoids the division. A finished upload also reports 0.
TEST(UploadStatusTextTest, StatusAndPercentTexts) {
  const std::string done = T("업로드가 끝났습니다. ") +
                           "<a href=\"#\" onClick=\"if(opener)opener.location.reload();self.close();\">" +
                           T("[확인]") + "</a>";
  struct {
    UploadStatus status;
    std::string text;
    const char* percent;
  } cases[] = {
      {Status(0, "f.bin", 1536, 3072, 1000, 2000),
       "<b>f.bin</b><br/>1 KB / 3 KB &nbsp;(50.0%) &nbsp;1 KB/s &nbsp;  0:00:02 남음", "50"},
      // No time passed yet: one second is assumed.
      {Status(0, "f.bin", 3072, 12288, 7, 7), "<b>f.bin</b><br/>3 KB / 12 KB &nbsp;(25.0%) &nbsp;3 KB/s &nbsp;  0:00:03 남음",
       "25"},
      {Status(0, "big.iso", 5ull << 30, 10ull << 30, 0, 10000),
       "<b>big.iso</b><br/>5,242,880 KB / 10,485,760 KB &nbsp;(50.0%) &nbsp;524,288 KB/s &nbsp;  0:00:10 남음", "50"},
      {Status(0, "slow.bin", 1024, 11ull << 20, 0, 1000),
       "<b>slow.bin</b><br/>1 KB / 11,264 KB &nbsp;(0.0%) &nbsp;1 KB/s &nbsp;  3:07:43 남음", "0.00887784"},
      {Status(0, "f.bin", 100, 0, 0, 0), "<b>f.bin</b><br/>", "0"},
      {Status(1, "f.bin", 3072, 3072, 0, 10), "<b>f.bin</b><br/>" + done, "0"},
      {Status(2, "f.bin", 10, 3072, 0, 10), "<b>f.bin</b><br/>" + T("업로드가 실패했습니다."), "0.325521"},
      {Status(2, "<i>it's</i>.txt", 0, 0, 0, 0), "<b>&lt;i&gt;it&#39;s&lt;/i&gt;.txt</b><br/>" + T("업로드가 실패했습니다."),
       "0"},
  };
  // The slow case traced: 1024 bytes in 1 second are 1 KB/s, 11,264 - 1 = 11,263 KB are left, and
  // 11,263 seconds are 3:07:43. With equal ticks, 3 KB count as received in one second, so the
  // other 9 KB take 3 seconds.
  for (const auto& c : cases) {
    EXPECT_EQ(c.status.GetStatusText(), c.text) << c.text;
    EXPECT_EQ(c.status.GetPercentText(), c.percent) << c.text;
  }
}

TEST(UploadStatusTextTest, FragmentsCarryTheTextAsAScriptString) {
  EXPECT_EQ(FormatUploadFragment("<b>a</b>", "50"),
            "\n\n<script type='text/javascript' language='JavaScript'>parent.onUpdateUpload('"
            "\\u003cb\\u003ea\\u003c/b\\u003e');\nparent.onUpdateProgress(50);\n</script>\n");
  // Neither a quote, a backslash nor a closing tag in a name ends the string
  // or the script.
  EXPECT_EQ(FormatUploadFragment("it's \\ </script>", "0"),
            "\n\n<script type='text/javascript' language='JavaScript'>parent.onUpdateUpload('"
            "it\\u0027s \\\\ \\u003c/script\\u003e');\nparent.onUpdateProgress(0);\n</script>\n");
}

// The pauses the progress page asked for; the first one may end an upload.
std::vector<DWORD> g_pauses;
// The key of the upload that the first pause ends as done; empty for none.
std::string g_endOnFirstPause;

// Returns at once, so a page of many polls takes no real time. The pause is recorded before the
// size is tested, so a size of 1 means the first one. It runs while the page is being answered,
// and the tests read the list once they have the answer.
void RecordPause(DWORD milliseconds) {
  g_pauses.push_back(milliseconds);
  if (g_pauses.size() == 1 && !g_endOnFirstPause.empty()) EndUploadStatus(g_endOnFirstPause, true);
}

// The fragments of a progress page: its body after the charset line, split
// after each script.
std::vector<std::string> Fragments(const std::string& body) {
  std::vector<std::string> fragments;
  const std::string end = "</script>\n";
  size_t start = body.find("\n\n<script");
  if (start == std::string::npos) return fragments;
  // Each search starts behind the script found last, and a piece keeps its leading line ends, so
  // it can be compared with the result of FormatUploadFragment. An unfinished script at the end is
  // not counted.
  for (size_t at = body.find(end); at != std::string::npos; at = body.find(end, start)) {
    fragments.push_back(body.substr(start, at + end.size() - start));
    start = at + end.size();
  }
  return fragments;
}

class UploadProgressTest : public ::testing::Test {
 protected:
  UploadProgressTest() : server_(L"upload_progress") {
    g_pauses.clear();
    g_endOnFirstPause.clear();
    server_.routes.progressPause = &RecordPause;
  }
  ProcessorTestServer server_;
};

TEST_F(UploadProgressTest, AKeyThatNeverShowsUpEndsAfterTenPolls) {
  ASSERT_TRUE(server_.IsListening());
  const std::string answer = server_.Get("/?action=UploadStatus&key=never-seen");
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection:close\r\n\r\n"
                                 "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>\n\n<script"));
  std::vector<std::string> expected;
  // Starts with one dot and gains another before each fragment, so the first has two dots and the
  // ninth has ten.
  std::string waiting = T("업로드 준비 중.");
  for (int i = 1; i <= 9; ++i) {
    waiting += ".";
    expected.push_back(FormatUploadFragment(waiting, "0"));
  }
  expected.push_back(FormatUploadFragment(T("업로드가 실패했습니다."), "0"));
  EXPECT_EQ(Fragments(ServerTesting::BodyOf(answer)), expected);
  // Ten polls need nine pauses: the tenth reports the failure and ends the page without waiting
  // again.
  EXPECT_EQ(g_pauses, std::vector<DWORD>(9, 1000));
}

TEST_F(UploadProgressTest, AnUploadThatEndsBetweenPollsEndsThePageWithTheCompletionText) {
  ASSERT_TRUE(server_.IsListening());
  // The entry must exist before the page is asked for, or the first fragments would be those of an
  // unknown key. 1536 of 3072 bytes give the 50 checked below.
  BeginUploadStatus("running", "it's.txt", 3072);
  UpdateUploadStatus("running", 1536);
  g_endOnFirstPause = "running";
  const std::vector<std::string> fragments = Fragments(ServerTesting::BodyOf(server_.Get("/?action=UploadStatus&key=running")));
  ASSERT_EQ(fragments.size(), 2u);
  EXPECT_THAT(fragments[0], ::testing::HasSubstr("parent.onUpdateUpload('\\u003cb\\u003eit\\u0026#39;s.txt\\u003c/b\\u003e"));
  EXPECT_THAT(fragments[0], ::testing::HasSubstr("parent.onUpdateProgress(50);"));
  UploadStatus done;
  ASSERT_TRUE(GetUploadStatus("running", done));
  // The completion text holds no times or sizes, so the text made here equals the one that the
  // page sent earlier.
  EXPECT_EQ(fragments[1], FormatUploadFragment(done.GetStatusText(), "0"));
  EXPECT_THAT(fragments[1], ::testing::HasSubstr("onClick="));
  // While data is being received the pause is 3 seconds, against 1 second while the key is still
  // awaited.
  EXPECT_THAT(g_pauses, ElementsAre(3000u));
}

TEST(UploadProgressStop, AStoppingConnectionEndsThePageInsteadOfWaitingForTheNextPoll) {
  BeginUploadStatus("stopping", "big.bin", 3072);
  // Ends the upload after a while in any case, so that a page that waits
  // out its pause still ends, with a second fragment.
  std::thread ender([] {
    Sleep(UploadStatusReportingRequestProcessor::kReceivingPauseMs + 1000);
    EndUploadStatus("stopping", true);
  });
  // The event resets only by hand and is already set, so the first pause finds the stop at once.
  HANDLE stop = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  const std::string answer =
      ServerTesting::Exchange("GET /?action=UploadStatus&key=stopping HTTP/1.1\r\nHost: x\r\n", [&](HttpRequest& request) {
        // The event has to be given before Process, which runs the whole page. No pause function
        // is set here, since the processor's own wait is what the test is about.
        request.GetReporter().SetStopEvent(stop);
        UploadStatusReportingRequestProcessor().Process(request);
      });
  // The thread sleeps its full time even when the page ended early, and a std::thread must be
  // joined before it is destroyed.
  ender.join();
  CloseHandle(stop);
  EXPECT_EQ(Fragments(ServerTesting::BodyOf(answer)).size(), 1u) << answer;
}

}  // namespace
}  // namespace Oxlet
