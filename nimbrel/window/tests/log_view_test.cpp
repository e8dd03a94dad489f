/*
 * Checks the log list inside a real frame, with lines sent through the log queue, which arrive
 * only while messages are pumped, and with lines added to the view directly.
 */
#include <gtest/gtest.h>

#include "foundation/log_queue.h"
#include "frame_fixture.h"

namespace Oxlet::WindowTesting {
namespace {

class LogViewTest : public FrameTest {
 protected:
  CLogView& Log() { return Frame().GetTabView().GetLogView(); }
};

TEST_F(LogViewTest, QueuedLinesArriveWithTheImageOfTheirLevel) {
  // The frame must exist before the pushes, and the first use creates it.
  Log();
  struct Case {
    int level;
    int image;
  } cases[] = {{1, I_IMAGENONE}, {2, 0}, {4, 1}, {8, 2}, {16, 3}, {32, 4}};
  for (const Case& c : cases) GetLogQueue().Push(c.level, L"level " + std::to_wstring(c.level));
  ASSERT_TRUE(PumpUntil([&] { return !LogRows().empty() && LogRows().back() == L"level 32"; }));
  // Counting back from the end ignores rows logged earlier: with 9 rows, last is 8 and level 1
  // sits at row 3.
  const int last = Log().GetItemCount() - 1;
  for (int at = 0; at < 6; ++at) {
    const int row = last - 5 + at;
    EXPECT_EQ(Log().GetItemText(row, 0), L"level " + std::to_wstring(cases[at].level));
    EXPECT_EQ(Log().GetItemImage(row), cases[at].image) << cases[at].level;
  }
  EXPECT_EQ(Log().GetColumnText(0), L"로그");
  EXPECT_TRUE(Log().GetStyle() & LVS_REPORT);
}

TEST_F(LogViewTest, KeepsTheNewestTenThousandRows) {
  Log().DeleteAllItems();
  for (int line = 0; line <= CLogView::kMaxRows; ++line) Log().AddLogLine(L"line " + std::to_wstring(line), 16);
  EXPECT_EQ(Log().GetItemCount(), CLogView::kMaxRows);
  EXPECT_EQ(Log().GetItemText(0, 0), L"line 1");
  EXPECT_EQ(Log().GetItemText(CLogView::kMaxRows - 1, 0), L"line 10000");
}

TEST_F(LogViewTest, TheColumnFollowsTheWidthAbove100Pixels) {
  Log().SendMessage(WM_SIZE, 0, MAKELPARAM(640, 100));
  EXPECT_EQ(Log().GetColumnWidth(0), 640);
  // Exactly 100 is not above the bound, so the old width stays.
  Log().SendMessage(WM_SIZE, 0, MAKELPARAM(100, 100));
  EXPECT_EQ(Log().GetColumnWidth(0), 640);
}

}  // namespace
}  // namespace Oxlet::WindowTesting
