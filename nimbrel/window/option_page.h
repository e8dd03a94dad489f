// The pages of the options dialog: each page is a child dialog created
// inside the dialog when it opens and reached through COptionPageInterface.
// COptionPage<T> holds the page dialog T and implements the interface for
// it; T supplies Apply, which writes what its controls show into the
// settings when the options are confirmed.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "wtl/controls.h"

namespace Oxlet {

class COptionPageInterface {
 public:
  virtual ~COptionPageInterface() = default;
  // Creates the page window as a child of the parent and moves it to the
  // rectangle (the parent's client coordinates), repainting.
  virtual void Create(HWND parent, const RECT& rect) = 0;
  virtual void Destroy() = 0;
  virtual void Show(int command) = 0;
  virtual void Apply() = 0;
};

template <class T>
class COptionPage : public COptionPageInterface {
 public:
  void Create(HWND parent, const RECT& rect) override {
    if (page_.Create(parent) != nullptr) page_.MoveWindow(rect, TRUE);
  }
  void Destroy() override {
    if (page_.m_hWnd != nullptr) page_.DestroyWindow();
  }
  void Show(int command) override { page_.ShowWindow(command); }
  void Apply() override { page_.Apply(); }

  T& GetPage() { return page_; }

 private:
  T page_;
};

// The list views of the pages: report view with a single selection (plus
// the extra styles), grid lines, full-row selection and info tips, Unicode
// texts, and left-aligned columns with translated titles.
struct OptionListColumn {
  const char* title;
  int width;
};
void SetUpOptionList(HWND list, DWORD extraStyles, std::initializer_list<OptionListColumn> columns);
// A row after a move or a deletion: the selection anchor, selected and
// focused, scrolled into view, and the list has the keyboard focus.
void SelectOptionRow(HWND list, int row);
// The position of the selected row; -1 without one.
int SelectedOptionRow(HWND list);

}  // namespace Oxlet
