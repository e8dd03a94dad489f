// The start list: a tree of programs, documents, folders and web sites
// (file items), separators and groups, and a second tree of notes with
// optional alarms. The settings root owns one root group of each kind;
// everything else in the program works on these objects and learns of
// changes through the groups' listeners.
//
// Items are made with Class::Create(folder, caption), which makes them know
// their group and depth without putting them in its list yet; the group's
// Add or Insert does that. A group owns its children and its listeners.
// How items read and write their XML elements lives in start_list_xml.cpp,
// where their icons and file paths come from in start_list_icons.cpp.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orbisk/library/hashes.h"
#include "orbisk/library/velmar_settings.h"
#include "vcl/date_time.h"
#include "vcl/method.h"
#include "vcl/object.h"
#include "vcl/strings.h"

class TStartItem;
class TStartFile;
class TStartFolder;
class TStartNote;
class TVelmarSystemImages;

// What changed among a group's children; sent to the group's listeners
// with one or two positions.
enum TStartListAction : uint8_t {
  slaAdded,              // Add: the new index
  slaInserted,           // Insert: the index
  slaRemoving,           // Detach (also through Clear), before the item leaves the list
  slaCaptionChanged,     // SetCaption
  slaImageChanged,       // a file's path or icon, a leaf's web site, a group's icon
  slaColorChanged,       // a note's colour
  slaContentChanged,     // a note's text, style or word break
  slaAlarmChanged,       // a leaf's alarm mode or time
  slaVisibilityChanged,  // SetHideFromTray
  slaExchanged,          // Sort: the two exchanged positions, lower first
};

// Called with the group, the change, the positions and the listener's tag.
using TStartListNotifyEvent =
    TMethodPointer<void(TStartFolder* sender, TStartListAction action, int index, int secondIndex, void* tag)>;

class TStartListNotifyListener : public TObject {
  VCL_CLASS(TStartListNotifyListener, TObject)
 public:
  TStartListNotifyListener(TStartListNotifyEvent method, void* tag) : Method(method), Tag(tag) {}
  TStartListNotifyEvent Method;
  void* Tag;
};

// The words of a search.
using TStartSearchTexts = std::vector<std::wstring>;
using TStartItemProc = std::function<void(TStartItem* item)>;

class TStartItem : public TObject {
  VCL_CLASS(TStartItem, TObject)
 public:
  // Knows its group and depth; not yet in the group's list.
  TStartItem(TStartFolder* folder, std::wstring caption);

  // The group that holds the item; none for a root and a detached item.
  TStartFolder* Folder() const { return folder_; }
  // Depth in the tree: roots 0, their children 1. Set when the item is
  // created, added or inserted.
  int32_t Level() const { return level_; }
  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& value);
  // Not shown in the tray menu (file items and file groups).
  bool HideFromTray() const { return hideFromTray_; }
  void SetHideFromTray(bool value);

  virtual void RemoveListeners(bool recursive);
  // Writes the element's content (Tag comes from WriteItems).
  virtual void WriteContent(TVelmarSettingsWriter* writer, intptr_t tag);
  // Reads one child element of the item's element completely and sets
  // Handled; InsertIndex (none: append) is where a group places the items
  // it reads, moving on by one for each. The base skips the child.
  virtual void ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled,
                           int* insertIndex, const std::wstring& nameAttribute);
  // The item's icon in the system image list Images (paths are taken
  // relative to BaseFolder, the settings folder); -1 when it has none.
  virtual int GetImageIndex(TVelmarSystemImages* images, const std::wstring& baseFolder) = 0;
  // Writes the item's own element.
  virtual void WriteElement(TVelmarSettingsWriter* writer) = 0;
  // Starts what the item stands for at an autorun occasion; nothing here.
  virtual void AutoRun(const std::wstring& baseFolder, uint8_t occasion);
  virtual void RegisterHotKeys(HWND window);
  virtual void UnregisterHotKeys(HWND window);
  // Calls Method with the item (a group: with itself, then its subtree in
  // pre-order) when Method is set.
  virtual void ForEach(const TStartItemProc& method);
  virtual TStartFile* FindByHotKeyId(int32_t id);
  virtual std::wstring GetDisplayCaption() const { return caption_; }
  // Pre-order walk: repeated GetNext from a root visits every item and
  // ends with none.
  virtual TStartItem* GetNext();
  TStartItem* GetNextNoChildren();
  // Groups sort before other items.
  virtual int GetSortGroup() const { return 1; }

  // Takes the item out of its group (listeners of its subtree removed,
  // slaRemoving sent first) and answers its former index; -1 when it was
  // not in the group's list. Folder becomes none in every case.
  int Detach();
  // Position in the group; -1 without a group or outside its list.
  int GetIndex() const;
  // The topmost group above the item; the item itself without a group.
  TStartItem* GetRoot();

  // The read-item callback that hands the children of the item's element
  // to ReadContent; its tag is the insert index (an int*) or 0 for none.
  TVelmarReadItemCallback ContentReader();

 protected:
  // Tells the group's listeners when the item is in the group's list.
  void NotifyChange(TStartListAction action);
  // Stores a changed value and tells the listeners; nothing when equal.
  template <class T>
  void ChangeField(T& field, const T& value, TStartListAction action) {
    if (field == value) return;
    field = value;
    NotifyChange(action);
  }
  // Writes the item's element under this name with the caption as name
  // attribute and WriteContent as content.
  void WriteItemElement(TVelmarSettingsWriter* writer, const std::string& elementName);

  // The readers write the fields directly, without notifications.
  std::wstring caption_;
  bool hideFromTray_ = false;

 private:
  friend class TStartFolder;
  TStartFolder* folder_;
  int32_t level_;
};

