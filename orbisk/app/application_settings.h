// The settings root of the start-menu program: every option as a section
// of published properties, the start list and the notes (two item trees
// owned by the root and written into the same file, before the sections),
// and the five user colours that the program's colour service shares with
// other running instances. The file's root element is "start".
#pragma once

#include <cstdint>
#include <string>

#include "orbisk/app/start_lists.h"
#include "orbisk/library/color_definition_service.h"
#include "orbisk/library/typical_settings.h"
#include "vcl/date_time.h"
#include "vcl/graphics.h"
#include "vcl/strings.h"

class TApplicationSettings;
// TPanelSettings hands out a pointer to the style section before that class is defined. This
// declaration is enough for the pointer, but the bodies that use the section need the full type.
class TStyleSettings;

// Sections follow one pattern, with TColorSettings as the exception: plain fields hold the values
// and DeclareProperties publishes them by name. A field added without its Property line is
// invisible to everything that works through the published properties, so both have to be changed
// together.
class TGeneralSettings : public TVelmarSettings {
  VCL_CLASS(TGeneralSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  std::string Language;
  // An item has an ExecutionAction of its own, and entry 0 of its list in the item editor reads As
  // in the options. The numbers of the two fields therefore can't be taken as one list.
  int32_t ExecutionAction = 0;
  bool SingleClick = false;
  static void DeclareProperties(TPropertyBuilder<TGeneralSettings>& p) {
    p.Property("Language", &TGeneralSettings::Language);
    p.Property("ExecutionAction", &TGeneralSettings::ExecutionAction).Default(0);
    p.Property("SingleClick", &TGeneralSettings::SingleClick).Default(false);
  }
};

// The initializers of this section are not its published defaults: ShowOnStartup starts as false
// but declares true, and HotKeyModifier starts as 0 but declares 7. A changed default belongs in
// DeclareProperties; the initializer merely gives the field a defined value at construction.
class TPanelSettings : public TVelmarSettings {
  VCL_CLASS(TPanelSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  std::wstring Title;
  int32_t Position = 0;
  int32_t PageIndex = 0;
  bool ShowOnStartup = false;
  int32_t CloseMode = 0;
  bool HotKey = false;
  int32_t HotKeyModifier = 0;
  int32_t HotKeyCode = 0;
  bool HotKeyClose = false;
  bool StaticSize = false;

  // The style section's background image: older files kept it here.
  std::string GetBackgroundImage() const;
  // The panel has no field for the image. The accessors reach the section that StyleSection
  // returns, so a single copy exists and the two sections cannot disagree.
  void SetBackgroundImage(const std::string& value);

  static void DeclareProperties(TPropertyBuilder<TPanelSettings>& p) {
    p.Property("Title", &TPanelSettings::Title);
    p.Property("Position", &TPanelSettings::Position);
    p.Property("PageIndex", &TPanelSettings::PageIndex).Default(0);
    p.Property("ShowOnStartup", &TPanelSettings::ShowOnStartup).Default(true);
    p.Property("CloseMode", &TPanelSettings::CloseMode).Default(0);
    p.Property("HotKey", &TPanelSettings::HotKey).Default(false);
    // The panel and the tray both declare modifier 7, but code 15 here and code 12 there, so
    // switching on both hot keys with their defaults does not claim the same combination twice.
    p.Property("HotKeyModifier", &TPanelSettings::HotKeyModifier).Default(7);
    p.Property("HotKeyCode", &TPanelSettings::HotKeyCode).Default(15);
    p.Property("HotKeyClose", &TPanelSettings::HotKeyClose).Default(true);
    p.Property("StaticSize", &TPanelSettings::StaticSize).Default(false);
    // Stored(false) keeps the image out of a written panel section. The property can still be read
    // under its old name, so an old file loads and the next save leaves the image in the style
    // section.
    p.Property("BackgroundImage", &TPanelSettings::GetBackgroundImage, &TPanelSettings::SetBackgroundImage)
        .Stored(false);
  }

 private:
  TStyleSettings* StyleSection() const;
};

class TStyleSettings : public TVelmarSettings {
  VCL_CLASS(TStyleSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  std::string BackgroundImage;
  TColor CaptionColor;
  TColor AdditionalTextColor;
  int32_t IconSize = 0;
  int32_t ItemInfoMode = 0;
  static void DeclareProperties(TPropertyBuilder<TStyleSettings>& p) {
    p.Property("BackgroundImage", &TStyleSettings::BackgroundImage);
    p.Property("CaptionColor", &TStyleSettings::CaptionColor).Default(TColor(0));
    p.Property("AdditionalTextColor", &TStyleSettings::AdditionalTextColor).Default(TColor(0));
    p.Property("IconSize", &TStyleSettings::IconSize).Default(0);
    p.Property("ItemInfoMode", &TStyleSettings::ItemInfoMode).Default(2);
  }
};

class TMenuSettings : public TVelmarSettings {
  VCL_CLASS(TMenuSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  bool HotKeysVisible = false;
  static void DeclareProperties(TPropertyBuilder<TMenuSettings>& p) {
    p.Property("HotKeysVisible", &TMenuSettings::HotKeysVisible).Default(true);
  }
};

class TTraySettings : public TVelmarSettings {
  VCL_CLASS(TTraySettings, TVelmarSettings)
 public:
  using inherited::inherited;
  int32_t Hover = 0;
  int32_t LeftClick = 0;
  int32_t DoubleClick = 0;
  int32_t IconImage = 0;
  int32_t IconVisibility = 0;
  bool HotKey = false;
  int32_t HotKeyModifier = 0;
  int32_t HotKeyCode = 0;
  static void DeclareProperties(TPropertyBuilder<TTraySettings>& p) {
    p.Property("Hover", &TTraySettings::Hover).Default(0);
    p.Property("LeftClick", &TTraySettings::LeftClick).Default(2);
    p.Property("DoubleClick", &TTraySettings::DoubleClick).Default(1);
    p.Property("IconImage", &TTraySettings::IconImage).Default(0);
    p.Property("IconVisibility", &TTraySettings::IconVisibility).Default(0);
    p.Property("HotKey", &TTraySettings::HotKey).Default(false);
    p.Property("HotKeyModifier", &TTraySettings::HotKeyModifier).Default(7);
    p.Property("HotKeyCode", &TTraySettings::HotKeyCode).Default(12);
  }
};

class TAlarmNotifySettings : public TVelmarSettings {
  VCL_CLASS(TAlarmNotifySettings, TVelmarSettings)
 public:
  using inherited::inherited;
  bool AutoClose = false;
  int32_t Duration = 0;  // seconds
  std::string Sound;     // sound file
  static void DeclareProperties(TPropertyBuilder<TAlarmNotifySettings>& p) {
    p.Property("AutoClose", &TAlarmNotifySettings::AutoClose).Default(false);
    p.Property("Duration", &TAlarmNotifySettings::Duration).Default(10);
    p.Property("Sound", &TAlarmNotifySettings::Sound);
  }
};

class TAlarmSettings : public TVelmarSettings {
  VCL_CLASS(TAlarmSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  // Nested sections are pointers that start as null, so one must have been created before anything
  // reads through it.
  TAlarmNotifySettings* Notify = nullptr;
  // The last time the alarm schedule checked; now for a new tree.
  TDateTime RecentTime;
  // RecentTime needs the clock and so cannot be given a constant Default as other properties are.
  // Its first value has to be set at run time, which is why this section overrides SetDefaults.
  void SetDefaults() override;
  static void DeclareProperties(TPropertyBuilder<TAlarmSettings>& p) {
    p.Property("Notify", &TAlarmSettings::Notify);
    p.Property("RecentTime", &TAlarmSettings::RecentTime);
  }
};

class TNoteSettings : public TVelmarSettings {
  VCL_CLASS(TNoteSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  // The alarm options hang below the notes in steps: Note, then Alarm, then Notify, each a section
  // object of its own.
  TAlarmSettings* Alarm = nullptr;
  int32_t Style = 0;
  int32_t WordBreak = 0;
  TColor DefaultColor;
  bool Visible = false;
  static void DeclareProperties(TPropertyBuilder<TNoteSettings>& p) {
    p.Property("Alarm", &TNoteSettings::Alarm);
    p.Property("Style", &TNoteSettings::Style).Default(0);
    p.Property("WordBreak", &TNoteSettings::WordBreak).Default(1);
    // The hex digits of a TColor give blue, then green, then red: 0xA0FFFF is blue A0 with full
    // green and red, a light yellow.
    p.Property("DefaultColor", &TNoteSettings::DefaultColor).Default(TColor(0xA0FFFF));
    p.Property("Visible", &TNoteSettings::Visible).Default(true);
  }
};

// These three colours carry the same names as the three source switches in TSearchSettings. A new
// search source needs an entry in both classes, or its results have no colour of their own.
class TSearchColorSettings : public TVelmarSettings {
  VCL_CLASS(TSearchColorSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  TColor Orbisk;
  TColor CurrentUserStartMenu;
  TColor AllUsersStartMenu;
  static void DeclareProperties(TPropertyBuilder<TSearchColorSettings>& p) {
    // In the blue, green, red order of TColor, 0xFF4040 is a blue, 0x40A000 below is a green with
    // some blue and no red, and 0x0080FF is an orange with full red and half green.
    p.Property("Orbisk", &TSearchColorSettings::Orbisk).Default(TColor(0xFF4040));
    p.Property("CurrentUserStartMenu", &TSearchColorSettings::CurrentUserStartMenu).Default(TColor(0x40A000));
    p.Property("AllUsersStartMenu", &TSearchColorSettings::AllUsersStartMenu).Default(TColor(0x0080FF));
  }
};

class TSearchSettings : public TVelmarSettings {
  VCL_CLASS(TSearchSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  bool Orbisk = false;  // search the program's own list
  bool CurrentUserStartMenu = false;
  bool AllUsersStartMenu = false;
  int32_t IncludeMode = 0;
  int32_t Sort = 0;
  bool Colorize = false;
  TSearchColorSettings* Colors = nullptr;
  static void DeclareProperties(TPropertyBuilder<TSearchSettings>& p) {
    p.Property("Orbisk", &TSearchSettings::Orbisk).Default(true);
    p.Property("CurrentUserStartMenu", &TSearchSettings::CurrentUserStartMenu).Default(true);
    p.Property("AllUsersStartMenu", &TSearchSettings::AllUsersStartMenu).Default(true);
    p.Property("IncludeMode", &TSearchSettings::IncludeMode).Default(0);
    p.Property("Sort", &TSearchSettings::Sort).Default(0);
    p.Property("Colorize", &TSearchSettings::Colorize).Default(true);
    p.Property("Colors", &TSearchSettings::Colors);
  }
};

class TInfoSettings : public TVelmarSettings {
  VCL_CLASS(TInfoSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  bool Visible = false;
  static void DeclareProperties(TPropertyBuilder<TInfoSettings>& p) {
    p.Property("Visible", &TInfoSettings::Visible).Default(true);
  }
};

// What a mouse sensor does: 0 nothing, 1 show the panel, 2 open the tray menu.
class TMouseActionSettings : public TVelmarSettings {
  VCL_CLASS(TMouseActionSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  int32_t LeftAction = 0;
  int32_t RightAction = 0;
  static void DeclareProperties(TPropertyBuilder<TMouseActionSettings>& p) {
    // With 0 for both buttons a sensor does nothing, so the eight sensors stay inert until the
    // user gives one an action.
    p.Property("LeftAction", &TMouseActionSettings::LeftAction).Default(0);
    p.Property("RightAction", &TMouseActionSettings::RightAction).Default(0);
  }
};

// Four edges and four corners, each with its own pair of actions. CornerSize and Monitor are
// shared, so a corner cannot be sized or put on another monitor by itself.
class TMouseSensorSettings : public TVelmarSettings {
  VCL_CLASS(TMouseSensorSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  TMouseActionSettings* Top = nullptr;
  TMouseActionSettings* Left = nullptr;
  TMouseActionSettings* Right = nullptr;
  TMouseActionSettings* Bottom = nullptr;
  TMouseActionSettings* TopLeft = nullptr;
  TMouseActionSettings* TopRight = nullptr;
  TMouseActionSettings* BottomLeft = nullptr;
  TMouseActionSettings* BottomRight = nullptr;
  int32_t CornerSize = 0;  // pixels
  int32_t Monitor = 0;     // 0 all monitors, 1 the primary, n the n-th
  static void DeclareProperties(TPropertyBuilder<TMouseSensorSettings>& p) {
    p.Property("Top", &TMouseSensorSettings::Top);
    p.Property("Left", &TMouseSensorSettings::Left);
    p.Property("Right", &TMouseSensorSettings::Right);
    p.Property("Bottom", &TMouseSensorSettings::Bottom);
    p.Property("TopLeft", &TMouseSensorSettings::TopLeft);
    p.Property("TopRight", &TMouseSensorSettings::TopRight);
    p.Property("BottomLeft", &TMouseSensorSettings::BottomLeft);
    p.Property("BottomRight", &TMouseSensorSettings::BottomRight);
    p.Property("CornerSize", &TMouseSensorSettings::CornerSize).Default(20);
    // By the numbering at the field, the declared 1 means the primary monitor, while the
    // initializer 0 would mean all monitors. Mixing the two up changes where the sensors react.
    p.Property("Monitor", &TMouseSensorSettings::Monitor).Default(1);
  }
};

class TMouseSettings : public TVelmarSettings {
  VCL_CLASS(TMouseSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  // The sensors are one level down, so a single action is reached as Mouse, Sensors, TopLeft,
  // LeftAction.
  TMouseSensorSettings* Sensors = nullptr;
  static void DeclareProperties(TPropertyBuilder<TMouseSettings>& p) {
    p.Property("Sensors", &TMouseSettings::Sensors);
  }
};

class THistorySettings : public TVelmarSettings {
  VCL_CLASS(THistorySettings, TVelmarSettings)
 public:
  using inherited::inherited;
  TStringList* UserNames = nullptr;  // user names entered for run-as
  static void DeclareProperties(TPropertyBuilder<THistorySettings>& p) {
    p.Property("UserNames", &THistorySettings::UserNames);
  }
};

// Both copy loops of the colour service and the array in TColorSettings take their size from here.
// A larger count also needs a starting colour for each added slot and must stay within the shared
// block.
constexpr int kColorSettingsSlotCount = 5;

// The user colours 0 to 4 of the colour service, stored as
//   <color name="0"><value>A0A0FFh</value><flags>1</flags></color>
// (flags only when not 0).
class TColorSettings : public TVelmarSettings {
  VCL_CLASS(TColorSettings, TVelmarSettings)
 public:
  // Light blue, orange, yellow, green and red; flags 0.
  explicit TColorSettings(TVelmarSettings* parent);

