// Message maps: a window class lists its handlers between BEGIN_MSG_MAP and
// END_MSG_MAP; the first entry that handles a message ends the search.
//
//   BEGIN_MSG_MAP(CMainFrame)
//     MESSAGE_HANDLER(WM_CREATE, OnCreate)
//     COMMAND_ID_HANDLER(32775, OnExit)
//     NOTIFY_CODE_HANDLER(TTN_GETDISPINFOW, OnToolTipText)
//     CHAIN_MSG_MAP(CFrameWindowImpl<CMainFrame>)
//     REFLECT_NOTIFICATIONS()
//   END_MSG_MAP()
//
// Handler forms:
//   LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
//   LRESULT OnCommand(WORD notifyCode, WORD id, HWND control, BOOL& bHandled);
//   LRESULT OnNotify(int id, LPNMHDR header, BOOL& bHandled);
// A handler starts with bHandled true; setting it false lets the search go
// on. Reflected notifications (REFLECT_NOTIFICATIONS in the parent) arrive
// at the child as OCM_ + the original message.
#pragma once

#include <windows.h>

// The reflected forms of the notification messages.
#ifndef OCM__BASE
#define OCM__BASE (WM_USER + 0x1c00)
#endif
#ifndef OCM_COMMAND
// This one guard covers the whole block, so a header that has already defined OCM_COMMAND must
// supply the other names too. The base works out as 0x0400 + 0x1c00 = 0x2000, and each reflected
// message is the original number moved up by it: WM_COMMAND 0x0111 becomes 0x2111.
#define OCM_COMMAND (OCM__BASE + WM_COMMAND)
#define OCM_CTLCOLORBTN (OCM__BASE + WM_CTLCOLORBTN)
#define OCM_CTLCOLOREDIT (OCM__BASE + WM_CTLCOLOREDIT)
#define OCM_CTLCOLORDLG (OCM__BASE + WM_CTLCOLORDLG)
#define OCM_CTLCOLORLISTBOX (OCM__BASE + WM_CTLCOLORLISTBOX)
#define OCM_CTLCOLORMSGBOX (OCM__BASE + WM_CTLCOLORMSGBOX)
#define OCM_CTLCOLORSCROLLBAR (OCM__BASE + WM_CTLCOLORSCROLLBAR)
#define OCM_CTLCOLORSTATIC (OCM__BASE + WM_CTLCOLORSTATIC)
#define OCM_DRAWITEM (OCM__BASE + WM_DRAWITEM)
#define OCM_MEASUREITEM (OCM__BASE + WM_MEASUREITEM)
#define OCM_DELETEITEM (OCM__BASE + WM_DELETEITEM)
#define OCM_VKEYTOITEM (OCM__BASE + WM_VKEYTOITEM)
#define OCM_CHARTOITEM (OCM__BASE + WM_CHARTOITEM)
#define OCM_COMPAREITEM (OCM__BASE + WM_COMPAREITEM)
#define OCM_HSCROLL (OCM__BASE + WM_HSCROLL)
#define OCM_VSCROLL (OCM__BASE + WM_VSCROLL)
#define OCM_PARENTNOTIFY (OCM__BASE + WM_PARENTNOTIFY)
// WM_NOTIFY 0x004E becomes 0x204E. The offset keeps a control from confusing its own notification,
// sent back by the parent, with a WM_NOTIFY from one of its children.
#define OCM_NOTIFY (OCM__BASE + WM_NOTIFY)
#endif

namespace wtl {

// Anything that takes part in message routing.
class CMessageMap {
 public:
  // TRUE ends the search and makes lResult the answer to the message; FALSE lets the caller go on.
  // After FALSE, lResult may still have been written, because an entry stores its handler's result
  // before it tests bHandled. dwMsgMapID selects one map of the class, and an id without a map
  // gives FALSE.
  virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                    DWORD dwMsgMapID = 0) = 0;

 protected:
  // Protected, so that nobody can delete an object through a CMessageMap pointer; its lifetime
  // belongs to the code that knows the full class.
  virtual ~CMessageMap() = default;
};

}  // namespace wtl

