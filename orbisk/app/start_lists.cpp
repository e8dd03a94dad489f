/*
 * Keeps the item trees in memory, reports their changes to listeners and registers items' hot keys
 * with Windows. A setter stores a value that differs and passes the change to the item's group,
 * where Changed finds the item's position and Notify calls the listeners. An item knows its group
 * from construction, but changes are reported only once Add or Insert has listed it; Detach undoes
 * this and leaves the item to its caller. Autorun, hot-key calls and ForEach descend through
 * groups by virtual calls. The hot-key counter, note counter and note table are shared by the
 * whole process.
 */
#include "orbisk/app/start_lists.h"

#include <algorithm>

#include "orbisk/app/hot_key_codes.h"
#include "vcl/text_utils.h"

namespace {

// Ids 0 and 1 belong to the panel's and the tray menu's hot keys.
int32_t hotKeyCounter = 2;
int32_t noteCounter = 0;

// Built on first use. It holds plain pointers: a note enters in its constructor and leaves in its
// destructor, so a note that is in no group is found and counted too.
TVelmarIntHash& NoteTable() {
  static TVelmarIntHash table(100);
  return table;
}

int ClampNoteChoice(int32_t value) { return value < 0 ? 0 : value > 2 ? 2 : value; }

}  // namespace

TStartNote* FindStartNote(int32_t id) { return static_cast<TStartNote*>(NoteTable().GetValue(id)); }
int32_t StartNoteCount() { return NoteTable().Count(); }
int32_t NextStartNoteId() { return noteCounter; }
int32_t StartListHotKeyCounter() { return hotKeyCounter; }

// ---------------------------------------------------------------- item

TStartItem::TStartItem(TStartFolder* folder, std::wstring caption)
    : caption_(std::move(caption)), folder_(folder), level_(folder ? folder->Level() + 1 : 0) {}

// A new item already has its group but no position there, so Changed drops the notification. Its
// fields can thus be filled in silently before Add or Insert.
void TStartItem::NotifyChange(TStartListAction action) {
  if (folder_) folder_->Changed(this, action);
}

void TStartItem::SetCaption(const std::wstring& value) { ChangeField(caption_, value, slaCaptionChanged); }

void TStartItem::SetHideFromTray(bool value) { ChangeField(hideFromTray_, value, slaVisibilityChanged); }

// Empty defaults let a group call these on each child without asking its kind; classes with
// something to do override them.
void TStartItem::RemoveListeners(bool) {}
void TStartItem::AutoRun(const std::wstring&, uint8_t) {}
void TStartItem::RegisterHotKeys(HWND) {}
void TStartItem::UnregisterHotKeys(HWND) {}
TStartFile* TStartItem::FindByHotKeyId(int32_t) { return nullptr; }

void TStartItem::ForEach(const TStartItemProc& method) {
  if (method) method(this);
}

TStartItem* TStartItem::GetNext() { return GetNextNoChildren(); }

// Climbs until some level has a next sibling. With group A holding only x, and B after A, x is at
// index 0 of 1, so the question passes to A, which answers B. An item not in its group's list has
// index -1 and also continues after the group.
TStartItem* TStartItem::GetNextNoChildren() {
  if (!folder_) return nullptr;
  int index = GetIndex();
  if (index >= 0 && index + 1 < folder_->GetCount()) return folder_->GetItem(index + 1);
  return folder_->GetNextNoChildren();
}

int TStartItem::Detach() {
  TStartFolder* folder = folder_;
  if (!folder) return -1;
  int index = folder->IndexOf(this);
  if (index >= 0) {
    // Done before slaRemoving goes out, so listeners inside the leaving subtree are already gone,
    // while those of the group still find the item at index.
    RemoveListeners(true);
    folder->Notify(slaRemoving, index, 0);
    // A listener may have changed the list; take out this very item.
    int position = folder->IndexOf(this);
    if (position >= 0) folder->items_.erase(folder->items_.begin() + position);
  }
  folder_ = nullptr;
  return index;
}

int TStartItem::GetIndex() const { return folder_ ? folder_->IndexOf(this) : -1; }

TStartItem* TStartItem::GetRoot() {
  TStartItem* item = this;
  while (item->folder_) item = item->folder_;
  return item;
}

// ---------------------------------------------------------------- leaf

TStartLeaf::TStartLeaf(TStartFolder* folder, std::wstring caption) : TStartItem(folder, std::move(caption)) {}

void TStartLeaf::SetAlarmMode(int32_t value) { ChangeField(alarmMode_, value, slaAlarmChanged); }

// Compares and stores the underlying number, so that ChangeField sees the same type for field and
// value.
void TStartLeaf::SetAlarmTime(TDateTime value) { ChangeField(alarmTime_.Value, value.Value, slaAlarmChanged); }

void TStartLeaf::SetWebsite(const std::wstring& value) { ChangeField(website_, value, slaImageChanged); }

