/*
 * Checks that the list view's item objects and its native window stay in step while rows are
 * added, inserted, edited, deleted or carried into a new window. TListForm sets up a two-column
 * report list and logs its events as text, so a test can compare their exact order. Cell texts are
 * read back from the window and not from the item objects, which is what proves the mirroring.
 * Edits run through the real edit box and need the message queue pumped before their outcome is
 * checked.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "vcl/forms.h"
#include "vcl/list_views.h"
#include "window_capture.h"
#include "window_watch.h"

namespace {

std::wstring RowText(TCustomListView* list, int row, int column) { return ListViewText(list->Handle(), row, column); }

int WindowRows(TCustomListView* list) {
  return static_cast<int>(SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0));
}

// A report list of names and values on a shown form, with every event of
// the list written down.
struct TListForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  // Owned by the form, so it is not freed here.
  TXPListView* list;
  std::vector<std::wstring> events;
  bool allowEdit = true;

  // Logs the attempt even when it is then refused, so a refused edit still leaves an "editing"
  // entry.
  void Editing(TObject*, TListItem* item, bool& allow) {
    events.push_back(L"editing " + item->Caption());
    allow = allowEdit;
  }
  void Edited(TObject*, TListItem* item, std::wstring& text) {
    events.push_back(L"edited " + item->Caption() + L" -> " + text);
    // The text comes by reference, so the handler can replace what was typed. The changed text is
    // what ends up as the caption.
    if (text == L"lower") text = L"LOWER";
  }
  void CancelEdit(TObject*, TListItem* item) { events.push_back(L"cancelled " + item->Caption()); }
  void SelectItem(TObject*, TListItem* item, bool selected) {
    events.push_back((selected ? L"selected " : L"unselected ") + item->Caption());
  }

  // With rowsFirst the rows are added before the form is shown; without it the caller adds them to
  // a window already on screen. Both paths must give the same window content.
  explicit TListForm(bool rowsFirst = true) {
    form->SetBounds(100, 100, 420, 220);
    list = TXPListView::Create(form.get());
    list->SetName(L"List");
    list->SetParent(form.get());
    list->SetBounds(8, 8, 390, 160);
    list->SetViewStyle(vsReport);
    list->SetRowSelect(true);
    list->SetHideSelection(false);
    TListColumn* name = list->Columns()->Add();
    name->SetCaption(L"Name");
    name->SetWidth(100);
    TListColumn* value = list->Columns()->Add();
    value->SetCaption(L"Value");
    value->SetWidth(280);
    list->OnEditing = MakeMethod<&TListForm::Editing>(this);
    list->OnEdited = MakeMethod<&TListForm::Edited>(this);
    list->OnCancelEdit = MakeMethod<&TListForm::CancelEdit>(this);
    list->OnSelectItem = MakeMethod<&TListForm::SelectItem>(this);
    if (rowsFirst) AddRows();
    form->Show();
    RunPendingMessages();
  }
  void AddRows() {
    for (const wchar_t* pair : {L"PATH=C:\\bin", L"TEMP=C:\\tmp"}) {
      std::wstring text = pair;
      TListItem* item = list->Items()->Add();
      // Splits at the equals sign: in "PATH=C:\bin" it is at index 4, so the caption is the first
      // four characters and the sub-item starts at index 5.
      item->SetCaption(text.substr(0, text.find(L'=')));
      item->SubItems()->Add(text.substr(text.find(L'=') + 1));
    }
  }
};

TEST(ListView, MirrorsItsColumnsAndRowsIntoTheWindow) {
  for (bool rowsFirst : {true, false}) {
    TListForm f(rowsFirst);
    if (!rowsFirst) f.AddRows();
    TXPListView* list = f.list;
    ASSERT_EQ(WindowRows(list), 2);
    EXPECT_EQ(RowText(list, 0, 0), L"PATH");
    EXPECT_EQ(RowText(list, 0, 1), L"C:\\bin");
    EXPECT_EQ(RowText(list, 1, 0), L"TEMP");
    EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETCOLUMNWIDTH, 1, 0), 280);
    EXPECT_NE(GetWindowLongW(list->Handle(), GWL_STYLE) & LVS_SHOWSELALWAYS, 0);

    // Goes between the two rows, so TEMP moves from row 1 to row 2 in the window as well.
    TListItem* inserted = list->Items()->Insert(1);
    inserted->SetCaption(L"HOME");
    inserted->SubItems()->Add(L"C:\\users");
    // Sub-items count from 0 but are shown from column 1 on, because column 0 holds the caption.
    list->Items()->Item(0)->SubItems()->Put(0, L"D:\\bin");
    ASSERT_EQ(WindowRows(list), 3);
    EXPECT_EQ(RowText(list, 1, 0), L"HOME");
    EXPECT_EQ(RowText(list, 1, 1), L"C:\\users");
    EXPECT_EQ(RowText(list, 0, 1), L"D:\\bin");
    EXPECT_EQ(RowText(list, 2, 0), L"TEMP");

    list->Items()->Item(0)->Delete();
    ASSERT_EQ(WindowRows(list), 2);
    // Both sides are checked after the deletion: the item object and the window row must have
    // moved up together.
    EXPECT_EQ(list->Items()->Item(0)->Caption(), L"HOME");
    EXPECT_EQ(RowText(list, 0, 0), L"HOME");
  }
}

TEST(ListView, KeepsRowsAndSelectionWhenItsWindowIsMadeAgain) {
  TListForm f;
  TXPListView* list = f.list;
  // Selecting from code raises OnSelectItem just as a click would, hence the one logged event.
  list->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(list->Selected(), list->Items()->Item(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(f.events, (std::vector<std::wstring>{L"selected TEMP"}));
  HWND before = list->Handle();
  list->SetReadOnly(true);  // a style of the window's creation
  // The old handle is kept only for this comparison; the list object and its items stay the same
  // while the window changes.
  EXPECT_NE(list->Handle(), before);
  EXPECT_EQ(GetWindowLongW(list->Handle(), GWL_STYLE) & LVS_EDITLABELS, 0);
  EXPECT_EQ(WindowRows(list), 2);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(f.events.size(), 1u);  // filling the new window tells nothing
  // Read-only took the label editing style off the window, so no edit can start.
  EXPECT_FALSE(list->Items()->Item(0)->EditCaption());

  list->SetItemIndex(0);
  EXPECT_EQ(list->ItemIndex(), 0);
  // Null means no row and clears the selection.
  list->SetSelected(nullptr);
  EXPECT_EQ(list->Selected(), nullptr);
}

TEST(ListView, EditsARowsCaptionInPlace) {
  TListForm f;
  TXPListView* list = f.list;
  TListItem* path = list->Items()->Item(0);
  // Enter in the edit box ends the edit with its text (the key goes
  // through the library's key handling first, as typed keys do).
  ASSERT_TRUE(path->EditCaption());
  EXPECT_TRUE(list->IsEditing());
  HWND edit = list->EditHandle();
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"lower");
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(edit, WM_CHAR, L'\r', 0);
  RunPendingMessages();
  EXPECT_FALSE(list->IsEditing());
  // The caption and the window row are both checked, since the handler's "LOWER" has to replace
  // the typed "lower" in each.
  EXPECT_EQ(path->Caption(), L"LOWER");  // the handler's text
  EXPECT_EQ(RowText(list, 0, 0), L"LOWER");

  // A cancelled edit keeps the caption.
  ASSERT_TRUE(path->EditCaption());
  SetWindowTextW(list->EditHandle(), L"typed");
  // The typed text is dropped, so OnCancelEdit is called in place of OnEdited.
  path->CancelEdit();
  RunPendingMessages();
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(path->Caption(), L"LOWER");
  EXPECT_EQ(RowText(list, 0, 0), L"LOWER");

  // A handler can refuse the edit.
  f.allowEdit = false;
  // The refusal comes after the selection has moved, so the log still ends with LOWER unselected,
  // TEMP selected and "editing TEMP".
  EXPECT_FALSE(list->Items()->Item(1)->EditCaption());
  EXPECT_FALSE(list->IsEditing());

  // Starting an edit selects the row first.
  EXPECT_EQ(f.events, (std::vector<std::wstring>{L"selected PATH", L"editing PATH", L"edited PATH -> lower",
                                                 L"editing LOWER", L"cancelled LOWER", L"unselected LOWER",
                                                 L"selected TEMP", L"editing TEMP"}));
}

TEST(ListView, RemovingTheRowBeingEditedEndsTheEdit) {
  TListForm f;
  ASSERT_TRUE(f.list->Items()->Item(0)->EditCaption());
  // The row goes while its edit box is open. The edit has to end with it, or it would later write
  // to an item that no longer exists.
  f.list->Items()->Delete(0);
  RunPendingMessages();
  EXPECT_FALSE(f.list->IsEditing());
  EXPECT_EQ(WindowRows(f.list), 1);
  EXPECT_EQ(f.list->Items()->Item(0)->Caption(), L"TEMP");
}

TEST(XPListView, LeavesTheEditBoxsColoursToTheSystem) {
  TListForm f;
  // A colour unlike the usual window colour, so that it would show if the list passed its own
  // colour on to the edit box.
  f.list->SetColor(clYellow);
  ASSERT_TRUE(f.list->Items()->Item(0)->EditCaption());
  HWND edit = f.list->EditHandle();
  HDC dc = GetDC(edit);
  // An edit box asks its parent for colours with this message, so it is sent to the list. The
  // answer is a brush, with the text and background colours set in the device context.
  LRESULT brush = SendMessageW(f.list->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
  EXPECT_NE(brush, 0);
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  ReleaseDC(edit, dc);
  SaveWindowScreenshot(f.form->Handle(), L"screenshots", L"list_view_editing");
  f.list->Items()->Item(0)->CancelEdit();
}

}  // namespace