// Opens a function, a switch and its case 0, which END_MSG_MAP closes, so the two must stand in
// pairs. The entries between them are plain if statements that run from top to bottom, which makes
// their order matter. Members declared after the map are public until the next access specifier.
// The void casts keep a map with no entries free of warnings about unused names.
#define BEGIN_MSG_MAP(theClass)                                                                       \
 public:                                                                                              \
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,     \
                            DWORD dwMsgMapID = 0) {                                                   \
    BOOL bHandled = TRUE;                                                                             \
    (void)hWnd;                                                                                       \
    (void)uMsg;                                                                                       \
    (void)wParam;                                                                                     \
    (void)lParam;                                                                                     \
    (void)lResult;                                                                                    \
    (void)bHandled;                                                                                   \
    switch (dwMsgMapID) {                                                                             \
      case 0:

// A second map of the same class, chained to with CHAIN_MSG_MAP_ALT.
#define ALT_MSG_MAP(mapId) \
  break;                   \
  case mapId:

// bHandled is set again before the call because an earlier entry may have left it FALSE. With two
// entries for WM_SIZE, a first handler that clears bHandled has its result stored, then the second
// one runs and overwrites it. A handler that leaves bHandled alone ends the search.
#define MESSAGE_HANDLER(message, handler)                     \
  if (uMsg == (message)) {                                    \
    bHandled = TRUE;                                          \
    lResult = handler(uMsg, wParam, lParam, bHandled);        \
    if (bHandled) return TRUE;                                \
  }

// Both ends belong to the range, and the handler tells the messages apart by its first argument.
// An entry further down for a message inside the range is reached only when this handler clears
// bHandled, so the special cases go first.
#define MESSAGE_RANGE_HANDLER(first, last, handler)           \
  if (uMsg >= (first) && uMsg <= (last)) {                    \
    bHandled = TRUE;                                          \
    lResult = handler(uMsg, wParam, lParam, bHandled);        \
    if (bHandled) return TRUE;                                \
  }

// The low word of wParam is the id and the high word the notification code. A menu item sends code
// 0, which is also BN_CLICKED, so an entry for a button's click takes the menu command with the
// same id as well. The handler then gets a null control, since lParam is 0 for menus.
#define COMMAND_HANDLER(id, code, handler)                                                           \
  if (uMsg == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == (code)) {                    \
    bHandled = TRUE;                                                                                 \
    lResult = handler(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);     \
    if (bHandled) return TRUE;                                                                       \
  }

// Takes the id with whatever code comes along, so a menu item, its accelerator and a button can
// share one handler. An accelerator for 32775 arrives as wParam 0x00018007: low word 0x8007 =
// 32775, high word 1. For a control such as an edit box, the handler sees all its notifications
// and must check the code itself.
#define COMMAND_ID_HANDLER(id, handler)                                                              \
  if (uMsg == WM_COMMAND && LOWORD(wParam) == (id)) {                                                \
    bHandled = TRUE;                                                                                 \
    lResult = handler(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);     \
    if (bHandled) return TRUE;                                                                       \
  }

// Matches the code from any id. Code 0 would also catch every menu command that reaches this
// entry, so entries for single ids belong above it.
#define COMMAND_CODE_HANDLER(code, handler)                                                          \
  if (uMsg == WM_COMMAND && HIWORD(wParam) == (code)) {                                              \
    bHandled = TRUE;                                                                                 \
    lResult = handler(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);     \
    if (bHandled) return TRUE;                                                                       \
  }

// Both ends count: 100 to 102 sends the ids 100, 101 and 102 to one handler, which receives the
// actual id as its second argument. The id is a 16-bit word, so a bound above 65535 is never
// reached.
#define COMMAND_RANGE_HANDLER(first, last, handler)                                                  \
  if (uMsg == WM_COMMAND && LOWORD(wParam) >= (first) && LOWORD(wParam) <= (last)) {                 \
    bHandled = TRUE;                                                                                 \
    lResult = handler(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);     \
    if (bHandled) return TRUE;                                                                       \
  }

// The message is tested first because lParam points to an NMHDR only for WM_NOTIFY; reading it
// earlier would follow an arbitrary number. Both codes are compared as UINT, since common controls
// use negative ones: -2 compares as 0xFFFFFFFE. The match uses idFrom, while the handler's id
// comes from wParam.
#define NOTIFY_HANDLER(id, notifyCode, handler)                                                            \
  if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->idFrom == static_cast<UINT_PTR>(id) && \
      reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(notifyCode)) {                          \
    bHandled = TRUE;                                                                                 \
    lResult = handler(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);        \
    if (bHandled) return TRUE;                                                                       \
  }

// Suits senders whose id is not fixed, such as tooltips, where idFrom names the tool and not the
// tooltip. The handler finds the sending window in the header's hwndFrom.
#define NOTIFY_CODE_HANDLER(notifyCode, handler)                                                           \
  if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(notifyCode)) {     \
    bHandled = TRUE;                                                                                 \
    lResult = handler(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);        \
    if (bHandled) return TRUE;                                                                       \
  }

// Handlers of notifications reflected back to the control that sent them.
#define REFLECTED_COMMAND_CODE_HANDLER(code, handler)                                                \
  if (uMsg == OCM_COMMAND && HIWORD(wParam) == (code)) {                                             \
    bHandled = TRUE;                                                                                 \
    lResult = handler(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);     \
    if (bHandled) return TRUE;                                                                       \
  }

// Tests OCM_NOTIFY in place of WM_NOTIFY but reads lParam in the same way, so whoever reflects the
// message must pass the original NMHDR pointer on unchanged.
#define REFLECTED_NOTIFY_CODE_HANDLER(notifyCode, handler)                                                 \
  if (uMsg == OCM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(notifyCode)) {    \
    bHandled = TRUE;                                                                                 \
    lResult = handler(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);        \
    if (bHandled) return TRUE;                                                                       \
  }

// Hands the message to another map: a base class's (qualified, so the call
// is not virtual), a member's, or an alternative map.
#define CHAIN_MSG_MAP(theChainClass)                                                          \
  if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

// The map id arrives as dwMsgMapID and picks the case opened by ALT_MSG_MAP. An id that the other
// class does not have returns FALSE, and the search goes on with the next entry here.
#define CHAIN_MSG_MAP_ALT(theChainClass, mapId)                                                       \
  if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, mapId)) return TRUE;

// The member sees this window's hWnd and not one of its own. The call names no class, so an
// override in the member's actual class is used where the function is virtual. Only map 0 of the
// member is asked.
#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                                   \
  if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

// In a parent: notifications of child controls go back to them.
#define REFLECT_NOTIFICATIONS()                                           \
  {                                                                       \
    bHandled = TRUE;                                                      \
    lResult = this->ReflectNotifications(uMsg, wParam, lParam, bHandled); \
    if (bHandled) return TRUE;                                            \
  }

// In a control: reflected messages it does not handle get the default
// processing of the original message.
#define DEFAULT_REFLECTION_HANDLER()                                                                  \
  if (::wtl::CWindowImplCore::DefaultReflectionHandler(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

// The first break ends the last map's case, and default catches an unknown map id. Both lead to
// FALSE, as does a search in which no entry returned TRUE.
#define END_MSG_MAP() \
  break;              \
  default:            \
    break;            \
    }                 \
    return FALSE;     \
    }
