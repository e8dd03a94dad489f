// The share view: its rows and their drawing, the hints, the address of
// the selected share, the context menu and the in-place rename.
#include <gtest/gtest.h>

#include <functional>

#include "screenshot.h"
#include "share_fixture.h"
#include "window/resource.h"
#include "wtl/message_map.h"

namespace Oxlet::WindowTesting {
namespace {

constexpr wchar_t kFirstHint[] = L"친구에게 보내주거나 같이 공유하고픈 파일을 마우스로 끌고 와서 여기에 놓아주세요.";
constexpr wchar_t kSecondHint[] =
    L"위에 추가된 항목을 마우스로 선택하시면, 그 파일을 받을 수 있는 주소가 '주소' 바에 나타납니다.\n\n"
    L"'주소' 바 오른쪽의 [복사] 버튼을 누른 후, 붙여넣기를 통해 친구에게 그 주소를 알려주세요!";
constexpr wchar_t kLinkLabel[] = L"퀸들 님브렐 홈페이지의 '따라하기'를 참고해보세요.";
constexpr wchar_t kTutorial[] = L"http://www.quindle.example/main.php/Nimbrel/Document/Tutorial/";
constexpr wchar_t kInvalidName[] = L"사용할 수 없는 문자가 공유 항목의 이름에 들어있습니다.";
constexpr wchar_t kRenameRefused[] = L"공유 항목의 이름을 변경하지 못하였습니다.";

// A child's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child) {
  // GetWindowRect answers in screen coordinates. A RECT has the layout of two points, so a single
  // call converts both corners.
  RECT rect{};
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::wstring WindowText(HWND window) { return wtl::CWindow(window).GetWindowText(); }

using ShareViewTest = ShareTest;

TEST_F(ShareViewTest, RowsShowIconNameAndPathAndMeasure40) {
  CMountView& shares = Shares();
  ASSERT_EQ(shares.GetCount(), 3);
  struct Row {
    const wchar_t* name;
    int icon;
  } rows[] = {{L"a", CMountView::kFolderIcon}, {L"b", CMountView::kFileIcon}, {L"c", CMountView::kMissingIcon}};
  for (int at = 0; at < 3; ++at) {
    const std::string name = WideToUtf8(rows[at].name);
    // A row's second line is the mount's resolved path; for a folder it ends with a backslash, as
    // the check after the loop spells out.
    EXPECT_EQ(RowText(at), std::wstring(rows[at].name) + L"\n" + Mounts().ResolvePath(name, "")) << at;
    EXPECT_EQ(shares.GetRowIcon(at), rows[at].icon) << at;
    EXPECT_EQ(shares.GetItemHeight(at), 40) << at;
  }
  EXPECT_EQ(RowText(0), L"a\n" + folder_.File(L"a\\"));
  // An offline folder counts as missing.
  SetFileAttributeReader([](const std::wstring&) { return static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | 0x1000); });
  const int offline = shares.AddMountRow("offline", folder_.File(L"a"));
  EXPECT_EQ(shares.GetRowIcon(offline), CMountView::kMissingIcon);
  SetFileAttributeReader(nullptr);
  // Removes the extra row, so the picture shows the fixture's three shares.
  shares.DeleteRow(offline);
  // Lets pending paint messages run before the window is captured.
  Pump();
  SaveScreenshot(Frame(), L"share_view");
}

TEST_F(ShareViewTest, ARowIsDrawnLightBlueWhenSelectedWhiteOtherwiseWithAGreySeparator) {
  CMountView& shares = Shares();
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen's DC: a fresh memory DC holds a monochrome bitmap, and one made to match
  // it would have no colours to check.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 600, 40);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  // A colour that no row is drawn in. Where it survives, nothing was painted.
  const COLORREF kUntouched = RGB(1, 2, 3);
  // The reflected and the direct draw message must both work. A disabled row stays white even when
  // selected, and the row without a record must leave the bitmap as it was filled.
  struct Case {
    UINT message;
    int row;
    UINT state;
    COLORREF background;
    COLORREF separator;
  } cases[] = {
      {OCM_DRAWITEM, 0, ODS_SELECTED, RGB(217, 226, 250), RGB(204, 204, 204)},
      {WM_DRAWITEM, 0, 0, RGB(255, 255, 255), RGB(204, 204, 204)},
      {OCM_DRAWITEM, 2, ODS_SELECTED | ODS_DISABLED, RGB(255, 255, 255), RGB(204, 204, 204)},
      // A row without a record is not drawn.
      {OCM_DRAWITEM, 3, ODS_SELECTED, kUntouched, kUntouched},
  };
  // Goes past the view's own way of adding rows, so row 3 has text but no record behind it.
  shares.AddString(L"no record");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Each case starts from a clean fill; otherwise the colours of the row before could pass for
    // this one's.
    HBRUSH fill = ::CreateSolidBrush(kUntouched);
    RECT all{0, 0, 600, 40};
    ::FillRect(dc, &all, fill);
    ::DeleteObject(fill);
    DRAWITEMSTRUCT item{ODT_LISTBOX, IDC_MOUNT_LIST, static_cast<UINT>(c.row), ODA_DRAWENTIRE, c.state,
                        shares,      dc,             {0, 0, 600, 40},         shares.GetItemData(c.row)};
    shares.SendMessage(c.message, IDC_MOUNT_LIST, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(::GetPixel(dc, 300, 10), c.background);
    // Row pixels run from 0 to 39, so this is the bottom line. The next check, at the last column,
    // proves that the separator reaches the right edge.
    EXPECT_EQ(::GetPixel(dc, 300, 39), c.separator);
    EXPECT_EQ(::GetPixel(dc, 599, 39), c.separator);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  // Comparisons and deletions are answered without work.
  COMPAREITEMSTRUCT compare{ODT_LISTBOX, IDC_MOUNT_LIST, shares};
  EXPECT_EQ(shares.SendMessage(OCM_COMPAREITEM, IDC_MOUNT_LIST, reinterpret_cast<LPARAM>(&compare)), 0);
  DELETEITEMSTRUCT deletion{ODT_LISTBOX, IDC_MOUNT_LIST, 0, shares, 0};
  EXPECT_EQ(shares.SendMessage(OCM_DELETEITEM, IDC_MOUNT_LIST, reinterpret_cast<LPARAM>(&deletion)), 1);
  // The deletion message named row 0, yet its record must still be there: answering the message
  // doesn't drop anything.
  EXPECT_EQ(shares.GetRowIcon(0), CMountView::kFolderIcon);
}

// Built on the plain frame fixture, because the share fixture would begin with three shares and
// the first hint would never show.
TEST_F(FrameTest, HintsGuideUntilASecondShareAndNeverComeBack) {
  CMountView& shares = Frame().GetTabView().GetMountView();
  ::CreateDirectoryW(folder_.File(L"one").c_str(), nullptr);
  ::CreateDirectoryW(folder_.File(L"two").c_str(), nullptr);
  HWND hint = shares.GetHintWindow();
  HWND link = shares.GetLinkWindow();
  // Looks at the window's own style. IsWindowVisible would also depend on whether the parents are
  // visible.
  auto shown = [](HWND window) { return (::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; };
  // The state climbs from 0 over 1 to 2 and stays there, even when the last two steps empty the
  // list again. Positions go in rows of 40: with one share the hint moves from 40 to 80, and the
  // link from 80 to 160.
  struct Step {
    int addOrRemove;  // +1 adds a share row, -1 removes the last row
    int state;
    RECT hint;
    const wchar_t* text;
    RECT link;
  } steps[] = {
      {0, 0, {0, 40, 600, 80}, kFirstHint, {0, 80, 600, 120}},
      {+1, 1, {0, 80, 600, 120}, kSecondHint, {0, 160, 600, 200}},
      {+1, 2, {}, nullptr, {}},
      {-1, 2, {}, nullptr, {}},
      {-1, 2, {}, nullptr, {}},
  };
  const wchar_t* names[] = {L"one", L"two"};
  // Counts additions alone, so it picks the next name whatever has been removed.
  int added = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.state);
    if (step.addOrRemove > 0) {
      shares.AddMountRow(WideToUtf8(names[added]), folder_.File(names[added]));
      ++added;
    } else if (step.addOrRemove < 0) {
      shares.DeleteRow(shares.GetCount() - 1);
    }
    EXPECT_EQ(shares.GetHintState(), step.state);
    EXPECT_EQ(WindowText(link), kLinkLabel);
    // A null text stands for hidden hints; their position and text no longer matter.
    if (step.text == nullptr) {
      EXPECT_FALSE(shown(hint));
      EXPECT_FALSE(shown(link));
      continue;
    }
    EXPECT_TRUE(shown(hint));
    EXPECT_TRUE(shown(link));
    EXPECT_TRUE(SameRect(RectInParent(hint), step.hint));
    EXPECT_TRUE(SameRect(RectInParent(link), step.link));
    EXPECT_EQ(WindowText(hint), step.text);
    Pump();
    SaveScreenshot(Frame(), step.state == 0 ? L"share_view_hint_no_share" : L"share_view_hint_one_share");
    if (step.state == 1) {
      ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      ::SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      ASSERT_EQ(ShellOpens().size(), 1u);
      EXPECT_EQ(ShellOpens()[0].file, kTutorial);
      EXPECT_EQ(ShellOpens()[0].verb, L"open");
    }
  }
}

TEST_F(ShareViewTest, TheSelectedShareShowsItsAddressUntilTheFocusLeavesForAnythingButTheAddressBar) {
  ASSERT_TRUE(StartServer());
  // The address bar has to show the server's root address first, since the test later expects it
  // to return to that.
  ASSERT_TRUE(PumpUntil([&] { return ShownAddress() == Address(); }));
  ::CreateDirectoryW(folder_.File(L"my docs").c_str(), nullptr);
  Frame().AddShare(folder_.File(L"my docs"));
  CMountView& shares = Shares();
  // Sends a full click ten pixels below the top of the row, then pumps so that anything the click
  // posted is done before the address is read.
  auto click = [&](int row) {
    RECT rect{};
    shares.GetItemRect(row, &rect);
    const LPARAM point = MAKELPARAM(100, rect.top + 10);
    shares.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
    shares.SendMessage(WM_LBUTTONUP, 0, point);
    Pump();
  };
  click(0);
  EXPECT_EQ(ShownAddress(), Address(L"a"));
  EXPECT_EQ(shares.GetSelectedRows(), std::vector<int>{0});
  // Row 3 is the folder added above, after a, b and c. The space in its name must appear as %20 in
  // the address.
  click(3);
  EXPECT_EQ(ShownAddress(), Address(L"my%20docs"));

  ::SetFocus(Frame().GetTabView());
  Pump();
  // Leaving for the tab view clears the selection and brings back the root address.
  EXPECT_EQ(shares.GetSelCount(), 0);
  EXPECT_EQ(ShownAddress(), Address());

  click(0);
  ::SetFocus(Frame().GetAddressEdit());
  Pump();
  EXPECT_EQ(shares.GetSelCount(), 0);
  // Leaving for the address bar clears the selection too but keeps the share's address, so it can
  // still be copied from there.
  EXPECT_EQ(ShownAddress(), Address(L"a"));
}

TEST_F(ShareViewTest, TheContextMenuActsOnTheRowUnderThePointAndNeedsASelection) {
  struct Tracked {
    std::vector<std::pair<UINT, std::wstring>> items;  // (id, text); id 0 a separator
    std::vector<bool> grayed;
    UINT flags = 0;
    POINT point{};
    HWND owner = nullptr;
  };
  std::vector<Tracked> tracked;
  // Takes the place of the real menu, which would wait for a user. Everything is copied out during
  // the call, so the test doesn't depend on how long the menu lives, and TRUE reports success.
  SetPopupMenuTracker([&](HMENU popup, UINT flags, int x, int y, HWND owner) {
    Tracked menu;
    for (int at = 0; at < ::GetMenuItemCount(popup); ++at) {
      wchar_t text[128] = {};
      ::GetMenuStringW(popup, at, text, 128, MF_BYPOSITION);
      const UINT state = ::GetMenuState(popup, at, MF_BYPOSITION);
      menu.items.push_back({(state & MF_SEPARATOR) ? 0 : ::GetMenuItemID(popup, at), text});
      menu.grayed.push_back((state & MF_GRAYED) != 0);
    }
    menu.flags = flags;
    menu.point = POINT{x, y};
    menu.owner = owner;
    tracked.push_back(menu);
    return TRUE;
  });
  CMountView& shares = Shares();
  // Takes a height within the list. WM_CONTEXTMENU carries screen coordinates, so the point is
  // converted, and it is returned for comparison with where the menu was shown.
  auto rightClick = [&](int y) {
    POINT point{100, y};
    ::ClientToScreen(shares, &point);
    shares.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(shares.m_hWnd), MAKELPARAM(point.x, point.y));
    return point;
  };

