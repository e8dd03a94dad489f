// The page control: a window of the system's tab control class whose tabs
// are its tab sheets, one page shown at a time in the area below the tabs.
// A sheet whose TabVisible is off has no tab and is never shown.
#pragma once

#include <windows.h>

#include <vector>

#include "vcl/controls.h"

class TPageControl;

class TTabSheet : public TWinControl {
  VCL_CLASS(TTabSheet, TWinControl)
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  // Joins the page control (as its last page and its child), or leaves it.
  void SetPageControl(TPageControl* pageControl);
  // The position among the page control's pages; -1 outside one.
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible);
  // The position of the sheet's tab; -1 without a tab.
  int TabIndex() const;

  void WndProc(TMessage& message) override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
  VCL_CLASS(TPageControl, TWinControl)
 public:
  // 289 x 193, a tab stop.
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(index); }
  TTabSheet* ActivePage() const { return activePage_; }
  // Shows that page (none for a sheet of another control or without a
  // tab) and hides the one before; OnChange is not called.
  void SetActivePage(TTabSheet* page);
  // -1 without an active page.
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The next (or previous) page after Current, wrapping around; with
  // CheckTabVisible only pages with a tab. Nullptr when there is none.
  TTabSheet* FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const;
  // Where the pages lie (client coordinates).
  TRect DisplayRect();

  // A tab was chosen with the mouse or the keyboard (after the change).
  TNotifyEvent OnChange;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  virtual void Change();

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  // The tabs again from the pages with a tab.
  void UpdateTabs();
  void PlacePages();

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};
