// The XML elements of the start-list items: every item writes and reads
// its own element through the settings writer's and reader's item
// callbacks, so the settings file and the clipboard share one form.
#include <string>

#include "orbisk/app/start_lists.h"
#include "vcl/text_utils.h"

namespace {

// Lower case by the locale; plain ASCII folds the same in every locale.
std::string LowerCase(const std::string& text) {
  for (char c : text) {
    // The cast is needed because char can be signed: byte 0xE4 would then be negative and pass as
    // ASCII.
    if (static_cast<uint8_t>(c) >= 0x80) return AnsiLowerCase(text);
  }
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Flags are written as "True" only when set; any other text reads false.
void WriteFlag(TVelmarSettingsWriter* writer, const std::string& name, bool value) {
  if (value) writer->WriteString(name, "True");
}

bool ReadFlag(TVelmarSettingsReader* reader, const std::string& name) {
  std::string text;
  reader->ReadString(name, text);
  return LowerCase(text) == "true";
}

void WriteTextIfAny(TVelmarSettingsWriter* writer, const std::string& name, const std::wstring& value) {
  if (!value.empty()) writer->WriteWideString(name, value);
}

// Handled only when the value converts; the field keeps its value else.
template <class T>
bool ReadIntegerInto(TVelmarSettingsReader* reader, const std::string& name, T& field) {
  // ReadInteger answers 0 on success. The cast keeps only the low bits when the field is narrower,
  // so 300 would become 44 in an 8-bit field; a value that needs a range check is read into an
  // int32_t first, as windowstate is.
  int32_t value = 0;
  if (reader->ReadInteger(name, value) != 0) return false;
  field = static_cast<T>(value);
  return true;
}

bool ReadDateTimeInto(TVelmarSettingsReader* reader, const std::string& name, TDateTime& field) {
  double value = 0;
  if (reader->ReadFloat(name, value) != 0) return false;
  field = value;
  return true;
}

const char* AutorunText(uint8_t autorun) {
  switch (autorun) {
    case kAutorunOnStartup:
      return "onstartup";
    case kAutorunOnExit:
      return "onexit";
    case kAutorunOnStartupAndExit:
      return "onstartupandexit";
    default:
      // No text means that the caller writes no element, which is how "never" is stored.
      return nullptr;
  }
}

// Older files wrote the start autorun as a flag ("true").
uint8_t ParseAutorun(const std::string& text) {
  std::string lower = LowerCase(text);
  if (lower == "true" || lower == "onstartup") return kAutorunOnStartup;
  if (lower == "onexit") return kAutorunOnExit;
  if (lower == "onstartupandexit") return kAutorunOnStartupAndExit;
  // An unknown word counts as never instead of failing the load.
  return kAutorunNever;
}

}  // namespace

// ---------------------------------------------------------------- item

TVelmarReadItemCallback TStartItem::ContentReader() {
  // The tag carries a pointer to the insert position through the reader's integer parameter; 0
  // turns into a null pointer, which means append. The item must outlive the reading because the
  // callback holds this.
  return [this](TVelmarSettingsReader* reader, const std::string& elementName, const std::wstring& nameAttribute,
                intptr_t tag, bool& handled) {
    ReadContent(reader, elementName, handled, reinterpret_cast<int*>(tag), nameAttribute);
  };
}

void TStartItem::WriteItemElement(TVelmarSettingsWriter* writer, const std::string& elementName) {
  // The caption travels as the element's name attribute, and the virtual WriteContent fills the
  // body, so each class adds its own elements to the same frame.
  writer->WriteItems(
      elementName, caption_, [this](TVelmarSettingsWriter* w, intptr_t tag) { WriteContent(w, tag); }, 0);
}

void TStartItem::WriteContent(TVelmarSettingsWriter*, intptr_t) {}

void TStartItem::ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled, int*,
                             const std::wstring&) {
  // The end of the chain of ReadContent calls: an element that no class knows is skipped with
  // everything inside it and reported as handled, so the load goes on.
  reader->SkipElement(elementName);
  handled = true;
}

// ---------------------------------------------------------------- leaf

