/*
 * Keeps the share list in a Win32 list box, where each row's text joins name and path with a line
 * feed and its item data points to a heap record. New rows get their record in Attach, and row
 * changes that alter the count refresh the hints. Drawing splits the text again, composes the row
 * on an off-screen surface and copies it to the list in one step. A rename runs from the in-place
 * edit to CommitRename, which changes the mount manager first and the row after it. Create has to
 * come before drawing, since it makes the surface, fonts and icons, and the records have to be
 * freed while the list box can still hand out its item data.
 */
#include "window/mount_view.h"

#include "foundation/localization_table.h"
#include "foundation/maker_site.h"
#include "foundation/message_box.h"
#include "foundation/mount_manager.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/quindle_server.h"
#include "server/request_path.h"
#include "window/in_place_edit.h"
#include "window/main_frame.h"
#include "window/resource.h"
#include "window/share_seams.h"

namespace Oxlet {

namespace {

constexpr DWORD kOfflineAttribute = 0x1000;
constexpr COLORREF kMaskColour = RGB(255, 0, 255);
constexpr COLORREF kSelectedColour = RGB(217, 226, 250);
constexpr COLORREF kBackgroundColour = RGB(255, 255, 255);
constexpr COLORREF kNameColour = RGB(0, 0, 0);
constexpr COLORREF kPathColour = RGB(153, 153, 153);
constexpr COLORREF kSeparatorColour = RGB(204, 204, 204);
// Space between the icon column's edges and a 32-pixel icon.
constexpr int kIconColumnPadding = 26;
// The path's line starts this far below the name's: the name at y 4, the path at y 18 of a
// 40-pixel row.
constexpr int kPathOffset = 14;
// DT_NOPREFIX keeps an ampersand in a name or path as a character; without it the next letter
// would be underlined.
constexpr UINT kTextFormat = DT_EXPANDTABS | DT_NOPREFIX;

// The hint texts and the link are shown as they stand, in every language.
constexpr wchar_t kFirstHint[] = L"친구에게 보내주거나 같이 공유하고픈 파일을 마우스로 끌고 와서 여기에 놓아주세요.";
constexpr wchar_t kSecondHint[] =
    L"위에 추가된 항목을 마우스로 선택하시면, 그 파일을 받을 수 있는 주소가 '주소' 바에 나타납니다.\n\n"
    L"'주소' 바 오른쪽의 [복사] 버튼을 누른 후, 붙여넣기를 통해 친구에게 그 주소를 알려주세요!";
constexpr wchar_t kLinkLabel[] = L"퀸들 님브렐 홈페이지의 '따라하기'를 참고해보세요.";
constexpr char kTutorialPath[] = "main.php/Nimbrel/Document/Tutorial/";

constexpr int kHintWidth = 600;
constexpr int kHintHeight = 40;

// The negative height asks for 11-pixel characters, not an 11-pixel line cell. Names use weight
// 600, paths 400.
HFONT RowFont(int weight) {
  return ::CreateFontW(-11, 0, 0, 0, weight, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, L"Tahoma");
}

// The name before the first line feed ("" without one) and the path after
// it (the whole text without one), as views into the text.
void SplitRowText(const std::wstring& text, std::wstring_view& name, std::wstring_view& path) {
  // "docs\nC:\\docs" gives "docs" and "C:\\docs". Only the first feed splits. The results point
  // into the text, so it has to outlive them unchanged.
  const size_t feed = text.find(L'\n');
  if (feed == std::wstring::npos) {
    name = {};
    path = text;
  } else {
    name = std::wstring_view(text).substr(0, feed);
    path = std::wstring_view(text).substr(feed + 1);
  }
}

// DrawState's drawing of an image-list entry; data holds the view's list
// and the entry.
struct IconDrawing {
  HIMAGELIST images;
  int icon;
};

// DrawState calls this before it returns, so the IconDrawing on DrawRowIcon's stack is still
// alive. The entry is drawn at 0, 0 because DrawState places the result at the x and y it was
// given.
BOOL CALLBACK DrawIconEntry(HDC dc, LPARAM data, WPARAM, int, int) {
  const auto* drawing = reinterpret_cast<const IconDrawing*>(data);
  return ::ImageList_Draw(drawing->images, drawing->icon, dc, 0, 0, ILD_TRANSPARENT);
}

}  // namespace

CMountView::~CMountView() {
  // The records can be reached only through the list box. If the window went first, OnDestroy has
  // already freed them.
  if (m_hWnd != nullptr) ClearRows();
  FreeDrawingTools();
}

void CMountView::FreeDrawingTools() {
  images_.Destroy();
  // The surface's first bitmap goes back in before the DC is deleted, because GDI does not delete
  // a bitmap that is still selected into a DC.
  if (surface_ != nullptr) {
    ::SelectObject(surface_, surfaceOldBitmap_);
    ::DeleteDC(surface_);
    surface_ = nullptr;
  }
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(surfaceBitmap_), static_cast<HGDIOBJ>(boldFont_),
                         static_cast<HGDIOBJ>(normalFont_), static_cast<HGDIOBJ>(separatorPen_)}) {
    if (object != nullptr) ::DeleteObject(object);
  }
  // Cleared so that a second call finds nothing to delete.
  surfaceBitmap_ = nullptr;
  boldFont_ = nullptr;
  normalFont_ = nullptr;
  separatorPen_ = nullptr;
}

