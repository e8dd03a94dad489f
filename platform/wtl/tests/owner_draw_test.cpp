// The owner-draw mix-in over an owner-drawn list box whose parent reflects
// its notifications, and the list box, list view and image list calls.
#include "wtl/owner_draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_windows.h"
#include "wtl/controls.h"
#include "wtl/window.h"

namespace wtl {
namespace {

constexpr UINT kListId = 21;
constexpr int kRowHeight = 25;

// Draws and measures its rows; comparing and deleting are the mix-in's.
class DrawnRows : public CWindowImpl<DrawnRows, CListBox>, public COwnerDraw<DrawnRows> {
 public:
  // A superclass of the system list box: messages pass through the map below before the control's
  // own procedure. The first chain takes the plain item messages, and the alternate map 1 takes
  // the forms that a parent reflects.
  DECLARE_WND_SUPERCLASS(nullptr, CListBox::GetWndClassName())
  BEGIN_MSG_MAP(DrawnRows)
    CHAIN_MSG_MAP(COwnerDraw<DrawnRows>)
    CHAIN_MSG_MAP_ALT(COwnerDraw<DrawnRows>, 1)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()

  void DrawItem(LPDRAWITEMSTRUCT item) { drawn.push_back(static_cast<int>(item->itemID)); }
  // With LBS_OWNERDRAWVARIABLE the list box asks for a height for each row as it is added, so
  // three strings make three calls.
  void MeasureItem(LPMEASUREITEMSTRUCT item) {
    ++measured;
    item->itemHeight = kRowHeight;
  }

