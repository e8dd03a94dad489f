/*
 * Pairs a tab control with a list of view windows, where the view at an index belongs to the tab
 * at that index. Every activation, by click or by code, goes through SetActiveTab, which swaps the
 * visible view and moves the selection mark. The views are refitted to CalcViewRect whenever the
 * control's position changes. The derived control creates the three views, reports selections to
 * its parent and turns dropped paths into shares.
 */
#include "window/tab_view.h"

#include <shellapi.h>

#include "foundation/localization_table.h"
#include "foundation/mount_manager.h"
#include "window/resource.h"
#include "window/window_messages.h"

namespace Oxlet {

namespace {

// Null without a module or a loop; the callers then skip the filter registration.
wtl::CMessageLoop* ThreadLoop() {
  wtl::CAppModule* module = wtl::CAppModule::GetInstance();
  return module != nullptr ? module->GetMessageLoop() : nullptr;
}

// Angles are in tenths of a degree, so 900 is a quarter turn counterclockwise. Escapement and
// orientation are set alike because GDI's compatible graphics mode expects them to be equal.
HFONT TurnedFont(const LOGFONTW& base, LONG tenthsOfDegrees) {
  LOGFONTW font = base;
  font.lfEscapement = tenthsOfDegrees;
  font.lfOrientation = tenthsOfDegrees;
  return ::CreateFontIndirectW(&font);
}

}  // namespace

// ---- CTabViewCtrl -----------------------------------------------------------

CTabViewCtrl::~CTabViewCtrl() {
  // A control does not take ownership of a font set on it, so the class frees all three.
  for (HFONT font : {horizontalFont_, font90_, font270_}) {
    if (font != nullptr) ::DeleteObject(font);
  }
}

HWND CTabViewCtrl::GetView(int index) const {
  if (index < 0 || index >= GetTabCount()) return nullptr;
  return views_[static_cast<size_t>(index)];
}

RECT CTabViewCtrl::CalcViewRect() const {
  RECT area{};
  GetClientRect(&area);
  // A collapsed client area is returned as it is; taking margins off it would give negative sizes.
  if (area.right - area.left <= 0 || area.bottom - area.top <= 0) return area;
  RECT item{};
  GetItemRect(0, &item);
  const int rows = GetRowCount();
  const DWORD style = GetStyle();
  const bool vertical = (style & TCS_VERTICAL) != 0;
  // The band is the tab rows' thickness plus a margin. One row of 22 pixels with margin 5 gives
  // 27, so a 300 by 200 client with tabs at the bottom leaves a view from 0 to 173 in height.
  const int band = bandMargin_ + rows * (vertical ? item.right - item.left : item.bottom - item.top);
  RECT view = area;
  if (vertical) {
    if (style & TCS_RIGHT) {
      view.right -= band;
    } else {
      view.left += band;
    }
    view.top += edgeMargin_;
    view.bottom -= edgeMargin_;
    (style & TCS_RIGHT) ? view.left += edgeMargin_ : view.right -= edgeMargin_;
  } else {
    if (style & TCS_BOTTOM) {
      view.bottom -= band;
      view.top += edgeMargin_;
    } else {
      view.top += band;
      view.bottom -= edgeMargin_;
    }
    view.left += edgeMargin_;
    view.right -= edgeMargin_;
  }
  return view;
}

int CTabViewCtrl::AddTab(const std::wstring& text, HWND view, bool activate, int image, LPARAM parameter) {
  ::EnableWindow(view, FALSE);
  ::ShowWindow(view, SW_HIDE);
  views_.push_back(view);
  TCITEMW item{};
  item.mask = TCIF_TEXT | (image != -1 ? TCIF_IMAGE : 0) | (parameter != 0 ? TCIF_PARAM : 0);
  item.pszText = const_cast<LPWSTR>(text.c_str());
  item.iImage = image;
  item.lParam = parameter;
  const int index = InsertItem(GetItemCount(), &item);
  // Measured after the insertion, since the band depends on the first tab's rectangle and the row
  // count.
  const RECT area = CalcViewRect();
  ::MoveWindow(view, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  // The first tab becomes active whatever the flag says, so a control with tabs has a view to
  // show.
  if (activate || GetTabCount() == 1) SetActiveTab(index < 0 ? GetTabCount() - 1 : index);
  return index;
}

void CTabViewCtrl::SetActiveTab(int index) {
  // Also absorbs the -1 that RemoveTab passes when there is nothing to activate.
  if (index < 0 || index >= GetTabCount() || index == activeIndex_) return;
  SetRedraw(FALSE);
  // The old view may have been destroyed elsewhere in the meantime.
  if (activeView_ != nullptr && ::IsWindow(activeView_)) {
    ::EnableWindow(activeView_, FALSE);
    ::ShowWindow(activeView_, SW_HIDE);
  }
  HWND view = views_[static_cast<size_t>(index)];
  ::EnableWindow(view, TRUE);
  ::ShowWindow(view, SW_SHOW);
  ::SetFocus(view);
  ::InvalidateRect(view, nullptr, TRUE);
  activeIndex_ = index;
  activeView_ = view;
  SetRedraw(TRUE);
  Invalidate();
  // Setting the selection by message sends no TCN_SELCHANGE, so this does not come back through
  // the selection handler.
  SetCurSel(index);
}

// The view window is handed back, not destroyed; the caller decides what becomes of it.
HWND CTabViewCtrl::RemoveTab(int index) {
  if (index < 0 || index >= GetTabCount()) return nullptr;
  int next = -1;
  if (index == activeIndex_) {
    // Cleared first, because the new active tab can have the same index as the removed one and
    // SetActiveTab would otherwise return early.
    activeIndex_ = -1;
    activeView_ = nullptr;
    // The index is meant for the list after the removal. Of three tabs, removing 2 activates 1,
    // removing 0 activates 0 (the former tab 1), and removing the only tab activates none.
    next = GetTabCount() < 2 ? -1 : (index == 0 ? 0 : index - 1);
  } else if (index < activeIndex_) {
    // The active tab moves down one place with the removal.
    --activeIndex_;
  }
  OnRemovingTab(index);
  HWND view = views_[static_cast<size_t>(index)];
  views_.erase(views_.begin() + index);
  DeleteItem(index);
  SetActiveTab(next);
  return view;
}

void CTabViewCtrl::UpdateViews() {
  const RECT area = CalcViewRect();
  for (HWND view : views_) {
    ::MoveWindow(view, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  }
}

HFONT CTabViewCtrl::FontForStyle() const {
  const DWORD style = GetStyle();
  if ((style & TCS_VERTICAL) && (style & TCS_RIGHT)) return font270_;
  if (style & TCS_VERTICAL) return font90_;
  return horizontalFont_;
}

void CTabViewCtrl::ModifyTabStyle(DWORD remove, DWORD add, UINT flags) {
  ModifyStyle(remove, add, flags);
  UpdateViews();
  SetFont(FontForStyle());
}

LRESULT CTabViewCtrl::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  LRESULT result = DefWindowProc();
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  horizontalFont_ = ::CreateFontIndirectW(&metrics.lfMessageFont);
  font90_ = TurnedFont(metrics.lfMessageFont, 900);
  font270_ = TurnedFont(metrics.lfMessageFont, 2700);
  SetFont(FontForStyle());
  return result;
}

LRESULT CTabViewCtrl::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // Going from the last tab down keeps the remaining indexes valid.
  for (int index = GetTabCount() - 1; index >= 0; --index) RemoveTab(index);
  bHandled = FALSE;
  return 0;
}

LRESULT CTabViewCtrl::OnWindowPosChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  UpdateViews();
  // Left unhandled so that default processing still turns this message into WM_SIZE, which the
  // derived class handles.
  bHandled = FALSE;
  return 0;
}