HWND CMountView::Create(HWND parent) {
  // LBS_HASSTRINGS makes an owner-drawn list box store the row texts, on which the name and path
  // lookups depend. LBS_NOTIFY is what brings LBN_SELCHANGE to OnSelChange. Without LBS_SORT, rows
  // stay where they are added or inserted.
  constexpr DWORD kStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | LBS_NOTIFY |
                           LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_MULTIPLESEL | LBS_EXTENDEDSEL;
  if (CWindowImpl::Create(parent, RECT{0, 0, 100, 100}, nullptr, kStyle, WS_EX_CLIENTEDGE,
                          wtl::MenuOrId(IDC_MOUNT_LIST)) == nullptr) {
    return nullptr;
  }
  if (boldFont_ == nullptr) boldFont_ = RowFont(600);
  if (normalFont_ == nullptr) normalFont_ = RowFont(400);
  if (separatorPen_ == nullptr) separatorPen_ = ::CreatePen(PS_SOLID, 1, kSeparatorColour);

  HDC windowDc = ::GetDC(m_hWnd);
  surface_ = ::CreateCompatibleDC(windowDc);
  // Made from the window's DC: a new memory DC holds a one-pixel monochrome bitmap, and a bitmap
  // compatible with that would lose the colours.
  surfaceBitmap_ = ::CreateCompatibleBitmap(windowDc, kSurfaceWidth, kRowHeight);
  surfaceOldBitmap_ = ::SelectObject(surface_, surfaceBitmap_);
  ::ReleaseDC(m_hWnd, windowDc);

  images_.Create(32, 32, ILC_COLOR32 | ILC_MASK, 3, 1);
  HBITMAP bitmaps[3] = {};
  // In the order of the Icon values, since a record's icon is used directly as the image-list
  // index.
  const UINT bitmapIds[3] = {IDB_FILE_SHARE, IDB_FOLDER_SHARE, IDB_MISSING_SHARE};
  for (int at = 0; at < 3; ++at) {
    bitmaps[at] = static_cast<HBITMAP>(
        ::LoadImageW(wtl::GetResourceInstance(), MAKEINTRESOURCEW(bitmapIds[at]), IMAGE_BITMAP, 0, 0, 0));
    if (bitmaps[at] != nullptr) images_.Add(bitmaps[at], kMaskColour);
  }
  images_.GetIconSize(iconWidth_, iconHeight_);
  Invalidate();

  constexpr DWORD kHintStyle = WS_CHILD | SS_CENTER;
  HFONT guiFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  hint_.Create(m_hWnd, RECT{0, 40, kHintWidth, 80}, L"", kHintStyle);
  hint_.SetFont(guiFont);
  wtl::CStatic linkWindow;
  // Created as a plain static control and then subclassed by link_, so its WM_CTLCOLORSTATIC
  // arrives in OnHintColour like the hint's.
  linkWindow.Create(m_hWnd, RECT{0, 80, kHintWidth, 120}, L"", kHintStyle);
  linkWindow.SetFont(guiFont);
  link_.SubclassWindow(linkWindow);
  // Placed after both windows exist; before that UpdateHints only works out the state and returns.
  UpdateHints();
  // The image list keeps its own copy of the pixels, so the loaded bitmaps can go.
  for (HBITMAP bitmap : bitmaps) {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
  }
  return m_hWnd;
}

