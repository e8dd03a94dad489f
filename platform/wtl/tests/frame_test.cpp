/*
 * Builds a real frame window for each fixture test and checks its parts through the messages and
 * calls of the common controls. While the frame is being created, OnCreate puts two toolbars into
 * a rebar, adds a status bar with three panes and a plain client window, and registers the first
 * toolbar for state updates. The fixture then shows the frame and pumps messages, so the tests
 * start from a finished layout. Commands that reach the frame end up in a list that tests can
 * compare. The toolbar template parser is tested apart, on arrays in memory.
 */
#include "wtl/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_windows.h"
#include "wtl/status_bar.h"
#include "wtl/update_ui.h"

namespace wtl {
namespace {

constexpr UINT kMainToolBar = 300;    // 101, separator, 102, 103 over a 32-bit strip
constexpr UINT kSecondToolBar = 301;  // 104, 105, 106 over a 24-bit strip
// Listed in the update map as a popup menu item; the menu test gives its own item this id so that
// the map's state applies to it.
constexpr UINT kPopupCommand = 201;

// The order of the message map matters: creation and commands from 100 to 60000 are taken here
// first, and what is left goes to the update mix-in and then to the frame base.
class TestFrame : public CFrameWindowImpl<TestFrame>, public CUpdateUI<TestFrame> {
 public:
  DECLARE_FRAME_WND_CLASS(L"WtlTest.Frame", 128)

  BEGIN_UPDATE_UI_MAP(TestFrame)
    UPDATE_ELEMENT(102, UPDUI_TOOLBAR)
    UPDATE_ELEMENT(kPopupCommand, UPDUI_MENUPOPUP)
  END_UPDATE_UI_MAP()

  BEGIN_MSG_MAP(TestFrame)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    COMMAND_RANGE_HANDLER(100, 60000, OnCommand)
    CHAIN_MSG_MAP(CUpdateUI<TestFrame>)
    CHAIN_MSG_MAP(CFrameWindowImpl<TestFrame>)
  END_MSG_MAP()

  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    // Has to come first, because it sets m_hWndToolBar to the rebar that both bands are added to.
    CreateSimpleReBar();
    mainToolBar = CreateSimpleToolBarCtrl(m_hWnd, kMainToolBar, 300, kSimpleToolBarStyle | TBSTYLE_LIST);
    secondToolBar = CreateSimpleToolBarCtrl(m_hWnd, kSecondToolBar, 301);
    // The last argument sets how far the band can shrink: false lets it go down to its first
    // button, true keeps room for all of them. The band test measures both.
    ReBarBand first = ToolBarBand(mainToolBar, kIdFirstBand, false);
    AddReBarBand(m_hWndToolBar, first);
    ReBarBand second = ToolBarBand(secondToolBar, kIdFirstBand + 1, true);
    // These two settings come out as the band styles RBBS_BREAK and RBBS_HIDDEN, which the band
    // test looks for.
    second.newRow = true;
    second.hidden = true;
    AddReBarBand(m_hWndToolBar, second);
    statusBar.Create(m_hWnd, kIdIdleMessage);
    int panes[] = {kIdDefaultPane, 130, 131};
    statusBar.SetPanes(panes, 3);
    // The frame base lays out the windows in these members, so the status bar and the client have
    // to be stored here.
    m_hWndStatusBar = statusBar;
    m_hWndClient = ::CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hWnd, nullptr,
                                     nullptr, nullptr);
    // Only the first toolbar is registered, so UIUpdateToolBar is checked on that one alone.
    UIAddToolBar(mainToolBar);
    return 0;
  }
  LRESULT OnCommand(WORD, WORD id, HWND, BOOL&) {
    commands.push_back(id);
    return 0;
  }

  HWND mainToolBar = nullptr;
  HWND secondToolBar = nullptr;
  CMultiPaneStatusBarCtrl statusBar;
  std::vector<int> commands;
};

