// The uninstall log: everything an installation made or changed (folders,
// files, registry keys and values), written as "Installation.xml" beside
// the Add/Remove Programs entry, read back, and undone by Uninstall.
//
// The log, 8-bit text in the system code page, tab-indented, CR LF:
//   <installation>
//   	<product>Orbisk</product>
//   	<files>
//   		<item uninstall="remove" level="required">C:\Program Files\Velmar\Orbisk\Orbisk.exe</item>
//   	</files>
//   	<registryvalues>
//   		<item uninstall="restore" level="required" value="txtfile" type="string">HKEY_CLASSES_ROOT\.abc\</item>
//   	</registryvalues>
//   </installation>
// Sections (folders, files, registrykeys, registryvalues) appear only when
// they hold entries. A registry entry is the root's name and the key path;
// a value entry ends with "\" and the value name (empty: the default value).
#pragma once

#include <cstdint>
#include <string>

#include "vcl/method.h"
#include "vcl/strings.h"

VCL_ENUM(TVelmarUninstallAction, vuaIgnore, vuaRemove, vuaRestore);
VCL_ENUM(TVelmarUninstallLevel, vulOptional, vulRequired);
VCL_ENUM(TVelmarUninstallValueType, vuvString, vuvExpandString, vuvInteger);

// The steps that the installer, the uninstaller and the wizards report.
enum TVelmarInstallStep : uint8_t {
  visStart = 0,
  visCopyFiles = 1,
  visShortcuts = 2,
  visFileTypes = 3,
  visUninstaller = 4,
  visRemoveFiles = 5,
  visRemoveFolders = 6,
  visCleanRegistry = 7,
  visFinish = 8,
};

using TVelmarInstallProgressEvent = TMethodPointer<void(TObject* sender, TVelmarInstallStep step, int percent)>;

// Position * 100 / Total rounded to the nearest; 0 when Total is 0.
int ProgressPercent(int64_t position, int64_t total);

// What the uninstall does with one entry.
class TVelmarUninstallInformation : public TObject {
  VCL_CLASS(TVelmarUninstallInformation, TObject)
 public:
  TVelmarUninstallInformation(TVelmarUninstallAction action, TVelmarUninstallLevel level, int32_t cascade = 0,
                              std::wstring value = L"", TVelmarUninstallValueType valueType = vuvString)
      : Action(action), Level(level), Cascade(cascade), Value(std::move(value)), ValueType(valueType) {}

  TVelmarUninstallAction Action;
  // Optional entries may stay silently; required ones are retried and
  // count as failures.
  TVelmarUninstallLevel Level;
  int32_t Cascade;  // kept in the log, no effect
  std::wstring Value;  // the old value a restore entry writes back
  TVelmarUninstallValueType ValueType;
};

// The entries of one section: sorted, letter case ignored, each text once
// (adding a text again keeps the first entry and frees the new object);
// the list owns the information objects.
class TVelmarUninstallEntries : public TWideStringList {
  VCL_CLASS(TVelmarUninstallEntries, TWideStringList)
 public:
  TVelmarUninstallEntries();
  int AddObject(const std::wstring& text, TObject* object) override;
  // Adds the text with a new information object.
  int Add(const std::wstring& text, TVelmarUninstallAction action, TVelmarUninstallLevel level, int32_t cascade = 0,
          const std::wstring& value = L"", TVelmarUninstallValueType valueType = vuvString);
  TVelmarUninstallInformation* Information(int index) const;
};

// The log text of a whole uninstaller (the file's bytes).
class TVelmarUninstaller;
std::string FormatUninstallLog(const TVelmarUninstaller& uninstaller);

// Whether the uninstall may act on an entry: a file or folder only when
// its path is absolute ("X:\..." or "\\server\share\..."), below a drive
// root or share and without "." or ".." segments; a registry key only two
// or more levels below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, one or
// more below HKEY_CLASSES_ROOT.
bool IsRemovablePath(const std::wstring& path);
// Entry: the root's name, "\", the key path. Answers the root (nullptr for
// an unknown name) and the key path without its leading backslash.
HKEY SplitRegistryEntry(const std::wstring& entry, std::wstring& keyPath);
bool IsRemovableRegistryKey(HKEY root, const std::wstring& keyPath);

class TVelmarUninstaller : public TObject {
  VCL_CLASS(TVelmarUninstaller, TObject)
 public:
  // Reads the log when LogFile is not empty: raises EVelmarXmlError for a
  // corrupt log and the file layer's error when it cannot be opened.
  explicit TVelmarUninstaller(std::wstring logFile);
  ~TVelmarUninstaller() override;

  std::wstring LogFile;
  std::wstring ProgramFile;  // for the uninstall command
  std::wstring Product;
  std::wstring SubKey;       // name of the Add/Remove Programs key
  std::wstring DisplayName;
  std::wstring Publisher;
  std::wstring AboutUrl;
  std::wstring UpdateUrl;
  TVelmarUninstallEntries* Folders() const { return folders_; }
  TVelmarUninstallEntries* Files() const { return files_; }
  TVelmarUninstallEntries* RegistryKeys() const { return registryKeys_; }
  TVelmarUninstallEntries* RegistryValues() const { return registryValues_; }
  TVelmarInstallProgressEvent OnProgress;

  // With a log name: the Add/Remove Programs entry, then the log.
  void Save();
  // Undoes the entries; false when a required entry is left.
  bool Uninstall();
  void ReadLog();
  // Raises EFCreateError or EWriteError when the file cannot be written.
  void WriteLog();
  // The Add/Remove Programs key SubKey below
  // HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall (nothing
  // without a key name).
  void WriteRegistry();
  // "PROGRAM" -uninstall "LOG", each quoted when it holds a blank.
  std::wstring UninstallCommand() const;

 protected:
  void Progress(TVelmarInstallStep step, int percent);
  // Deletes a file (Folder: removes an empty folder); false when it fails.
  virtual bool DeleteEntry(const std::wstring& path, bool folder);

 private:
  bool RemoveEntries(TVelmarUninstallEntries* entries, bool folders);
  bool UndoRegistryValues();
  bool RemoveRegistryKeys();

  TVelmarUninstallEntries* folders_;
  TVelmarUninstallEntries* files_;
  TVelmarUninstallEntries* registryKeys_;
  TVelmarUninstallEntries* registryValues_;
};
