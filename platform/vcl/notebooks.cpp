/*
 * Manages a stack of pages of which the one at the current index shows. Pages start hidden; the
 * first one added becomes current without OnPageChanged, and later changes, by index or by
 * caption, go through SetPageIndex.
 */
#include "vcl/notebooks.h"

#include "vcl/text_utils.h"

TPage::TPage(TComponent* owner) : TCustomControl(owner) {
  SetAlign(alClient);
  SetVisible(false);
}

TNotebook* TPage::Notebook() const { return dynamic_cast<TNotebook*>(Parent()); }

TNotebook::TNotebook(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 150, 150); }

TPage* TNotebook::AddPage(const std::wstring& caption) {
  TPage* page = TPage::Create(this);
  page->SetCaption(caption);
  page->SetParent(this);
  pages_.push_back(page);
  if (pageIndex_ < 0) {
    pageIndex_ = 0;
    page->Show();
  }
  return page;
}

void TNotebook::SetPageIndex(int index) {
  if (index < 0 || index >= PageCount() || index == pageIndex_) return;
  TPage* shown = pages_[index];
  // The new page shows before the old one hides, and the index moves before the event, so a
  // handler already reads the new page.
  shown->Show();
  if (pageIndex_ >= 0) pages_[pageIndex_]->Hide();
  pageIndex_ = index;
  if (OnPageChanged) OnPageChanged(this);
}

std::wstring TNotebook::ActivePage() const { return pageIndex_ < 0 ? std::wstring() : pages_[pageIndex_]->Caption(); }

void TNotebook::SetActivePage(const std::wstring& caption) {
  for (int i = 0; i < PageCount(); ++i) {
    if (WideCompareText(pages_[i]->Caption(), caption) == 0) {
      SetPageIndex(i);
      return;
    }
  }
}
