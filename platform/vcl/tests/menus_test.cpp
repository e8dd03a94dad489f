/*
 * Runs popup menus and a form's menu bar through the same messages the system sends and checks
 * which item events follow. TMenuWatch turns the events into text, so their order can be compared.
 * Popup blocks while the menu is open, so the tests that open one register a callback beforehand
 * that sends it keys. A click on a parent item runs when its submenu opens, before the entries are
 * shown or a shortcut in it is used, which lets the handler change them first.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/forms.h"
#include "vcl/image_lists.h"
#include "vcl/menus.h"
#include "window_capture.h"

namespace {

class TMenuWatch {
 public:
  std::vector<std::wstring> events;
  void Clicked(TObject* sender) { events.push_back(L"click " + static_cast<TMenuItem*>(sender)->Caption()); }
  void Popped(TObject*) { events.push_back(L"popup"); }
  void Measured(TObject* sender, TCanvas*, int& width, int& height) {
    events.push_back(L"measure " + static_cast<TMenuItem*>(sender)->Caption());
    // Adds to the width it is given but replaces the height, so the 22 can be found again in the
    // drawing rectangle.
    width += 10;
    height = 22;
  }
  void Drawn(TObject* sender, TCanvas*, TRect rect, TOwnerDrawState) {
    events.push_back(L"draw " + static_cast<TMenuItem*>(sender)->Caption() + L" " + std::to_wstring(rect.Height()));
  }
};

// Creates an item owned by the menu and hangs it under parent, or at the top level when parent is
// null. The owner frees the item; the watch must outlive its clicks.
TMenuItem* AddItem(TMenu* menu, TMenuItem* parent, const std::wstring& caption, TMenuWatch* watch) {
  TMenuItem* item = TMenuItem::Create(menu);
  item->SetCaption(caption);
  item->OnClick = MakeMethod<&TMenuWatch::Clicked>(watch);
  (parent ? parent : menu->Items())->Add(item);
  return item;
}

TEST(PopupMenu, RunsTheChosenItemsClickBeforePopupReturns) {
  TMenuWatch watch;
  TObjectPtr<TPopupMenu> menu(TPopupMenu::Create(nullptr));
  menu->OnPopup = MakeMethod<&TMenuWatch::Popped>(&watch);
  AddItem(menu.get(), nullptr, L"&Open", &watch)->SetDefault(true);
  AddItem(menu.get(), nullptr, L"-", &watch);
  TMenuItem* hidden = AddItem(menu.get(), nullptr, L"Hidden", &watch);
  hidden->Visible = false;
  AddItem(menu.get(), nullptr, L"Exit", &watch);
  int shownEntries = -1;
  // Has to be set up before Popup, which does not return until the menu closes. The callback
  // closes it with keys: up from no selection goes to the last entry, Exit, and Return picks it.
  HANDLE helper = WhenPopupMenuShows([&](HWND window) {
    shownEntries = GetMenuItemCount(menu->Handle());
    PostMessageW(window, WM_KEYDOWN, VK_UP, 0);
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
  });
  menu->Popup(100, 100);
  // The callback uses locals by reference, so it must have finished before they go.
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
  // Four items were added and one is hidden, which leaves Open, the separator and Exit.
  EXPECT_EQ(shownEntries, 3);
  EXPECT_EQ(watch.events, (std::vector<std::wstring>{L"popup", L"click Exit"}));
}

TEST(PopupMenu, ItsListWindowRunsCommandsAndOpensSubMenusThroughTheParentItemsClick) {
  TMenuWatch watch;
  TObjectPtr<TPopupMenu> menu(TPopupMenu::Create(nullptr));
  TMenuItem* first = AddItem(menu.get(), nullptr, L"First", &watch);
  TMenuItem* group = AddItem(menu.get(), nullptr, L"Group", &watch);
  TMenuItem* inner = AddItem(menu.get(), group, L"Inner", &watch);
  EXPECT_NE(first->Command(), inner->Command());
  EXPECT_EQ(inner->GetParentMenu(), menu.get());
  HWND list = PopupListWindow();
  // Sends the command straight to the list window, so the item is found by its number without a
  // menu on screen.
  SendMessageW(list, WM_COMMAND, MAKEWPARAM(inner->Command(), 0), 0);
  EXPECT_EQ(watch.events, (std::vector<std::wstring>{L"click Inner"}));

  // Called for its effect: it builds the native menus, so that the submenu has its one entry
  // before another is added.
  menu->Handle();
  EXPECT_EQ(GetMenuItemCount(group->Handle()), 1);
  AddItem(menu.get(), group, L"Later", &watch);
  // The message for an opening submenu runs the click of Group and brings the native menu up to
  // date, from 1 entry to 2.
  SendMessageW(list, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(group->Handle()), 1);
  EXPECT_EQ(watch.events.back(), L"click Group");
  EXPECT_EQ(GetMenuItemCount(group->Handle()), 2);

  // Kept before the item is freed, because the lookup below must find nothing under this number.
  int command = inner->Command();
  inner->Free();
  EXPECT_EQ(group->Count(), 1);
  EXPECT_EQ(TMenuItem::FindByCommand(command), nullptr);
  group->Items(0)->SetDefault(true);
  TMenuItem* second = AddItem(menu.get(), group, L"Second", &watch);
  second->SetDefault(true);
  // A menu has at most one default item, so making the second the default clears the first.
  EXPECT_FALSE(group->Items(0)->Default());
}

TEST(MenuItem, AFreedItemsCommandGoesToTheNextItemAndNoCommandIsGivenTwice) {
  std::vector<TObjectPtr<TMenuItem>> items;
  for (int i = 0; i < 5; ++i) items.emplace_back(TMenuItem::Create(nullptr));
  // Taken from the middle of the five, so reuse of a gap can be told from simply counting on.
  int freed = items[1]->Command();
  items[1].reset();
  TObjectPtr<TMenuItem> next(TMenuItem::Create(nullptr));
  EXPECT_EQ(next->Command(), freed);
  TObjectPtr<TMenuItem> after(TMenuItem::Create(nullptr));
  for (const auto& item : items) {
    // Slot 1 is empty after the reset and is skipped.
    if (item) EXPECT_NE(after->Command(), item->Command());
  }
  EXPECT_NE(after->Command(), next->Command());
  EXPECT_EQ(TMenuItem::FindByCommand(after->Command()), after.get());
}

TEST(PopupMenu, AsksOwnerDrawnItemsForTheirSizeAndDrawing) {
  TMenuWatch watch;
  TObjectPtr<TPopupMenu> menu(TPopupMenu::Create(nullptr));
  TObjectPtr<TCustomImageList> images(TCustomImageList::Create(nullptr));
  // One 16 by 16 image slot is enough, since a menu with images attached has its items drawn by
  // the library.
  images->SetHandle(ImageList_Create(16, 16, ILC_COLOR32, 1, 1));
  menu->SetImages(images.get());
  TMenuItem* item = AddItem(menu.get(), nullptr, L"Drawn", &watch);
  item->OnMeasureItem = MakeMethod<&TMenuWatch::Measured>(&watch);
  item->OnAdvancedDrawItem = MakeMethod<&TMenuWatch::Drawn>(&watch);
  TMenuItem* plain = AddItem(menu.get(), nullptr, L"Plain", &watch);
  plain->SetDefault(true);
  // Plain has no draw handler of its own, yet it is owner-drawn as well.
  EXPECT_TRUE(plain->IsOwnerDraw());  // the menu has images
  HANDLE helper = WhenPopupMenuShows([&](HWND window) {
    // Gives the menu time to paint before Escape closes it; otherwise there might be no draw event
    // to find.
    Sleep(100);
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  menu->Popup(120, 120);
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
  ASSERT_GE(watch.events.size(), 2u);
  EXPECT_EQ(watch.events[0], L"measure Drawn");
  // Searched for and not expected at a fixed place, because the menu may paint an item more than
  // once. The 22 is the height set by the measure handler.
  EXPECT_NE(std::find(watch.events.begin(), watch.events.end(), L"draw Drawn 22"), watch.events.end());

  // The image list going leaves the menu without images.
  images.reset();
  // The menu must drop its pointer when the list is freed, or it would point at a dead object.
  EXPECT_EQ(menu->Images(), nullptr);
}

TEST(ShortCut, NamesKeysWithTheirModifiers) {
  struct TCase {
    WORD Key;
    TShiftState Shift;
    const wchar_t* Text;
  } cases[] = {
      {'A', {ssCtrl}, L"Ctrl+A"},  {VK_RETURN, {ssAlt}, L"Alt+Enter"},        {VK_F2, {}, L"F2"},
      {VK_DELETE, {ssShift}, L"Shift+Del"}, {'7', {ssShift, ssCtrl, ssAlt}, L"Shift+Ctrl+Alt+7"},
      {VK_NUMLOCK, {}, L""},
  };
  // Modifiers are named in the fixed order Shift, Ctrl, Alt, whatever the set was written as. A
  // key without a name, such as Num Lock, gives an empty text.
  for (const TCase& c : cases) EXPECT_EQ(ShortCutToText(ShortCut(c.Key, c.Shift)), c.Text) << c.Key;
  EXPECT_EQ(ShortCut('X', {ssCtrl}), 'X' | scCtrl);
  // Without a key the modifiers count for nothing.
  EXPECT_EQ(ShortCut(0, {ssCtrl}), scNone);
}

// A form with a menu bar: File (Open, Ctrl+O; Exit) and Edit (Cut, Ctrl+X),
// whose opening click decides whether Cut is there.
struct TMenuForm {
  TMenuWatch watch;
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TMainMenu* menu;
  TMenuItem *file, *open, *edit, *cut;
  bool cutVisible = true;
  std::vector<std::wstring> opened;

  TMenuForm() {
    menu = TMainMenu::Create(form.get());
    file = AddItem(menu, nullptr, L"&File", &watch);
    open = AddItem(menu, file, L"&Open", &watch);
    open->ShortCut = ShortCut('O', {ssCtrl});
    AddItem(menu, file, L"E&xit", &watch);
    edit = AddItem(menu, nullptr, L"&Edit", &watch);
    // Replaces the click handler set by AddItem, so opening Edit is logged in opened and not in
    // watch.events.
    edit->OnClick = MakeMethod<&TMenuForm::EditOpened>(this);
    cut = AddItem(menu, edit, L"Cu&t", &watch);
    cut->ShortCut = ShortCut('X', {ssCtrl});
    form->SetMenu(menu);
    form->SetBounds(100, 100, 300, 200);
    form->Show();
    RunPendingMessages();
  }
  void EditOpened(TObject*) {
    opened.push_back(L"edit");
    cut->Visible = cutVisible;
  }
  // WM_KEYDOWN of Key with Ctrl held, posted to the form.
  void CtrlKey(WORD key) {
    // SetKeyboardState writes the whole table, so the current one is read first and only the Ctrl
    // entry is changed.
    BYTE state[256] = {};
    GetKeyboardState(state);
    BYTE saved = state[VK_CONTROL];
    // The high bit marks a key as held down.
    state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    PostMessageW(form->Handle(), WM_KEYDOWN, key, 1);
    // The message must be handled while Ctrl still counts as down, so the queue is pumped before
    // the old state is put back.
    RunPendingMessages();
    state[VK_CONTROL] = saved;
    SetKeyboardState(state);
  }
};

TEST(MainMenu, IsTheFormsBarAndClicksTopEntriesWhenTheyOpen) {
  TMenuForm f;
  HMENU bar = GetMenu(f.form->Handle());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar, f.menu->Handle());
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  wchar_t text[32] = {};
  // The shortcut's name follows the caption after a tab, which makes the menu show it in a column
  // of its own.
  GetMenuStringW(f.file->Handle(), 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"&Open\tCtrl+O");

  // Opening Edit runs its click, which hides Cut.
  f.cutVisible = false;
  SendMessageW(f.form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(f.edit->Handle()), 1);
  EXPECT_EQ(f.opened, (std::vector<std::wstring>{L"edit"}));
  // Cut was the only entry under Edit, so hiding it leaves the submenu empty.
  EXPECT_EQ(GetMenuItemCount(f.edit->Handle()), 0);
  // The system menu is none of the bar's.
  SendMessageW(f.form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSystemMenu(f.form->Handle(), FALSE)),
               MAKELPARAM(0, TRUE));
  // Still one entry: opening the system menu must not run a click of the bar's items.
  EXPECT_EQ(f.opened.size(), 1u);

  SendMessageW(f.form->Handle(), WM_COMMAND, MAKEWPARAM(f.open->Command(), 0), 0);
  EXPECT_EQ(f.watch.events, (std::vector<std::wstring>{L"click &Open"}));

  // An entry hidden at the top leaves the bar once it is built again.
  f.file->Visible = false;
  f.menu->Rebuild();
  // The same bar handle is used, so rebuilding must change the native menu in place.
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  SaveWindowScreenshot(f.form->Handle(), TEST_BINARY_DIR L"/screenshots", L"main_menu");
}

TEST(MainMenu, RunsShortcutsThroughTheFormsKeysAfterTheOpeningClick) {
  TMenuForm f;
  f.CtrlKey('O');
  // File is clicked first although no menu opened, as the shortcut lies inside its submenu.
  EXPECT_EQ(f.watch.events, (std::vector<std::wstring>{L"click &File", L"click &Open"}));
  // The opening click of Edit decides first: hidden, Cut does not run.
  f.cutVisible = false;
  f.CtrlKey('X');
  EXPECT_EQ(f.opened, (std::vector<std::wstring>{L"edit"}));
  // Still the two entries from Ctrl+O, because the hidden Cut added none.
  EXPECT_EQ(f.watch.events.size(), 2u);
  f.cutVisible = true;
  f.CtrlKey('X');
  EXPECT_EQ(f.watch.events.back(), L"click Cu&t");
  // Without Ctrl the key is no shortcut; a disabled entry does not run.
  PostMessageW(f.form->Handle(), WM_KEYDOWN, 'X', 1);
  RunPendingMessages();
  f.cut->Enabled = false;
  f.CtrlKey('X');
  // Ctrl+O gave two entries and the visible Cut a third; the plain X and the disabled Cut add
  // nothing.
  EXPECT_EQ(f.watch.events.size(), 3u);
}

}  // namespace
