/*
 * Builds Win32 menus from trees of TMenuItem objects and brings the system's menu messages back to
 * those objects. An item takes a command id when constructed and gives it back when destroyed; the
 * table of ids, shared by all menus, is how a chosen, measured or drawn entry finds its item.
 * Native handles are made on demand and refilled from the tree after the OnPopup or OnClick
 * handler that may have altered it. Popup menus share one window for their messages, while
 * shortcuts are matched against the tree itself.
 */
#include "vcl/menus.h"

#include <algorithm>
#include <map>

#include "vcl/forms.h"

namespace {

// Maps each living item's command id to the item. The map is ordered, which lets AllocateCommand
// walk over a run of taken ids.
std::map<int, TMenuItem*>& CommandTable() {
  static std::map<int, TMenuItem*> table;
  return table;
}

// Every command below it is taken, so a new item's search starts there
// (menus of thousands of items are built in linear time).
int& LowestFreeCommand() {
  static int lowest = 1;
  return lowest;
}

// The lowest command id not in use.
int AllocateCommand(TMenuItem* item) {
  auto& table = CommandTable();
  int command = LowestFreeCommand();
  // Steps past consecutive taken ids and stops at the first gap. With 1, 2 and 4 taken the search
  // starts at 3 and takes it; the next one starts at 4, finds it taken and takes 5.
  for (auto it = table.lower_bound(command); it != table.end() && it->first == command; ++it) ++command;
  table[command] = item;
  LowestFreeCommand() = command + 1;
  return command;
}

void ReleaseCommand(int command) {
  CommandTable().erase(command);
  // A freed id below the mark becomes the new mark, so everything below it is still taken.
  // Releasing 2 while the mark is 5 moves it to 2, and the next item gets 2.
  if (command < LowestFreeCommand()) LowestFreeCommand() = command;
}

constexpr int kImageGap = 4;    // left of the image
constexpr int kTextGap = 6;     // between image and caption
constexpr int kRightGap = 18;   // room for a sub-menu arrow

// Lends a device context to a temporary canvas with the menu font selected. The context stays the
// caller's: the destructor detaches it before the canvas is freed.
class TMenuCanvasScope {
 public:
  explicit TMenuCanvasScope(HDC dc) : canvas_(TCanvas::Create()) {
    canvas_->SetHandle(dc);
    canvas_->Font()->Assign(Screen.MenuFont());
  }
  ~TMenuCanvasScope() {
    canvas_->SetHandle(nullptr);
    canvas_->Free();
  }
  TCanvas* Canvas() const { return canvas_; }

 private:
  TCanvas* canvas_;
};

// Owns the window that popup menus are tracked with. It is created at the first request and
// answers the menu messages by looking up the item concerned.
class TPopupList {
 public:
  HWND Window() {
    if (!window_) window_ = AllocateHWnd(MakeMethod<&TPopupList::WndProc>(this), L"VclPopupList");
    return window_;
  }

 private:
  void WndProc(TMessage& message) {
    switch (message.Msg) {
      case WM_COMMAND:
        // A zero high word with no control handle marks a choice from a menu; accelerators send 1
        // there, and controls pass their window in LParam.
        if (HIWORD(message.WParam) == 0 && message.LParam == 0) {
          if (TMenuItem* item = TMenuItem::FindByCommand(LOWORD(message.WParam))) item->Click();
          return;
        }
        break;
      case WM_INITMENUPOPUP:
        if (TMenuItem* item = TMenuItem::FindByHandle(reinterpret_cast<HMENU>(message.WParam))) {
          // The click comes before the rebuild so that an OnClick handler can add, hide or disable
          // entries of the sub-menu that is about to open.
          item->Click();
          item->RebuildHandle();
        }
        return;
      case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
        if (measure->CtlType != ODT_MENU) break;
        TMenuItem* item = TMenuItem::FindByCommand(static_cast<int>(measure->itemID));
        if (!item) break;
        HDC dc = GetDC(window_);
        {
          // The inner block ends the scope, and with it the canvas's use of the context, before
          // ReleaseDC gives the context back.
          TMenuCanvasScope scope(dc);
          int width = 0;
          int height = 0;
          item->MeasureItem(scope.Canvas(), width, height);
          measure->itemWidth = static_cast<UINT>(std::max(width, 0));
          measure->itemHeight = static_cast<UINT>(std::max(height, 0));
        }
        ReleaseDC(window_, dc);
        message.Result = TRUE;
        return;
      }
      case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
        if (draw->CtlType != ODT_MENU) break;
        TMenuItem* item = TMenuItem::FindByCommand(static_cast<int>(draw->itemID));
        if (!item) break;
        TMenuCanvasScope scope(draw->hDC);
        TRect rect{static_cast<int>(draw->rcItem.left), static_cast<int>(draw->rcItem.top),
                   static_cast<int>(draw->rcItem.right), static_cast<int>(draw->rcItem.bottom)};
        item->DrawItem(scope.Canvas(), rect, TOwnerDrawState::FromBits(draw->itemState & 0xFFFF));
        message.Result = TRUE;
        return;
      }
    }
    message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
  }

  HWND window_ = nullptr;
};