  // Below the last row with nothing selected.
  const POINT below = rightClick(3 * 40 + 10);
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].items, (std::vector<std::pair<UINT, std::wstring>>{
                                  {ID_SELECT_ONE_SHARE, L"한 개 이상의 항목을 선택해주세요"}}));
  EXPECT_EQ(tracked[0].grayed, std::vector<bool>{true});
  EXPECT_EQ(tracked[0].flags, static_cast<UINT>(TPM_RIGHTBUTTON | TPM_NONOTIFY));
  EXPECT_EQ(tracked[0].point.x, below.x);
  EXPECT_EQ(tracked[0].point.y, below.y);
  // The frame owns the menu although the click came from the list.
  EXPECT_EQ(tracked[0].owner, Frame().m_hWnd);
  EXPECT_EQ(shares.GetSelCount(), 0);

  // On a row of a selection of two: both stay.
  Select({0, 1});
  // Height 50 lies in row 1, which covers 40 to 79.
  rightClick(40 + 10);
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(shares.GetSelectedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(tracked[1].items, (std::vector<std::pair<UINT, std::wstring>>{
                                  {ID_COPY_WEB_ADDRESS, L"웹 주소를 클립보드로 복사(&C)"},
                                  {ID_RENAME_SHARE, L"공유 항목 이름 변경(&R)"},
                                  {ID_REMOVE_SHARES, L"공유 항목 삭제(&D)"},
                                  {0, L""},
                                  {ID_SHARE_SETTINGS, L"공유 항목 설정(&P)"}}));

  // On a row outside the selection: that row alone, with the caret.
  rightClick(2 * 40 + 39);
  EXPECT_EQ(shares.GetSelectedRows(), std::vector<int>{2});
  EXPECT_EQ(shares.GetCaretIndex(), 2);
}

