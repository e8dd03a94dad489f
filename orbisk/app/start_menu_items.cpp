/*
 * Mirrors a tree of start-list items as menu entries and keeps the copy current. AddSubItems walks
 * a folder and calls CreateFor for its children, which binds each entry to its item; binding a
 * folder registers FolderChanged, which applies later changes by index. That only works while a
 * sub-menu holds one entry per child in the folder's order, so a hidden child still gets an entry,
 * with Visible off. Measuring and drawing both ask ShownHotKeyText, so they agree on whether there
 * is a hot key.
 */
#include "orbisk/app/start_menu_items.h"

#include <algorithm>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/shared_image_lists.h"
#include "vcl/text_utils.h"

namespace {

// Between the end of the caption and the hot key, and the hot key's distance
// from the entry's right edge.
constexpr int kHotKeyWidening = 38;
constexpr int kHotKeyRightGap = 12;

// The handler is copied when the entry is made, level by level down the tree, so it has to be set
// on the parent before its entries are built. Under a plain menu item the entry starts without
// one.
void InheritRunner(TMenuItem* parent, TStartMenuItem* entry) {
  if (auto* parentEntry = dynamic_cast<TStartMenuItem*>(parent)) entry->OnRunFile = parentEntry->OnRunFile;
}

}  // namespace

TStartMenuItem::TStartMenuItem(TComponent* owner) : TMenuItem(owner) {}

TStartMenuItem::~TStartMenuItem() { BindItem(nullptr); }

TStartListNotifyEvent TStartMenuItem::Listener() { return MakeMethod<&TStartMenuItem::FolderChanged>(this); }

void TStartMenuItem::BindItem(TStartItem* item) {
  // Binding the same item again must not register the listener a second time.
  if (item == item_) return;
  if (auto* group = dynamic_cast<TStartFolder*>(item_)) group->RemoveListener(this, Listener());
  item_ = item;
  if (auto* group = dynamic_cast<TStartFolder*>(item_)) group->AddListener(this, Listener());
}

int TStartMenuItem::ImageIndexOf(TStartItem* item) {
  return item->GetImageIndex(SmallSystemImages(), Settings->SettingsFolder);
}

TStartMenuItem* TStartMenuItem::CreateFor(TMenuItem* parent, TStartItem* item, int imageIndex) {
  TStartMenuItem* entry = TStartMenuItem::Create(parent);
  entry->SetCaption(item->GetDisplayCaption());
  entry->ImageIndex = imageIndex;
  entry->Visible = !item->HideFromTray();
  InheritRunner(parent, entry);
  entry->BindItem(item);
  return entry;
}

void TStartMenuItem::AddSubItems(TMenuItem* parent, TStartFolder* group) {
  for (TStartItem* child : group->Items()) {
    TStartMenuItem* entry = CreateFor(parent, child, ImageIndexOf(child));
    parent->Add(entry);
    if (auto* childGroup = dynamic_cast<TStartFolder*>(child)) AddSubItems(entry, childGroup);
  }
}

void TStartMenuItem::Click() {
  if (auto* file = dynamic_cast<TStartFile*>(item_)) {
    if (OnRunFile) OnRunFile(this, file);
  }
  // One pass is enough, since entries that FolderChanged adds later already come with their icon.
  if (!IconsResolved) {
    for (int i = 0; i < Count(); ++i) {
      auto* entry = dynamic_cast<TStartMenuItem*>(Items(i));
      if (entry && entry->ImageIndex == kIconNotRead && entry->Item()) entry->ImageIndex = ImageIndexOf(entry->Item());
    }
    IconsResolved = true;
  }
  inherited::Click();
}

std::wstring TStartMenuItem::ShownHotKeyText() const {
  auto* file = dynamic_cast<TStartFile*>(item_);
  // Without an item the cast gives null as well, so an unbound entry shows no hot key.
  if (!file || !file->HotKey || !Settings->Menu->HotKeysVisible) return L"";
  return AnsiToWide(file->GetHotKeyText());
}

void TStartMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
  inherited::MeasureItem(canvas, width, height);
  std::wstring hotKey = ShownHotKeyText();
  if (hotKey.empty()) return;
  TRect line{0, 0, 0, 0};
  // DT_CALCRECT only sizes the rectangle and paints nothing. The result replaces the inherited
  // width while the height stays: a text of 120 pixels gives 120 + 38 = 158.
  canvas->DrawText(Caption() + hotKey, line, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  width = line.Width() + kHotKeyWidening;
}

void TStartMenuItem::DrawItem(TCanvas* canvas, TRect rect, TOwnerDrawState state) {
  inherited::DrawItem(canvas, rect, state);
  std::wstring hotKey = ShownHotKeyText();
  if (hotKey.empty()) return;
  TRect text{0, 0, 0, 0};
  canvas->DrawText(hotKey, text, DT_CALCRECT | DT_SINGLELINE);
  int down = (rect.Height() - text.Height()) / 2;
  TRect place{rect.Left - kHotKeyRightGap, rect.Top + down, rect.Right - kHotKeyRightGap, rect.Bottom + down};
  bool selected = state.Contains(odSelected);
  // A text that is not empty proves that item_ is a file, so the cast needs no check.
  auto* file = static_cast<TStartFile*>(item_);
  canvas->Font()->SetColor(!file->IsHotKeyRegistered() ? clGrayText : selected ? clHighlightText : clMenuText);
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawText(hotKey, place, DT_SINGLELINE | DT_RIGHT);
}

void TStartMenuItem::FolderChanged(TStartFolder* sender, TStartListAction action, int index, int secondIndex,
                                   void*) {
  switch (action) {
    case slaAdded:
    case slaInserted: {
      TStartItem* child = sender->GetItem(index);
      TStartMenuItem* entry = CreateFor(this, child, ImageIndexOf(child));
      Insert(index, entry);
      if (auto* group = dynamic_cast<TStartFolder*>(child)) AddSubItems(entry, group);
      break;
    }
    case slaRemoving:
      if (index >= 0 && index < Count()) Delete(index);
      break;
    case slaCaptionChanged:
      if (index < Count()) Items(index)->SetCaption(sender->GetItem(index)->GetDisplayCaption());
      break;
    case slaImageChanged:
      if (index < Count()) Items(index)->ImageIndex = ImageIndexOf(sender->GetItem(index));
      break;
    case slaVisibilityChanged:
      if (index < Count()) Items(index)->Visible = !sender->GetItem(index)->HideFromTray();
      break;
    case slaExchanged: {
      int low = std::min(index, secondIndex);
      int high = std::max(index, secondIndex);
      if (low < 0 || high >= Count() || low == high) break;
      // Both entries are taken out before either goes back, and the lower place is filled first so
      // that the higher index is right again. With A B C D and 1 and 3, A C is left, then A D C,
      // then A D C B.
      TMenuItem* first = Items(low);
      TMenuItem* second = Items(high);
      Remove(first);
      Remove(second);
      Insert(low, second);
      Insert(high, first);
      break;
    }
    default:
      break;
  }
}