// An item with an optional alarm and a web address (files and notes).
class TStartLeaf : public TStartItem {
  VCL_CLASS(TStartLeaf, TStartItem)
 public:
  TStartLeaf(TStartFolder* folder, std::wstring caption);

  // 0 no alarm; the other values are the alarm schedule's modes.
  int32_t AlarmMode() const { return alarmMode_; }
  void SetAlarmMode(int32_t value);
  // The alarm's reference date and time.
  TDateTime AlarmTime() const { return alarmTime_; }
  void SetAlarmTime(TDateTime value);
  const std::wstring& Website() const { return website_; }
  void SetWebsite(const std::wstring& value);
  // Weekdays on which the alarm may fire; 127 = every day.
  int32_t AlarmDays = 127;

  void WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) override;
  void ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled, int* insertIndex,
                   const std::wstring& nameAttribute) override;
  void WriteAlarm(TVelmarSettingsWriter* writer, intptr_t tag);
  void ReadAlarm(TVelmarSettingsReader* reader, const std::string& elementName, const std::wstring& nameAttribute,
                 intptr_t tag, bool& handled);

 private:
  int32_t alarmMode_ = 0;
  TDateTime alarmTime_;
  std::wstring website_;
};

// When a file item is started by the autorun occasions.
enum : uint8_t { kAutorunNever = 0, kAutorunOnStartup = 1, kAutorunOnExit = 2, kAutorunOnStartupAndExit = 3 };

class TStartFile : public TStartLeaf {
  VCL_CLASS(TStartFile, TStartLeaf)
 public:
  TStartFile(TStartFolder* folder, std::wstring caption);
  ~TStartFile() override;

  // Program, document or folder to start; may hold placeholders and be
  // relative to the settings folder.
  const std::wstring& Path() const { return path_; }
  void SetPath(const std::wstring& value);
  // File whose icon is shown instead of the path's.
  const std::wstring& Icon() const { return icon_; }
  void SetIcon(const std::wstring& value);

  std::wstring Parameters;
  std::wstring Directory;  // empty: the folder of the path
  std::wstring Description;
  uint8_t Autorun = kAutorunNever;
  bool HotKey = false;
  int32_t HotKeyModifier = 7;  // index into the modifier table (hot_key_codes.h)
  int32_t HotKeyCode = 0;      // key index
  int32_t RunCount = 0;
  TDateTime RunDate;            // 0: never started
  uint8_t WindowState = 0;      // 0 normal, 1 minimised, 2 maximised
  int32_t ExecutionAction = 0;  // 0: the general setting decides
  TWideStringList* Environment = nullptr;  // owned; lines name=value
  bool System = false;

  // The id of the registered hot key; 0 when none is registered.
  int32_t HotKeyId() const { return hotKeyId_; }
  bool IsHotKeyRegistered() const { return hotKeyId_ != 0; }
  // Registers the item's hot key on Window: again under its earlier id
  // when it had one, else under the next free id (3, 4, ...).
  void RegisterHotKey(HWND window);
  void UnregisterHotKey(HWND window);
  uint32_t GetHotKeyModifiers() const;
  // "Win+Alt+F10"; empty when the hot key is off or its key is invalid.
  std::string GetHotKeyText() const;

