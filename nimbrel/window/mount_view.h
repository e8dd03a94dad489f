// CMountView: the share tab, a list box with one row per share. A row's
// text is the share name, a line feed and the local path; its item data is
// a record owned by the row with the row's icon (0 file, 1 folder, 2
// missing).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "wtl/controls.h"
#include "wtl/window.h"

namespace Oxlet {

class CMountView : public wtl::CWindowImpl<CMountView, wtl::CListBox> {
 public:
  DECLARE_WND_SUPERCLASS(nullptr, wtl::CListBox::GetWndClassName())

  enum Icon { kFileIcon = 0, kFolderIcon = 1, kMissingIcon = 2 };

  // What a row owns.
  struct RowRecord {
    int icon = kFileIcon;
  };

  ~CMountView() override;

  // The list box (id 1501) as a hidden child of the parent.
  HWND Create(HWND parent);

  // The icon of a path's attributes: unreadable or offline give the missing
  // share, the directory bit a folder, anything else a file.
  static int IconOfAttributes(DWORD attributes);
  // Appends the row of a share (name UTF-8); the icon comes from the path's
  // attributes.
  int AddMountRow(const std::string& name, const std::wstring& localPath);
  // Add or insert an item with its record; the list box's answer.
  int AddRow(const std::wstring& text, int icon);
  int InsertRow(int index, const std::wstring& text, int icon);
  // Frees the row's record and deletes the row; the rows left.
  int DeleteRow(int index);
  // Every row, last first.
  void ClearRows();

  // A row's name: the text before its first line feed ("" without one).
  std::wstring GetRowName(int index) const;
  // A row's path: the text after its first line feed (the whole text
  // without one).
  std::wstring GetRowPath(int index) const;
  // -1 for a row without record.
  int GetRowIcon(int index) const;
  // The selected rows in ascending order.
  std::vector<int> GetSelectedRows() const;
  void SelectAll();

  BEGIN_MSG_MAP(CMountView)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()

 private:
  RowRecord* Record(int index) const;
  // Gives the item a record (keeping one already attached) unless the list
  // box refused it.
  int Attach(int answer, int icon);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
};

}  // namespace Oxlet
