// The entries of the tray menu: every start-list item is one menu entry,
// every group a sub-menu. An entry bound to a group keeps its sub-menu in
// step with the group through the group's listener; the first opening of a
// sub-menu looks up the icons that were left for later; a file entry draws
// its hot key right-aligned and, clicked, is run.
#pragma once

#include "orbisk/app/start_lists.h"
#include "vcl/menus.h"
#include "vcl/method.h"

// The image index of an entry whose icon has not been looked up yet.
constexpr int kIconNotRead = -2;

class TStartMenuItem;
using TStartFileRunEvent = TMethodPointer<void(TStartMenuItem* sender, TStartFile* file)>;

class TStartMenuItem : public TMenuItem {
  VCL_CLASS(TStartMenuItem, TMenuItem)
 public:
  explicit TStartMenuItem(TComponent* owner);
  // Stops listening to a bound group.
  ~TStartMenuItem() override;

  // The item shown; not owned.
  TStartItem* Item() const { return item_; }
  // Binds another item; a bound group is listened to.
  void BindItem(TStartItem* item);
  // The placeholder icons of the sub-entries have been looked up.
  bool IconsResolved = false;
  // Runs a clicked file entry; entries made below this one take it over.
  TStartFileRunEvent OnRunFile;

  // An entry for Item owned by Parent: its display caption, the image
  // index ImageIndex, hidden when the item stays out of the tray, bound.
  static TStartMenuItem* CreateFor(TMenuItem* parent, TStartItem* item, int imageIndex);
  // Appends an entry for each child of Group to Parent, with its icon, and
  // the sub-entries of every group child, all at once.
  static void AddSubItems(TMenuItem* parent, TStartFolder* group);
  // The icon of an item in the small system icons.
  static int ImageIndexOf(TStartItem* item);

  // A file entry is run; the first time, the placeholder icons of the
  // sub-entries are looked up (the menu clicks an entry whose sub-menu
  // opens); then the inherited click.
  void Click() override;
  // Widened for the hot-key text when the menu shows hot keys.
  void MeasureItem(TCanvas* canvas, int& width, int& height) override;
  // The inherited drawing, then the hot-key text right-aligned (grey when
  // the hot key could not be registered).
  void DrawItem(TCanvas* canvas, TRect rect, TOwnerDrawState state) override;

 private:
  void FolderChanged(TStartFolder* sender, TStartListAction action, int index, int secondIndex, void* tag);
  TStartListNotifyEvent Listener();
  // The hot-key text the entry shows; empty when none is shown.
  std::wstring ShownHotKeyText() const;

  TStartItem* item_ = nullptr;
};