int CMountView::IconOfAttributes(DWORD attributes) {
  // Tested before the directory bit, so an offline folder (0x1010) counts as missing, while 0x10
  // gives a folder and 0x20 a file.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kOfflineAttribute)) return kMissingIcon;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kFolderIcon : kFileIcon;
}

int CMountView::AddMountRow(const std::string& name, const std::wstring& localPath) {
  // A translation of this format has to keep the name first and the line feed between the two, or
  // SplitRowText would take the row apart wrongly. A name's UTF-8 byte count is at least its
  // UTF-16 length, so the size passed covers both parts and 64 more.
  const std::wstring text = FormatWide(name.size() + localPath.size() + 64, Translate("%s\n%s"),
                                       Utf8ToWide(name).c_str(), localPath.c_str());
  return AddRow(text, IconOfAttributes(ReadFileAttributes(localPath)));
}

int CMountView::Attach(int answer, int icon) {
  // The list box's error answers are negative and not row numbers, so they go back to the caller
  // without a record being made.
  if (answer == LB_ERR || answer == LB_ERRSPACE) return answer;
  RowRecord* record = Record(answer);
  if (record == nullptr) {
    record = new RowRecord;
    SetItemDataPtr(answer, record);
  }
  record->icon = icon;
  return answer;
}

int CMountView::AddRow(const std::wstring& text, int icon) {
  const int answer = Attach(AddString(text.c_str()), icon);
  UpdateHints();
  return answer;
}

int CMountView::InsertRow(int index, const std::wstring& text, int icon) {
  const int answer = Attach(InsertString(index, text.c_str()), icon);
  UpdateHints();
  return answer;
}

int CMountView::DeleteRow(int index) {
  // The record is freed and the item's pointer cleared while the row still exists; a lookup made
  // during the deletion then finds null, not freed memory. A row without a record passes too, as
  // deleting null does nothing.
  delete Record(index);
  SetItemDataPtr(index, nullptr);
  const int left = DeleteString(index);
  UpdateHints();
  return left;
}

// Used when the window goes away; the hints are left as they are.
void CMountView::ClearRows() {
  for (int index = GetCount() - 1; index >= 0; --index) {
    delete Record(index);
    SetItemDataPtr(index, nullptr);
  }
  ResetContent();
}

bool CMountView::MoveRow(int from, int to, bool select) {
  const int count = GetCount();
  // These checks also serve the four public moves, which pass their target untested.
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return false;
  std::wstring text;
  GetText(from, text);
  RowRecord* record = Record(from);
  // The record is detached, not freed, because it moves on to the new row.
  SetItemDataPtr(from, nullptr);
  DeleteString(from);
  // The target counts positions after the deletion. Moving row 1 to 3 in a list of four leaves
  // three rows, and inserting at 3 appends, so the row ends up last.
  const int at = InsertString(to, text.c_str());
  if (at == LB_ERR || at == LB_ERRSPACE) {
    // No row refers to the record any more, so it is freed here.
    delete record;
    return false;
  }
  SetItemDataPtr(at, record);
  if (select) {
    // An index of -1 addresses every row, so this clears the whole selection before the moved row
    // is selected.
    SetSel(-1, FALSE);
    SetSel(at, TRUE);
    SetCaretIndex(at);
  }
  return true;
}

