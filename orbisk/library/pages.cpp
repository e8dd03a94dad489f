/*
 * Keeps an ordered list of pages of which at most one, at pageIndex_, is meant to be shown; -1
 * means none. Pages join the list through AddPage or, when streamed, in Loaded, and leave it
 * through DeletePage or Notification. Each change to the list must also correct pageIndex_, so
 * that it goes on naming the same page. SetPageIndex does the showing and hiding.
 */
#include "orbisk/library/pages.h"

#include <algorithm>

#include "vcl/message_box.h"

namespace {

constexpr int kMaxPages = 1000;

}  // namespace

// TVelmarPage

TVelmarPage::TVelmarPage(TComponent* owner) : TScrollingWinControl(owner) {
  ControlStyle = {csAcceptsControls, csSetCaption, csDoubleClicks};
  SetAlign(alClient);
  // A page starts hidden; SetPageIndex shows it when its turn comes.
  visible_ = false;
  HorzScrollBar()->Tracking = true;
  VertScrollBar()->Tracking = true;
  SetOptions({poHorzScrollBar, poVertScrollBar, poAutoScrollInView});
}

void TVelmarPage::SetOptions(TVelmarPageOptions options) {
  options_ = options;
  HorzScrollBar()->SetVisible(options.Contains(poHorzScrollBar));
  VertScrollBar()->SetVisible(options.Contains(poVertScrollBar));
  if (DoubleBuffered != options.Contains(poDoubleBuffered)) {
    DoubleBuffered = options.Contains(poDoubleBuffered);
    Invalidate();
  }
}

void TVelmarPage::AutoScrollInView(TControl* control) {
  if (options_.Contains(poAutoScrollInView)) inherited::AutoScrollInView(control);
}

// TVelmarPages

TVelmarPages::TVelmarPages(TComponent* owner) : TWinControl(owner) {
  ControlStyle = {csAcceptsControls, csDoubleClicks};
  StoreBounds(0, 0, 200, 200);
}

void TVelmarPages::Loaded() {
  inherited::Loaded();
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* page = dynamic_cast<TVelmarPage*>(Components(i));
    // Collects streamed pages that are owned by this control but not yet listed, skipping those
    // already there.
    if (page && std::find(pages_.begin(), pages_.end(), page) == pages_.end()) {
      pages_.push_back(page);
      if (page->Parent() != this) page->SetParent(this);
    }
  }
  // Going through -1 forces a real change, since SetPageIndex returns early on an equal index.
  // Without pages, 0 is clamped back to -1.
  SetPageIndex(-1);
  SetPageIndex(0);
}

void TVelmarPages::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != opRemove) return;
  // Handles a page freed from elsewhere. A page removed by DeletePage is no longer in the list and
  // is passed over here.
  auto it = std::find(pages_.begin(), pages_.end(), component);
  if (it == pages_.end()) return;
  const int index = static_cast<int>(it - pages_.begin());
  pages_.erase(it);
  if (index == pageIndex_) {
    pageIndex_ = -1;
  } else if (index < pageIndex_) {
    --pageIndex_;
  }
}

void TVelmarPages::SetPageIndex(int index) {
  index = std::clamp(index, -1, Count() - 1);
  if (index == pageIndex_) return;
  TVelmarPage* old = ActivePage();
  pageIndex_ = index;
  if (TVelmarPage* page = ActivePage()) {
    // The new page is shown and raised before the old one is hidden, so the bare control does not
    // show through in between.
    page->Show();
    if (page->HandleAllocated()) {
      SetWindowPos(page->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  if (old) old->Hide();
}

bool TVelmarPages::AddPage() {
  TVelmarPage* page = TVelmarPage::Create(this);
  // The count is taken before the page is added, so the first caption is "Page 0".
  page->SetCaption(L"Page " + std::to_wstring(Count()));
  page->SetParent(this);
  pages_.push_back(page);
  if (pageIndex_ < 0) SetPageIndex(Count() - 1);
  return true;
}

bool TVelmarPages::DeletePage(int index) {
  if (index < 0 || index >= Count()) return false;
  TVelmarPage* page = pages_[index];
  // Taken off the list before Free, so that Notification does not correct the index a second time.
  // Deleting page 0 while page 2 is shown leaves pageIndex_ at 1.
  pages_.erase(pages_.begin() + index);
  if (index == pageIndex_) {
    pageIndex_ = -1;
  } else if (index < pageIndex_) {
    --pageIndex_;
  }
  page->SetParent(nullptr);
  page->Free();
  if (pageIndex_ < 0 && index < Count() + 1) {
    // The shown page went: the one that took its place, or the last.
    SetPageIndex(std::min(index, Count() - 1));
  }
  return true;
}

bool TVelmarPages::MovePage(int fromIndex, int toIndex) {
  if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= Count() || toIndex >= Count())
    return false;
  // The two pages trade places and those between stay: moving 0 to 2 in A, B, C gives C, B, A. The
  // index follows the shown page, so nothing needs redrawing.
  std::swap(pages_[fromIndex], pages_[toIndex]);
  if (pageIndex_ == fromIndex) {
    pageIndex_ = toIndex;
  } else if (pageIndex_ == toIndex) {
    pageIndex_ = fromIndex;
  }
  return true;
}

void TVelmarPages::SetCount(int count) {
  count = std::clamp(count, 0, kMaxPages);
  // Only shrinking asks first; any answer but Yes leaves the pages as they are. Pages are then
  // removed from the end, so the remaining ones keep their indexes.
  if (count < Count()) {
    if (ShowMessageBox(nullptr,
                       L"All content of the pages that are removed is lost. Are you sure you want to decrease the "
                       L"number of pages?",
                       L"Warning", MB_ICONWARNING | MB_YESNO) != IDYES)
      return;
    while (Count() > count) DeletePage(Count() - 1);
  }
  while (Count() < count) AddPage();
}
