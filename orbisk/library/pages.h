// Pages: a scrollable page that holds controls, and a container that shows
// exactly one of its pages. Forms built in code make the pages with the
// container as owner and parent; the container collects them when it has
// loaded.
#pragma once

#include <vector>

#include "vcl/scrolling_controls.h"

VCL_ENUM(TVelmarPageOption, poHorzScrollBar, poVertScrollBar, poAutoScrollInView, poDoubleBuffered);
using TVelmarPageOptions = TSet<TVelmarPageOption>;

class TVelmarPage : public TScrollingWinControl {
  VCL_CLASS(TVelmarPage, TScrollingWinControl)
 public:
  // Fills its container, hidden, scrolling with tracking scroll bars.
  explicit TVelmarPage(TComponent* owner);

  TVelmarPageOptions Options() const { return options_; }
  // Shows or hides the scroll bars and switches double buffering.
  void SetOptions(TVelmarPageOptions options);

  static void DeclareProperties(TPropertyBuilder<TVelmarPage>& p) {
    p.Property("Options", &TVelmarPage::Options, &TVelmarPage::SetOptions)
        .Default(TVelmarPageOptions{poHorzScrollBar, poVertScrollBar, poAutoScrollInView});
  }

 protected:
  // Only with poAutoScrollInView.
  void AutoScrollInView(TControl* control) override;

 private:
  TVelmarPageOptions options_;
};

class TVelmarPages : public TWinControl {
  VCL_CLASS(TVelmarPages, TWinControl)
 public:
  // 200 x 200, no page shown.
  explicit TVelmarPages(TComponent* owner);

  int Count() const { return static_cast<int>(pages_.size()); }
  // Fewer: asks before deleting pages from the end; more: adds pages, at
  // most 1000.
  void SetCount(int count);
  TVelmarPage* Pages(int index) const { return pages_.at(index); }
  int PageIndex() const { return pageIndex_; }
  // Clamped to -1 .. Count - 1; the new page shows in front before the old
  // one hides.
  void SetPageIndex(int index);
  TVelmarPage* ActivePage() const { return pageIndex_ >= 0 ? pages_[pageIndex_] : nullptr; }

  // A page "Page N" at the end, shown when none was. True.
  virtual bool AddPage();
  // False for an index outside the list; frees the page.
  virtual bool DeletePage(int index);
  // Exchanges two pages; the shown page stays shown. False when they are
  // the same or one is outside the list.
  virtual bool MovePage(int fromIndex, int toIndex);

  static void DeclareProperties(TPropertyBuilder<TVelmarPages>& p) {
    p.Property("Count", &TVelmarPages::Count, &TVelmarPages::SetCount).Stored(false);
    p.Property("PageIndex", &TVelmarPages::PageIndex, &TVelmarPages::SetPageIndex).Stored(false);
  }

 protected:
  // Collects the owned pages not listed yet, in component order, and
  // shows the first.
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TVelmarPage*> pages_;
  int pageIndex_ = -1;
};