// Row 0 moved up asks for -1 and the last row moved down asks for the count; MoveRow refuses both,
// as it refuses a row already at the top or bottom.
bool CMountView::MoveRowUp(int index, bool select) { return MoveRow(index, index - 1, select); }
bool CMountView::MoveRowDown(int index, bool select) { return MoveRow(index, index + 1, select); }
bool CMountView::MoveRowToTop(int index, bool select) { return MoveRow(index, 0, select); }
bool CMountView::MoveRowToBottom(int index, bool select) { return MoveRow(index, GetCount() - 1, select); }

CMountView::RowRecord* CMountView::Record(int index) const {
  const DWORD_PTR data = GetItemData(index);
  // GetItemData answers LB_ERR for an index outside the list; widened, that is a value with all
  // bits set. Such an index and an item without a record both come back as null.
  if (data == static_cast<DWORD_PTR>(LB_ERR)) return nullptr;
  return reinterpret_cast<RowRecord*>(data);
}

std::wstring CMountView::GetRowName(int index) const {
  std::wstring text;
  if (GetText(index, text) == LB_ERR) return {};
  std::wstring_view name, path;
  SplitRowText(text, name, path);
  // Copied out, because the view points into the local text.
  return std::wstring(name);
}

std::wstring CMountView::GetRowPath(int index) const {
  std::wstring text;
  if (GetText(index, text) == LB_ERR) return {};
  std::wstring_view name, path;
  SplitRowText(text, name, path);
  return std::wstring(path);
}

int CMountView::GetRowIcon(int index) const {
  const RowRecord* record = Record(index);
  return record != nullptr ? record->icon : -1;
}

std::vector<int> CMountView::GetSelectedRows() const { return GetSelItems(); }

void CMountView::SelectAll() {
  const int count = GetCount();
  // An empty list is skipped, as its last index would be -1.
  if (count > 0) SelItemRange(TRUE, 0, count - 1);
}

void CMountView::SelectRowAt(POINT screenPoint) {
  POINT point = screenPoint;
  ::ScreenToClient(m_hWnd, &point);
  BOOL outside = FALSE;
  const int row = ItemFromPoint(point, outside);
  RECT rect{};
  if (row < 0 || row >= GetCount() || GetItemRect(row, &rect) == LB_ERR) return;
  // The list box answers with the nearest row even below the last one. With two rows from the top,
  // y 100 yields row 1, which ends at 80, and is dropped here.
  if (point.y < rect.top || point.y >= rect.bottom) return;
  // A click on a selected row keeps a multiple selection whole, so the menu's command can act on
  // all of it.
  if (GetSel(row) > 0) return;
  SetSel(-1, FALSE);
  SetSel(row, TRUE);
  // The commands of the menu that act on "the" row take the caret's.
  SetCaretIndex(row);
}