// Notes when a window of another program takes the activation from this
// thread's windows (and with it the focus of an open editor, which then
// ends).
class ActivationWatch {
 public:
  // The hook covers this thread alone and sees messages sent to its windows before they handle
  // them.
  ActivationWatch() : hook_(::SetWindowsHookExW(WH_CALLWNDPROC, &Watch, nullptr, ::GetCurrentThreadId())) {}
  ~ActivationWatch() { ::UnhookWindowsHookEx(hook_); }
  // A copy would release the same hook a second time.
  ActivationWatch(const ActivationWatch&) = delete;
  ActivationWatch& operator=(const ActivationWatch&) = delete;
  void Reset() { lost_ = false; }
  bool Lost() const { return lost_; }

 private:
  static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // WM_ACTIVATEAPP with a zero wParam means that the activation went to another program. The
    // message is passed on either way.
    if (code == HC_ACTION && message->message == WM_ACTIVATEAPP && !message->wParam) lost_ = true;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // Static because Windows calls the hook function without an object. All watches share it, so
  // there should be one at a time.
  static inline bool lost_ = false;
  HHOOK hook_;
};

class RenameTest : public ShareTest {
 protected:
  // Runs the steps, and again (with "a" back at row 0) while a window of
  // another program of the test run took the activation during them; the
  // count of boxes before the last run.
  size_t Steadily(const std::function<void()>& steps) {
    size_t boxes = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
      MountInfo info;
      // An abandoned attempt may already have renamed the share; the next one needs a again.
      if (!Mounts().GetMountInfo("a", info)) Shares().RenameByName(Shares().GetRowName(0), L"a");
      ::SetForegroundWindow(Frame());
      Pump();
      boxes = Boxes().size();
      // Reset after the frame was brought forward and the messages were pumped, so that changes of
      // activation during this preparation don't count against the steps.
      watch_.Reset();
      steps();
      if (!watch_.Lost()) break;
    }
    return boxes;
  }
  // Opens the editor on row 0 ("a") with F2; the edit, null when none
  // opened.
  HWND BeginRename() {
    Select({0});
    EXPECT_TRUE(PressKey(VK_F2));
    HWND edit = ::GetFocus();
    // The editor is recognised by having the focus and being a child of the list. Anything else
    // means that F2 opened none.
    if (edit == nullptr || ::GetParent(edit) != Shares().m_hWnd) return nullptr;
    return edit;
  }

  ActivationWatch watch_;
};

