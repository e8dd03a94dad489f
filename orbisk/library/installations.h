// The installation object: which of install, run and remove a start of the
// program file does, decided by the word at the very end of the file (the
// trailer) and by the first command-line argument, and the start of an
// uninstall from a temporary copy of the program.
//
//   trailer "SETUPAPP"  a setup package: the install wizard runs
//   trailer "LOCALAPP"  a local installation
//   trailer "PORTABLE"  a portable installation (settings beside the program)
//   -uninstall LOG      start an uninstall from a temporary copy
//   -remove LOG         this is the temporary copy: the uninstall wizard runs
//   -license            only the licence page (the mode still comes from the trailer)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orbisk/library/file_type_associations.h"
#include "vcl/bitmap.h"
#include "vcl/persistent.h"

VCL_ENUM(TVelmarInstallationMode, vimPlain, vimSetup, vimLocal, vimPortable, vimUninstall, vimRemove);
VCL_ENUM(TVelmarApplicationType, vatProgram, vatScreenSaver);
VCL_ENUM(TVelmarLicenseType, vltNormal, vltFree);

// The trailer words in the order of the modes they select (1, 2, 3).
constexpr char kVelmarTrailerWords[] = "SETUPAPPLOCALAPPPORTABLE";
constexpr int kVelmarTrailerSize = 8;

// The mode that the last 8 bytes of a program file select, compared byte
// for byte; vimPlain for anything else, also for fewer than 8 bytes.
TVelmarInstallationMode TrailerMode(const std::string& lastBytes);

// What the command line asks of the installation. Argument 1 is compared
// lower-cased; "-uninstall" and "-remove" need a second argument.
struct TVelmarInstallationCommand {
  TVelmarInstallationMode Mode = vimPlain;  // vimUninstall, vimRemove, or vimPlain: the trailer decides
  std::wstring LogFile;                     // argument 2; without its quotes for "-remove"
  bool LicenseOnly = false;
};
TVelmarInstallationCommand ParseInstallationCommand(const std::vector<std::wstring>& arguments);

// The RunOnce command that deletes the uninstall copy at the next logon.
std::wstring UninstallCleanupCommand(const std::wstring& copyFileName, bool windowsNT);
// The uninstall log beside the program file when none is given.
std::wstring DefaultUninstallLog(const std::wstring& exeFileName);

class TVelmarUninstaller;
class TVelmarInstallForm;

class TVelmarInstallation : public TComponent {
  VCL_CLASS(TVelmarInstallation, TComponent)
 public:
  // The process's own command line.
  explicit TVelmarInstallation(TComponent* owner);
  // Arguments[0] is the program file, the rest its arguments.
  TVelmarInstallation(TComponent* owner, std::vector<std::wstring> arguments);
  // Runs InitializeProduct once the object is whole.
  void AfterConstruction() override;
  ~TVelmarInstallation() override;

  // True when the program proper shall run; otherwise an installation
  // action ran and the program ends with ExitCode.
  bool Execute();
  // Copies the program file to a new file of a unique name in the user's
  // temporary folder, has the copy deleted at the next logon, and starts
  // it with "-remove LOG". An empty log means "Installation.xml" beside
  // the program file. Raises the stream error when the copy fails.
  void StartUninstall(std::wstring logFile);

  // The wizards of the installation actions; true when they end with OK.
  virtual bool ShowInstallWizard();
  virtual bool ShowUninstallWizard();
  virtual bool ShowLicense();

  const std::vector<std::wstring>& Arguments() const { return arguments_; }
  const std::wstring& ExeFileName() const { return exeFileName_; }
  int32_t ExeFileSize() const { return exeFileSize_; }
  TVelmarInstallationMode Mode() const { return mode_; }
  // The program image: the file less its trailer.
  int32_t ProgramSize() const { return programSize_; }
  const std::wstring& RemoveLogFile() const { return removeLogFile_; }
  bool LicenseOnly() const { return licenseOnly_; }
  int32_t ExitCode() const { return exitCode_; }
  // The file that the last StartUninstall started.
  const std::wstring& UninstallCopy() const { return uninstallCopy_; }

  std::wstring CompanyName;
  std::wstring ProductName;
  std::wstring LongProductName;  // company and product name joined by a blank
  std::wstring ProductVersion;
  TVelmarApplicationType ApplicationType = vatProgram;
  // Relative to the program-files folder (the system folder for a screen
  // saver), or absolute with a drive letter.
  std::wstring DefaultFolder;
  std::wstring PortableDefaultFolder;  // "\": the root of the drive
  std::wstring RegistryKey;            // below HKLM\SOFTWARE
  TVelmarLicenseType LicenseType = vltNormal;
  TBitmap* Logo() const { return logo_; }
  // Copies the picture.
  void SetLogo(TBitmap* logo) { logo_->Assign(logo); }
  // The product's file types, registered by a local installation.
  TVelmarFileTypeAssociations* FileTypeAssociations() const { return fileTypeAssociations_; }
  TVelmarFileTypeExtensions* FileTypeExtensions() const { return fileTypeExtensions_; }

  static void DeclareProperties(TPropertyBuilder<TVelmarInstallation>& p) {
    p.Property("CompanyName", &TVelmarInstallation::CompanyName);
    p.Property("ProductName", &TVelmarInstallation::ProductName);
    p.Property("LongProductName", &TVelmarInstallation::LongProductName);
    p.Property("ProductVersion", &TVelmarInstallation::ProductVersion);
    p.Property("ApplicationType", &TVelmarInstallation::ApplicationType);
    p.Property("DefaultFolder", &TVelmarInstallation::DefaultFolder);
    p.Property("PortableDefaultFolder", &TVelmarInstallation::PortableDefaultFolder);
    p.Property("RegistryKey", &TVelmarInstallation::RegistryKey);
    p.Property("Logo", &TVelmarInstallation::Logo, &TVelmarInstallation::SetLogo);
    p.Property("FileTypeAssociations", &TVelmarInstallation::FileTypeAssociations, nullptr);
    p.Property("FileTypeExtensions", &TVelmarInstallation::FileTypeExtensions, nullptr);
    p.Property("LicenseType", &TVelmarInstallation::LicenseType);
    p.Property("ExitCode", &TVelmarInstallation::ExitCode, nullptr);
  }

 protected:
  // Fills in the product data; nothing in the library.
  virtual void InitializeProduct() {}
  // Adds entries to the uninstall log before an installation; nothing in
  // the library.
  virtual void AddUninstallInformation(TVelmarUninstaller* uninstaller) { (void)uninstaller; }
  // Starts a program through the shell with the default verb, shown
  // normally; the result is not looked at.
  virtual void ShellStart(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder);
  void SetExitCode(int32_t code) { exitCode_ = code; }
  // The product data both wizards of the installation get.
  void HandProductTo(TVelmarInstallForm* form);

 private:
  void DetectMode();

  std::vector<std::wstring> arguments_;
  std::wstring exeFileName_;
  int32_t exeFileSize_ = 0;
  TVelmarInstallationMode mode_ = vimPlain;
  int32_t programSize_ = 0;
  std::wstring removeLogFile_;
  bool licenseOnly_ = false;
  int32_t exitCode_ = 0;
  std::wstring uninstallCopy_;
  TBitmap* logo_ = nullptr;
  TVelmarFileTypeAssociations* fileTypeAssociations_ = nullptr;
  TVelmarFileTypeExtensions* fileTypeExtensions_ = nullptr;
};