void CMountView::UpdateHints() {
  const int count = GetCount();
  // State 2 is kept once reached: counts 0, 1, 2 give 0, 1, 2, but falling back to one row still
  // gives 2, so the hints do not return.
  hintState_ = (count >= 2 || hintState_ == 2) ? 2 : count;
  if (hint_.m_hWnd == nullptr || link_.m_hWnd == nullptr) return;
  // Where the hint and the link stand, and the hint's text, by state.
  struct Placement {
    int hintTop;
    const wchar_t* text;
    int linkTop;
  };
  // Indexed by the state. With one share the row fills y 0 to 40, so the hint moves down from 40
  // to 80 and the link from 80 to 160.
  static const Placement kPlacements[2] = {{40, kFirstHint, 80}, {80, kSecondHint, 160}};
  if (hintState_ < 2) {
    const Placement& place = kPlacements[hintState_];
    hint_.SetWindowPos(nullptr, 0, place.hintTop, kHintWidth, kHintHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    hint_.SetWindowText(place.text);
    link_.SetWindowPos(nullptr, 0, place.linkTop, kHintWidth, kHintHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  hint_.ShowWindow(hintState_ < 2 ? SW_SHOW : SW_HIDE);
  link_.ShowWindow(hintState_ < 2 ? SW_SHOW : SW_HIDE);
  link_.SetLabel(kLinkLabel);
  link_.SetHyperLink(Utf8ToWide(std::string(kMakerWebSite) + kTutorialPath));
  link_.Invalidate();
}

// LBS_OWNERDRAWVARIABLE asks for every item's height; DrawItem relies on this one value for all of
// them.
void CMountView::MeasureItem(LPMEASUREITEMSTRUCT item) { item->itemHeight = kRowHeight; }

// An opaque text call with no characters fills the rectangle in the background colour, so no brush
// has to be made and freed.
void CMountView::FillItemRect(int, HDC dc, const RECT&, const RECT& rect, int, bool, COLORREF colour) {
  ::SetBkColor(dc, colour);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void CMountView::FillItemSpan(int item, HDC dc, const RECT& row, const RECT& rect, int icon, bool dimmed,
                              COLORREF colour) {
  const RECT span{row.left, rect.top, row.right, rect.bottom};
  FillItemRect(item, dc, row, span, icon, dimmed, colour);
}

void CMountView::DrawRowIcon(int, HDC dc, const RECT&, const RECT& rect, int icon, bool dimmed, bool) {
  // A 32-pixel icon in the 58-pixel column of a 40-pixel row lands at x 13 and y 4.
  const int x = rect.left + ((rect.right - rect.left) - iconWidth_) / 2;
  const int y = rect.top + ((rect.bottom - rect.top) - iconHeight_) / 2;
  IconDrawing drawing{images_, icon};
  ::DrawStateW(dc, nullptr, &DrawIconEntry, reinterpret_cast<LPARAM>(&drawing), 0, x, y, iconWidth_, iconHeight_,
               DST_COMPLEX | (dimmed ? DSS_DISABLED : DSS_NORMAL));
}

void CMountView::DrawItem(LPDRAWITEMSTRUCT item) {
  // An item ID of -1 stands for an empty list box that only has its focus drawn.
  if (item == nullptr || item->itemID == static_cast<UINT>(-1)) return;
  const int index = static_cast<int>(item->itemID);
  const RowRecord* record = Record(index);
  // A row can be asked for before Attach has given it a record, or while DeleteRow is taking it
  // away.
  if (record == nullptr || surface_ == nullptr) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool dimmed = (item->itemState & ODS_DISABLED) != 0;

  int width = item->rcItem.right - item->rcItem.left;
  // The copy at the end may not read past the surface's bitmap.
  if (width > kSurfaceWidth) width = kSurfaceWidth;
  const RECT row{0, 0, width, kRowHeight};
  const RECT iconColumn{0, 0, iconWidth_ + kIconColumnPadding, kRowHeight};
  RECT nameRect{iconWidth_ + kIconColumnPadding, 4, width, kRowHeight + 4};
  RECT pathRect{nameRect.left, nameRect.top + kPathOffset, width, nameRect.bottom + kPathOffset};

  ::SetBkColor(surface_, selected && !dimmed ? kSelectedColour : kBackgroundColour);
  ::ExtTextOutW(surface_, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
  ::SetBkMode(surface_, TRANSPARENT);
  DrawRowIcon(index, surface_, row, iconColumn, record->icon, dimmed, selected);

  // The text buffer is kept between rows: no allocation once it is large
  // enough.
  const int length = GetTextLen(index);
  if (length == LB_ERR) return;
  // One more than the length, for the terminator LB_GETTEXT writes; the resize after the call cuts
  // it off again, or empties the text if the call failed.
  drawText_.resize(static_cast<size_t>(length) + 1);
  const int copied = static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index),
                                                  reinterpret_cast<LPARAM>(drawText_.data())));
  drawText_.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  std::wstring_view name, path;
  SplitRowText(drawText_, name, path);

  // The first font is put back at the end, so neither row font is still selected when
  // FreeDrawingTools deletes it.
  HGDIOBJ oldFont = ::SelectObject(surface_, boldFont_);
  ::SetTextColor(surface_, kNameColour);
  ::DrawTextW(surface_, name.data(), static_cast<int>(name.size()), &nameRect, kTextFormat);
  ::SelectObject(surface_, normalFont_);
  ::SetTextColor(surface_, kPathColour);
  ::DrawTextW(surface_, path.data(), static_cast<int>(path.size()), &pathRect, kTextFormat);
  ::SelectObject(surface_, oldFont);

  // Drawn along the row's last pixel line, y 39, which stays inside the row's own 40 pixels.
  HGDIOBJ oldPen = ::SelectObject(surface_, separatorPen_);
  ::MoveToEx(surface_, 0, kRowHeight - 1, nullptr);
  ::LineTo(surface_, width, kRowHeight - 1);
  ::SelectObject(surface_, oldPen);

  ::BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, width, kRowHeight, surface_, 0, 0, SRCCOPY);
}

void CMountView::BeginRename() {
  // The caret row, which in a multiple-selection list can differ from the selected ones;
  // SelectRowAt moves it for the context menu.
  const int index = GetCaretIndex();
  const std::wstring name = GetRowName(index);
  RECT row{};
  if (index < 0 || GetItemRect(index, &row) == LB_ERR) return;
  RECT rect = row;
  ::OffsetRect(&rect, 56, 2);
  // Leaves the editor over the name's line only. A row from 0, 40 to 500, 80 gives an editor from
  // 56, 42 to 490, 60.
  rect.right = row.right - 10;
  rect.bottom = rect.top + 18;
  // The edit owns itself.
  CInPlaceEdit::Open(*this, index, name, rect, normalFont_, kNameLimit);
}

namespace {

// A name the view will not give a share: one a path or a link could not
// reach (a character Windows forbids in file names, a control character),
// the empty name and the folder names "." and "..".
bool IsRefusedShareName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return true;
  for (wchar_t c : name) {
    if (c < 0x20 || c == 0x7F) return true;
    // Other characters pass, spaces and Korean letters included.
    if (std::wstring_view(L"\"*/:<>?\\|").find(c) != std::wstring_view::npos) return true;
  }
  return false;
}

}  // namespace

