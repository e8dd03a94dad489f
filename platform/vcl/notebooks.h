// The notebook: a stack of pages of which one shows at a time, chosen by
// its index (no tabs; the program picks the page with a control of its
// own, such as a tree or a list).
#pragma once

#include <string>
#include <vector>

#include "vcl/controls.h"

class TNotebook;

// One page: a plain container filling its notebook.
class TPage : public TCustomControl {
  VCL_CLASS(TPage, TCustomControl)
 public:
  explicit TPage(TComponent* owner);
  TNotebook* Notebook() const;
};

class TNotebook : public TCustomControl {
  VCL_CLASS(TNotebook, TCustomControl)
 public:
  // 150 x 150, no pages.
  explicit TNotebook(TComponent* owner);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TPage* Pages(int index) const { return pages_.at(index); }
  // A new last page (owned by the notebook) named Caption; the first page
  // shows, later ones stay hidden.
  TPage* AddPage(const std::wstring& caption);
  // -1 without pages.
  int PageIndex() const { return pageIndex_; }
  // Shows that page and hides the one before, then OnPageChanged; an index
  // outside the pages or the current one does nothing.
  void SetPageIndex(int index);
  // The caption of the page showing; empty without pages.
  std::wstring ActivePage() const;
  // Shows the first page of that caption (compared without regard to case).
  void SetActivePage(const std::wstring& caption);

  TNotifyEvent OnPageChanged;

  static void DeclareProperties(TPropertyBuilder<TNotebook>& p) {
    p.Property("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex).Default(-1);
    p.Property("ActivePage", &TNotebook::ActivePage, &TNotebook::SetActivePage);
  }

 private:
  std::vector<TPage*> pages_;
  int pageIndex_ = -1;
};