class FrameTest : public ::testing::Test {
 protected:
  // The control classes must be registered before the frame exists, as OnCreate already makes a
  // rebar and toolbars. Pumping afterwards handles the messages that showing the window has
  // queued.
  FrameTest() {
    testing::InitControls();
    frame_.CreateEx(nullptr, RECT{0, 0, 640, 480});
    frame_.ShowWindow(SW_SHOW);
    testing::PumpMessages();
  }
  // Destroying the frame posts a quit message. It is taken out of the queue here, otherwise the
  // next test on this thread would find it. A test may destroy the frame itself, hence the check.
  ~FrameTest() override {
    if (frame_.IsWindow()) frame_.DestroyWindow();
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  // Returns a snapshot of one band, so a test has to call it again after changing the rebar. fMask
  // names the fields that get filled in; any others stay zero.
  REBARBANDINFOW Band(UINT id) {
    REBARBANDINFOW band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_STYLE | RBBIM_ID | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_CHILD;
    CReBarCtrl rebar(frame_.m_hWndToolBar);
    // Bands are addressed by position, which can change, so the position is looked up from the id
    // on each call.
    rebar.GetBandInfo(rebar.IdToIndex(id), &band);
    return band;
  }

  TestFrame frame_;
};

TEST_F(FrameTest, TheClassResourceGivesTitleIconAndAccelerators) {
  ASSERT_TRUE(frame_.IsWindow());
  EXPECT_EQ(frame_.GetWindowText(), L"Test Frame");
  EXPECT_NE(::GetClassLongPtrW(frame_, GCLP_HICON), 0);
  EXPECT_EQ(frame_.GetExStyle() & WS_EX_APPWINDOW, static_cast<DWORD>(WS_EX_APPWINDOW));
  MSG key{frame_, WM_KEYDOWN, 'N', 0, 0, {0, 0}};
  BYTE keys[256] = {};
  // Accelerators are matched against the thread's keyboard state, not the message alone. The high
  // bit, 0x80, marks Ctrl as held down, and it is cleared again afterwards.
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  EXPECT_TRUE(frame_.PreTranslateMessage(&key));
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
  // The accelerator's command lies between 100 and 60000, so OnCommand records it.
  EXPECT_EQ(frame_.commands, std::vector<int>{57600});
}

TEST_F(FrameTest, ToolbarsComeFromTheirResourcesAndBitmaps) {
  CToolBarCtrl main(frame_.mainToolBar);
  ASSERT_EQ(main.GetButtonCount(), 4);
  std::vector<int> commands;
  for (int index = 0; index < 4; ++index) {
    TBBUTTON button{};
    main.GetButton(index, &button);
    // Separators are noted as 0, whatever command id the control keeps for them.
    commands.push_back((button.fsStyle & BTNS_SEP) ? 0 : button.idCommand);
  }
  EXPECT_EQ(commands, (std::vector<int>{101, 0, 102, 103}));
  EXPECT_EQ(main.GetDlgCtrlID(), static_cast<int>(kIdToolBar));
  for (HWND toolBar : {frame_.mainToolBar, frame_.secondToolBar}) {
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageW(toolBar, TB_GETIMAGELIST, 0, 0));
    ASSERT_NE(images, nullptr);
    // One image per command: the main toolbar has four items, but its separator takes none from
    // the strip.
    EXPECT_EQ(::ImageList_GetImageCount(images), 3);
    int width = 0, height = 0;
    ::ImageList_GetIconSize(images, &width, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
  }
}

TEST_F(FrameTest, BandsCarryTheirIdsRowsChevronsWidthsAndLocks) {
  CReBarCtrl rebar(frame_.m_hWndToolBar);
  ASSERT_EQ(rebar.GetBandCount(), 2u);
  EXPECT_EQ(rebar.GetDlgCtrlID(), static_cast<int>(kIdToolBar));
  CToolBarCtrl main(frame_.mainToolBar);
  // Item rectangles are in the toolbar's own coordinates, so the right edge of an item is the
  // width needed to show everything up to and including it.
  RECT first{}, last{};
  main.GetItemRect(0, &first);
  main.GetItemRect(3, &last);
  REBARBANDINFOW band = Band(kIdFirstBand);
  EXPECT_EQ(band.hwndChild, frame_.mainToolBar);
  EXPECT_EQ(band.cxIdeal, static_cast<UINT>(last.right));
  EXPECT_EQ(band.cxMinChild, static_cast<UINT>(first.right));
  EXPECT_TRUE(band.fStyle & RBBS_USECHEVRON);
  EXPECT_TRUE(band.fStyle & RBBS_CHILDEDGE);
  // The mask joins both styles, so this fails if either of them is set.
  EXPECT_FALSE(band.fStyle & (RBBS_BREAK | RBBS_HIDDEN));

  REBARBANDINFOW second = Band(kIdFirstBand + 1);
  RECT secondLast{};
  CToolBarCtrl(frame_.secondToolBar).GetItemRect(2, &secondLast);
  EXPECT_EQ(second.cxMinChild, static_cast<UINT>(secondLast.right));  // all buttons
  EXPECT_TRUE(second.fStyle & RBBS_BREAK);
  EXPECT_TRUE(second.fStyle & RBBS_HIDDEN);
  EXPECT_TRUE(ShowReBarBand(rebar, kIdFirstBand + 1, true));
  // Read afresh, because the structure fetched above still holds the old style.
  EXPECT_FALSE(Band(kIdFirstBand + 1).fStyle & RBBS_HIDDEN);
  // No band has this id, and the call reports that by returning false.
  EXPECT_FALSE(ShowReBarBand(rebar, kIdFirstBand + 9, true));

  LockReBarBands(rebar, true);
  EXPECT_TRUE(Band(kIdFirstBand).fStyle & RBBS_NOGRIPPER);
  EXPECT_TRUE(Band(kIdFirstBand + 1).fStyle & RBBS_NOGRIPPER);
  LockReBarBands(rebar, false);
  EXPECT_FALSE(Band(kIdFirstBand).fStyle & RBBS_NOGRIPPER);
}

TEST_F(FrameTest, TheClientFillsTheSpaceBetweenRebarAndStatusBar) {
  frame_.UpdateLayout();
  RECT rebar{}, status{}, client{}, frameClient{};
  ::GetWindowRect(frame_.m_hWndToolBar, &rebar);
  ::GetWindowRect(frame_.m_hWndStatusBar, &status);
  ::GetWindowRect(frame_.m_hWndClient, &client);
  frame_.GetClientRect(&frameClient);
  // The window rectangles are all in screen coordinates and can be compared directly. The frame's
  // client rectangle starts at 0, so only its right edge, the width, is used.
  EXPECT_EQ(client.top, rebar.bottom);
  EXPECT_EQ(client.bottom, status.top);
  EXPECT_EQ(client.right - client.left, frameClient.right);
}

TEST_F(FrameTest, ButtonsBeyondAWidthAreTheChevronsButtons) {
  CToolBarCtrl main(frame_.mainToolBar);
  RECT second{};
  main.GetItemRect(2, &second);
  // The results are item positions, not command ids. A width ending at the right edge of item 2
  // cuts off only item 3; one ending at its left edge cuts off item 2 as well.
  EXPECT_EQ(ClippedButtons(main, second.right), (std::vector<int>{3}));
  EXPECT_EQ(ClippedButtons(main, second.left), (std::vector<int>{2, 3}));
  EXPECT_TRUE(ClippedButtons(main, 10000).empty());
}

TEST_F(FrameTest, DestroyingTheFramePostsQuitWithCodeOne) {
  frame_.DestroyWindow();
  MSG message{};
  ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 1u);
}

