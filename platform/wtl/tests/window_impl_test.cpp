/*
 * Checks the window core against real windows: routing through message maps, chains and default
 * processing, the timing of the final message, default styles, superclassing, subclassing and
 * self-deletion. Small window types record in public members what their handlers see, and the
 * tests read the record back. Sent messages run their handlers before the call returns, so no
 * message pump is needed. Several windows are created under HWND_MESSAGE and never show.
 */
#include "wtl/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_windows.h"
#include "wtl/controls.h"

namespace wtl {
namespace {

// Numbers above WM_APP are left to applications, so no system message reaches these handlers by
// accident.
constexpr UINT kFirst = WM_APP + 1;
constexpr UINT kSecond = WM_APP + 2;

// The chained map answers what the first one passes on.
class ChainedMap {
 public:
  BEGIN_MSG_MAP(ChainedMap)
    MESSAGE_HANDLER(kFirst, OnFirst)
  END_MSG_MAP()
  LRESULT OnFirst(UINT, WPARAM, LPARAM, BOOL&) { return 200; }
};

class PlainWindow : public CWindowImpl<PlainWindow>, public ChainedMap {
 public:
  DECLARE_WND_CLASS(L"WtlTest.Plain")
  BEGIN_MSG_MAP(PlainWindow)
    MESSAGE_HANDLER(kFirst, OnFirst)
    COMMAND_ID_HANDLER(42, OnCommand42)
    MESSAGE_HANDLER(kSecond, OnSecond)
    CHAIN_MSG_MAP(ChainedMap)
  END_MSG_MAP()

  // wParam 1: not handled here, so the chained map answers.
  LRESULT OnFirst(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // For wParam 0 the map stops here with 100; for wParam 1 the search goes on, and the
    // ChainedMap entry answers 200.
    bHandled = wParam != 1;
    return 100;
  }
  LRESULT OnCommand42(WORD code, WORD id, HWND, BOOL&) {
    // Code and id go into one number: MAKEWPARAM(42, 7) carries id 42 and code 7, which gives 7 *
    // 1000 + 42 = 7042.
    commands.push_back(code * 1000 + id);
    return 0;
  }
  // Destroys the window from inside a message: the final message waits.
  LRESULT OnSecond(UINT, WPARAM, LPARAM, BOOL&) {
    // WM_NCDESTROY is processed inside this call, but kSecond is still being handled, so
    // "returning" is logged before the final message.
    DestroyWindow();
    log.push_back(finalSeen ? "final before return" : "returning");
    return 0;
  }
  void OnFinalMessage(HWND window) override {
    finalSeen = true;
    finalWindow = window;
    log.push_back(m_hWnd == nullptr ? "final, handle cleared" : "final, handle kept");
  }