  // Text with "%pdrive%" (the drive of BaseFolder: letter and colon, or
  // server and share), "%windows%", "%system%" and "%temp%" replaced, in
  // this order, every occurrence, letter case ignored.
  static std::wstring ExpandPlaceholders(const std::wstring& text, const std::wstring& baseFolder);
  // The path with its placeholders expanded, taken relative to BaseFolder
  // when it is not absolute.
  std::wstring GetFullPath(const std::wstring& baseFolder) const;

  // Starting the item (start_file_execution.cpp).
  // The parameters with their placeholders expanded; never made absolute.
  std::wstring GetParameters(const std::wstring& baseFolder) const;
  // Directory (expanded, relative to BaseFolder) when set, else the folder
  // of the full path.
  std::wstring GetWorkingDirectory(const std::wstring& baseFolder) const;
  // ExecuteAs without another account.
  bool Execute(const std::wstring& baseFolder);
  // Starts the item with its environment entries applied, through the
  // shell or, with a user name, as that user; RunCount and RunDate count
  // every start of a non-empty path, also a failed one. Password is wiped
  // before the call returns. False when the start failed.
  bool ExecuteAs(const std::wstring& baseFolder, const std::wstring& userName, std::wstring& password);
  // Opens the folder of the full path in the shell; nothing without a path.
  void OpenFolder(const std::wstring& baseFolder) const;
  // Execute when Autorun includes the occasion (running a group includes
  // every item).
  void AutoRun(const std::wstring& baseFolder, uint8_t occasion) override;
  // The icon of the Icon file, else of the path.
  int GetImageIndex(TVelmarSystemImages* images, const std::wstring& baseFolder) override;

  void WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) override;
  void ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled, int* insertIndex,
                   const std::wstring& nameAttribute) override;
  void WriteElement(TVelmarSettingsWriter* writer) override;
  void RegisterHotKeys(HWND window) override { RegisterHotKey(window); }
  void UnregisterHotKeys(HWND window) override { UnregisterHotKey(window); }
  // Id 0 stands for no hot key and finds nothing.
  TStartFile* FindByHotKeyId(int32_t id) override { return id != 0 && id == hotKeyId_ ? this : nullptr; }

 private:
  std::wstring path_;
  std::wstring icon_;
  int32_t hotKeyId_ = 0;
};

constexpr int32_t kDefaultNoteColor = 0xA0FFFF;  // light yellow, 0x00BBGGRR

class TStartNote : public TStartLeaf {
  VCL_CLASS(TStartNote, TStartLeaf)
 public:
  // Takes the next note id and enters the note table.
  TStartNote(TStartFolder* folder, std::wstring caption);
  // Leaves the note table.
  ~TStartNote() override;

  const std::wstring& Text() const { return text_; }
  void SetText(const std::wstring& value);
  int32_t Color() const { return color_; }
  void SetColor(int32_t value);
  // 0 default (the notes setting decides), 1 first line only, 2 full text;
  // clamped to 0..2.
  int32_t Style() const { return style_; }
  void SetStyle(int32_t value);
  // 0 default, 1 off, 2 on; clamped to 0..2.
  int32_t WordBreak() const { return wordBreak_; }
  void SetWordBreak(int32_t value);
  // Unique within the process; not stored.
  int32_t Id() const { return id_; }

  int GetImageIndex(TVelmarSystemImages*, const std::wstring&) override { return -1; }
  void WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) override;
  void ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled, int* insertIndex,
                   const std::wstring& nameAttribute) override;
  void WriteElement(TVelmarSettingsWriter* writer) override;

 private:
  std::wstring text_;
  int32_t color_ = kDefaultNoteColor;
  int32_t style_ = 0;
  int32_t wordBreak_ = 0;
  int32_t id_;
};

class TStartSeparator : public TStartItem {
  VCL_CLASS(TStartSeparator, TStartItem)
 public:
  using inherited::inherited;
  int GetImageIndex(TVelmarSystemImages*, const std::wstring&) override { return -1; }
  void WriteElement(TVelmarSettingsWriter* writer) override;
  std::wstring GetDisplayCaption() const override { return L"-"; }
};