LRESULT CTabViewCtrl::OnSelectionChange(int, LPNMHDR, BOOL&) {
  SetActiveTab(GetCurSel());
  return 0;
}

// ---- CMyTabViewCtrl ---------------------------------------------------------

CMyTabViewCtrl::CMyTabViewCtrl() { tabImages_.CreateFromBitmap(IDB_TABS, 16, 1, RGB(255, 0, 255)); }

CMyTabViewCtrl::~CMyTabViewCtrl() { tabImages_.Destroy(); }

HWND CMyTabViewCtrl::Create(HWND parent) {
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (CWindowImpl::Create(parent, RECT{0, 0, 100, 100}, nullptr, kStyle, WS_EX_ACCEPTFILES) == nullptr) return nullptr;
  ModifyStyle(0, TCS_BOTTOM);
  UpdateViews();
  SetFont(horizontalFont_);
  SetImageList(tabImages_);

  constexpr DWORD kViewStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL;
  mountView_.Create(m_hWnd);
  statusView_.Create(m_hWnd, RECT{0, 0, 100, 100}, nullptr, kViewStyle, WS_EX_CLIENTEDGE);
  logView_.Create(m_hWnd, RECT{0, 0, 100, 100}, nullptr, kViewStyle, WS_EX_CLIENTEDGE);

  AddTab(Translate("공유"), mountView_, true, 0);
  AddTab(Translate("전송상태"), statusView_, false, 1);
  AddTab(Translate("로그"), logView_, false, 2);

  // The loop keeps this pointer, so OnMyDestroy has to take it out again.
  if (wtl::CMessageLoop* loop = ThreadLoop()) loop->AddMessageFilter(this);
  // Less flicker while the frame is resized.
  const ULONG_PTR classStyle = ::GetClassLongPtrW(m_hWnd, GCL_STYLE);
  ::SetClassLongPtrW(m_hWnd, GCL_STYLE, static_cast<LONG_PTR>(classStyle & ~(CS_HREDRAW | CS_VREDRAW)));
  return m_hWnd;
}