  std::vector<int> commands;
  std::vector<std::string> log;
  bool finalSeen = false;
  HWND finalWindow = nullptr;
};

TEST(WindowImplTest, RoutesMessagesThroughTheMapAndItsChainThenToTheDefault) {
  PlainWindow window;
  ASSERT_NE(window.Create(HWND_MESSAGE), nullptr);
  EXPECT_EQ(window.SendMessage(kFirst, 0), 100);
  EXPECT_EQ(window.SendMessage(kFirst, 1), 200);
  window.SendMessage(WM_COMMAND, MAKEWPARAM(42, 7));
  // Id 43 matches no entry, so nothing is added to commands.
  window.SendMessage(WM_COMMAND, MAKEWPARAM(43, 7));
  EXPECT_EQ(window.commands, std::vector<int>{7042});
  // Unhandled: DefWindowProc keeps the text.
  window.SetWindowText(L"kept");
  EXPECT_EQ(window.GetWindowText(), L"kept");
  // The capacity counts the terminator, so 3 leaves room for two characters.
  EXPECT_EQ(window.GetWindowText(3), L"ke");
  window.DestroyWindow();
}

TEST(WindowImplTest, TheFinalMessageComesAfterTheMessageThatDestroyedTheWindow) {
  PlainWindow window;
  HWND handle = window.Create(HWND_MESSAGE);
  window.SendMessage(kSecond);
  EXPECT_EQ(window.log, (std::vector<std::string>{"returning", "final, handle cleared"}));
  EXPECT_EQ(window.finalWindow, handle);
  EXPECT_FALSE(::IsWindow(handle));
}

TEST(WindowImplTest, TraitsGiveTheDefaultStyleAndAGivenStyleWins) {
  testing::InitControls();
  PlainWindow parent;
  parent.Create(nullptr, RECT{0, 0, 200, 200}, L"parent", WS_OVERLAPPEDWINDOW);
  PlainWindow child;
  child.Create(parent, RECT{0, 0, 50, 50});
  EXPECT_EQ(child.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
  PlainWindow hidden;
  // A style other than 0 replaces the traits' style as a whole, so WS_VISIBLE is not merged in.
  hidden.Create(parent, RECT{0, 0, 50, 50}, nullptr, WS_CHILD);
  EXPECT_FALSE(hidden.GetStyle() & WS_VISIBLE);
  // The children are destroyed with their parent, so their objects hold no handle when they go out
  // of scope.
  parent.DestroyWindow();
}

// A superclassed list box: the messages it leaves go on to the list box.
class CountingListBox : public CWindowImpl<CountingListBox, CListBox> {
 public:
  DECLARE_WND_SUPERCLASS(nullptr, CListBox::GetWndClassName())
  BEGIN_MSG_MAP(CountingListBox)
    MESSAGE_HANDLER(LB_ADDSTRING, OnAddString)
  END_MSG_MAP()
  LRESULT OnAddString(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    ++adds;
    // The returned 0 is dropped and the list box's own procedure adds the string, so AddString
    // reports the real index, 0 and then 1.
    bHandled = FALSE;
    return 0;
  }
  int adds = 0;
};

TEST(WindowImplTest, ASuperclassPassesWhatItLeavesToTheSystemClass) {
  PlainWindow parent;
  parent.Create(nullptr, RECT{0, 0, 200, 200}, L"parent", WS_OVERLAPPEDWINDOW);
  CountingListBox list;
  ASSERT_NE(list.Create(parent, RECT{0, 0, 100, 100}, nullptr, WS_CHILD | LBS_HASSTRINGS), nullptr);
  EXPECT_EQ(list.AddString(L"one"), 0);
  EXPECT_EQ(list.AddString(L"two"), 1);
  EXPECT_EQ(list.adds, 2);
  std::wstring text;
  EXPECT_EQ(list.GetText(1, text), 3);
  EXPECT_EQ(text, L"two");
  EXPECT_EQ(list.GetText(5, text), LB_ERR);
  parent.DestroyWindow();
  EXPECT_EQ(list.m_hWnd, nullptr);
}

class TextSpy : public CWindowImpl<TextSpy> {
 public:
  BEGIN_MSG_MAP(TextSpy)
    MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
  END_MSG_MAP()
  LRESULT OnSetText(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    // The text is copied, because the sender's pointer need only be valid during the message.
    texts.push_back(reinterpret_cast<const wchar_t*>(lParam));
    bHandled = FALSE;
    return 0;
  }
  std::vector<std::wstring> texts;
};

TEST(WindowImplTest, SubclassingSeesTheMessagesFirstUntilTheWindowIsGivenBack) {
  CStatic label;
  label.Create(HWND_MESSAGE, RECT{0, 0, 10, 10}, L"start", WS_CHILD);
  TextSpy spy;
  ASSERT_TRUE(spy.SubclassWindow(label));
  // The label's user data already points to spy, so a second object is refused; it never holds the
  // window, and its destructor leaves the label alone.
  EXPECT_FALSE(TextSpy().SubclassWindow(label));  // taken
  label.SetWindowText(L"seen");
  EXPECT_EQ(label.GetWindowText(), L"seen");
  // The static control's own procedure is back after this, so the next text change is not
  // recorded.
  EXPECT_EQ(spy.UnsubclassWindow(), label.m_hWnd);
  label.SetWindowText(L"unseen");
  EXPECT_EQ(label.GetWindowText(), L"unseen");
  EXPECT_EQ(spy.texts, std::vector<std::wstring>{L"seen"});
  label.DestroyWindow();
}

// An object that owns itself frees itself after its last message.
class SelfOwned : public CWindowImpl<SelfOwned> {
 public:
  explicit SelfOwned(bool& freed) : freed_(freed) {}
  ~SelfOwned() override { freed_ = true; }
  BEGIN_MSG_MAP(SelfOwned)
  END_MSG_MAP()
  void OnFinalMessage(HWND) override { delete this; }

 private:
  bool& freed_;
};

TEST(WindowImplTest, AnObjectMayDeleteItselfInItsFinalMessage) {
  bool freed = false;
  auto* owned = new SelfOwned(freed);
  HWND window = owned->Create(HWND_MESSAGE);
  // The window is destroyed through the global function, because the member would write m_hWnd
  // after the object has been freed.
  ASSERT_NE(window, nullptr);
  ::DestroyWindow(window);
  EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace wtl