void TStartLeaf::WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) {
  TStartItem::WriteContent(writer, tag);
  // With the mode at 0 the whole element is left out, so the time and days of a switched-off alarm
  // are not saved.
  if (alarmMode_ > 0) {
    writer->WriteItems(
        "alarm", L"", [this](TVelmarSettingsWriter* w, intptr_t t) { WriteAlarm(w, t); }, 0);
  }
  WriteTextIfAny(writer, "website", website_);
}

void TStartLeaf::WriteAlarm(TVelmarSettingsWriter* writer, intptr_t) {
  writer->WriteInteger("alarmmode", alarmMode_);
  writer->WriteDateTime("alarmtime", alarmTime_);
  // A value of 127 is not written; reading an alarm without this element leaves AlarmDays as it
  // was.
  if (AlarmDays != 127) writer->WriteInteger("alarmdays", AlarmDays);
}

void TStartLeaf::ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled,
                             int* insertIndex, const std::wstring& nameAttribute) {
  if (elementName == "alarm") {
    // The alarm has child elements, so it is read with a callback of its own, and the result of
    // that reading decides whether the element counts as handled.
    handled = reader->ReadItems(
        elementName,
        [this](TVelmarSettingsReader* r, const std::string& name, const std::wstring& attribute, intptr_t tag,
               bool& childHandled) { ReadAlarm(r, name, attribute, tag, childHandled); },
        0);
  } else if (elementName == "website") {
    reader->ReadWideString(elementName, website_);
    handled = true;
  } else {
    TStartItem::ReadContent(reader, elementName, handled, insertIndex, nameAttribute);
  }
}

void TStartLeaf::ReadAlarm(TVelmarSettingsReader* reader, const std::string& elementName, const std::wstring&,
                           intptr_t, bool& handled) {
  // Anything else inside an alarm is left unhandled, which ends the load.
  if (elementName == "alarmmode") {
    handled = ReadIntegerInto(reader, elementName, alarmMode_);
  } else if (elementName == "alarmdays") {
    handled = ReadIntegerInto(reader, elementName, AlarmDays);
  } else if (elementName == "alarmtime") {
    handled = ReadDateTimeInto(reader, elementName, alarmTime_);
  }
}

// ---------------------------------------------------------------- file

void TStartFile::WriteElement(TVelmarSettingsWriter* writer) { WriteItemElement(writer, "file"); }

void TStartFile::WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) {
  // Written even when empty, unlike the optional texts below it.
  writer->WriteWideString("path", path_);
  WriteTextIfAny(writer, "parameters", Parameters);
  WriteTextIfAny(writer, "directory", Directory);
  WriteTextIfAny(writer, "description", Description);
  WriteTextIfAny(writer, "icon", icon_);
  if (const char* autorun = AutorunText(Autorun)) writer->WriteString("autorun", autorun);
  // Modifier and code are saved only together with an active hot key; switching it off drops them
  // from the next save.
  if (HotKey) {
    WriteFlag(writer, "hotkey", true);
    writer->WriteInteger("hotkeymodifier", HotKeyModifier);
    writer->WriteInteger("hotkeycode", HotKeyCode);
  }
  if (RunCount > 0) writer->WriteInteger("runcount", RunCount);
  // A TDateTime counts days, so a date of zero or close to it is taken as no run and left out.
  if (RunDate.Value > 0.1) writer->WriteDateTime("rundate", RunDate);
  if (WindowState != 0) writer->WriteInteger("windowstate", WindowState);
  if (ExecutionAction != 0) writer->WriteInteger("executionaction", ExecutionAction);
  // One element for each line in list order; reading adds them one by one, so the order survives.
  for (int i = 0; i < Environment->Count(); ++i) writer->WriteWideString("environment", Environment->Get(i));
  WriteFlag(writer, "system", System);
  WriteFlag(writer, "hidefromtray", hideFromTray_);
  TStartLeaf::WriteContent(writer, tag);
}

