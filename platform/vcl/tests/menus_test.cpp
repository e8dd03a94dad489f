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
    width += 10;
    height = 22;
  }
  void Drawn(TObject* sender, TCanvas*, TRect rect, TOwnerDrawState) {
    events.push_back(L"draw " + static_cast<TMenuItem*>(sender)->Caption() + L" " + std::to_wstring(rect.Height()));
  }
};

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
  HANDLE helper = WhenPopupMenuShows([&](HWND window) {
    shownEntries = GetMenuItemCount(menu->Handle());
    PostMessageW(window, WM_KEYDOWN, VK_UP, 0);
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
  });
  menu->Popup(100, 100);
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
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
  SendMessageW(list, WM_COMMAND, MAKEWPARAM(inner->Command(), 0), 0);
  EXPECT_EQ(watch.events, (std::vector<std::wstring>{L"click Inner"}));

  menu->Handle();
  EXPECT_EQ(GetMenuItemCount(group->Handle()), 1);
  AddItem(menu.get(), group, L"Later", &watch);
  SendMessageW(list, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(group->Handle()), 1);
  EXPECT_EQ(watch.events.back(), L"click Group");
  EXPECT_EQ(GetMenuItemCount(group->Handle()), 2);

  int command = inner->Command();
  inner->Free();
  EXPECT_EQ(group->Count(), 1);
  EXPECT_EQ(TMenuItem::FindByCommand(command), nullptr);
  group->Items(0)->SetDefault(true);
  TMenuItem* second = AddItem(menu.get(), group, L"Second", &watch);
  second->SetDefault(true);
  EXPECT_FALSE(group->Items(0)->Default());
}

TEST(MenuItem, AFreedItemsCommandGoesToTheNextItemAndNoCommandIsGivenTwice) {
  std::vector<TObjectPtr<TMenuItem>> items;
  for (int i = 0; i < 5; ++i) items.emplace_back(TMenuItem::Create(nullptr));
  int freed = items[1]->Command();
  items[1].reset();
  TObjectPtr<TMenuItem> next(TMenuItem::Create(nullptr));
  EXPECT_EQ(next->Command(), freed);
  TObjectPtr<TMenuItem> after(TMenuItem::Create(nullptr));
  for (const auto& item : items) {
    if (item) EXPECT_NE(after->Command(), item->Command());
  }
  EXPECT_NE(after->Command(), next->Command());
  EXPECT_EQ(TMenuItem::FindByCommand(after->Command()), after.get());
}

TEST(PopupMenu, AsksOwnerDrawnItemsForTheirSizeAndDrawing) {
  TMenuWatch watch;
  TObjectPtr<TPopupMenu> menu(TPopupMenu::Create(nullptr));
  TObjectPtr<TCustomImageList> images(TCustomImageList::Create(nullptr));
  images->SetHandle(ImageList_Create(16, 16, ILC_COLOR32, 1, 1));
  menu->SetImages(images.get());
  TMenuItem* item = AddItem(menu.get(), nullptr, L"Drawn", &watch);
  item->OnMeasureItem = MakeMethod<&TMenuWatch::Measured>(&watch);
  item->OnAdvancedDrawItem = MakeMethod<&TMenuWatch::Drawn>(&watch);
  TMenuItem* plain = AddItem(menu.get(), nullptr, L"Plain", &watch);
  plain->SetDefault(true);
  EXPECT_TRUE(plain->IsOwnerDraw());  // the menu has images
  HANDLE helper = WhenPopupMenuShows([&](HWND window) {
    Sleep(100);
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  menu->Popup(120, 120);
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
  ASSERT_GE(watch.events.size(), 2u);
  EXPECT_EQ(watch.events[0], L"measure Drawn");
  EXPECT_NE(std::find(watch.events.begin(), watch.events.end(), L"draw Drawn 22"), watch.events.end());

  // The image list going leaves the menu without images.
  images.reset();
  EXPECT_EQ(menu->Images(), nullptr);
}

}  // namespace