  // All zero outside 0..4.
  TVelmarColorDefinition GetColorSlot(int index) const;
  // Ignored outside 0..4.
  void SetColorSlot(int index, const TVelmarColorDefinition& slot);

  // Colours are repeated elements told apart by an attribute, which published properties with one
  // name each do not cover. That is why this section reads and writes its elements itself.
  bool ReadElement(TVelmarSettingsReader* reader, const std::string& elementName,
                   const std::wstring& nameAttribute) override;
  void WriteElements(TVelmarSettingsWriter* writer) override;

 private:
  void ReadSlot(TVelmarSettingsReader* reader, const std::string& elementName, intptr_t tag, bool& handled);
  // The index is the colour number. These are copies, not the shared block: a colour changed in
  // the block shows up here after SaveColors, and one read from the file reaches the block through
  // LoadColors.
  TVelmarColorDefinition slots_[kColorSettingsSlotCount];
};

// The root combines two kinds of content: sections reached as published properties, and two item
// trees handled by ReadElement and WriteElements. The trees are not published, so a change to how
// they are stored belongs in those two overrides.
class TApplicationSettings : public TVelmarTypicalApplicationSettings {
  VCL_CLASS(TApplicationSettings, TVelmarTypicalApplicationSettings)
 public:
  // SettingsFolder comes from SettingsFileName (settings_file_name.h),
  // which must have been worked out before.
  explicit TApplicationSettings(TVelmarSettings* parent);
  // Frees the notes, then the items, then the sections.
  ~TApplicationSettings() override;