TPopupList& PopupList() {
  static TPopupList list;
  return list;
}

}  // namespace

HWND PopupListWindow() { return PopupList().Window(); }

TShortCut ShortCut(WORD key, TShiftState shift) {
  // The virtual key fills the low byte and the shift flags are added to it, so a key above 0xFF
  // cannot be represented and gives scNone.
  if (key == 0 || key > 0xFF) return scNone;
  TShortCut shortCut = key;
  if (shift.Contains(ssShift)) shortCut |= scShift;
  if (shift.Contains(ssCtrl)) shortCut |= scCtrl;
  if (shift.Contains(ssAlt)) shortCut |= scAlt;
  return shortCut;
}

// Puts the modifiers in the fixed order Shift, Ctrl, Alt before the key name, so the letter S with
// scCtrl and scShift reads "Shift+Ctrl+S". A key without a name gives an empty text, even when
// modifiers are set.
std::wstring ShortCutToText(TShortCut shortCut) {
  WORD key = shortCut & 0xFF;
  if (key == 0) return L"";
  std::wstring name;
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    name = static_cast<wchar_t>(key);
  } else if (key >= VK_F1 && key <= VK_F24) {
    // The function keys have consecutive codes: VK_F5 is 4 above VK_F1, which gives "F5".
    name = L"F" + std::to_wstring(key - VK_F1 + 1);
  } else {
    static const struct {
      WORD Key;
      const wchar_t* Name;
    } kNames[] = {{VK_BACK, L"BkSp"}, {VK_TAB, L"Tab"},     {VK_RETURN, L"Enter"}, {VK_ESCAPE, L"Esc"},
                  {VK_SPACE, L"Space"}, {VK_PRIOR, L"PgUp"}, {VK_NEXT, L"PgDn"},    {VK_END, L"End"},
                  {VK_HOME, L"Home"},  {VK_LEFT, L"Left"},   {VK_UP, L"Up"},        {VK_RIGHT, L"Right"},
                  {VK_DOWN, L"Down"},  {VK_INSERT, L"Ins"},  {VK_DELETE, L"Del"}};
    for (const auto& entry : kNames) {
      if (entry.Key == key) name = entry.Name;
    }
    if (name.empty()) return L"";
  }
  std::wstring text;
  if (shortCut & scShift) text += L"Shift+";
  if (shortCut & scCtrl) text += L"Ctrl+";
  if (shortCut & scAlt) text += L"Alt+";
  return text + name;
}

// TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(AllocateCommand(this)) {}

// Each child removes itself from items_ through its parent_ as it is freed, which is what ends the
// loop. The id is released only after that, and the native menu goes last.
TMenuItem::~TMenuItem() {
  while (!items_.empty()) items_.back()->Free();
  if (parent_) parent_->Remove(this);
  ReleaseCommand(command_);
  if (handle_) DestroyMenu(handle_);
}

TMenuItem* TMenuItem::FindByCommand(int command) {
  auto& table = CommandTable();
  auto found = table.find(command);
  return found == table.end() ? nullptr : found->second;
}

TMenuItem* TMenuItem::FindByHandle(HMENU menu) {
  // Items whose native menu has not been made hold a null handle_, so a null argument would match
  // one of them.
  if (!menu) return nullptr;
  // Reads handle_ directly, because asking through Handle() would create a native menu for every
  // item passed on the way.
  for (const auto& entry : CommandTable()) {
    if (entry.second->handle_ == menu) return entry.second;
  }
  return nullptr;
}

void TMenuItem::SetDefault(bool value) {
  if (value && parent_) {
    // At most one entry among siblings is the default, so setting one clears the others first. An
    // item without a parent just stores its flag.
    for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
  }
  default_ = value;
}

HMENU TMenuItem::Handle() {
  if (!handle_) {
    // Only a root item has menu_ set, so a menu bar is made for the root of a main menu and a
    // popup menu for every item below it.
    handle_ = menu_ && menu_->IsMenuBar() ? CreateMenu() : CreatePopupMenu();
    RebuildHandle();
  }
  return handle_;
}

