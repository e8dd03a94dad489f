/*
 * Checks that a second start can find the first window and wake it from the tray, and that crash
 * reports carry fixed names.
 */
#include <gtest/gtest.h>

#include "foundation/quindle_config.h"
#include "frame_fixture.h"
#include "window/program_entry.h"

namespace Oxlet::WindowTesting {
namespace {

class ProgramEntryTest : public FrameTest {};

TEST_F(ProgramEntryTest, ASecondStartFindsTheFirstWindowAndBringsItBack) {
  // Closing hides the window but keeps its handle, which the search must still find.
  Frame().SendMessage(WM_CLOSE);
  ASSERT_FALSE(Frame().IsWindowVisible());
  ASSERT_EQ(FindFirstInstance(), Frame().m_hWnd);
  WakeFirstInstance(FindFirstInstance());
  EXPECT_TRUE(Frame().IsWindowVisible());
  EXPECT_FALSE(Frame().IsHiddenInTray());
  WakeFirstInstance(nullptr);
}

TEST_F(ProgramEntryTest, AMarkedTitleIsNotFound) {
  // Set before the frame is first asked for in this test.
  GetConfig().skinDevelopersMode = true;
  Frame();
  EXPECT_EQ(FindFirstInstance(), nullptr);
}

TEST(CrashReportTest, TitleAndPrefixCarryTheRevision) {
  EXPECT_EQ(CrashReportTitle(), L"Quindle Nimbrel  (Revision 1157)");
  EXPECT_EQ(CrashReportPrefix(), L"Nimbrel1157");
}

}  // namespace
}  // namespace Oxlet::WindowTesting