  // The section pointers start as null and have to be set before the colour service runs: it tests
  // Settings alone and then goes straight through Colors.
  TGeneralSettings* General = nullptr;
  TPanelSettings* Panel = nullptr;
  TStyleSettings* Style = nullptr;
  TTraySettings* Tray = nullptr;
  TMenuSettings* Menu = nullptr;
  TNoteSettings* Note = nullptr;
  TSearchSettings* Search = nullptr;
  TInfoSettings* Info = nullptr;
  TMouseSettings* Mouse = nullptr;
  TVelmarWindowListSettings* Window = nullptr;
  TColorSettings* Colors = nullptr;
  THistorySettings* History = nullptr;

  // The folder of the settings file, with a trailing backslash.
  std::wstring SettingsFolder;
  // The roots of the start list and of the notes (owned).
  TStartFileFolder* Items = nullptr;
  TStartNoteFolder* Notes = nullptr;

  // The drive letter of SettingsFolder (case kept); 0 when it has none.
  char GetWorkingDrive() const;

  // "applications", "group" and "files" add to the items, "notes" to the
  // notes.
  bool ReadElement(TVelmarSettingsReader* reader, const std::string& elementName,
                   const std::wstring& nameAttribute) override;
  // The items, then the notes: before all sections.
  void WriteElements(TVelmarSettingsWriter* writer) override;