TEST_F(RenameTest, TheEditSitsOverTheRowNameWithTheNameSelected) {
  HWND edit = nullptr;
  RECT rect{};
  std::wstring text;
  LRESULT limit = 0;
  DWORD start = 0, end = 0;
  bool keptByF2 = false, closedByEscape = false, frameShown = false;
  const size_t boxes = Steadily([&] {
    edit = BeginRename();
    if (edit == nullptr) return;
    rect = RectInParent(edit);
    text = WindowText(edit);
    limit = ::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0);
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    Pump();
    SaveScreenshot(Frame(), L"share_rename");
    // F2 again is swallowed: still one editor. Escape ends it.
    keptByF2 = PressKey(VK_F2) && ::GetFocus() == edit;
    closedByEscape = PressKey(VK_ESCAPE) && !::IsWindow(edit);
    // Escape went to the editor, not to the frame (which would hide).
    frameShown = Frame().IsWindowVisible() != FALSE;
  });
  ASSERT_NE(edit, nullptr);
  RECT row{};
  Shares().GetItemRect(0, &row);
  // For a row of 0, 0, 600, 40 the edit covers 56, 2 to 590, 20: right of the icon and on the
  // upper line, where the name is.
  EXPECT_TRUE(SameRect(rect, RECT{row.left + 56, row.top + 2, row.right - 10, row.top + 20}));
  EXPECT_EQ(text, L"a");
  EXPECT_EQ(limit, 260);
  EXPECT_EQ(start, 0u);
  // The selection from 0 to 1 is the whole of the one-letter name.
  EXPECT_EQ(end, 1u);
  EXPECT_TRUE(keptByF2);
  EXPECT_TRUE(closedByEscape);
  EXPECT_TRUE(frameShown);
  EXPECT_EQ(Boxes().size(), boxes);
}