class TStartFolder : public TStartItem {
  VCL_CLASS(TStartFolder, TStartItem)
 public:
  using inherited::inherited;
  // Frees every child (without detaching it and without notifications),
  // then its own listeners.
  ~TStartFolder() override;

  int GetCount() const { return static_cast<int>(items_.size()); }
  TStartItem* GetItem(int index) const { return items_.at(index); }
  const std::vector<TStartItem*>& Items() const { return items_; }
  // The position of Item among the children; -1 when it is none of them.
  int IndexOf(const TStartItem* item) const;

  // Appends (sets the item's group and depth, sends slaAdded) and answers
  // the new index.
  int Add(TStartItem* item);
  // Inserts at Index (0 to GetCount()) and sends slaInserted.
  void Insert(int index, TStartItem* item);
  // Detaches and frees every child, the last one first.
  void Clear();

  const std::wstring& Icon() const { return icon_; }
  void SetIcon(const std::wstring& value);
  bool AutoExpand = false;
  // The icon of the Icon file (placeholders not expanded) when it has one,
  // else that of the start menu's programs folder.
  int GetImageIndex(TVelmarSystemImages* images, const std::wstring& baseFolder) override;

  void AddListener(void* tag, TStartListNotifyEvent method);
  // Removes every listener with this method (object and code) and tag.
  void RemoveListener(void* tag, TStartListNotifyEvent method);
  void RemoveListeners(bool recursive) override;
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }
  // Calls every listener whose method is set, in the order they were added;
  // one that is removed meanwhile is not called any more.
  void Notify(TStartListAction action, int index, int secondIndex);
  // Notify(Action, the item's index, 0) when Item is one of the children.
  void Changed(TStartItem* item, TStartListAction action);

  // Sorts the children within each run between separators: groups first,
  // then by caption (case-insensitive, user locale); one slaExchanged per
  // exchange.
  void Sort();

  // Reads the children of the reader's current element (ElementName) into
  // this group: appended when Index is below 0, else inserted from Index on.
  void LoadItems(TVelmarSettingsReader* reader, const std::string& elementName, int index);

  void WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) override;
  void ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled, int* insertIndex,
                   const std::wstring& nameAttribute) override;
  void ForEach(const TStartItemProc& method) override;
  TStartItem* GetNext() override;
  int GetSortGroup() const override { return 0; }

 protected:
  // Places an item that was read: inserted at *InsertIndex (which moves
  // on by one) or, without one, appended.
  void PlaceReadItem(TStartItem* item, int* insertIndex);
  // Creates Item's content from its element, then places it; the item is
  // freed when reading fails.
  void ReadAndPlace(TStartItem* item, TVelmarSettingsReader* reader, const std::string& elementName,
                    int* insertIndex);

 private:
  friend class TStartItem;
  std::vector<TStartItem*> items_;
  std::vector<TStartListNotifyListener*> listeners_;
  std::wstring icon_;
};

class TStartFileFolder : public TStartFolder {
  VCL_CLASS(TStartFileFolder, TStartFolder)
 public:
  using inherited::inherited;
  void WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) override;
  void ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled, int* insertIndex,
                   const std::wstring& nameAttribute) override;
  void WriteElement(TVelmarSettingsWriter* writer) override;
  void AutoRun(const std::wstring& baseFolder, uint8_t occasion) override;
  void RegisterHotKeys(HWND window) override;
  void UnregisterHotKeys(HWND window) override;
  TStartFile* FindByHotKeyId(int32_t id) override;
};

class TStartNoteFolder : public TStartFolder {
  VCL_CLASS(TStartNoteFolder, TStartFolder)
 public:
  using inherited::inherited;
  void ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled, int* insertIndex,
                   const std::wstring& nameAttribute) override;
  void WriteElement(TVelmarSettingsWriter* writer) override;
};

// True when every search text occurs in the lower-cased caption of the item
// or, unless IncludeMode is 1, of a group above it. The texts are expected
// in lower case already; no texts match everything.
bool MatchesSearch(const TStartItem* item, const TStartSearchTexts& texts, int32_t includeMode);

// Process-wide state of the start list.
// The note of that id; none when no such note exists.
TStartNote* FindStartNote(int32_t id);
int32_t StartNoteCount();
// The id the next note gets.
int32_t NextStartNoteId();
// The highest hot-key id handed out so far (2 before the first item's).
int32_t StartListHotKeyCounter();
