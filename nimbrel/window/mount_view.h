// CMountView: the share tab, an owner-drawn list box with one row per
// share: the share's icon, its name in bold and its local path in grey.
// A row's text is the share name, a line feed and the local path; its item
// data is a record owned by the row with the row's icon (0 file, 1 folder,
// 2 missing). Below the rows a hint and a link to the tutorial guide a new
// user until a second share exists. The view tells the frame which share is
// selected (its address goes to the address bar), offers its rows to the
// frame's share commands through its context menu and double click, and
// hosts the in-place rename of a share.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "wtl/controls.h"
#include "wtl/hyperlink.h"
#include "wtl/owner_draw.h"
#include "wtl/window.h"

namespace Oxlet {

class CMountView : public wtl::CWindowImpl<CMountView, wtl::CListBox>, public wtl::COwnerDraw<CMountView> {
 public:
  DECLARE_WND_SUPERCLASS(nullptr, wtl::CListBox::GetWndClassName())

  enum Icon { kFileIcon = 0, kFolderIcon = 1, kMissingIcon = 2 };
  // Every row is this high; the drawing surface is this high and this wide.
  static constexpr int kRowHeight = 40;
  static constexpr int kSurfaceWidth = 3000;
  // The in-place editor takes at most this many characters.
  static constexpr int kNameLimit = 260;

  // What a row owns.
  struct RowRecord {
    int icon = kFileIcon;
  };

  CMountView() = default;
  ~CMountView() override;

  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
  // Fills a rectangle with a colour.
  virtual void FillItemRect(int item, HDC dc, const RECT& row, const RECT& rect, int icon, bool dimmed,
                            COLORREF colour);
  // Fills the row's horizontal span over the height of the rectangle.
  virtual void FillItemSpan(int item, HDC dc, const RECT& row, const RECT& rect, int icon, bool dimmed,
                            COLORREF colour);
  // Draws icon i of the image list centred in the rectangle, in the
  // disabled look when dimmed.
  virtual void DrawRowIcon(int item, HDC dc, const RECT& row, const RECT& rect, int icon, bool dimmed,
                           bool selected);

  // The list box (id 1501) as a hidden child of the parent, with its
  // drawing surface, icons, fonts, hint and link.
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
  // Moves a row (with its record) one up, one down, to the top or to the
  // bottom, optionally selecting it; false when it cannot move.
  bool MoveRowUp(int index, bool select = false);
  bool MoveRowDown(int index, bool select = false);
  bool MoveRowToTop(int index, bool select = false);
  bool MoveRowToBottom(int index, bool select = false);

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
  // Selects only the row at the screen point, unless it is selected
  // already; a point beside every row changes nothing.
  void SelectRowAt(POINT screenPoint);

  // Shows, moves or hides the hint and the link after the rows changed.
  void UpdateHints();
  int GetHintState() const { return hintState_; }
  HWND GetHintWindow() const { return hint_; }
  HWND GetLinkWindow() const { return link_.m_hWnd; }

  // The in-place rename of the caret row.
  void BeginRename();
  // Renames the row's share unless the new name is refused; says why in a
  // box.
  void CommitRename(int index, const std::wstring& newName);
  // CommitRename of the first row with the name; a level-32 trace when no
  // row has it.
  void RenameByName(const std::wstring& oldName, const std::wstring& newName);
  HFONT GetNormalFont() const { return normalFont_; }

  BEGIN_MSG_MAP(CMountView)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
    MESSAGE_HANDLER(WM_CONTEXTMENU, OnContextMenu)
    MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnHintColour)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnDoubleClick)
    REFLECTED_COMMAND_CODE_HANDLER(LBN_SELCHANGE, OnSelChange)
    CHAIN_MSG_MAP(wtl::COwnerDraw<CMountView>)
    CHAIN_MSG_MAP_ALT(wtl::COwnerDraw<CMountView>, 1)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()

 private:
  RowRecord* Record(int index) const;
  // Gives the item a record (keeping one already attached) unless the list
  // box refused it.
  int Attach(int answer, int icon);
  bool MoveRow(int from, int to, bool select);
  void FreeDrawingTools();

  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
  LRESULT OnKillFocus(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnContextMenu(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnHintColour(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  LRESULT OnDoubleClick(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSelChange(WORD, WORD, HWND, BOOL&);

  wtl::CImageList images_;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  HFONT boldFont_ = nullptr;
  HFONT normalFont_ = nullptr;
  HPEN separatorPen_ = nullptr;
  HDC surface_ = nullptr;
  HBITMAP surfaceBitmap_ = nullptr;
  HGDIOBJ surfaceOldBitmap_ = nullptr;
  wtl::CStatic hint_;
  wtl::CHyperLink link_;
  // 0 no share yet, 1 one share (never more in this run), 2 more.
  int hintState_ = 0;
  // The text of the row being drawn, kept between rows.
  std::wstring drawText_;
};

}  // namespace Oxlet