TEST_F(FrameTest, UpdateUiBringsToolbarsAndOpeningMenusInLine) {
  CToolBarCtrl main(frame_.mainToolBar);
  // These calls only store the state, and return true if the id is in the update map. The button
  // itself changes when UIUpdateToolBar runs; 999 has no entry and is refused.
  EXPECT_TRUE(frame_.UIEnable(102, FALSE));
  EXPECT_TRUE(frame_.UISetCheck(102, 1));
  EXPECT_FALSE(frame_.UIEnable(999, FALSE));
  EXPECT_TRUE(main.IsButtonEnabled(102));  // until the update runs
  frame_.UIUpdateToolBar();
  EXPECT_FALSE(main.IsButtonEnabled(102));
  EXPECT_TRUE(main.IsButtonChecked(102));
  // 101 is not in the map, so the update leaves it as it was.
  EXPECT_TRUE(main.IsButtonEnabled(101));

  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, kPopupCommand, L"item");
  frame_.UIEnable(kPopupCommand, FALSE);
  frame_.UISetCheck(kPopupCommand, 1);
  frame_.UISetText(kPopupCommand, L"renamed");
  // The menu belongs to no window; the message hands it over in wParam, and the stored state is
  // applied to the items found in it.
  frame_.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  UINT state = ::GetMenuState(menu, kPopupCommand, MF_BYCOMMAND);
  EXPECT_TRUE(state & MF_GRAYED);
  EXPECT_TRUE(state & MF_CHECKED);
  wchar_t text[32] = {};
  ::GetMenuStringW(menu, kPopupCommand, text, 32, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"renamed");
  ::DestroyMenu(menu);
}

