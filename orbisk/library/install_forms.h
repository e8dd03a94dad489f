// The install wizard: welcome, licence, local or portable setup, what
// becomes of an earlier installation, the folder, the start-menu entries,
// the installation with its progress and the finish page that can start
// the installed program. With LicenseOnly it shows the licence alone.
#pragma once

#include <cstdint>
#include <string>

#include "orbisk/library/combo_boxes.h"
#include "orbisk/library/file_labels.h"
#include "orbisk/library/install_texts.h"
#include "orbisk/library/installers.h"
#include "orbisk/library/setup_forms.h"

class TVelmarInstallForm : public TVelmarSetupForm {
  VCL_CLASS(TVelmarInstallForm, TVelmarSetupForm)
 public:
  // The installer copies SourceSize bytes of SourceFile.
  TVelmarInstallForm(TComponent* owner, int32_t sourceSize, std::wstring sourceFile);
  ~TVelmarInstallForm() override;

  TVelmarInstaller* Installer() const { return installer_; }

  std::wstring CompanyName;
  std::wstring ProductName;
  std::wstring ProductVersion;
  std::wstring LongProductName;
  TVelmarApplicationType ApplicationType = vatProgram;
  std::wstring DefaultFolder;
  std::wstring PortableDefaultFolder;
  std::wstring RegistryKey;
  TVelmarLicenseType LicenseType = vltNormal;
  bool LicenseOnly = false;
  // The installed program after a successful installation.
  std::wstring InstalledFile;
  // The folder the folder page proposed.
  std::wstring ProposedFolder;

  // The folder the folder page shows.
  std::wstring Folder() const { return folderLabel->Caption(); }
  // The choices as the pages show them.
  TVelmarInstallChoices Choices() const;
  // Fills the portable drive list (removable drives, then "other drive").
  void FillDriveList();

  // Pages and controls, for the navigation and the tests.
  TVelmarHeader* welcomeHeader;
  TCustomLabel* welcomeLabel;
  TMemo* licenseMemo;
  TRadioButton* acceptRadio;
  TRadioButton* declineRadio;
  TCustomLabel* typeLabel;
  TRadioButton* localRadio;
  TCustomLabel* localLabel;
  TRadioButton* portableRadio;
  TCustomLabel* portableLabel;
  TCustomLabel* driveLabel;
  TVelmarComboBox* driveCombo;
  TVelmarHeader* earlierHeader;
  TCustomLabel* earlierLabel;
  TRadioButton* sameFolderRadio;
  TRadioButton* uninstallRadio;
  TCustomLabel* uninstallLabel;
  TRadioButton* otherFolderRadio;
  TUninstallLabels removeLabels;
  TVelmarHeader* folderHeader;
  TCustomLabel* folderInfoLabel;
  TVelmarFileLabel* folderLabel;
  TButton* browseButton;
  TCustomLabel* neededLabel;
  TCustomLabel* neededValue;
  TCustomLabel* availableLabel;
  TCustomLabel* availableValue;
  TVelmarHeader* startMenuHeader;
  TCustomLabel* startMenuLabel;
  TRadioButton* commonMenuRadio;
  TRadioButton* userMenuRadio;
  TRadioButton* noMenuRadio;
  TCheckBox* desktopCheck;
  TCheckBox* quickLaunchCheck;
  TCustomLabel* installLabel;
  TProgressBar* progressBar;
  TCustomLabel* shortcutsStepLabel;
  TCustomLabel* fileTypesStepLabel;
  TCustomLabel* uninstallerStepLabel;
  TCustomLabel* finishingStepLabel;
  TVelmarHeader* finishHeader;
  TCustomLabel* finishLabel;
  TCheckBox* startCheck;
  TCheckBox* screenSaverCheck;

 protected:
  // Works out the product data, sets up the installer, reads the earlier
  // installation and fills the texts.
  void DoShow() override;

 private:
  void BuildPages();
  void SetTexts();
  void ProposeFolder();
  void FillSpaceLabels();
  bool InstallNow();
  bool RemoveEarlierInstallation();
  void Finish();

  void NavigateNext(TObject* sender, int oldPage, int& newPage, bool& finish);
  void NavigateBack(TObject* sender, int oldPage, int& newPage, bool& finish);
  void ChangePage(TObject* sender);
  void CustomButton(TObject* sender, TVelmarWizardButton button, int pageIndex, std::wstring& caption,
                    bool& enabled);
  void Cancelled(TObject* sender, TModalResult& result);
  void Finished(TObject* sender, TModalResult& result);
  void ChoiceClicked(TObject* sender);
  void SetupTypeClicked(TObject* sender);
  void BrowseClicked(TObject* sender);
  void FolderIcon(TObject* sender, TVelmarSystemImages* images, int& index);
  void DriveItemStyle(TObject* sender, int index, TOwnerDrawState state, TVelmarComboBoxItemStyle& style);
  void InstallProgress(TObject* sender, TVelmarInstallStep step, int percent);

  TVelmarInstaller* installer_;
  bool prepared_ = false;
};