// Refills the existing native menu in place, so the handle stays valid for whoever holds it.
// RemoveMenu is used because it detaches sub-menus without destroying them; their items keep those
// handles in handle_ and attach them again in AppendTo. Does nothing before Handle() has made the
// menu.
void TMenuItem::RebuildHandle() {
  if (!handle_) return;
  while (GetMenuItemCount(handle_) > 0) RemoveMenu(handle_, 0, MF_BYPOSITION);
  for (TMenuItem* item : items_) {
    if (item->Visible) item->AppendTo(handle_);
  }
}

void TMenuItem::AppendTo(HMENU menu) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
  bool ownerDraw = IsOwnerDraw();
  info.fType = (IsLine() ? MFT_SEPARATOR : 0) | (ownerDraw ? MFT_OWNERDRAW : 0);
  info.fState = (Enabled ? 0 : MFS_DISABLED | MFS_GRAYED) | (Checked ? MFS_CHECKED : 0) | (default_ ? MFS_DEFAULT : 0);
  info.wID = static_cast<UINT>(command_);
  info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  // This local copy must live until InsertMenuItemW below, since info points into it. The tab
  // before the shortcut makes the system align it in a column of its own.
  std::wstring text = caption_;
  if (ShortCut != scNone) text += L"\t" + ShortCutToText(ShortCut);
  if (!ownerDraw && !IsLine()) {
    info.fMask |= MIIM_STRING;
    info.dwTypeData = text.data();
  }
  if (!items_.empty()) {
    info.fMask |= MIIM_SUBMENU;
    info.hSubMenu = Handle();
    // Handle() fills a menu only when it creates it, so one made earlier is refreshed here.
    // Through this call a rebuild descends the whole tree of visible items.
    RebuildHandle();
  }
  InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  // The item leaves its old parent before the index is checked, so the index counts without it.
  // Moving an entry within a menu of three allows 0 to 2.
  if (item->parent_) item->parent_->Remove(item);
  if (index < 0 || index > Count()) throw EMenuError("Menu index out of range");
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) throw EMenuError("Menu index out of range");
  // Freeing the item also takes it out of items_, as its destructor calls Remove.
  items_[index]->Free();
}