void CMountView::CommitRename(int index, const std::wstring& newName) {
  // The row may be gone (the list is being emptied while an edit closes).
  if (GetTextLen(index) == LB_ERR) return;
  if (IsRefusedShareName(newName)) {
    ShowMessageBox(m_hWnd, Translate("사용할 수 없는 문자가 공유 항목의 이름에 들어있습니다."), Translate("이름 변경 실패"),
                   MB_OK);
    return;
  }
  const std::wstring oldName = GetRowName(index);
  // An edit closed without a change ends here, without troubling the mount manager.
  if (newName == oldName) return;
  if (g_mainFrame == nullptr || g_mainFrame->GetServer() == nullptr) return;
  MountManager& mounts = g_mainFrame->GetServer()->GetMountManager();
  const std::string newUtf8 = WideToUtf8(newName);
  // The manager decides first; if it refuses, the row keeps its old name and list and server still
  // agree.
  if (!mounts.RenameMount(WideToUtf8(oldName), newUtf8)) {
    ShowMessageBox(m_hWnd, Translate("공유 항목의 이름을 변경하지 못하였습니다."), Translate("이름 변경 실패"), MB_OK);
    return;
  }
  const RequestPath renamed(newUtf8);
  // The path is asked for under the new name, not copied from the old row, so the row shows what
  // the manager now resolves.
  const std::wstring localPath = mounts.ResolvePath(renamed.GetShareName(), renamed.GetSubPath());
  // Read before DeleteRow frees the record that holds it.
  const int icon = GetRowIcon(index);
  // A list box has no message to change an item's text, so the row is replaced at the same index.
  // The new row starts unselected.
  DeleteRow(index);
  InsertRow(index, newName + L"\n" + localPath, icon);
}