TEST_F(FrameTest, StatusPanesTakeTheirTextsAndWidthsFromTheStringsAndTheDefaultPaneStretches) {
  CMultiPaneStatusBarCtrl& status = frame_.statusBar;
  EXPECT_EQ(status.GetPaneCount(), 3);
  EXPECT_EQ(status.GetPaneText(kIdDefaultPane), L"Ready");
  EXPECT_EQ(status.GetPaneText(130), L"Pane one  ");
  EXPECT_EQ(status.GetPaneIndexFromID(131), 2);
  EXPECT_EQ(status.GetPaneIndexFromID(132), -1);
  EXPECT_TRUE(status.SetPaneText(131, L"changed"));
  EXPECT_EQ(status.GetText(2), L"changed");
  EXPECT_FALSE(status.SetPaneText(132, L"none"));

  // GetParts gives the right edge of each pane, so a width is the difference of two neighbours. An
  // edge of -1 means the pane runs to the border of the bar.
  int narrow[3] = {};
  status.GetParts(3, narrow);
  // Grows only the width, from 640 to 900. The first edge moves right while the distance between
  // the first two edges stays the same, so the default pane takes up the extra space.
  frame_.SetWindowPos(nullptr, 0, 0, 900, 480, SWP_NOMOVE | SWP_NOZORDER);
  int wide[3] = {};
  status.GetParts(3, wide);
  EXPECT_GT(wide[0], narrow[0]);
  EXPECT_EQ(wide[1] - wide[0], narrow[1] - narrow[0]);
  EXPECT_GT(narrow[1] - narrow[0], 20);
  EXPECT_EQ(wide[2], -1);
}

TEST(ToolBarTemplateTest, ReadsVersionOneResourcesOnly) {
  // The words are version, button width, button height and item count, followed by one id per
  // item, with 0 for a separator.
  const WORD good[] = {1, 16, 15, 3, 101, 0, 102};
  const WORD badVersion[] = {2, 16, 15, 1, 101};
  // Announces three items but holds one: 10 bytes where 14 are needed.
  const WORD cutShort[] = {1, 16, 15, 3, 101};
  ToolBarTemplate toolBar;
  ASSERT_TRUE(ParseToolBarTemplate(good, sizeof(good), toolBar));
  EXPECT_EQ(toolBar.buttonWidth, 16);
  EXPECT_EQ(toolBar.buttonHeight, 15);
  EXPECT_EQ(toolBar.commands, (std::vector<WORD>{101, 0, 102}));
  EXPECT_FALSE(ParseToolBarTemplate(badVersion, sizeof(badVersion), toolBar));
  EXPECT_FALSE(ParseToolBarTemplate(cutShort, sizeof(cutShort), toolBar));
  // Six bytes end before the item count, so even the header is incomplete.
  EXPECT_FALSE(ParseToolBarTemplate(good, 6, toolBar));
  EXPECT_FALSE(LoadToolBarTemplate(::GetModuleHandleW(nullptr), 999, toolBar));
}

}  // namespace
}  // namespace wtl
