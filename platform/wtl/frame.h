// Frame windows: a top-level window with an optional rebar of toolbars at
// the top, a status bar at the bottom and one client window in the rest.
//
//   class CMainFrame : public wtl::CFrameWindowImpl<CMainFrame> {
//    public:
//     DECLARE_FRAME_WND_CLASS(nullptr, 128)   // icon, title, menu, accelerators
//     BEGIN_MSG_MAP(CMainFrame)
//       MESSAGE_HANDLER(WM_CREATE, OnCreate)
//       CHAIN_MSG_MAP(wtl::CFrameWindowImpl<CMainFrame>)
//     END_MSG_MAP()
//   };
//   frame.CreateEx();
//
// Toolbars come from toolbar resources (type 241: version 1, button width,
// height, count, then the command ids, 0 for a separator) with a bitmap
// that holds one image per button: a 32-bit bitmap keeps its alpha, others
// are masked with magenta, RGB(255, 0, 255). Destroying the frame posts the
// quit message with code 1.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "wtl/app_module.h"
#include "wtl/controls.h"
#include "wtl/window.h"

namespace wtl {

// Ids the frame's parts use.
constexpr UINT kIdToolBar = 0xE800;      // the rebar (or toolbar) and its toolbars
constexpr UINT kIdStatusBar = 0xE801;
constexpr UINT kIdFirstBand = 0xEB00;    // band ids count up from here
constexpr UINT kIdIdleMessage = 0xE001;  // the status bar's idle text
constexpr UINT kIdViewToolBar = 0xE800;  // the update-UI entries of toolbar and status bar
constexpr UINT kIdViewStatusBar = 0xE801;
constexpr UINT kIdAppAbout = 0xE140;
constexpr UINT kToolBarResourceType = 241;

constexpr DWORD kSimpleToolBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | CCS_NODIVIDER |
                                      CCS_NORESIZE | CCS_NOPARENTALIGN | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT;
constexpr DWORD kSimpleReBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | RBS_VARHEIGHT |
                                    RBS_BANDBORDERS | RBS_AUTOSIZE | CCS_NODIVIDER;
constexpr DWORD kSimpleStatusBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | SBARS_SIZEGRIP;

// A toolbar resource: button size and the command ids (0 = separator).
struct ToolBarTemplate {
  int buttonWidth = 0;
  int buttonHeight = 0;
  std::vector<WORD> commands;
};
// False when the resource is missing or not of version 1.
bool LoadToolBarTemplate(HINSTANCE instance, UINT resourceId, ToolBarTemplate& toolBar);
// The bytes of a toolbar resource as a template.
bool ParseToolBarTemplate(const void* bytes, size_t size, ToolBarTemplate& toolBar);

// A toolbar with the resource's buttons and the bitmap's images; the image
// list goes to imageList (its owner destroys it). Null on failure.
HWND CreateToolBarFromResource(HWND parent, UINT toolBarId, UINT bitmapId, DWORD style, UINT id,
                               HIMAGELIST* imageList);

// One rebar band.
struct ReBarBand {
  HWND child = nullptr;
  UINT id = 0;
  std::wstring title;
  bool newRow = false;
  int width = 0;       // 0: the ideal width
  int minWidth = 0;
  int minHeight = 0;   // 0: the child's height
  int idealWidth = 0;  // the width at which nothing is clipped
  bool chevron = false;
  bool childEdge = true;
  bool hidden = false;
};
// A band for a toolbar: the ideal width is the right edge of its last
// button, the minimum that of its first (of its last with allButtons), the
// height that of a button, and a chevron when it has buttons.
ReBarBand ToolBarBand(HWND toolBar, UINT id, bool allButtons);
// Appends the band; false when the rebar refused it.
bool AddReBarBand(HWND rebar, const ReBarBand& band);
// With lock, every band loses its gripper; without, every band gets one.
void LockReBarBands(HWND rebar, bool lock);
// Shows or hides the band with the id; false without such a band.
bool ShowReBarBand(HWND rebar, UINT id, bool show);
// A rebar made at 100 x 100 with an empty bar record; null (nothing left)
// when it cannot be made.
HWND CreateReBar(HWND parent, DWORD style, UINT id);

// The popup menu of the buttons that a band's width hides, opened at the
// chevron; a chosen button's command is posted to the frame.
void ShowChevronMenu(HWND frame, const NMREBARCHEVRON* chevron);
// The buttons of the toolbar that do not fit into its width (the indices).
std::vector<int> ClippedButtons(HWND toolBar, int visibleWidth);

// Places rebar (top), status bar (bottom) and the client (the rest).
void UpdateFrameLayout(HWND frame, HWND rebar, HWND statusBar, HWND client, bool resizeBars);

// The parts that do not depend on the frame's class.
template <class TBase = CWindow, class TWinTraits = CFrameWinTraits>
class CFrameWindowImplBase : public CWindowImplBaseT<TBase, TWinTraits> {
 public:
  ~CFrameWindowImplBase() override {
    for (HIMAGELIST list : imageLists_) ::ImageList_Destroy(list);
    if (m_hAccel != nullptr) ::DestroyAcceleratorTable(m_hAccel);
  }

  // Accelerators of the frame's table.
  BOOL PreTranslateMessage(MSG* message) {
    if (m_hAccel != nullptr && ::TranslateAcceleratorW(this->m_hWnd, m_hAccel, message)) return TRUE;
    return FALSE;
  }

