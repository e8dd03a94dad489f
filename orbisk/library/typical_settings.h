// Ready-made settings sections that every application of the library uses
// (window placements by window name, usage statistics, the backup policy of
// the settings file) and the root class that loads and saves the
// application's settings file with its messages, its read-only and
// refused-load guards and the ".bak" backup.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "orbisk/library/hashes.h"
#include "orbisk/library/velmar_settings.h"
#include "vcl/forms.h"

// Window settings options (bits).
constexpr uint8_t kWindowClientSize = 1;    // client size instead of outer size
constexpr uint8_t kWindowStoreState = 2;    // store the window state
constexpr uint8_t kWindowStoreSize = 4;     // store the size
constexpr uint8_t kWindowKeepVisible = 8;   // keep the window on the monitors after restoring

class TVelmarWindowSettings : public TVelmarSettings {
  VCL_CLASS(TVelmarWindowSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  uint8_t Options = 0;
  bool Loaded = false;  // the file held this window
  TWindowState State = wsNormal;
  TVelmarPointSettings* Position = nullptr;  // X = left, Y = top
  TVelmarPointSettings* Size = nullptr;      // X = width, Y = height

  bool IsStateStored() const { return (Options & kWindowStoreState) && State != wsMinimized; }
  bool IsSizeStored() const { return (Options & kWindowStoreSize) != 0; }

  static void DeclareProperties(TPropertyBuilder<TVelmarWindowSettings>& p) {
    p.Property("State", &TVelmarWindowSettings::State).Stored(&TVelmarWindowSettings::IsStateStored);
    p.Property("Position", &TVelmarWindowSettings::Position);
    p.Property("Size", &TVelmarWindowSettings::Size).Stored(&TVelmarWindowSettings::IsSizeStored);
  }
};

// Where RestoreForm puts a form: at its stored position, centred in the
// primary monitor's work area, or flush with one of its corners.
enum TVelmarFormPlacement {
  vfpStored = 0,
  vfpCenter = 1,
  vfpTopLeft = 2,
  vfpTopRight = 3,
  vfpBottomLeft = 4,
  vfpBottomRight = 5,
};

// The top-left corner of a form of the given size placed in WorkArea;
// Current when nothing moves it (stored placement without a loaded entry).
TPoint PlaceForm(int placement, const TRect& workArea, int width, int height, bool loaded, TPoint stored,
                 TPoint current);

class TVelmarWindowListSettings : public TVelmarSettings {
  VCL_CLASS(TVelmarWindowListSettings, TVelmarSettings)
 public:
  explicit TVelmarWindowListSettings(TVelmarSettings* parent);
  ~TVelmarWindowListSettings() override;

  // Registers a window under Name (a name registered twice keeps its first
  // entry) and answers its settings.
  TVelmarWindowSettings* AddWindow(const std::string& name, uint8_t options);
  TVelmarWindowSettings* FindWindow(const std::string& name) const;
  // Applies the placement stored under Name to Form; answers whether the
  // file held that window.
  bool RestoreForm(const std::string& name, TCustomForm* form, int placement);
  // Stores the form's state and, in the normal state, its position and size.
  void RetainForm(const std::string& name, TCustomForm* form);

  bool ReadElement(TVelmarSettingsReader* reader, const std::string& elementName,
                   const std::wstring& nameAttribute) override;
  void WriteElements(TVelmarSettingsWriter* writer) override;

 private:
  TVelmarWindowSettings* Registered(const std::string& name, const char* action) const;
  TVelmarStringHash windows_;
};

class TVelmarExecutionSettings : public TVelmarSettings {
  VCL_CLASS(TVelmarExecutionSettings, TVelmarSettings)
 public:
  explicit TVelmarExecutionSettings(TVelmarSettings* parent);
  TDateTime RunStart;
  TDateTime BaseTime;

  // The total running time over all runs, the current one included.
  TDateTime GetOverallTime() const;
  void SetOverallTime(TDateTime value);
  // The number of earlier starts: the stored count plus one once a file
  // was read, 0 in the first run.
  int32_t GetCount() const { return count_; }
  void SetCount(int32_t value);