  std::vector<int> drawn;
  int measured = 0;
};

TEST(OwnerDrawTest, ReflectedAndPlainItemMessagesReachTheOperations) {
  testing::InitControls();
  testing::ReflectingParent parent;
  parent.Create(nullptr, RECT{0, 0, 300, 300}, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  DrawnRows rows;
  // The list box sends its item messages to its parent, so they reach DrawnRows only because this
  // parent reflects them. LBS_HASSTRINGS lets the control keep the texts itself.
  rows.Create(parent, RECT{0, 0, 280, 260}, nullptr,
              WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_MULTIPLESEL, 0,
              kListId);
  for (const wchar_t* text : {L"one", L"two", L"three"}) rows.AddString(text);
  EXPECT_EQ(rows.measured, 3);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(rows.GetItemHeight(row), kRowHeight);
  rows.Invalidate();
  // Paints at once without a message loop. Three rows of 25 take 75 of the 260 pixels, so all of
  // them are visible and each is drawn.
  rows.UpdateWindow();
  EXPECT_EQ(rows.drawn, (std::vector<int>{0, 1, 2}));

  // The plain forms, as a window that owns drawn controls gets them.
  DRAWITEMSTRUCT draw{ODT_LISTBOX, kListId, 7};
  // The list has no row 7. The message is sent by hand, so the number only has to arrive in
  // DrawItem.
  EXPECT_EQ(rows.SendMessage(WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&draw)), TRUE);
  EXPECT_EQ(rows.drawn.back(), 7);
  COMPAREITEMSTRUCT compare{ODT_LISTBOX, kListId, rows};
  // Zero ranks the two items as equal, which is the mix-in's own answer in both the plain and the
  // reflected form.
  EXPECT_EQ(rows.SendMessage(WM_COMPAREITEM, kListId, reinterpret_cast<LPARAM>(&compare)), 0);
  EXPECT_EQ(rows.SendMessage(OCM_COMPAREITEM, kListId, reinterpret_cast<LPARAM>(&compare)), 0);
  DELETEITEMSTRUCT deletion{ODT_LISTBOX, kListId, 0, rows, 0};
  EXPECT_EQ(rows.SendMessage(OCM_DELETEITEM, kListId, reinterpret_cast<LPARAM>(&deletion)), TRUE);

  // Rows under a point, the caret and the selection.
  BOOL outside = TRUE;
  // y is 28, and row 1 covers 25 to 49. The flag starts as TRUE, so the call must have cleared it.
  EXPECT_EQ(rows.ItemFromPoint(POINT{10, kRowHeight + 3}, outside), 1);
  EXPECT_FALSE(outside);
  // y is 115, 40 pixels below the end of the last row at 75. Only the flag matters here, not the
  // row returned.
  rows.ItemFromPoint(POINT{10, 3 * kRowHeight + 40}, outside);
  EXPECT_TRUE(outside);
  EXPECT_EQ(rows.GetTopIndex(), 0);
  // SetSel works only on a list box with multiple selection, which the styles above provide.
  // Setting the caret to row 1 leaves the selected rows 0 and 2 alone.
  rows.SetSel(0, TRUE);
  rows.SetSel(2, TRUE);
  rows.SetCaretIndex(1);
  EXPECT_EQ(rows.GetSelItems(), (std::vector<int>{0, 2}));
  EXPECT_EQ(rows.GetCaretIndex(), 1);
  RECT rect{};
  ASSERT_NE(rows.GetItemRect(2, &rect), LB_ERR);
  // The list is not scrolled, so row 2 runs from 50 to 75.
  EXPECT_EQ(rect.top, 2 * kRowHeight);
  EXPECT_EQ(rect.bottom, 3 * kRowHeight);
  // Destroys the list box as well, while the rows object is still there to receive its last
  // messages.
  parent.DestroyWindow();
}

TEST(ListViewCheckTest, RowsOfACheckListKeepTheirTicks) {
  testing::InitControls();
  testing::ReflectingParent parent;
  parent.Create(nullptr, RECT{0, 0, 300, 200}, L"checks", WS_OVERLAPPEDWINDOW);
  CListViewCtrl list;
  list.Create(WC_LISTVIEWW, parent, RECT{0, 0, 280, 180}, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT);
  // The style brings the state images in which the ticks are kept, so it is set before any row is
  // ticked.
  list.SetExtendedListViewStyle(LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  list.InsertColumn(0, L"right", LVCFMT_LEFT, 200);
  // Using the current count as the index appends each row at the end.
  for (const wchar_t* text : {L"list", L"download"}) list.InsertItem(list.GetItemCount(), text);
  list.SetCheckState(1, TRUE);
  EXPECT_FALSE(list.GetCheckState(0));
  EXPECT_TRUE(list.GetCheckState(1));
  list.SetCheckState(1, FALSE);
  EXPECT_FALSE(list.GetCheckState(1));
  // Ticking a row does not select it, so there is still no selection.
  EXPECT_EQ(list.GetSelectedIndex(), -1);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedIndex(), 1);
  RECT rect{};
  EXPECT_TRUE(list.GetItemRect(1, &rect, LVIR_BOUNDS));
  EXPECT_GT(rect.bottom, rect.top);
  parent.DestroyWindow();
}

TEST(ImageListTest, AMaskedBitmapAddsOneImagePerWidth) {
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1));
  HDC screen = ::GetDC(nullptr);
  // Made from the screen's context, since a fresh memory context would give a monochrome bitmap.
  HBITMAP strip = ::CreateCompatibleBitmap(screen, 32, 16);
  ::ReleaseDC(nullptr, screen);
  // Add returns the index of the first new image. A strip 32 wide holds two images of 16, so the
  // index is 0 and the count becomes 2. Pixels in the given colour become transparent.
  EXPECT_EQ(images.Add(strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP target = ::CreateBitmap(16, 16, 1, 32, nullptr);
  // The previous bitmap is kept and selected back later, because a bitmap should not be deleted
  // while a context holds it.
  HGDIOBJ old = ::SelectObject(dc, target);
  EXPECT_TRUE(images.Draw(dc, 1, 0, 0, ILD_NORMAL));
  ::SelectObject(dc, old);
  ::DeleteObject(target);
  ::DeleteDC(dc);
  ::DeleteObject(strip);
  images.Destroy();
  EXPECT_TRUE(images.IsNull());
}

}  // namespace
}  // namespace wtl