void TStartFile::ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled,
                             int* insertIndex, const std::wstring& nameAttribute) {
  // Holds for the text and flag branches. The number and date branches overwrite it with the
  // success of the conversion, and the last branch leaves the decision to the base class.
  handled = true;
  if (elementName == "path") {
    reader->ReadWideString(elementName, path_);
  } else if (elementName == "parameters") {
    reader->ReadWideString(elementName, Parameters);
  } else if (elementName == "directory") {
    reader->ReadWideString(elementName, Directory);
  } else if (elementName == "description") {
    reader->ReadWideString(elementName, Description);
  } else if (elementName == "icon") {
    reader->ReadWideString(elementName, icon_);
  } else if (elementName == "autorun") {
    // Reset before reading, so an exception from the reader leaves no earlier setting behind.
    Autorun = kAutorunNever;
    std::string text;
    reader->ReadString(elementName, text);
    Autorun = ParseAutorun(text);
  } else if (elementName == "hotkey") {
    HotKey = ReadFlag(reader, elementName);
  } else if (elementName == "hotkeymodifier") {
    handled = ReadIntegerInto(reader, elementName, HotKeyModifier);
  } else if (elementName == "hotkeycode") {
    handled = ReadIntegerInto(reader, elementName, HotKeyCode);
  } else if (elementName == "runcount") {
    handled = ReadIntegerInto(reader, elementName, RunCount);
  } else if (elementName == "rundate") {
    handled = ReadDateTimeInto(reader, elementName, RunDate);
  } else if (elementName == "windowstate") {
    int32_t state = 0;
    handled = ReadIntegerInto(reader, elementName, state);
    // A number out of range, such as 7, is dropped while the element still counts as handled:
    // WindowState keeps its value and the load continues. Text that is no number leaves handled
    // false.
    if (handled && state >= 0 && state <= 2) WindowState = static_cast<uint8_t>(state);
  } else if (elementName == "executionaction") {
    handled = ReadIntegerInto(reader, elementName, ExecutionAction);
  } else if (elementName == "environment") {
    std::wstring line;
    reader->ReadWideString(elementName, line);
    // Adds to the lines already there instead of replacing them.
    Environment->Add(line);
  } else if (elementName == "system") {
    System = ReadFlag(reader, elementName);
  } else if (elementName == "hidefromtray") {
    hideFromTray_ = ReadFlag(reader, elementName);
  } else {
    TStartLeaf::ReadContent(reader, elementName, handled, insertIndex, nameAttribute);
  }
}

// ---------------------------------------------------------------- note

void TStartNote::WriteElement(TVelmarSettingsWriter* writer) { WriteItemElement(writer, "note"); }

void TStartNote::WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) {
  writer->WriteWideString("text", text_);
  // Written as hex but read back through ReadIntegerInto, so the reader's integer conversion has
  // to accept that form.
  if (color_ != kDefaultNoteColor) writer->WriteHex("color", color_, 0);
  if (style_ != 0) writer->WriteInteger("style", style_);
  if (wordBreak_ != 0) writer->WriteInteger("wordbreak", wordBreak_);
  TStartLeaf::WriteContent(writer, tag);
}

void TStartNote::ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled,
                             int* insertIndex, const std::wstring& nameAttribute) {
  int32_t value = 0;
  if (elementName == "text") {
    reader->ReadWideString(elementName, text_);
    handled = true;
  } else if (elementName == "color") {
    handled = ReadIntegerInto(reader, elementName, color_);
  } else if (elementName == "style") {
    handled = ReadIntegerInto(reader, elementName, value);
    // Style and word break go through their setters rather than straight into the fields, and only
    // after a successful conversion.
    if (handled) SetStyle(value);
  } else if (elementName == "wordbreak") {
    handled = ReadIntegerInto(reader, elementName, value);
    if (handled) SetWordBreak(value);
  } else {
    TStartLeaf::ReadContent(reader, elementName, handled, insertIndex, nameAttribute);
  }
}

// ---------------------------------------------------------------- separator

void TStartSeparator::WriteElement(TVelmarSettingsWriter* writer) { WriteItemElement(writer, "separator"); }

// ---------------------------------------------------------------- groups

void TStartFolder::LoadItems(TVelmarSettingsReader* reader, const std::string& elementName, int index) {
  // The address of the local index serves as the tag, so every callback must run before ReadItems
  // returns. With index 3 and two items read, they land at 3 and 4 and the local ends at 5; a
  // negative index passes 0, which appends.
  reader->ReadItems(elementName, ContentReader(), index < 0 ? 0 : reinterpret_cast<intptr_t>(&index));
}