// ---------------------------------------------------------------- file

TStartFile::TStartFile(TStartFolder* folder, std::wstring caption)
    : TStartLeaf(folder, std::move(caption)), Environment(TWideStringList::Create()) {}

TStartFile::~TStartFile() { FreeAndNil(Environment); }

void TStartFile::SetPath(const std::wstring& value) { ChangeField(path_, value, slaImageChanged); }

void TStartFile::SetIcon(const std::wstring& value) { ChangeField(icon_, value, slaImageChanged); }

uint32_t TStartFile::GetHotKeyModifiers() const { return HotKeyModifierBits(HotKeyModifier); }

std::string TStartFile::GetHotKeyText() const { return HotKey ? HotKeyText(HotKeyModifier, HotKeyCode) : std::string(); }

void TStartFile::RegisterHotKey(HWND window) {
  // Must be read first, because UnregisterHotKey sets the id to 0.
  int32_t remembered = hotKeyId_;
  UnregisterHotKey(window);
  uint32_t modifiers = GetHotKeyModifiers();
  uint32_t key = HotKeyVirtualKey(HotKeyCode);
  // Tested after unregistering, so switching the hot key off or making it invalid still releases
  // the old registration. A key without a modifier is not registered.
  if (!HotKey || modifiers == 0 || key == 0) return;
  // An item keeps its id once it has one, so the ids of the others stay.
  int32_t id = remembered > 0 ? remembered : hotKeyCounter + 1;
  if (!::RegisterHotKey(window, id, modifiers, key)) return;
  hotKeyId_ = id;
  // The counter moves only after success. From 2, the first item tries 3; if Windows refuses, the
  // counter stays 2 and the next new registration tries 3 again.
  if (remembered <= 0) hotKeyCounter = id;
}

void TStartFile::UnregisterHotKey(HWND window) {
  // Windows identifies a hot key by window and id together, so this must be the window it was
  // registered on. The leading :: selects the API function instead of the member.
  if (hotKeyId_ > 0) ::UnregisterHotKey(window, hotKeyId_);
  hotKeyId_ = 0;
}

// ---------------------------------------------------------------- note

TStartNote::TStartNote(TStartFolder* folder, std::wstring caption)
    : TStartLeaf(folder, std::move(caption)), id_(noteCounter++) {
  NoteTable().Add(id_, this);
}

TStartNote::~TStartNote() { NoteTable().Remove(id_); }

void TStartNote::SetText(const std::wstring& value) { ChangeField(text_, value, slaContentChanged); }

void TStartNote::SetColor(int32_t value) { ChangeField(color_, value, slaColorChanged); }

// Clamping comes before the comparison: with style 2 stored, a value of 5 becomes 2 and sends
// nothing.
void TStartNote::SetStyle(int32_t value) { ChangeField(style_, ClampNoteChoice(value), slaContentChanged); }

void TStartNote::SetWordBreak(int32_t value) { ChangeField(wordBreak_, ClampNoteChoice(value), slaContentChanged); }

// ---------------------------------------------------------------- folder

TStartFolder::~TStartFolder() {
  for (TStartItem* item : items_) {
    // With no group set, a Detach during the child's destruction returns at once and cannot change
    // items_ under this loop.
    item->folder_ = nullptr;
    item->Free();
  }
  items_.clear();
  for (TStartListNotifyListener* listener : listeners_) listener->Free();
  listeners_.clear();
}