TEST_F(RenameTest, EnterOrLosingTheFocusCommitsAndEscapeOrTheSameNameChangeNothing) {
  enum End { kEnter, kFocusLost, kEscape };
  struct Case {
    const wchar_t* typed;
    End end;
    bool renamed;
    const wchar_t* box;  // null: none
  } cases[] = {
      {L"new", kEnter, true, nullptr},       {L"new", kFocusLost, true, nullptr}, {L"new", kEscape, false, nullptr},
      {L"a", kEnter, false, nullptr},        {L"a:b", kEnter, false, kInvalidName}, {L"", kEnter, false, kInvalidName},
      {L"..", kEnter, false, kInvalidName},  {L".", kEnter, false, kInvalidName}, {L"x\ty", kEnter, false, kInvalidName},
      {L"x\x7fy", kEnter, false, kInvalidName}, {L"b", kEnter, false, kRenameRefused},
  };
  // Kept from before the renames, to show that a row which has been renamed and put back still
  // leads to the same folder.
  const std::wstring pathOfA = Mounts().ResolvePath("a", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << WideToUtf8(c.typed) << " " << c.end);
    HWND edit = nullptr;
    const size_t boxes = Steadily([&] {
      edit = BeginRename();
      if (edit == nullptr) return;
      ::SetWindowTextW(edit, c.typed);
      switch (c.end) {
        case kEnter:
          EXPECT_TRUE(PressKey(VK_RETURN));
          break;
        case kEscape:
          EXPECT_TRUE(PressKey(VK_ESCAPE));
          break;
        // No key is involved here: moving the focus away commits the name just as Enter does.
        case kFocusLost:
          ::SetFocus(Frame().GetTabView());
          Pump();
          break;
      }
    });
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(::IsWindow(edit));
    MountInfo info;
    if (c.renamed) {
      EXPECT_TRUE(Mounts().GetMountInfo("new", info));
      EXPECT_FALSE(Mounts().GetMountInfo("a", info));
      EXPECT_NE(MountIni().find("mounts+=new|"), std::string::npos);
      EXPECT_EQ(RowText(0), L"new\n" + Mounts().ResolvePath("new", ""));
      EXPECT_EQ(Shares().GetRowIcon(0), CMountView::kFolderIcon);
      EXPECT_EQ(Boxes().size(), boxes);
      // Back for the next case, through the name.
      Shares().RenameByName(L"new", L"a");
    }
    // Holds for every case, since a successful rename has been undone by now and a refused one
    // must have changed nothing.
    EXPECT_TRUE(Mounts().GetMountInfo("a", info));
    EXPECT_EQ(RowText(0), L"a\n" + pathOfA);
    EXPECT_EQ(Shares().GetRowIcon(0), CMountView::kFolderIcon);
    EXPECT_EQ(Shares().GetCount(), 3);
    if (c.box == nullptr) {
      EXPECT_EQ(Boxes().size(), boxes);
      continue;
    }
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_EQ(Boxes().back().text, c.box);
    EXPECT_EQ(Boxes().back().caption, L"이름 변경 실패");
    EXPECT_EQ(Boxes().back().flags, static_cast<UINT>(MB_OK));
    EXPECT_EQ(Boxes().back().owner, Shares().m_hWnd);
  }
}

