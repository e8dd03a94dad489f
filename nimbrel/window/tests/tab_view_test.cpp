/*
 * Checks how the tab view turns dropped paths into shares and how it lays out, shows and removes
 * its views. MakeDrop builds the memory block the shell would hand over, and Drop sends it to the
 * tab view as WM_DROPFILES. The mount view's rows then show the result. The layout and removal
 * tests work on the tab view directly and drop nothing.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "frame_fixture.h"
#include "server/quindle_server.h"

namespace Oxlet::WindowTesting {
namespace {

// A drop as the shell makes it: wide paths after the header, each ended
// by a zero, one more zero at the end.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  // Starts at 1 for the closing zero, then adds one per path for its own. A single "C:" needs 1 +
  // 3 = 4 characters, 8 bytes after the header.
  size_t characters = 1;
  for (const std::wstring& path : paths) characters += path.size() + 1;
  // GHND clears the block, so the terminators need no writing; the copy below just steps over
  // them.
  HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
  // The offset from the start of the block to the first path, which follows the header directly.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* at = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const std::wstring& path : paths) {
    std::copy(path.begin(), path.end(), at);
    at += path.size() + 1;
  }
  ::GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class TabViewTest : public FrameTest {
 protected:
  void Drop(const std::vector<std::wstring>& paths) {
    // Sent, not posted, so the drop has been handled when this returns and the tests can check the
    // rows without pumping. The block goes along with the message and is not used here again.
    Frame().GetTabView().SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)));
  }
  CMountView& Shares() { return Frame().GetTabView().GetMountView(); }
};

TEST_F(TabViewTest, ABareDriveIsSharedAsItsRootWithoutAWarning) {
  Drop({L"C:"});
  ASSERT_EQ(Shares().GetCount(), 1);
  EXPECT_EQ(Shares().GetRowName(0), L"C:\\");
  EXPECT_EQ(Shares().GetRowPath(0), L"C:\\");
  EXPECT_EQ(Shares().GetRowIcon(0), CMountView::kFolderIcon);
  EXPECT_TRUE(Boxes().empty());
  MountInfo info;
  // Asks the server too, since a row in the view alone would not prove that the share exists.
  EXPECT_TRUE(Frame().GetServer()->GetMountManager().GetMountInfo("C:\\", info));
}

TEST_F(TabViewTest, DroppedPathsAreAddedInDropOrderAndADuplicateNameOnce) {
  // The names are deliberately out of alphabetical order, so a sorted list would fail the row
  // checks.
  for (const wchar_t* name : {L"zeta", L"alpha", L"mid"}) ::CreateDirectoryW(folder_.File(name).c_str(), nullptr);
  ::CreateDirectoryW(folder_.File(L"other").c_str(), nullptr);
  ::CreateDirectoryW(folder_.File(L"other\\alpha").c_str(), nullptr);
  // Five paths give three rows: the second "alpha" has the same share name as the first and is
  // left out, and "missing" names nothing on disk. The path check on row 1 proves that the first
  // "alpha" was kept.
  Drop({folder_.File(L"zeta"), folder_.File(L"alpha"), folder_.File(L"other\\alpha"), folder_.File(L"mid"),
        folder_.File(L"missing")});
  ASSERT_EQ(Shares().GetCount(), 3);
  EXPECT_EQ(Shares().GetRowName(0), L"zeta");
  EXPECT_EQ(Shares().GetRowName(1), L"alpha");
  EXPECT_EQ(Shares().GetRowPath(1), folder_.File(L"alpha"));
  EXPECT_EQ(Shares().GetRowName(2), L"mid");
}

TEST_F(TabViewTest, ALongDroppedPathStaysWhole) {
  // Nested folders making a path of 300 characters; the first 259 of them
  // name a folder too, which a cut path would share instead.
  std::wstring path = folder_.Path();
  while (path.size() < 259) {
    // Leaves room for the backslash and stops at exactly 259. From 200 characters the steps are 40
    // and then 17: 200 + 41 + 18 = 259. At 258 the part is empty and just a backslash is added,
    // which names the existing folder again; the error check accepts that.
    const size_t part = std::min<size_t>(40, 259 - path.size() - 1);
    path += L"\\" + std::wstring(part, L'a');
    ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  }
  ASSERT_EQ(path.size(), 259u);
  const std::wstring cut = path;
  // Lengthens the last folder name by 41 characters without a backslash, so the result is a
  // sibling of the 259-character folder, not a child of it.
  path += std::wstring(300 - path.size(), L'b');
  ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr)) << ::GetLastError();
  ASSERT_EQ(path.size(), 300u);
  Drop({path});
  ASSERT_EQ(Shares().GetCount(), 1);
  EXPECT_EQ(Shares().GetRowPath(0), path);
  const std::wstring leaf = path.substr(path.rfind(L'\\') + 1);
  EXPECT_EQ(Shares().GetRowName(0), leaf);
  (void)cut;
}

TEST_F(TabViewTest, TheViewsFillTheAreaAboveTheTabs) {
  CMyTabViewCtrl& tabs = Frame().GetTabView();
  RECT client{};
  tabs.GetClientRect(&client);
  RECT item{};
  tabs.GetItemRect(0, &item);
  const RECT area = tabs.CalcViewRect();
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.right, client.right);
  // The tabs sit at the bottom, so their rows and a gap of 5 pixels come off the height. A client
  // height of 400 with one row of 20 leaves 375.
  EXPECT_EQ(area.bottom, client.bottom - 5 - tabs.GetRowCount() * (item.bottom - item.top));
  // View 1 is inactive here, so this also shows that hidden views are kept at full size. Its
  // screen rectangle is mapped to the tab view's coordinates as two points.
  RECT view{};
  ::GetWindowRect(tabs.GetView(1), &view);
  ::MapWindowPoints(nullptr, tabs, reinterpret_cast<POINT*>(&view), 2);
  EXPECT_EQ(view.bottom - view.top, area.bottom - area.top);
  EXPECT_TRUE(tabs.GetStyle() & TCS_BOTTOM);
  EXPECT_TRUE(tabs.GetExStyle() & WS_EX_ACCEPTFILES);
  // Only the active view shows, enabled.
  EXPECT_TRUE(::IsWindowVisible(tabs.GetView(0)));
  EXPECT_FALSE(::IsWindowVisible(tabs.GetView(1)));
  EXPECT_FALSE(::IsWindowEnabled(tabs.GetView(2)));
}

TEST_F(TabViewTest, RemovingTheActiveTabActivatesTheOneBefore) {
  CMyTabViewCtrl& tabs = Frame().GetTabView();
  tabs.SelectTab(2);
  HWND log = tabs.GetView(2);
  EXPECT_EQ(tabs.RemoveTab(2), log);
  EXPECT_EQ(tabs.GetActiveTab(), 1);
  EXPECT_EQ(tabs.GetTabCount(), 2);
  // An index beyond the last tab removes nothing and gives null.
  EXPECT_EQ(tabs.RemoveTab(7), nullptr);
  // Tab 1 is active when tab 0 goes, so the active index has to drop to 0 to keep naming the same
  // view.
  EXPECT_EQ(tabs.RemoveTab(0), Frame().GetTabView().GetMountView().m_hWnd);
  // The active view stays active at its new place.
  EXPECT_EQ(tabs.GetActiveTab(), 0);
  EXPECT_EQ(tabs.GetActiveView(), tabs.GetView(0));
}

}  // namespace
}  // namespace Oxlet::WindowTesting