  static void DeclareProperties(TPropertyBuilder<TApplicationSettings>& p) {
    p.Property("General", &TApplicationSettings::General);
    p.Property("Panel", &TApplicationSettings::Panel);
    p.Property("Style", &TApplicationSettings::Style);
    p.Property("Tray", &TApplicationSettings::Tray);
    p.Property("Menu", &TApplicationSettings::Menu);
    p.Property("Note", &TApplicationSettings::Note);
    p.Property("Search", &TApplicationSettings::Search);
    p.Property("Info", &TApplicationSettings::Info);
    p.Property("Mouse", &TApplicationSettings::Mouse);
    p.Property("Window", &TApplicationSettings::Window);
    p.Property("Colors", &TApplicationSettings::Colors);
    p.Property("History", &TApplicationSettings::History);
    // Derived from SettingsFolder rather than kept: nullptr stands for the missing setter and
    // Stored(false) leaves the letter out of the file, so a program carried to another drive
    // brings no old letter along.
    p.Property("WorkingDrive", &TApplicationSettings::GetWorkingDrive, nullptr).Stored(false);
  }
};

// The root element of the settings file.
constexpr char kSettingsRootName[] = "start";

// The one settings root of the program (none before the start-up creates
// it); every part of the program reads it.
extern TApplicationSettings* Settings;