int TStartFolder::IndexOf(const TStartItem* item) const {
  auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

// Does not take the item out of an earlier group; the caller must detach it there first, or two
// groups would own it.
int TStartFolder::Add(TStartItem* item) {
  items_.push_back(item);
  item->folder_ = this;
  item->level_ = Level() + 1;
  int index = GetCount() - 1;
  Notify(slaAdded, index, 0);
  return index;
}

void TStartFolder::Insert(int index, TStartItem* item) {
  // Checked before anything changes, so a bad index leaves list and item as they were. An index
  // equal to GetCount() appends.
  if (index < 0 || index > GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, item);
  item->folder_ = this;
  item->level_ = Level() + 1;
  Notify(slaInserted, index, 0);
}

void TStartFolder::Clear() {
  for (int i = GetCount() - 1; i >= 0; --i) {
    // A listener told of slaRemoving may take out further items, leaving i beyond the end.
    if (i >= GetCount()) continue;
    TStartItem* item = items_[i];
    // Detaching first lets listeners see a live item and keeps a freed pointer out of the list.
    item->Detach();
    item->Free();
  }
}

void TStartFolder::SetIcon(const std::wstring& value) { ChangeField(icon_, value, slaImageChanged); }

void TStartFolder::AddListener(void* tag, TStartListNotifyEvent method) {
  listeners_.push_back(TStartListNotifyListener::Create(method, tag));
}

void TStartFolder::RemoveListener(void* tag, TStartListNotifyEvent method) {
  auto kept = std::stable_partition(listeners_.begin(), listeners_.end(), [&](TStartListNotifyListener* l) {
    return !(l->Method == method && l->Tag == tag);
  });
  // Taken out of listeners_ before being freed, so a running Notify no longer finds them there.
  // The remaining listeners keep their order.
  std::vector<TStartListNotifyListener*> removed(kept, listeners_.end());
  listeners_.erase(kept, listeners_.end());
  for (TStartListNotifyListener* listener : removed) listener->Free();
}

void TStartFolder::RemoveListeners(bool recursive) {
  std::vector<TStartListNotifyListener*> removed = std::move(listeners_);
  listeners_.clear();
  for (TStartListNotifyListener* listener : removed) listener->Free();
  if (recursive) {
    for (TStartItem* item : items_) item->RemoveListeners(true);
  }
}

void TStartFolder::Notify(TStartListAction action, int index, int secondIndex) {
  if (listeners_.empty()) return;
  // A listener may remove listeners (itself included) while it is told.
  std::vector<TStartListNotifyListener*> snapshot = listeners_;
  for (TStartListNotifyListener* listener : snapshot) {
    // Compares pointers only, since a removed listener is already freed. One added during the
    // round is not in the snapshot and first hears the next change.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
    if (listener->Method) listener->Method(this, action, index, secondIndex, listener->Tag);
  }
}

void TStartFolder::Changed(TStartItem* item, TStartListAction action) {
  int index = IndexOf(item);
  if (index >= 0) Notify(action, index, 0);
}

// A selection sort, so each step is one exchange that listeners can repeat. For b, a, separator,
// d, c it sends (0, 1) and (3, 4). Items that compare equal may swap order: b1, b2, a becomes a,
// b2, b1. The count is read once, so listeners must not add or remove children meanwhile.
void TStartFolder::Sort() {
  int count = GetCount();
  for (int p = 0; p + 1 < count; ++p) {
    if (dynamic_cast<TStartSeparator*>(items_[p])) continue;
    int smallest = p;
    for (int q = p + 1; q < count && !dynamic_cast<TStartSeparator*>(items_[q]); ++q) {
      TStartItem* candidate = items_[q];
      TStartItem* best = items_[smallest];
      // Negative when a group (0) meets another item (1), which puts the group first whatever the
      // captions.
      int groupOrder = candidate->GetSortGroup() - best->GetSortGroup();
      if (groupOrder < 0 || (groupOrder == 0 && WideCompareText(candidate->Caption(), best->Caption()) < 0)) {
        smallest = q;
      }
    }
    if (smallest != p) {
      std::swap(items_[p], items_[smallest]);
      Notify(slaExchanged, p, smallest);
    }
  }
}

void TStartFolder::ForEach(const TStartItemProc& method) {
  TStartItem::ForEach(method);
  // The count is read anew each time, so children appended by the method are visited too.
  for (int i = 0; i < GetCount(); ++i) items_[i]->ForEach(method);
}

// An empty group continues like a leaf, with its next sibling or that of a group above.
TStartItem* TStartFolder::GetNext() { return items_.empty() ? GetNextNoChildren() : items_.front(); }

// ---------------------------------------------------------------- file folder

void TStartFileFolder::AutoRun(const std::wstring& baseFolder, uint8_t occasion) {
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->AutoRun(baseFolder, occasion);
}

void TStartFileFolder::RegisterHotKeys(HWND window) {
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->RegisterHotKeys(window);
}

void TStartFileFolder::UnregisterHotKeys(HWND window) {
  for (int i = 0; i < GetCount(); ++i) GetItem(i)->UnregisterHotKeys(window);
}

TStartFile* TStartFileFolder::FindByHotKeyId(int32_t id) {
  for (int i = 0; i < GetCount(); ++i) {
    // Depth first in list order; a nested file group searches its own children before the next
    // sibling is asked.
    if (TStartFile* found = GetItem(i)->FindByHotKeyId(id)) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------- search

bool MatchesSearch(const TStartItem* item, const TStartSearchTexts& texts, int32_t includeMode) {
  if (texts.empty()) return true;
  std::vector<std::wstring> captions{WideLowerCase(item->Caption())};
  if (includeMode != 1) {
    // Includes the root group's caption, as the walk ends only where no group is left.
    for (const TStartFolder* folder = item->Folder(); folder; folder = folder->Folder()) {
      captions.push_back(WideLowerCase(folder->Caption()));
    }
  }
  // Each text may match a different caption. For item "Zip" in group "Tools", the texts "zip" and
  // "tools" match together, but with mode 1 "tools" finds nothing and the result is false.
  for (const std::wstring& text : texts) {
    bool found = std::any_of(captions.begin(), captions.end(),
                             [&](const std::wstring& caption) { return caption.find(text) != std::wstring::npos; });
    if (!found) return false;
  }
  return true;
}
