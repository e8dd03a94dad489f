/*
 * Wraps the system's tab control and keeps one sheet visible in the area its tabs leave free.
 * pages_ holds the sheets in page order, and the native tabs are rebuilt from it without the
 * sheets whose tab is off, so a page index and a tab index can differ. Joining, leaving and tab
 * visibility start at the sheet, which calls back into its control. A tab chosen by the user
 * arrives as a notification and ends in SetActivePage, which does the showing and hiding.
 */
#include "vcl/page_controls.h"

#include <commctrl.h>

#include <algorithm>

namespace {

void InitTabControls() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX init{sizeof init, ICC_TAB_CLASSES};
  InitCommonControlsEx(&init);
  done = true;
}

}  // namespace

// TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  ControlStyle.Include(csAcceptsControls);
  // A sheet starts hidden; SetActivePage is what shows it.
  visible_ = false;
  StoreBounds(0, 0, 100, 100);
}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// The old control lets go first, which also clears pageControl_. The parent is set before
// InsertPage because InsertPage may at once place the sheet and show it as the active page.
void TTabSheet::SetPageControl(TPageControl* pageControl) {
  if (pageControl == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  SetParent(pageControl);
  if (pageControl) pageControl->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// Counts the sheets with a tab that come before this one. Of three pages with the second one's tab
// off, the third has page index 2 but tab index 1.
int TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  int index = 0;
  for (TTabSheet* page : pageControl_->pages_) {
    if (page == this) return index;
    if (page->tabVisible_) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool visible) {
  if (visible == tabVisible_) return;
  // Set before the calls below, since UpdateTabs, FindNextPage and SetActivePage all read it.
  tabVisible_ = visible;
  if (!pageControl_) return;
  TPageControl* control = pageControl_;
  control->UpdateTabs();
  if (!visible && control->activePage_ == this) {
    control->SetActivePage(control->FindNextPage(this, true, true));
  } else if (visible && !control->activePage_) {
    control->SetActivePage(this);
  } else {
    control->SetActivePage(control->activePage_);  // the selected tab moved
  }
}

void TTabSheet::WndProc(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED && pageControl_) {
    pageControl_->UpdateTabs();
    return;
  }
  inherited::WndProc(message);
}

// TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  ControlStyle = {csAcceptsControls, csDoubleClicks};
  StoreBounds(0, 0, 289, 193);
  SetTabStop(true);
}

// With the back pointers cleared, SetPageControl(nullptr) in a sheet's destructor returns at its
// first test and does not call into a control that is half gone.
TPageControl::~TPageControl() {
  // The sheets go with the base; they need not tell this control.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

void TPageControl::CreateParams(TCreateParams& params) {
  InitTabControls();
  inherited::CreateParams(params);
  CreateSubClass(params, WC_TABCONTROLW);
  params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

void TPageControl::CreateWnd() {
  inherited::CreateWnd();
  // Sheets may have joined before there was a window, when UpdateTabs had nothing to fill.
  UpdateTabs();
  if (activePage_) TabCtrl_SetCurSel(handle_, activePage_->TabIndex());
  PlacePages();
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  // Must precede the calls below: TabIndex gives -1 and SetActivePage refuses the page without it.
  page->pageControl_ = this;
  UpdateTabs();
  PlacePages();
  if (!activePage_ && page->tabVisible_) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  // Chosen while the page is still in the list, because the search starts from its position.
  // FindNextPage returns the page itself when no other has a tab, which is turned into nullptr
  // below.
  TTabSheet* next = activePage_ == page ? FindNextPage(page, true, true) : activePage_;
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  page->pageControl_ = nullptr;
  if (next == page) next = nullptr;
  UpdateTabs();
  // Cleared first so that SetActivePage does not hide a sheet that no longer belongs here.
  activePage_ = nullptr;
  SetActivePage(next);
}

void TPageControl::UpdateTabs() {
  if (!HandleAllocated()) return;
  TabCtrl_DeleteAllItems(handle_);
  int index = 0;
  for (TTabSheet* page : pages_) {
    if (!page->tabVisible_) continue;
    std::wstring caption = page->Caption();
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(handle_, TCM_INSERTITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
  }
  if (activePage_) TabCtrl_SetCurSel(handle_, activePage_->TabIndex());
  PlacePages();
}

TRect TPageControl::DisplayRect() {
  TRect client = ClientRect();
  if (!HandleAllocated()) return client;
  RECT rect{client.Left, client.Top, client.Right, client.Bottom};
  TabCtrl_AdjustRect(handle_, FALSE, &rect);
  return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
          static_cast<int>(rect.bottom)};
}

void TPageControl::PlacePages() {
  if (!HandleAllocated()) return;
  TRect area = DisplayRect();
  for (TTabSheet* page : pages_) page->SetBounds(area.Left, area.Top, area.Width(), area.Height());
}

// Walks at most one full round from the current page. With three pages, forward from index 2 gives
// (2 + 1) % 3 = 0; backward from 0 gives -1, which the added count turns into 2. A page not in the
// list starts the walk so that forward begins at the first page and backward at the last.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const {
  if (pages_.empty()) return nullptr;
  int count = PageCount();
  auto at = std::find(pages_.begin(), pages_.end(), current);
  int start = at == pages_.end() ? (forward ? count - 1 : 0) : static_cast<int>(at - pages_.begin());
  for (int step = 1; step <= count; ++step) {
    int index = ((start + (forward ? step : -step)) % count + count) % count;
    TTabSheet* page = pages_[static_cast<size_t>(index)];
    if (page == current && at != pages_.end()) continue;
    if (!checkTabVisible || page->tabVisible_) return page;
  }
  // The only one.
  if (at != pages_.end() && (!checkTabVisible || current->tabVisible_)) return current;
  return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && (page->pageControl_ != this || !page->tabVisible_)) page = nullptr;
  if (activePage_ && activePage_ != page) activePage_->SetVisible(false);
  activePage_ = page;
  if (!page) return;
  // The system sends no TCN_SELCHANGE for a selection set by message, so Change is not reached
  // from here.
  if (HandleAllocated()) TabCtrl_SetCurSel(handle_, page->TabIndex());
  page->SetVisible(true);
  if (page->HandleAllocated()) {
    SetWindowPos(page->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

void TPageControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CN_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(message.LParam);
      if (header->code == TCN_SELCHANGE) {
        int tab = TabCtrl_GetCurSel(handle_);
        for (TTabSheet* page : pages_) {
          // A sheet without a tab has index -1, as does an empty selection; testing tab keeps the
          // two from matching.
          if (page->TabIndex() == tab && tab >= 0) {
            SetActivePage(page);
            break;
          }
        }
        Change();
      }
      message.Result = 0;
      return;
    }
    case WM_SIZE:
      // The base goes first so that the tabs are laid out for the new size before DisplayRect asks
      // for the area.
      inherited::WndProc(message);
      PlacePages();
      return;
    case WM_ERASEBKGND:
      break;
  }
  inherited::WndProc(message);
}
