/*
 * Reads and writes the parts of the settings tree that are the program's own: the colour slots,
 * the start items and the notes. On loading, each element is offered to the inherited reader first
 * and the own names are tried only when it declines; false reports an element that neither knew.
 * Writing keeps the same order, inherited elements before own ones. The panel section stores no
 * background image itself but passes it on to the style section of the root.
 */
#include "orbisk/app/application_settings.h"

#include "orbisk/app/settings_file_name.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

TApplicationSettings* Settings = nullptr;

namespace {

constexpr TVelmarColorDefinition kInitialColorSlots[kColorSettingsSlotCount] = {
    {0xA0A0FF, 0}, {0xA0C0FF, 0}, {0xA0FFFF, 0}, {0xA0FFA0, 0}, {0xFFA0A0, 0}};

bool IsSlotIndex(int index) { return index >= 0 && index < kColorSettingsSlotCount; }

}  // namespace

// ---------------------------------------------------------------- sections

TStyleSettings* TPanelSettings::StyleSection() const {
  // Works only when the direct parent is the root. Otherwise the result is null, the background
  // image reads as empty and setting it does nothing.
  auto* root = dynamic_cast<TApplicationSettings*>(Parent());
  return root ? root->Style : nullptr;
}

std::string TPanelSettings::GetBackgroundImage() const {
  TStyleSettings* style = StyleSection();
  return style ? style->BackgroundImage : std::string();
}

void TPanelSettings::SetBackgroundImage(const std::string& value) {
  if (TStyleSettings* style = StyleSection()) style->BackgroundImage = value;
}

void TAlarmSettings::SetDefaults() {
  inherited::SetDefaults();
  // Zero stands for no time yet; a time that is already set is kept.
  if (RecentTime.Value == 0) RecentTime = Now();
}

// ---------------------------------------------------------------- colours

TColorSettings::TColorSettings(TVelmarSettings* parent) : TVelmarSettings(parent) {
  for (int i = 0; i < kColorSettingsSlotCount; ++i) slots_[i] = kInitialColorSlots[i];
}

TVelmarColorDefinition TColorSettings::GetColorSlot(int index) const {
  // An index outside the slots reads as colour 0 without flags, and SetColorSlot ignores it, so
  // callers need no range check of their own.
  return IsSlotIndex(index) ? slots_[index] : TVelmarColorDefinition{0, 0};
}

void TColorSettings::SetColorSlot(int index, const TVelmarColorDefinition& slot) {
  if (IsSlotIndex(index)) slots_[index] = slot;
}

bool TColorSettings::ReadElement(TVelmarSettingsReader* reader, const std::string& elementName,
                                 const std::wstring& nameAttribute) {
  if (inherited::ReadElement(reader, elementName, nameAttribute)) return true;
  int32_t index = -1;
  // The order matters: TryStrToInt fills index before its range is tested. With five slots, "4" is
  // accepted, while "5" or a name that is no number is declined before any slot is touched.
  if (elementName != "color" || !TryStrToInt(WideToAnsi(nameAttribute), index) || !IsSlotIndex(index)) return false;
  reader->ReadItems(
      elementName,
      [this](TVelmarSettingsReader* r, const std::string& name, const std::wstring&, intptr_t tag, bool& handled) {
        ReadSlot(r, name, tag, handled);
      },
      index);
  return true;
}

void TColorSettings::ReadSlot(TVelmarSettingsReader* reader, const std::string& elementName, intptr_t tag,
                              bool& handled) {
  // A value that does not convert leaves the field; any other child is
  // not handled, which ends the load.
  TVelmarColorDefinition& slot = slots_[tag];
  int32_t value = 0;
  if (elementName == "value") {
    // A result of 0 means the number was read. It passes through a signed variable, and the cast
    // back keeps all 32 bits.
    if (reader->ReadInteger(elementName, value) == 0) slot.Color = static_cast<uint32_t>(value);
    handled = true;
  } else if (elementName == "flags") {
    if (reader->ReadInteger(elementName, value) == 0) slot.Flags = static_cast<uint32_t>(value);
    handled = true;
  }
}

void TColorSettings::WriteElements(TVelmarSettingsWriter* writer) {
  inherited::WriteElements(writer);
  for (int i = 0; i < kColorSettingsSlotCount; ++i) {
    writer->WriteItems(
        "color", std::to_wstring(i),
        [this](TVelmarSettingsWriter* w, intptr_t tag) {
          const TVelmarColorDefinition& slot = slots_[tag];
          w->WriteHex("value", static_cast<int32_t>(slot.Color), 0);
          // Flags of 0 are left out of the file. Loading then does not touch the field, which is 0
          // in a newly made object but keeps its old value in one that had flags set.
          if (slot.Flags != 0) w->WriteInteger("flags", static_cast<int32_t>(slot.Flags));
        },
        i);
  }
}

// ---------------------------------------------------------------- root

TApplicationSettings::TApplicationSettings(TVelmarSettings* parent)
    : TVelmarTypicalApplicationSettings(parent),
      SettingsFolder(ExtractFilePath(SettingsFileName)),
      Items(TStartFileFolder::Create(nullptr, L"")),
      Notes(TStartNoteFolder::Create(nullptr, L"")) {}

TApplicationSettings::~TApplicationSettings() {
  // Both folders are made in the constructor without an owner, so they have to be freed here.
  FreeAndNil(Notes);
  FreeAndNil(Items);
}

char TApplicationSettings::GetWorkingDrive() const {
  wchar_t first = SettingsFolder.empty() ? L'\0' : SettingsFolder[0];
  // "D:\Data\" gives 'D', while an empty folder or a network path starting with a backslash gives
  // the null character. Allowing only these plain letters also means that the cast to char loses
  // nothing.
  bool letter = (first >= L'A' && first <= L'Z') || (first >= L'a' && first <= L'z');
  return letter ? static_cast<char>(first) : '\0';
}

bool TApplicationSettings::ReadElement(TVelmarSettingsReader* reader, const std::string& elementName,
                                       const std::wstring& nameAttribute) {
  if (inherited::ReadElement(reader, elementName, nameAttribute)) return true;
  // All three names load into the same tree; the name is passed on so that LoadItems knows which
  // element it is reading.
  if (elementName == "applications" || elementName == "group" || elementName == "files") {
    Items->LoadItems(reader, elementName, -1);
    return true;
  }
  if (elementName == "notes") {
    Notes->LoadItems(reader, elementName, -1);
    return true;
  }
  return false;
}

void TApplicationSettings::WriteElements(TVelmarSettingsWriter* writer) {
  inherited::WriteElements(writer);
  // Items and notes write their own elements, which ReadElement hands back to the same two folders
  // on the next load.
  Items->WriteElement(writer);
  Notes->WriteElement(writer);
}