  static void DeclareProperties(TPropertyBuilder<TVelmarExecutionSettings>& p) {
    p.Property("OverallTime", &TVelmarExecutionSettings::GetOverallTime, &TVelmarExecutionSettings::SetOverallTime);
    p.Property("Count", &TVelmarExecutionSettings::GetCount, &TVelmarExecutionSettings::SetCount);
  }

 private:
  int32_t count_ = 0;
};

VCL_ENUM(TVelmarSettingsBackupMode, vbmNone, vbmTemporary, vbmKeepRecent);

class TVelmarConfigurationFileSettings : public TVelmarSettings {
  VCL_CLASS(TVelmarConfigurationFileSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  TVelmarSettingsBackupMode BackupMode = vbmNone;
  static void DeclareProperties(TPropertyBuilder<TVelmarConfigurationFileSettings>& p) {
    p.Property("BackupMode", &TVelmarConfigurationFileSettings::BackupMode).Default(vbmTemporary);
  }
};

class TVelmarTypicalApplicationSettings : public TVelmarApplicationSettings {
  VCL_CLASS(TVelmarTypicalApplicationSettings, TVelmarApplicationSettings)
 public:
  using inherited::inherited;
  TVelmarExecutionSettings* Execution = nullptr;
  TVelmarConfigurationFileSettings* ConfigurationFile = nullptr;
  bool ReadOnly = false;     // the file carried the read-only attribute at load
  bool LoadRefused = false;  // the user declined to start over after a failed load

  // Loads the file; a missing file keeps the defaults silently, a damaged
  // or unreadable one asks whether to start over with the defaults.
  void LoadFromFile(const std::wstring& fileName, const std::string& rootName);
  // Saves the file with the backup mode's ".bak"; nothing when the load was
  // refused, the file is read-only or its path has no present drive.
  void SaveToFile(const std::wstring& fileName, const std::string& rootName);
  // Loads the file whole or reports why not: a failure (a missing file
  // too) shows its error, asks nothing and answers false. The flags stay.
  bool LoadCompleteFile(const std::wstring& fileName, const std::string& rootName);
  // Writes everything to another file (a backup copy), also while the
  // settings are read-only or their load was refused and to any path; a
  // failed write shows the save error and may be retried. True when written.
  bool SaveCopyToFile(const std::wstring& fileName, const std::string& rootName);

  static void DeclareProperties(TPropertyBuilder<TVelmarTypicalApplicationSettings>& p) {
    p.Property("Execution", &TVelmarTypicalApplicationSettings::Execution);
    p.Property("ConfigurationFile", &TVelmarTypicalApplicationSettings::ConfigurationFile);
  }

 protected:
  void ChildrenCreated() override;

 private:
  void AskToStartOver(const std::wstring& message, const std::wstring& caption);
  // False with the error's text and caption when the load failed.
  bool TryLoad(const std::wstring& fileName, const std::string& rootName, bool& notFound, std::wstring& message,
               std::wstring& caption);
  // Writes until it works or the user cancels the save error; true when written.
  bool WriteRetrying(const std::wstring& fileName, const std::string& rootName, bool replaceAtOnce, DWORD attributes);
  void WriteFile(const std::wstring& fileName, const std::string& rootName, bool replaceAtOnce, DWORD attributes);
};

// Whether a settings file at this path can be saved: only a path that
// begins with a drive letter whose drive is present (network, relative and
// "\\?\" paths never are).
bool SettingsPathAvailable(const std::wstring& fileName);

// The calls that put a written settings file in place: Replace swaps the
// new file in (ReplaceFileW, keeping the old one under Backup), Move renames
// (MoveFileExW). A test installs failing ones; empty members stand for the
// system's calls.
struct TSettingsFileSwap {
  std::function<BOOL(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup)> Replace;
  std::function<BOOL(const wchar_t* from, const wchar_t* to, DWORD flags)> Move;
};
// Installs Swap and answers the one it replaces.
TSettingsFileSwap SetSettingsFileSwap(TSettingsFileSwap swap);