TEST_F(RenameTest, TheEditTakesTheKeysWhileItIsOpen) {
  HWND edit = nullptr;
  bool deleted = false, typed = false, entered = false;
  std::wstring afterDelete, afterTyping;
  const size_t boxes = Steadily([&] {
    edit = BeginRename();
    if (edit == nullptr) return;
    // Delete is the edit's (the frame would ask to remove the share).
    ::SendMessageW(edit, EM_SETSEL, 0, 1);
    deleted = PressKey(VK_DELETE);
    afterDelete = WindowText(edit);
    // The keys have to arrive as characters, not just as key presses; without Shift they give the
    // small letters checked below.
    typed = PressKey('Z') && PressKey('Q');
    afterTyping = WindowText(edit);
    entered = PressKey(VK_RETURN);
  });
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(afterDelete, L"");
  EXPECT_TRUE(typed);
  EXPECT_EQ(afterTyping, L"zq");
  EXPECT_TRUE(entered);
  // Delete went to the edit. Had the frame taken it, the question about removing the share would
  // have been recorded.
  EXPECT_EQ(Boxes().size(), boxes);
  MountInfo info;
  EXPECT_TRUE(Mounts().GetMountInfo("zq", info));
  // The frame's keys are back.
  Select({});
  // With nothing selected, Delete runs the frame's command into its error box, which shows that
  // the key reaches the frame again without risking a share.
  EXPECT_TRUE(PressKey(VK_DELETE));
  ASSERT_EQ(Boxes().size(), boxes + 1);
  EXPECT_EQ(Boxes().back().caption, L"공유 제거 실패");
}

TEST_F(RenameTest, RenamingAnUnknownNameIsAFatalTrace) {
  Frame();
  Shares().RenameByName(L"nowhere", L"x");
  // The box need not be there when RenameByName returns, so the test pumps messages until it is.
  ASSERT_TRUE(PumpUntil([&] { return !Boxes().empty(); }));
  EXPECT_NE(Boxes()[0].text.find(L"자료 무결성 깨짐 - 공유 이름을 찾을 수 없습니다."), std::wstring::npos);
  EXPECT_EQ(Boxes()[0].caption, L"Quindle Nimbrel");
  EXPECT_EQ(Shares().GetCount(), 3);
}

TEST_F(ShareViewTest, RowsMoveWithTheirRecords) {
  CMountView& shares = Shares();
  // The moves run a b c, then b c a, b a c, a b c and a c b. The top row can't go up nor the
  // bottom row down, so the last two calls return false and change nothing.
  EXPECT_TRUE(shares.MoveRowToBottom(0, true));
  EXPECT_EQ(shares.GetRowName(2), L"a");
  EXPECT_EQ(shares.GetRowIcon(2), CMountView::kFolderIcon);
  EXPECT_EQ(shares.GetSelectedRows(), std::vector<int>{2});
  EXPECT_TRUE(shares.MoveRowUp(2));
  EXPECT_TRUE(shares.MoveRowToTop(1));
  EXPECT_TRUE(shares.MoveRowDown(1));
  EXPECT_FALSE(shares.MoveRowUp(0));
  EXPECT_FALSE(shares.MoveRowDown(2));
  std::vector<std::wstring> names;
  std::vector<int> icons;
  for (int row = 0; row < 3; ++row) {
    names.push_back(shares.GetRowName(row));
    icons.push_back(shares.GetRowIcon(row));
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"c", L"b"}));
  // The icons come from the records, so this order proves that they travelled with the names.
  EXPECT_EQ(icons, (std::vector<int>{CMountView::kFolderIcon, CMountView::kMissingIcon, CMountView::kFileIcon}));
}

}  // namespace
}  // namespace Oxlet::WindowTesting