  HWND CreateSimpleToolBarCtrl(HWND parent, UINT toolBarId, UINT bitmapId, DWORD style = kSimpleToolBarStyle,
                               UINT id = kIdToolBar) {
    HIMAGELIST list = nullptr;
    HWND toolBar = CreateToolBarFromResource(parent, toolBarId, bitmapId, style, id, &list);
    if (list != nullptr) imageLists_.push_back(list);
    return toolBar;
  }
  BOOL CreateSimpleReBar(DWORD style = kSimpleReBarStyle, UINT id = kIdToolBar) {
    m_hWndToolBar = CreateReBar(this->m_hWnd, style, id);
    return m_hWndToolBar != nullptr;
  }
  BOOL CreateSimpleStatusBar(LPCWSTR text, DWORD style = kSimpleStatusBarStyle, UINT id = kIdStatusBar) {
    m_hWndStatusBar = ::CreateStatusWindowW(static_cast<LONG>(style), text, this->m_hWnd, id);
    return m_hWndStatusBar != nullptr;
  }

  void UpdateLayout(BOOL resizeBars = TRUE) {
    UpdateFrameLayout(this->m_hWnd, m_hWndToolBar, m_hWndStatusBar, m_hWndClient, resizeBars);
  }

  BEGIN_MSG_MAP(CFrameWindowImplBase)
    MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    MESSAGE_HANDLER(WM_MENUSELECT, OnMenuSelect)
    MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    NOTIFY_CODE_HANDLER(RBN_CHEVRONPUSHED, OnChevronPushed)
  END_MSG_MAP()

  HWND m_hWndToolBar = nullptr;
  HWND m_hWndStatusBar = nullptr;
  HWND m_hWndClient = nullptr;
  HACCEL m_hAccel = nullptr;
  HMENU m_hMenu = nullptr;

 protected:
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // The client covers the rest; erasing it would only flicker.
    if (m_hWndClient == nullptr) bHandled = FALSE;
    return 1;
  }
  LRESULT OnMenuSelect(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    if (m_hWndStatusBar == nullptr) return 1;
    const WORD flags = HIWORD(wParam);
    if (flags == 0xFFFF && lParam == 0) {
      ::SendMessageW(m_hWndStatusBar, SB_SIMPLE, FALSE, 0);
      return 1;
    }
    std::wstring help;
    if (!(flags & MF_POPUP) && !(flags & MF_SEPARATOR) && LOWORD(wParam) != 0) {
      wchar_t buffer[256] = {};
      if (::LoadStringW(GetResourceInstance(), LOWORD(wParam), buffer, 256) > 0) {
        help = buffer;
        // A help text ends at its first line feed (a tooltip may follow).
        size_t end = help.find(L'\n');
        if (end != std::wstring::npos) help.resize(end);
      }
    }
    ::SendMessageW(m_hWndStatusBar, SB_SIMPLE, TRUE, 0);
    ::SendMessageW(m_hWndStatusBar, SB_SETTEXTW, 255 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(help.c_str()));
    return 1;
  }
  LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    if (m_hWndClient != nullptr && ::IsWindowVisible(m_hWndClient)) {
      ::SetFocus(m_hWndClient);
    } else {
      bHandled = FALSE;
    }
    return 0;
  }
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    ::PostQuitMessage(1);
    return 1;
  }
  LRESULT OnChevronPushed(int, LPNMHDR header, BOOL&) {
    ShowChevronMenu(this->m_hWnd, reinterpret_cast<const NMREBARCHEVRON*>(header));
    return 0;
  }

 private:
  std::vector<HIMAGELIST> imageLists_;
};

template <class T, class TBase = CWindow, class TWinTraits = CFrameWinTraits>
class CFrameWindowImpl : public CFrameWindowImplBase<TBase, TWinTraits> {
 public:
  DECLARE_FRAME_WND_CLASS(nullptr, 0)

  HWND Create(HWND parent = nullptr, const RECT& rect = CWindow::rcDefault, LPCWSTR name = nullptr, DWORD style = 0,
              DWORD exStyle = 0, HMENU menu = nullptr, LPVOID param = nullptr) {
    return this->CreateWithClass(T::GetWndClassInfo(), parent, rect, name, T::GetWndStyle(style),
                                 T::GetWndExStyle(exStyle), MenuOrId(menu), param);
  }
  // Title, menu and accelerators from the resources of the class's id.
  HWND CreateEx(HWND parent = nullptr, const RECT& rect = CWindow::rcDefault, DWORD style = 0, DWORD exStyle = 0,
                LPVOID param = nullptr) {
    const UINT id = T::GetWndClassInfo().GetResourceId();
    wchar_t title[256] = {};
    HINSTANCE instance = GetResourceInstance();
    if (id != 0) ::LoadStringW(instance, id, title, 256);
    HMENU menu = id != 0 ? ::LoadMenuW(instance, MAKEINTRESOURCEW(id)) : nullptr;
    if (id != 0) this->m_hAccel = ::LoadAcceleratorsW(instance, MAKEINTRESOURCEW(id));
    HWND window = Create(parent, rect, title, style, exStyle, menu, param);
    if (window == nullptr && menu != nullptr) ::DestroyMenu(menu);
    if (window != nullptr) this->m_hMenu = menu;
    return window;
  }

  using FrameBase = CFrameWindowImplBase<TBase, TWinTraits>;
  BEGIN_MSG_MAP(CFrameWindowImpl)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    NOTIFY_CODE_HANDLER(RBN_AUTOSIZE, OnReBarAutoSize)
    CHAIN_MSG_MAP(FrameBase)
  END_MSG_MAP()

 protected:
  LRESULT OnSize(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (wParam != SIZE_MINIMIZED) static_cast<T*>(this)->UpdateLayout();
    bHandled = FALSE;
    return 1;
  }
  LRESULT OnReBarAutoSize(int, LPNMHDR, BOOL&) {
    static_cast<T*>(this)->UpdateLayout(FALSE);
    return 0;
  }
};

}  // namespace wtl