void TMenuItem::Clear() {
  while (!items_.empty()) items_.back()->Free();
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->menu_;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

// Any drawing or measuring handler makes the item owner-drawn, and an image list on the menu does
// so for all its items. Separators are included, which is why MeasureItem and DefaultDraw handle
// lines too.
bool TMenuItem::IsOwnerDraw() const {
  if (OnDrawItem || OnAdvancedDrawItem || OnMeasureItem) return true;
  TMenu* menu = GetParentMenu();
  return menu && (menu->OwnerDraw || menu->Images());
}

void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
  if (IsLine()) {
    width = 0;
    height = 8;
  } else {
    TMenu* menu = GetParentMenu();
    TCustomImageList* images = menu ? menu->Images() : nullptr;
    int imageWidth = images ? images->Width() : 16;
    int imageHeight = images ? images->Height() : 16;
    if (default_) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
    TSize text = canvas->TextExtent(caption_.empty() ? L" " : caption_);
    // Without an image list 16 x 16 is reserved, so a caption of 60 x 15 gives 4 + 16 + 6 + 60 +
    // 18 = 104 wide and 20 high. DefaultDraw places its parts by the same gaps, so the two must
    // change together. OnMeasureItem sees the result and may replace it.
    width = kImageGap + imageWidth + kTextGap + text.cx + kRightGap;
    height = std::max(text.cy + 4, imageHeight + 4);
  }
  if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

void TMenuItem::DrawItem(TCanvas* canvas, TRect rect, TOwnerDrawState state) {
  bool selected = state.Contains(odSelected);
  // The colours are set before a handler runs, so custom drawing starts from the right ones for
  // the selection. OnAdvancedDrawItem takes precedence over OnDrawItem, and either one replaces
  // the default drawing.
  canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
  canvas->Font()->SetColor(selected ? clHighlightText : clMenuText);
  if (OnAdvancedDrawItem) {
    OnAdvancedDrawItem(this, canvas, rect, state);
  } else if (OnDrawItem) {
    OnDrawItem(this, canvas, rect, selected);
  } else {
    DefaultDraw(canvas, rect, state);
  }
}

void TMenuItem::DefaultDraw(TCanvas* canvas, TRect rect, TOwnerDrawState state) {
  if (IsLine()) {
    canvas->Brush()->SetColor(clMenu);
    canvas->FillRect(rect);
    // Centres the etched line: at the measured height of 8 it spans 3 to 5 below the top, 2 in
    // from each side.
    RECT line{rect.Left + 2, rect.Top + rect.Height() / 2 - 1, rect.Right - 2, rect.Top + rect.Height() / 2 + 1};
    DrawEdge(canvas->Handle(), &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  canvas->FillRect(rect);
  TMenu* menu = GetParentMenu();
  TCustomImageList* images = menu ? menu->Images() : nullptr;
  int imageWidth = images ? images->Width() : 16;
  bool enabled = !state.Contains(odDisabled) && !state.Contains(odGrayed);
  if (images && ImageIndex >= 0) {
    images->Draw(canvas, rect.Left + kImageGap, rect.Top + (rect.Height() - images->Height()) / 2, ImageIndex, enabled);
  }
  if (!enabled) canvas->Font()->SetColor(clGrayText);
  if (default_ || state.Contains(odDefault)) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
  // The background is already filled, so the brush is cleared to keep the caption from painting a
  // box behind itself.
  canvas->Brush()->SetStyle(bsClear);
  TRect text{rect.Left + kImageGap + imageWidth + kTextGap, rect.Top, rect.Right - kRightGap, rect.Bottom};
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_EXPANDTABS;
  if (state.Contains(odNoAccel)) flags |= DT_HIDEPREFIX;
  canvas->DrawText(caption_, text, flags);
}

// TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(TMenuItem::Create(this)) {
  // Only the root item records its menu; the items below find it by climbing to the root in
  // GetParentMenu.
  items_->menu_ = this;
  PopupList().Window();
}

// The root item is owned by the menu and goes with its components.
TMenu::~TMenu() = default;

void TMenu::SetImages(TCustomImageList* images) {
  if (images == images_) return;
  images_ = images;
  // Asks to be told when the image list is destroyed, so that Notification can drop the pointer
  // before it dangles.
  if (images_) images_->FreeNotification(this);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

bool TMenu::DispatchCommand(int command) {
  TMenuItem* item = TMenuItem::FindByCommand(command);
  // Ids are shared by all menus, so an item found here may belong to another one; false leaves the
  // command to the caller.
  if (!item || item->GetParentMenu() != this) return false;
  item->Click();
  return true;
}

namespace {

// The item of Root's tree with that shortcut, depth first.
TMenuItem* FindShortCut(TMenuItem* root, TShortCut shortCut) {
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (item->ShortCut == shortCut) return item;
    if (TMenuItem* found = FindShortCut(item, shortCut)) return found;
  }
  return nullptr;
}

}  // namespace

bool TMenu::IsShortCut(TShortCut shortCut) {
  if (shortCut == scNone) return false;
  TMenuItem* item = FindShortCut(items_, shortCut);
  if (!item) return false;
  std::vector<TMenuItem*> above;
  for (TMenuItem* parent = item->Parent(); parent && parent != items_; parent = parent->Parent()) {
    // Inserting at the front puts the outermost parent first. For an item under File and then
    // Export the list is File, Export, the order in which a user would open them.
    above.insert(above.begin(), parent);
  }
  // Clicking the parents stands in for opening their menus, where handlers bring the entries up to
  // date. All of them run before Visible and Enabled are tested, so the tests see the new state. A
  // hidden or disabled parent blocks the shortcut as well.
  for (TMenuItem* entry : above) entry->Click();
  for (TMenuItem* entry : above) {
    if (!entry->Visible || !entry->Enabled) return false;
  }
  if (!item->Visible || !item->Enabled) return false;
  item->Click();
  return true;
}

// TMainMenu

void TMainMenu::Rebuild() {
  // Handle() makes the native menu on first use, and RebuildHandle brings one made earlier up to
  // date. The system does not repaint a changed menu bar by itself, hence DrawMenuBar.
  Items()->Handle();
  Items()->RebuildHandle();
  if (Form && Form->HandleAllocated()) DrawMenuBar(Form->Handle());
}

// TPopupMenu

void TPopupMenu::DoPopup(TObject* sender) {
  if (OnPopup) OnPopup(sender);
}

void TPopupMenu::Popup(int x, int y) {
  // OnPopup runs before the native menu is filled, so entries it changes appear in the popup.
  DoPopup(this);
  Items()->Handle();
  Items()->RebuildHandle();
  UINT flags = TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON | TPM_NOANIMATION | TPM_RETURNCMD;
  // With TPM_RETURNCMD the call waits for the user and returns the chosen id instead of posting
  // WM_COMMAND. Ids start at 1, so 0 clearly means that nothing was chosen.
  int command = static_cast<int>(TrackPopupMenu(Items()->Handle(), flags, x, y, 0, PopupListWindow(), nullptr));
  if (command) DispatchCommand(command);
}
