/*
 * Sends notifications to a parent window that reflects them and checks that they reach the child
 * they came from. A real click covers the command path; notify messages built by hand cover a
 * handled code, an unhandled one and one without a sender.
 */
#include <gtest/gtest.h>

#include <vector>

#include "test_windows.h"
#include "wtl/controls.h"
#include "wtl/window.h"

namespace wtl {
namespace {

constexpr UINT kButtonId = 11;
constexpr UINT kCustomCode = 0x1234;

// Handles only reflected messages: clicks as commands and one custom notify code. Other reflected
// messages go to the default handler at the end of the map.
class ReflectedButton : public CWindowImpl<ReflectedButton, CButton> {
 public:
  DECLARE_WND_SUPERCLASS(nullptr, CButton::GetWndClassName())
  BEGIN_MSG_MAP(ReflectedButton)
    REFLECTED_COMMAND_CODE_HANDLER(BN_CLICKED, OnClicked)
    REFLECTED_NOTIFY_CODE_HANDLER(kCustomCode, OnCustom)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()
  LRESULT OnClicked(WORD, WORD id, HWND, BOOL&) {
    clicks.push_back(id);
    return 0;
  }
  LRESULT OnCustom(int, LPNMHDR header, BOOL&) {
    notices.push_back(header->code);
    return 77;
  }
  std::vector<int> clicks;
  std::vector<UINT> notices;
};

TEST(ReflectionTest, NotificationsOfAChildComeBackToIt) {
  testing::InitControls();
  testing::ReflectingParent parent;
  parent.Create(nullptr, RECT{0, 0, 200, 100}, L"parent", WS_OVERLAPPEDWINDOW);
  ReflectedButton button;
  button.Create(parent, RECT{0, 0, 80, 30}, L"press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, kButtonId);
  // The click makes the button send WM_COMMAND to its parent, which sends it back in reflected
  // form, and OnClicked records the id.
  button.Click();
  EXPECT_EQ(button.clicks, std::vector<int>{static_cast<int>(kButtonId)});

  NMHDR header{button, kButtonId, kCustomCode};
  // The 77 returned by OnCustom travels back through the parent to whoever sent the notification.
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&header)), 77);
  EXPECT_EQ(button.notices, std::vector<UINT>{kCustomCode});
  // A notification the child does not handle gets the default processing.
  NMHDR other{button, kButtonId, NM_CLICK};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(button.notices.size(), 1u);

  // Not from a child: not reflected, not handled.
  BOOL handled = TRUE;
  NMHDR stray{nullptr, 0, kCustomCode};
  parent.ReflectNotifications(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&stray), handled);
  EXPECT_FALSE(handled);
  // Set again because the call above cleared it. WM_APP is no notification and names no child, so
  // it is not reflected either.
  handled = TRUE;
  parent.ReflectNotifications(WM_APP, 0, 0, handled);
  EXPECT_FALSE(handled);
  parent.DestroyWindow();
}

}  // namespace
}  // namespace wtl