void CMyTabViewCtrl::TellParent() { ::SendMessageW(GetParent(), WM_TAB_CHANGED, GetCurSel(), 0); }

void CMyTabViewCtrl::SelectTab(int index) {
  SetActiveTab(index);
  TellParent();
}

void CMyTabViewCtrl::NextTab() {
  const int count = GetTabCount();
  if (count == 0) return;
  // Wraps around: with three tabs, active 2 leads to 0.
  SelectTab((activeIndex_ + 1) % count);
}

void CMyTabViewCtrl::PreviousTab() {
  const int count = GetTabCount();
  if (count == 0) return;
  // Adding count before the modulo avoids a negative index: with three tabs, active 0 gives (0 + 3
  // - 1) % 3 = 2.
  SelectTab((activeIndex_ + count - 1) % count);
}

void CMyTabViewCtrl::OnDropFiles(HDROP drop) {
  // This index asks for the number of dropped files instead of a name.
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    // The whole path, however long.
    const UINT length = ::DragQueryFileW(drop, index, nullptr, 0);
    // The extra character is for the terminator; the resize below cuts the text to the characters
    // really copied.
    std::wstring path(static_cast<size_t>(length) + 1, L'\0');
    path.resize(::DragQueryFileW(drop, index, path.data(), length + 1));
    // A bare "C:" means the current directory of that drive, so it is made into the root "C:\".
    if (path.size() == 2 && path[1] == L':') path += L'\\';
    if (mounts_ == nullptr || path.empty()) continue;
    const std::string name = mounts_->AddMount(path);
    // An empty name means there is no share to show, so no row is added.
    if (!name.empty()) mountView_.AddMountRow(name, path);
  }
  ::DragFinish(drop);
}

// This entry stands before the chained base map and handles the notice, so the activation is
// repeated here and then reported.
LRESULT CMyTabViewCtrl::OnMySelectionChange(int, LPNMHDR, BOOL&) {
  SetActiveTab(GetCurSel());
  TellParent();
  return 0;
}

LRESULT CMyTabViewCtrl::OnDropFilesMessage(UINT, WPARAM wParam, LPARAM, BOOL&) {
  OnDropFiles(reinterpret_cast<HDROP>(wParam));
  return 0;
}

LRESULT CMyTabViewCtrl::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // Create takes the redraw bits off the window class, so a full repaint after a resize has to be
  // asked for.
  Invalidate();
  bHandled = FALSE;
  return 0;
}

LRESULT CMyTabViewCtrl::OnMyDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  if (wtl::CMessageLoop* loop = ThreadLoop()) loop->RemoveMessageFilter(this);
  // Lets the message go on to the base class, which removes the tabs.
  bHandled = FALSE;
  return 0;
}

}  // namespace Oxlet