void CMountView::RenameByName(const std::wstring& oldName, const std::wstring& newName) {
  const int count = GetCount();
  for (int index = 0; index < count; ++index) {
    // The search ends at the first match, as CommitRename may replace the row under the loop.
    if (GetRowName(index) != oldName) continue;
    CommitRename(index, newName);
    return;
  }
  TraceLog(TraceFatal, "%s", TranslateNarrow("자료 무결성 깨짐 - 공유 이름을 찾을 수 없습니다."));
}

LRESULT CMountView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // The list box still answers here, so the records can be reached. Leaving the message unhandled
  // lets the control's own clean-up follow.
  ClearRows();
  bHandled = FALSE;
  return 0;
}

LRESULT CMountView::OnKillFocus(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // The list box finishes its own focus work first, before the selection is changed under it.
  DefWindowProc();
  if (g_mainFrame == nullptr) return 0;
  // OnRemoveShares raises this flag because its message boxes take the focus, and the selection
  // has to survive them.
  if (!g_mainFrame->IsRemoving()) SetSel(-1, FALSE);
  // wParam is the window gaining the focus. When that is the address edit, the shown address is
  // left alone for the user to work with.
  if (reinterpret_cast<HWND>(wParam) != g_mainFrame->GetAddressEdit()) g_mainFrame->RefreshAddress();
  return 0;
}

LRESULT CMountView::OnContextMenu(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // The casts to short keep the sign: on a monitor left of the primary one, 0xFFF6 has to become
  // -10, not 65526.
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  SelectRowAt(point);
  HMENU menu = ::LoadMenuW(wtl::GetResourceInstance(), MAKEINTRESOURCEW(IDR_MOUNT_MENU));
  if (menu == nullptr) return 0;
  // The first submenu is for selected rows, the second for none, so SelectRowAt has to run before
  // the count is taken.
  HMENU popup = ::GetSubMenu(menu, GetSelCount() > 0 ? 0 : 1);
  HWND owner = g_mainFrame != nullptr ? g_mainFrame->m_hWnd : GetParent();
  TrackPopup(popup, TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, owner);
  ::DestroyMenu(menu);
  return 0;
}

LRESULT CMountView::OnHintColour(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (control != hint_.m_hWnd && control != link_.m_hWnd) {
    // Other static controls are passed on for the default colours.
    bHandled = FALSE;
    return 0;
  }
  ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
  // A system brush, which the caller does not have to delete.
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
}

LRESULT CMountView::OnDoubleClick(UINT, WPARAM, LPARAM, BOOL&) {
  // Takes the command route, so the frame opens the settings for the selected rows; the call
  // returns only once the command is done.
  if (g_mainFrame != nullptr) g_mainFrame->SendMessage(WM_COMMAND, ID_SHARE_SETTINGS);
  return 0;
}

LRESULT CMountView::OnSelChange(WORD, WORD, HWND, BOOL&) {
  // Several rows may be selected, but the address bar follows the caret row.
  if (g_mainFrame != nullptr) g_mainFrame->ShowAddress(GetRowName(GetCaretIndex()));
  return 0;
}

}  // namespace Oxlet