void TStartFolder::PlaceReadItem(TStartItem* item, int* insertIndex) {
  if (insertIndex) {
    Insert(*insertIndex, item);
    // Moving on after each insert keeps the order of the file; a fixed position would reverse it.
    ++*insertIndex;
  } else {
    Add(item);
  }
}

void TStartFolder::ReadAndPlace(TStartItem* item, TVelmarSettingsReader* reader, const std::string& elementName,
                                int* insertIndex) {
  try {
    // Tag 0 makes the children of this item append to it, since the insert position belongs to the
    // outermost group alone. Nested groups are thus complete before they join their parent.
    reader->ReadItems(elementName, item->ContentReader(), 0);
  } catch (...) {
    // Only whole items join the list; what was read before stays there.
    item->Free();
    throw;
  }
  try {
    // Placing hands the item over to the group. EListError is the one case treated as not placed,
    // where it must still be freed here.
    PlaceReadItem(item, insertIndex);
  } catch (const EListError&) {
    // A place past the end of the list: the item never joined it.
    item->Free();
    throw;
  }
}

void TStartFolder::WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) {
  TStartItem::WriteContent(writer, tag);
  WriteFlag(writer, "autoexpand", AutoExpand);
  WriteTextIfAny(writer, "icon", icon_);
  // Each child writes its own element, groups included, so this loop produces the whole nested
  // tree.
  for (TStartItem* item : items_) item->WriteElement(writer);
}

void TStartFolder::ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled,
                               int* insertIndex, const std::wstring& nameAttribute) {
  handled = true;
  if (elementName == "separator") {
    // Handled at this level so that file groups and note groups can both hold separators.
    ReadAndPlace(TStartSeparator::Create(this, nameAttribute), reader, elementName, insertIndex);
  } else if (elementName == "autoexpand") {
    AutoExpand = ReadFlag(reader, elementName);
  } else if (elementName == "icon") {
    reader->ReadWideString(elementName, icon_);
  } else {
    TStartItem::ReadContent(reader, elementName, handled, insertIndex, nameAttribute);
  }
}

void TStartFileFolder::WriteElement(TVelmarSettingsWriter* writer) { WriteItemElement(writer, "files"); }

void TStartFileFolder::WriteContent(TVelmarSettingsWriter* writer, intptr_t tag) {
  TStartFolder::WriteContent(writer, tag);
  // Lands behind the children, which the base class has written by now; reading goes by element
  // name and does not depend on the order.
  WriteFlag(writer, "hidefromtray", hideFromTray_);
}

void TStartFileFolder::ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled,
                                   int* insertIndex, const std::wstring& nameAttribute) {
  handled = true;
  // Both names give the same kind of item. Saving uses "file", and "files" for groups, so the
  // alternative names disappear with the next save.
  if (elementName == "file" || elementName == "application") {
    ReadAndPlace(TStartFile::Create(this, nameAttribute), reader, elementName, insertIndex);
  } else if (elementName == "files" || elementName == "applications" || elementName == "group") {
    ReadAndPlace(TStartFileFolder::Create(this, nameAttribute), reader, elementName, insertIndex);
  } else if (elementName == "hidefromtray") {
    hideFromTray_ = ReadFlag(reader, elementName);
  } else {
    TStartFolder::ReadContent(reader, elementName, handled, insertIndex, nameAttribute);
  }
}

void TStartNoteFolder::WriteElement(TVelmarSettingsWriter* writer) { WriteItemElement(writer, "notes"); }

void TStartNoteFolder::ReadContent(TVelmarSettingsReader* reader, const std::string& elementName, bool& handled,
                                   int* insertIndex, const std::wstring& nameAttribute) {
  handled = true;
  if (elementName == "note") {
    ReadAndPlace(TStartNote::Create(this, nameAttribute), reader, elementName, insertIndex);
  } else if (elementName == "notes") {
    ReadAndPlace(TStartNoteFolder::Create(this, nameAttribute), reader, elementName, insertIndex);
  } else {
    // A "file" element is unknown to note groups and ends up skipped by TStartItem, so a file item
    // pasted here adds nothing.
    TStartFolder::ReadContent(reader, elementName, handled, insertIndex, nameAttribute);
  }
}
