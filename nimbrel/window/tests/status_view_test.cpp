/*
 * Checks the transfer list at three depths: as plain text formatting, with hand-made records, and
 * with real downloads. The first needs no window; the others go through the frame's status view. A
 * live test shares a file, starts the server, runs curl against the server's own port, and pumps
 * messages until the expected row appears. It then follows the row until the transfer ends and the
 * list is empty again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "curl_run.h"
#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "frame_fixture.h"
#include "server/quindle_server.h"
#include "server/transfer_table.h"
#include "window/transfer_row.h"
#include "window_probe.h"
#include "screenshot.h"

namespace Oxlet::WindowTesting {
namespace {

// The third case traces the formatting: 185000 of 4000000 is 4.625%, cut to 4.6%; 185000 / 1024
// gives 180KB; the remaining 3815000 bytes at 1024 per second take 3725 whole seconds, which is
// 1:02:05. A total of 0 drops the percentage and a speed of 0 leaves the time unknown. A position
// beyond the total stays at 100.0% with no time left. The last case holds the time at 2147483647
// seconds, 596523:14:07, instead of overflowing.
TEST(TransferRowTest, ProgressSpeedAndTimeLeftOfARecord) {
  struct Case {
    uint64_t total;
    uint64_t position;
    int64_t speed;
    const wchar_t* progress;
    const wchar_t* speedText;
    const wchar_t* left;
  } cases[] = {
      {0, 1234567, 0, L"1,205KB", L"0KB/s", L"??:??:??"},
      {1000000, 500000, 102400, L"50.0% (488KB/976KB)", L"100KB/s", L"  0:00:04"},
      {4000000, 185000, 1024, L"4.6% (180KB/3,906KB)", L"1KB/s", L"  1:02:05"},
      {1000, 10000, 1000, L"100.0% (9KB/0KB)", L"0KB/s", L"  0:00:00"},
      {5000000, 0, 0, L"0.0% (0KB/4,882KB)", L"0KB/s", L"??:??:??"},
      {0xFFFFFFFFFFull, 0, 1, L"0.0% (0KB/1,073,741,823KB)", L"0KB/s", L"596523:14:07"},
  };
  for (const Case& c : cases) {
    DirectionStatus direction;
    direction.totalSize = c.total;
    direction.position = c.position;
    const TransferRowTexts texts = FormatTransferRow(direction, c.speed);
    EXPECT_EQ(texts.progress, c.progress) << c.total << " " << c.position;
    EXPECT_EQ(texts.speed, c.speedText);
    EXPECT_EQ(texts.timeLeft, c.left);
  }
}

class StatusViewTest : public FrameTest {
 protected:
  CStatusView& Transfers() { return Frame().GetTabView().GetStatusView(); }
  // A share "docs" with a file of the size, open to anonymous downloads.
  void ShareFile(size_t size) {
    ::CreateDirectoryW(folder_.File(L"docs").c_str(), nullptr);
    // Builds the whole content in memory, so the size should stay moderate. The share is then
    // added through the configuration without touching the frame, and the tests do this before
    // they start the server.
    Testing::WriteWholeFile(folder_.File(L"docs\\big.bin"), std::string(size, 'x'));
    MountManager mounts(GetConfig());
    mounts.AddMount(folder_.File(L"docs"));
  }
  // Needs a started server, because the port is read from it at the time of the call.
  std::string Url() { return "http://127.0.0.1:" + std::to_string(Frame().GetServer()->GetPort()) + "/docs/big.bin"; }
  // Gives -1 while no row has the address, so it can be polled until a connection shows up. With
  // several connections from one address the first row wins.
  int RowOfAddress(const std::wstring& address) {
    for (int row = 0; row < Transfers().GetItemCount(); ++row) {
      if (Transfers().GetItemText(row, CStatusView::kAddressColumn) == address) return row;
    }
    return -1;
  }
};

TEST_F(StatusViewTest, RowsFollowTheirRecords) {
  CStatusView& view = Transfers();
  EXPECT_EQ(view.GetColumnText(0), L"요청");
  EXPECT_EQ(view.GetColumnText(5), L"남은 시간");
  EXPECT_EQ(view.GetColumnWidth(3), 230);
  view.OnConnectionAdded(7);
  view.OnConnectionAdded(8);
  // Connection 7 takes row 0 and 8 takes row 1, so the record for 8 must land in row 1. The upload
  // figures are used because the current direction is upload: 1024 of 2048 gives 50.0%.
  ConnectionStatus record;
  record.displayId = 8;
  record.currentDirection = TransferUpload;
  record.upload.totalSize = 2048;
  record.upload.position = 1024;
  record.address = "127.0.0.2";
  record.loginId = "bob";
  record.request = "POST /docs/";
  record.changed = true;
  view.UpdateRow(view.FindRow(8), record, 0);
  EXPECT_EQ(view.GetItemText(1, CStatusView::kRequestColumn), L"POST /docs/");
  EXPECT_EQ(view.GetItemText(1, CStatusView::kAddressColumn), L"127.0.0.2");
  EXPECT_EQ(view.GetItemText(1, CStatusView::kUserColumn), L"bob");
  EXPECT_EQ(view.GetItemText(1, CStatusView::kProgressColumn), L"50.0% (1KB/2KB)");
  EXPECT_EQ(view.GetItemImage(1), CStatusView::kUploadIcon);
  // An unchanged record rewrites the numbers only.
  record.changed = false;
  // The new address must not reach the row while changed is false, whereas the new position must.
  record.address = "10.0.0.1";
  record.upload.position = 2048;
  view.UpdateRow(1, record, 0);
  EXPECT_EQ(view.GetItemText(1, CStatusView::kAddressColumn), L"127.0.0.2");
  EXPECT_EQ(view.GetItemText(1, CStatusView::kProgressColumn), L"100.0% (2KB/2KB)");
  view.OnConnectionRemoved(7);
  // An id without a row is ignored. Removing 7 moves connection 8 up to row 0, and the id kept as
  // item data still identifies it there.
  view.OnConnectionRemoved(99);
  ASSERT_EQ(view.GetItemCount(), 1);
  EXPECT_EQ(view.GetItemData(0), 8u);
}

TEST_F(StatusViewTest, ADownloadShowsItsRowWhileItRunsAndTheTotalsReachTheFrame) {
  // Larger than the socket buffers of both ends, so that the server sends
  // for a while.
  ShareFile(24 * 1024 * 1024);
  ASSERT_TRUE(StartServer());
  // At 4 MiB per second the 24 MiB take about six seconds, which leaves time to look at the row
  // before it goes.
  Testing::CurlRun curl(folder_.Path(), {"-s", "--limit-rate", "4M", Url()}, 60);
  // Waits for the icon as well as the address, since a row with the address alone would not show
  // that the download direction has arrived.
  ASSERT_TRUE(PumpUntil([&] {
    const int row = RowOfAddress(L"127.0.0.1");
    return row >= 0 && Transfers().GetItemImage(row) == CStatusView::kDownloadIcon;
  }));
  const int row = RowOfAddress(L"127.0.0.1");
  EXPECT_THAT(Transfers().GetItemText(row, CStatusView::kRequestColumn), ::testing::HasSubstr(L"big.bin"));
  EXPECT_EQ(Frame().GetStatusBar().GetPaneText(IDS_PANE_CONNECTIONS), L"1 연결");
  Frame().GetTabView().SelectTab(kTransferTab);
  SaveScreenshot(Frame(), L"transfers");
  ASSERT_TRUE(PumpUntil([&] { return curl.IsDone(); }, 60000));
  EXPECT_EQ(curl.Wait().exitCode, 0);
  // The row may outlive curl by a moment, so its removal is pumped for instead of being checked at
  // once.
  EXPECT_TRUE(PumpUntil([&] { return Transfers().GetItemCount() == 0; }));
}

TEST_F(StatusViewTest, DisconnectingWithTheBoxTickedEndsTheDownloadAndBansTheAddress) {
  ShareFile(32 * 1024 * 1024);
  ASSERT_TRUE(StartServer());
  // 32 MiB at 2 MiB per second last about 16 seconds, so the download is still running when the
  // box is answered.
  Testing::CurlRun curl(folder_.Path(), {"-s", "--limit-rate", "2M", Url()}, 120);
  ASSERT_TRUE(PumpUntil([&] { return RowOfAddress(L"127.0.0.1") >= 0; }));
  // The disconnect command works on the selected rows, so the row has to be selected first.
  Transfers().SetItemState(RowOfAddress(L"127.0.0.1"), LVIS_SELECTED, LVIS_SELECTED);
  std::wstring message;
  std::wstring check;
  {
    // The driver is in place before the command raises the box. The tick is sent, and so is set
    // before the screenshot and the answer; the OK is posted, so the callback need not wait for
    // the box to close.
    DialogDriver driver(L"연결 끊기", [&](HWND box) {
      if (box == nullptr) return;
      message = DialogItemText(box, IDC_CHECK_MESSAGE);
      check = DialogItemText(box, IDC_CHECK_BOX);
      ::SendMessageW(::GetDlgItem(box, IDC_CHECK_BOX), BM_SETCHECK, BST_CHECKED, 0);
      SaveScreenshot(box, L"check_message_box");
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Command(ID_DISCONNECT);
  }
  EXPECT_EQ(message, L"선택된 항목들의 연결을 끊으시겠습니까?");
  EXPECT_EQ(check, L"해당 IP주소에 대해 접속을 금지함 ");
  // Stops here on an empty table, because front() needs an element.
  ASSERT_FALSE(GetConfig().ipFilterTable.empty());
  EXPECT_EQ(GetConfig().ipFilterTable.front(), "127.0.0.1:ban");
  ASSERT_TRUE(PumpUntil([&] { return curl.IsDone(); }, 60000));
  // A body cut off before its full length makes curl report an error, which shows that the running
  // transfer was ended and not just its row removed.
  EXPECT_NE(curl.Wait().exitCode, 0);
  EXPECT_TRUE(PumpUntil([&] { return Transfers().GetItemCount() == 0; }));
}

}  // namespace
}  // namespace Oxlet::WindowTesting
