// Menus of the class library: menu items with wide captions, images,
// shortcuts, sub-items and owner-draw events; the popup menu, which opens
// at a point and runs the chosen item's Click before Popup returns; and
// the main menu, the menu bar of a form, whose shortcuts work through the
// form's keys.
//
// Every menu item has a command id unique in the process. The menus'
// messages go to one hidden popup-list window: WM_INITMENUPOPUP (the item
// whose sub-menu opens gets a Click, and its sub-menu is filled again),
// WM_MEASUREITEM and WM_DRAWITEM of owner-drawn items, and WM_COMMAND with
// an item's command id (that item's Click).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/controls.h"
#include "vcl/image_lists.h"
#include "vcl/persistent.h"

class TMenu;

// A key with its modifiers: the virtual key in the low byte, scShift,
// scCtrl and scAlt above; scNone is no shortcut.
using TShortCut = WORD;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(WORD key, TShiftState shift);
// "Ctrl+A", "Alt+Enter", "F2", "Shift+Del"; empty for scNone.
std::wstring ShortCutToText(TShortCut shortCut);

using TMenuMeasureItemEvent = TMethodPointer<void(TObject* sender, TCanvas* canvas, int& width, int& height)>;
using TMenuDrawItemEvent = TMethodPointer<void(TObject* sender, TCanvas* canvas, TRect rect, bool selected)>;
using TAdvancedMenuDrawItemEvent =
    TMethodPointer<void(TObject* sender, TCanvas* canvas, TRect rect, TOwnerDrawState state)>;

class TMenuItem : public TComponent {
  VCL_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* owner);
  // Frees the sub-items and leaves the parent item.
  ~TMenuItem() override;

  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption) { caption_ = caption; }
  // A caption of "-" makes a separator.
  bool IsLine() const { return caption_ == L"-"; }
  // Shown in bold; setting it clears it on the other items of the parent.
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Visible = true;
  bool Enabled = true;
  bool Checked = false;
  int ImageIndex = -1;
  std::wstring Hint;
  // Shown behind the caption; the menu's IsShortCut runs the item.
  TShortCut ShortCut = scNone;

  int Command() const { return command_; }
  // The sub-menu of this item (made on first use).
  HMENU Handle();
  // Fills the sub-menu with the visible sub-items as they are now.
  void RebuildHandle();

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(index); }
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  int IndexOf(const TMenuItem* item) const;
  // The item joins at the end (or at Index); it leaves an earlier parent.
  void Add(TMenuItem* item) { Insert(Count(), item); }
  void Insert(int index, TMenuItem* item);
  // Takes an item out without freeing it.
  void Remove(TMenuItem* item);
  // Frees the item at Index, or every sub-item.
  void Delete(int index);
  void Clear();
  // The menu at the root of this item's parents; nullptr when none.
  TMenu* GetParentMenu() const;

  // Calls OnClick.
  virtual void Click();
  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

  // Owner-drawn items: the size (defaults measured from the caption and
  // the image, then OnMeasureItem) and the drawing (OnAdvancedDrawItem,
  // else OnDrawItem, else image and caption, bold when Default).
  virtual void MeasureItem(TCanvas* canvas, int& width, int& height);
  virtual void DrawItem(TCanvas* canvas, TRect rect, TOwnerDrawState state);
  // Drawn by the program: the menu draws all its items or has images, or
  // the item has a drawing event.
  bool IsOwnerDraw() const;

  // The live item of a command id; nullptr for none.
  static TMenuItem* FindByCommand(int command);
  // The live item whose sub-menu is Menu; nullptr for none.
  static TMenuItem* FindByHandle(HMENU menu);

 private:
  friend class TMenu;
  void AppendTo(HMENU menu);
  void DefaultDraw(TCanvas* canvas, TRect rect, TOwnerDrawState state);

  std::wstring caption_;
  bool default_ = false;
  int command_;
  HMENU handle_ = nullptr;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
  VCL_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  // The root item; the menu's entries are its sub-items.
  TMenuItem* Items() const { return items_; }
  HMENU Handle() { return items_->Handle(); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);
  bool OwnerDraw = false;
  // Runs the Click of the item with that command id; false when no item
  // of this menu has it.
  bool DispatchCommand(int command);
  // The item with that shortcut: the Click of each entry above it first
  // (as when its sub-menu opens, so it can set what is visible and
  // enabled), then, when the item and everything above it are visible and
  // enabled, the item's Click. True when an item ran.
  bool IsShortCut(TShortCut shortCut);
  void Notification(TComponent* component, TOperation operation) override;
  // A menu bar rather than a popup menu.
  virtual bool IsMenuBar() const { return false; }

 private:
  TCustomImageList* images_ = nullptr;
  TMenuItem* items_;
};

class TPopupMenu : public TMenu {
  VCL_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}

  // OnPopup, then the menu at the screen point; returns when it closed,
  // after the Click of the chosen item (whose errors pass on to the
  // caller).
  virtual void Popup(int x, int y);
  TNotifyEvent OnPopup;
  TComponent* PopupComponent = nullptr;

 protected:
  virtual void DoPopup(TObject* sender);
};

class TCustomForm;

// The menu bar of a form (TCustomForm::SetMenu). Its top entries are
// Clicked when their sub-menus open, as every entry with sub-items is.
class TMainMenu : public TMenu {
  VCL_CLASS(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
  bool IsMenuBar() const override { return true; }
  // Fills the bar again with the visible entries as they are now and
  // redraws it.
  void Rebuild();
  // The form whose bar it is (set by the form).
  TCustomForm* Form = nullptr;
};

// The hidden window that gets the messages of every popup menu (and of
// the forms' menu bars).
HWND PopupListWindow();
