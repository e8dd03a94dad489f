// The installer: copies the running program file into the install folder
// with the trailer of its new mode, and for a local installation records
// it under HKLM\SOFTWARE\<RegistryKey>\installation, makes the shortcuts,
// registers the product's file types and writes the uninstall log with
// its Add/Remove Programs entry. Everything it makes is entered in its
// uninstaller, so an uninstall removes exactly that.
#pragma once

#include <cstdint>
#include <string>

#include "orbisk/library/file_type_associations.h"
#include "orbisk/library/installations.h"
#include "orbisk/library/uninstallers.h"
#include "vcl/streams.h"

VCL_ENUM(TVelmarInstallOption, vioStartMenu, vioDesktop, vioQuickLaunch, vioFileTypes, vioUninstaller);
using TVelmarInstallOptions = TSet<TVelmarInstallOption>;

// Special folders of the start-menu group.
constexpr uint8_t kCommonProgramsFolder = 16;
constexpr uint8_t kUserProgramsFolder = 6;

class TVelmarInstaller : public TObject {
  VCL_CLASS(TVelmarInstaller, TObject)
 public:
  TVelmarInstaller(std::wstring sourceFile, int32_t sourceSize);
  ~TVelmarInstaller() override;

  std::wstring CompanyName;
  std::wstring ProductName;
  std::wstring TargetFolder;  // with trailing backslash
  std::wstring ExistingFolder;
  std::wstring ExistingVersion;
  std::wstring ExistingConfig;
  std::wstring RegistryKey;  // below HKLM\SOFTWARE
  std::wstring SourceFile;
  std::wstring TargetFile;  // set by Install
  TVelmarApplicationType ApplicationType = vatProgram;
  bool Portable = false;
  int32_t SourceSize;
  TVelmarInstallOptions Options{vioStartMenu, vioFileTypes, vioUninstaller};
  // 16 all users' programs, 6 the user's programs, 0 no start-menu entry
  // (and then no other shortcut either).
  uint8_t StartMenuFolder = kCommonProgramsFolder;
  std::wstring GroupName;
  std::wstring ShortcutName;  // without ".lnk"
  int32_t Copied = 0;
  int32_t TotalSize;
  TVelmarInstallProgressEvent OnProgress;

  TVelmarUninstaller* Uninstaller() const { return uninstaller_; }
  TVelmarFileTypeAssociations* FileTypeAssociations() const { return associations_; }
  TVelmarFileTypeExtensions* FileTypeExtensions() const { return extensions_; }

  // False when the folder cannot be made, the copy fails or anything
  // raises; a failed copy runs no later step.
  bool Install();
  // The record of an earlier installation; true when it names a folder.
  bool ReadInstallation();
  // Copy a product's file types into the installer's own lists (the
  // extensions refer to the installer's associations).
  void SetFileTypeAssociations(TVelmarFileTypeAssociations* list);
  void SetFileTypeExtensions(TVelmarFileTypeExtensions* list);
  // Logs every registry change of a registration.
  void FileTypeChange(TObject* sender, TVelmarFileTypeChange kind, const std::wstring& path,
                      const std::wstring& oldValue, const std::wstring& newValue, TRegDataType oldType,
                      TRegDataType newType);

  // The uninstall log of an installation into Folder (with trailing
  // backslash); empty without the uninstaller option.
  std::wstring UninstallLogName() const;
  // HKLM-relative path of the record, with a leading backslash.
  std::wstring RecordKey() const { return L"\\SOFTWARE\\" + RegistryKey + L"\\installation"; }

 protected:
  // The copy with the new trailer; false for Cancel at the locked-file
  // question. Raises EStreamError for a read or write error.
  bool CopyProgram(TStream& source, const std::wstring& target, const char* trailer, int32_t count);
  void Progress(TVelmarInstallStep step, int percent);
  // Asks whether to try creating the locked target again.
  virtual bool AskRetryCreate(const std::wstring& target);

 private:
  bool InstallSteps(double now);
  // The dates are days since 30 December 1899 (the fraction the time of
  // day), stored as the 8 bytes of the double.
  void WriteRecord(double now);
  void MakeShortcuts();
  void RegisterFileTypes();

  TVelmarUninstaller* uninstaller_;
  TVelmarFileTypeAssociations* associations_;
  TVelmarFileTypeExtensions* extensions_;
};
