/*
 * Runs a setup wizard of nine pages, from welcome to finish. The constructor builds the pages and
 * connects the wizard's events; the first DoShow completes the product data, hands it to the
 * installer and fills in the texts. Moving between pages goes through NextInstallPage and
 * BackInstallPage, which decide from a fresh snapshot of the radio buttons. The uninstalling and
 * installing pages do their work as soon as ChangePage sees them, then move the wizard on
 * themselves. InstalledFile carries the result to Finish, which starts the program or sets the
 * screen saver.
 */
#include "orbisk/library/install_forms.h"

#include <windows.h>

#include "orbisk/library/file_version_info.h"
#include "orbisk/library/shell_dialogs.h"
#include "orbisk/library/shell_execute.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/system_images.h"
#include "orbisk/library/system_utils.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/registry.h"
#include "vcl/text_utils.h"

namespace {

// Plain and indented controls share one right edge: 16 + 468 and 34 + 450 both give 484. The
// controls placed by bare numbers keep to it as well, such as the Browse button at 404 + 80, so a
// change to one of these values means checking those too.
constexpr int kLeft = 16;
constexpr int kTop = 52;
constexpr int kWidth = 468;
constexpr int kIndent = 34;
constexpr int kIndentedWidth = 450;
constexpr int kLine = 17;

const wchar_t kBreak[] = L"\r\n\r\n";

}  // namespace

// The form owns the installer. Product names are not used yet, because the public fields can still
// be set between construction and the first DoShow. The pages are built before the events are
// connected, since the handlers use the controls without checking that they exist.
TVelmarInstallForm::TVelmarInstallForm(TComponent* owner, int32_t sourceSize, std::wstring sourceFile)
    : TVelmarSetupForm(owner), installer_(TVelmarInstaller::Create(std::move(sourceFile), sourceSize)) {
  installer_->OnProgress = MakeMethod<&TVelmarInstallForm::InstallProgress>(this);
  BuildPages();
  TVelmarWizard* wizard = Wizard();
  wizard->OnNavigateNext = MakeMethod<&TVelmarInstallForm::NavigateNext>(this);
  wizard->OnNavigateBack = MakeMethod<&TVelmarInstallForm::NavigateBack>(this);
  wizard->OnChangePage = MakeMethod<&TVelmarInstallForm::ChangePage>(this);
  wizard->OnCancel = MakeMethod<&TVelmarInstallForm::Cancelled>(this);
  wizard->OnFinish = MakeMethod<&TVelmarInstallForm::Finished>(this);
  wizard->SetOnCustomButton(MakeMethod<&TVelmarInstallForm::CustomButton>(this));
}

TVelmarInstallForm::~TVelmarInstallForm() { FreeAndNil(installer_); }

// Pages are created in the order of their indices, which the navigation code compares with its
// page constants, so a page added or moved here shifts every index after it. Labels and headers
// created with an empty text get theirs in SetTexts or, where it depends on the situation, while
// the wizard runs.
void TVelmarInstallForm::BuildPages() {
  // 0: welcome
  TVelmarPage* page = NewPage(L"Welcome", L"", &welcomeHeader);
  NewLogo(page, kLeft, kTop + 6);
  welcomeLabel = NewLabel(page, L"", 128, kTop + 6, 356, 200);
  NewWebLink(page, 128, 280, 356);

  // 1: licence
  page = NewPage(L"Software License Agreement", L"Terms and conditions for using this software");
  NewLabel(page, L"Please read the following license agreement. Use the scroll bar to view the rest of this agreement.",
           kLeft, kTop, kWidth, 30);
  licenseMemo = TMemo::Create(this);
  licenseMemo->SetParent(page);
  licenseMemo->SetBounds(kLeft, kTop + 32, kWidth, 180);
  licenseMemo->SetReadOnly(true);
  licenseMemo->SetScrollBars(ssVertical);
  acceptRadio = NewRadio(page, L"I accept to the terms of the License Agreement.", kLeft, kTop + 220, kWidth);
  declineRadio = NewRadio(page, L"I do NOT accept to the terms of the License Agreement.", kLeft, kTop + 240, kWidth);
  // Declined to begin with, so CustomButton keeps Next disabled until the user actively accepts.
  declineRadio->SetChecked(true);
  acceptRadio->OnClick = MakeMethod<&TVelmarInstallForm::ChoiceClicked>(this);
  declineRadio->OnClick = MakeMethod<&TVelmarInstallForm::ChoiceClicked>(this);

  // 2: setup type
  page = NewPage(L"Setup type", L"Local or portable installation possible");
  typeLabel = NewLabel(page, L"", kLeft, kTop, kWidth, kLine);
  localRadio = NewRadio(page, L"Local setup", kLeft, kTop + 24, kWidth);
  // Local is the starting choice, which is why the drive controls below start disabled. The click
  // handlers are connected last, so setting this state does not fill the drive list.
  localRadio->SetChecked(true);
  localLabel = NewLabel(page, L"", kIndent, kTop + 44, kIndentedWidth, 56);
  portableRadio = NewRadio(page, L"Portable setup", kLeft, kTop + 106, kWidth);
  portableLabel = NewLabel(page, L"", kIndent, kTop + 126, kIndentedWidth, 84);
  driveLabel = NewLabel(page, L"Portable drive", kIndent, kTop + 222, 90, kLine);
  driveCombo = TVelmarComboBox::Create(this);
  driveCombo->SetParent(page);
  driveCombo->SetBounds(130, kTop + 218, 220, 22);
  driveCombo->SetStyle(csDropDownList);
  driveCombo->SetImages(GetSystemImages());
  // The entries hold raw text such as a root and a volume name; DriveItemStyle turns them into
  // what is shown.
  driveCombo->SetOnGetItemStyle(MakeMethod<&TVelmarInstallForm::DriveItemStyle>(this));
  driveLabel->SetEnabled(false);
  driveCombo->SetEnabled(false);
  localRadio->OnClick = MakeMethod<&TVelmarInstallForm::SetupTypeClicked>(this);
  portableRadio->OnClick = MakeMethod<&TVelmarInstallForm::SetupTypeClicked>(this);

  // 3: earlier installation
  page = NewPage(L"Previous installation found", L"", &earlierHeader);
  earlierLabel = NewLabel(page, L"", kLeft, kTop, kWidth, 30);
  sameFolderRadio = NewRadio(page, L"Use same folder for new installation (update / repair)", kLeft, kTop + 34, kWidth);
  // The mildest choice is the default; DoShow moves it to uninstalling when the version found
  // differs from this one.
  sameFolderRadio->SetChecked(true);
  NewLabel(page,
           L"Previous application files are overridden. Your personal settings persist (except for settings this "
           L"version does not accept).",
           kIndent, kTop + 54, kIndentedWidth, 30);
  uninstallRadio = NewRadio(page, L"Uninstall previous installation", kLeft, kTop + 90, kWidth);
  uninstallLabel = NewLabel(page, L"", kIndent, kTop + 110, kIndentedWidth, 30);
  otherFolderRadio = NewRadio(page, L"Use another folder for new installation", kLeft, kTop + 146, kWidth);
  NewLabel(page,
           L"Previous application files are kept on this system, which results in two separate installations of the "
           L"same application.",
           kIndent, kTop + 166, kIndentedWidth, 30);
  NewLabel(page,
           L"Warning: The previous installation probably won't work any more and cannot be removed easily any more.",
           kIndent, kTop + 198, kIndentedWidth, 30);
  for (TRadioButton* radio : {sameFolderRadio, uninstallRadio, otherFolderRadio})
    radio->OnClick = MakeMethod<&TVelmarInstallForm::ChoiceClicked>(this);

  // 4: uninstalling
  page = NewPage(L"Uninstalling...", L"");
  // Handed to RunUninstall, which reports its progress in them.
  removeLabels = NewUninstallLabels(page, kTop);

  // 5: folder
  page = NewPage(L"Install folder", L"", &folderHeader);
  folderInfoLabel = NewLabel(page, L"", kLeft, kTop, kWidth, kLine);
  folderLabel = TVelmarFileLabel::Create(this);
  folderLabel->SetParent(page);
  folderLabel->SetBounds(kLeft, kTop + 24, 372, 24);
  folderLabel->SetOnGetIcon(MakeMethod<&TVelmarInstallForm::FolderIcon>(this));
  browseButton = TButton::Create(this);
  browseButton->SetParent(page);
  browseButton->SetBounds(404, kTop + 23, 80, 25);
  browseButton->SetCaption(L"Browse");
  browseButton->OnClick = MakeMethod<&TVelmarInstallForm::BrowseClicked>(this);
  neededLabel = NewLabel(page, L"", kLeft, kTop + 70, 300, kLine);
  neededValue = NewLabel(page, L"", 320, kTop + 70, 164, kLine);
  neededValue->SetAlignment(taRightJustify);
  availableLabel = NewLabel(page, L"", kLeft, kTop + 90, 300, kLine);
  availableValue = NewLabel(page, L"", 320, kTop + 90, 164, kLine);
  availableValue->SetAlignment(taRightJustify);

  // 6: start menu
  page = NewPage(L"Start menu", L"", &startMenuHeader);
  startMenuLabel = NewLabel(page, L"", kLeft, kTop, kWidth, 30);
  commonMenuRadio = NewRadio(page, L"Add to common start menu (available for all users)", kLeft, kTop + 36, kWidth);
  commonMenuRadio->SetChecked(true);
  userMenuRadio = NewRadio(page, L"Add to my start menu only (not available for other users)", kLeft, kTop + 56, kWidth);
  noMenuRadio = NewRadio(page, L"Do not add to start menu", kLeft, kTop + 76, kWidth);
  desktopCheck = NewCheck(page, L"Add a shortcut icon to my desktop", kLeft, kTop + 112, kWidth);
  quickLaunchCheck = NewCheck(page, L"Add a shortcut icon to my quick lauch bar", kLeft, kTop + 132, kWidth);

  // 7: installing
  page = NewPage(L"Installing...", L"");
  NewLabel(page, L"Copying files...", kLeft, kTop, kWidth, kLine);
  installLabel = NewLabel(page, L"", kLeft, kTop + 24, kWidth, kLine);
  progressBar = TProgressBar::Create(this);
  progressBar->SetParent(page);
  progressBar->SetBounds(kLeft, kTop + 48, kWidth, 18);
  // InstallProgress brings up the first three of these step labels as their steps report; the last
  // one is shown by InstallNow itself.
  shortcutsStepLabel = NewLabel(page, L"Creating menu / shortcut icons...", kIndent, kTop + 80, kIndentedWidth, kLine, false);
  fileTypesStepLabel = NewLabel(page, L"Registering file associations...", kIndent, kTop + 100, kIndentedWidth, kLine, false);
  uninstallerStepLabel = NewLabel(page, L"Preparing uninstaller...", kIndent, kTop + 120, kIndentedWidth, kLine, false);
  finishingStepLabel = NewLabel(page, L"Finishing installation...", kIndent, kTop + 140, kIndentedWidth, kLine, false);

  // 8: finish
  page = NewPage(L"Installation completed", L"", &finishHeader);
  NewLogo(page, kLeft, kTop + 6);
  finishLabel = NewLabel(page, L"", 128, kTop + 6, 356, 100);
  NewWebLink(page, 128, kTop + 116, 356);
  startCheck = NewCheck(page, L"", 128, kTop + 146, 356);
  startCheck->SetChecked(true);
  screenSaverCheck = NewCheck(page, L"Set as default screen saver", 128, kTop + 166, 356);
  // Checked although hidden, which does no harm for an ordinary program: Finish looks at the
  // application type before it looks at this box.
  screenSaverCheck->SetChecked(true);
  screenSaverCheck->SetVisible(false);
}

// Read from the controls at each move and never stored, so going back and choosing differently
// takes effect at once. Choosing another folder has no field of its own: it shows as both
// UninstallEarlier and SameFolder being false. SameFolder is true by default even when nothing was
// found, so it means something only together with Earlier.
TVelmarInstallChoices TVelmarInstallForm::Choices() const {
  TVelmarInstallChoices choices;
  choices.LicenseOnly = LicenseOnly;
  // RemoveEarlierInstallation empties this folder after a successful removal, and from then on the
  // wizard is steered as if there had been no earlier installation.
  choices.Earlier = !installer_->ExistingFolder.empty();
  choices.Local = localRadio->Checked();
  choices.UninstallEarlier = uninstallRadio->Checked();
  choices.SameFolder = sameFolderRadio->Checked();
  return choices;
}

void TVelmarInstallForm::DoShow() {
  // Done at the first showing only; a later one keeps the choices the user has made. The steps
  // build on each other: the installer and the texts need the completed product data.
  if (!prepared_) {
    prepared_ = true;
    // 1. What the product left open.
    TVelmarProductData data{CompanyName,   ProductName,           ProductVersion, LongProductName,
                            DefaultFolder, PortableDefaultFolder, RegistryKey,    ApplicationType};
    TVelmarFileVersionInfo& version = ProgramVersionInfo();
    DeriveProductData(data, version.GetValue(vvCompanyName), version.GetValue(vvProductName),
                      version.GetValue(vvProductVersion), Application.Title());
    // Copied back into the form's fields, because SetTexts, ProposeFolder and the message boxes
    // read them from there.
    CompanyName = data.CompanyName;
    ProductName = data.ProductName;
    ProductVersion = data.ProductVersion;
    LongProductName = data.LongProductName;
    DefaultFolder = data.DefaultFolder;
    PortableDefaultFolder = data.PortableDefaultFolder;
    RegistryKey = data.RegistryKey;

    // 2. The installer.
    installer_->CompanyName = CompanyName;
    installer_->ProductName = ProductName;
    installer_->ApplicationType = ApplicationType;
    // A screen saver's group gets a subfolder below the company's; a program's group is the
    // company name alone.
    installer_->GroupName = CompanyName + (ApplicationType == vatScreenSaver ? L"\\screensavers" : L"");
    installer_->ShortcutName = ProductName;
    installer_->RegistryKey = RegistryKey;
    installer_->Uninstaller()->Product = ProductName;
    // The key name is passed through the file name filter, while the display name below keeps the
    // product's full spelling.
    installer_->Uninstaller()->SubKey = FilterFileNameChars(LongProductName, L" ");
    installer_->Uninstaller()->DisplayName = LongProductName;

    // 3. An earlier installation of another version is best removed.
    if (installer_->ReadInstallation() && installer_->ExistingVersion != version.GetValue(vvProductVersion))
      uninstallRadio->SetChecked(true);

    // 4, 5. The texts.
    SetTexts();
    licenseMemo->Lines()->SetText(LicenseAgreementText(LicenseType, ProductName, CompanyName));

    // 6. What this system offers.
    if (WideGetSpecialFolder(kCommonProgramsFolder).empty()) {
      // This system has no common programs folder. The choice moves to the user's own menu before
      // the common one is disabled, so that no disabled option stays selected.
      userMenuRadio->SetChecked(true);
      commonMenuRadio->SetEnabled(false);
    }
    quickLaunchCheck->SetEnabled(!GetQuickLaunchFolder().empty());
    // Hiding is enough to prevent the start, since Finish tests Visible as well as Checked.
    if (LicenseOnly) startCheck->SetVisible(false);
    if (ApplicationType == vatScreenSaver) {
      noMenuRadio->SetChecked(true);
      screenSaverCheck->SetVisible(true);
      startCheck->SetTop(startCheck->Top() + 8);
    }
    // The radios may have changed above, and the captions and states set by CustomButton depend on
    // them.
    Wizard()->RefreshButtons();
  }
  inherited::DoShow();
}

// Needs the product data completed by DoShow; called earlier it would put empty names into the
// sentences.
void TVelmarInstallForm::SetTexts() {
  const std::wstring& p = ProductName;
  // Trimmed because either part may be empty: a product without a version would otherwise leave a
  // space before the full stop.
  const std::wstring full = Trim(LongProductName + L" " + ProductVersion);
  SetCaption(p + L" Setup");
  welcomeHeader->SetCaption(L"Welcome to " + p);
  welcomeLabel->SetCaption(L"You are about to install " + full + L"." + kBreak +
                           L"It is stongly recommended that you exit all Windows programs before running this Setup "
                           L"program." +
                           kBreak + L"Click Cancel to quit Setup, click Next to continue.");
  typeLabel->SetCaption(p + L" can be installed either as local application or as a portable application.");
  localLabel->SetCaption(L"Install " + p + L" as a normal Windows application to a local harddisk drive." +
                         L" Add a start menu entry and an uninstaller. User specific settings are stored locally for "
                         L"each user separately" +
                         L" (recommended for work stations or family PCs).");
  portableLabel->SetCaption(
      L"Install " + p + L" as a portable application to an USB key drive or similar removable device." +
      L" No start menu is available, and there is no uninstaller (files have to be removed manually)," +
      L" but you can take the application with you and run it on another computer, or copy / move it to another "
      L"folder without reinstalling it." +
      L" Settings are shared among all users (recommended only for a single experienced user).");
  earlierHeader->SetComment(p + L" already installed");
  earlierLabel->SetCaption(L"A prevoious installation of " + p + L" was detected. You have following options:");
  folderHeader->SetComment(L"Where " + p + L" will be installed");
  folderInfoLabel->SetCaption(p + L" will be installed into the following folder:");
  neededLabel->SetCaption(L"Space needed to install " + p + L":");
  startMenuHeader->SetComment(L"Create icons to start " + p);
  startMenuLabel->SetCaption(L"To start " + p + L" easily, an item is added to your Windows start menu.");
  installLabel->SetCaption(L"Please wait while " + p + L" is installed...");
  finishHeader->SetComment(L"You can start " + p + L" now");
  finishLabel->SetCaption(L"Thank you for taking the time. " + full + L" was successfully installed.");
  startCheck->SetCaption(ApplicationType == vatScreenSaver ? L"Open screen saver panel" : L"Start " + p + L" now");
}

// ---------------------------------------------------------------- navigation

void TVelmarInstallForm::NavigateNext(TObject* sender, int oldPage, int& newPage, bool& finish) {
  (void)sender;
  (void)finish;
  const std::wstring& p = ProductName;
  // Asked only when a local setup is about to leave the setup type page; a portable one goes on
  // without administrator rights. No is the default button, and any answer but Yes keeps the
  // wizard on this page by returning the old index.
  if (oldPage == kSetupTypePage && localRadio->Checked() && !IsAdministrator()) {
    if (ShowMessageBox(Handle(),
                       L"You are not logged on as an administrator. To install " + p +
                           L" locally it is highly recommended, that you have administrator rights. Are you sure you "
                           L"want to continue?",
                       L"No administrator rights detected", MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES) {
      newPage = oldPage;
      return;
    }
  }
  if (oldPage == kFolderPage) {
    const std::wstring folder = Folder();
    // The proposed folder is accepted without a question, even with files in it, and so is a
    // folder that is new or empty. What is left is a folder of the user's own choosing that
    // already holds something.
    if (folder != ProposedFolder && DirectoryExists(folder) && !IsFolderEmpty(folder)) {
      if (ShowMessageBox(Handle(),
                         folder + L" already exists. Do you want to install " + p +
                             L" to this folder, overriding existing files?",
                         L"Folder already exists", MB_ICONQUESTION | MB_YESNO) != IDYES) {
        newPage = oldPage;
        return;
      }
    }
  }
  bool useEarlierFolder = false;
  bool propose = false;
  // The questions come first, so a refusal changes nothing. Besides the page, the call reports two
  // side effects to carry out here: taking over the folder of the earlier installation, and
  // proposing a new one.
  newPage = NextInstallPage(Choices(), oldPage, newPage, useEarlierFolder, propose);
  // Shown without its trailing backslash; InstallNow adds it again.
  if (useEarlierFolder) folderLabel->SetCaption(ExcludeTrailingPathDelimiter(installer_->ExistingFolder));
  if (propose) ProposeFolder();
}

void TVelmarInstallForm::NavigateBack(TObject* sender, int oldPage, int& newPage, bool& finish) {
  (void)sender;
  (void)finish;
  newPage = BackInstallPage(Choices(), oldPage, newPage);
}

void TVelmarInstallForm::ChangePage(TObject* sender) {
  (void)sender;
  // Called once the page is showing, so the two working pages are visible while their task runs.
  switch (Wizard()->PageIndex()) {
    case kEarlierPage: {
      const std::wstring log = installer_->ExistingFolder +
                               (ApplicationType == vatScreenSaver ? ProductName : L"") + L"Installation.xml";
      if (!FileExists(log)) {
        // Moves the selection away before the option is disabled, so Next cannot start an
        // uninstall that has no log to work from.
        if (uninstallRadio->Checked()) sameFolderRadio->SetChecked(true);
        uninstallRadio->SetEnabled(false);
        uninstallLabel->SetCaption(
            L"Uninstalling not possible (configuration file not found). Try uninstalling the previous version "
            L"manually (use the Windows control panel).");
      } else {
        uninstallLabel->SetCaption(L"Previous application files are removed. Your personal settings might be lost.");
      }
      Wizard()->RefreshButtons();
      break;
    }
    case kUninstallingPage:
      // Next and Back pass through the navigation handlers again. After a success Choices no
      // longer reports an earlier installation; after a failure it still does, and the user can
      // choose differently.
      if (RemoveEarlierInstallation()) {
        Wizard()->Next();
      } else {
        Wizard()->Back();
      }
      break;
    case kInstallingPage:
      // After a failure InstallNow has already shown the message, so the form just closes as
      // cancelled, without reaching the finish page.
      if (InstallNow()) {
        Wizard()->Next();
      } else {
        SetModalResult(mrCancel);
      }
      break;
    case kFinishPage:
      screenSaverCheck->SetEnabled(localRadio->Checked());
      break;
  }
}

void TVelmarInstallForm::CustomButton(TObject* sender, TVelmarWizardButton button, int pageIndex,
                                      std::wstring& caption, bool& enabled) {
  (void)sender;
  // Caption and state arrive with the wizard's values and stay as they are unless a rule below
  // applies. Next and Finish are treated alike.
  const bool next = button == vwbNext || button == vwbFinish;
  if (pageIndex == kLicensePage && next) enabled = acceptRadio->Checked();
  // Names the button after what it sets off. A portable setup has no start menu entry, so for it
  // the folder page is the last stop before copying; otherwise that is the start menu page.
  if (next && (pageIndex == kStartMenuPage || (pageIndex == kFolderPage && portableRadio->Checked())))
    caption = L"Install now";
  if (next && pageIndex == kEarlierPage && uninstallRadio->Checked()) caption = L"Uninstall now";
  // Nothing may be pressed while files are copied; ChangePage leaves this page by itself.
  if (pageIndex == kInstallingPage) enabled = false;
  // The installation is done by now, so there is nothing left to go back to or cancel.
  if (pageIndex == kFinishPage && (button == vwbBack || button == vwbCancel)) enabled = false;
}

void TVelmarInstallForm::Cancelled(TObject* sender, TModalResult& result) {
  (void)sender;
  const std::wstring& p = ProductName;
  if (ShowMessageBox(Handle(),
                     L"You have not finished installing " + p + L". If you exit Setup now, " + p +
                         L" will not be installed. Are you sure you want to cancel Setup?",
                     L"Exit Setup", MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES) {
    result = mrCancel;
  } else {
    // No modal result means the form stays open and the user can carry on.
    result = mrNone;
  }
}

void TVelmarInstallForm::Finished(TObject* sender, TModalResult& result) {
  (void)sender;
  // Runs before the result is set, while the form and its check boxes are still there to be read.
  Finish();
  result = mrOk;
}

void TVelmarInstallForm::ChoiceClicked(TObject* sender) {
  (void)sender;
  Wizard()->RefreshButtons();
}

void TVelmarInstallForm::SetupTypeClicked(TObject* sender) {
  (void)sender;
  const bool portable = portableRadio->Checked();
  // Read anew at each click, so a drive plugged in meanwhile turns up after choosing the option
  // again. This also resets the drive selection.
  if (portable) FillDriveList();
  driveLabel->SetEnabled(portable);
  driveCombo->SetEnabled(portable);
}

// ---------------------------------------------------------------- folder

void TVelmarInstallForm::ProposeFolder() {
  std::wstring driveRoot;
  const int index = driveCombo->ItemIndex();
  if (index >= 0 && index < driveCombo->Items()->Count()) {
    const std::wstring entry = driveCombo->Items()->Get(index);
    driveRoot = entry.substr(0, entry.find(L'|'));
  }
  TVelmarProductData data;
  data.DefaultFolder = DefaultFolder;
  data.PortableDefaultFolder = PortableDefaultFolder;
  data.ApplicationType = ApplicationType;
  // Kept in a field so that NavigateNext can tell an accepted proposal from a folder the user
  // picked.
  ProposedFolder = ProposeInstallFolder(portableRadio->Checked(), driveRoot, WideGetSpecialFolder(4), data,
                                        WideGetSpecialFolder(14), WideGetSpecialFolder(2));
  folderLabel->SetCaption(ProposedFolder);
  // Comes after the label is set, because the space shown belongs to the drive of the current
  // folder.
  FillSpaceLabels();
}

void TVelmarInstallForm::FillSpaceLabels() {
  neededValue->SetCaption(FormatMegabytes(static_cast<uint64_t>(installer_->SourceSize)));
  const std::wstring folder = Folder();
  uint64_t available = 0, total = 0, free = 0;
  // Wants a drive letter, a colon and something more: C:\Tools qualifies, while a network path
  // such as \\server\share does not. In that case, or when the drive cannot be read, both labels
  // are blanked so that no figure of a previous folder remains.
  if (folder.size() > 2 && folder[1] == L':' && GetDriveSpace(folder[0], available, total, free)) {
    availableLabel->SetCaption(std::wstring(L"Available space on drive ") + folder[0] + L":");
    availableValue->SetCaption(FormatMegabytes(available));
  } else {
    availableLabel->SetCaption(L"");
    availableValue->SetCaption(L"");
  }
}

void TVelmarInstallForm::FillDriveList() {
  TWideStrings* items = driveCombo->Items();
  items->Clear();
  wchar_t drives[129] = {};
  // Told of 128 characters in a zeroed buffer of 129, so the text is terminated in any case. The
  // function returns 0 on failure and the size it needs when the buffer is too small; the loop
  // condition rules out both.
  const DWORD length = GetLogicalDriveStringsW(128, drives);
  // Keeps Windows from showing its own error box for each drive without a medium, such as an empty
  // card reader. The previous mode is put back after the loop.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  int removable = -1;
  for (const wchar_t* root = drives; length > 0 && length < 129 && *root; root += wcslen(root) + 1) {
    uint64_t available = 0, total = 0, free = 0;
    if (!GetDriveSpace(root[0], available, total, free) || GetDriveTypeW(root) != DRIVE_REMOVABLE) continue;
    TVolumeInfo volume;
    GetVolumeInfo(root[0], volume);
    // Overwritten with each hit, so the last removable drive found is the one selected at the end.
    // The bar separates root and volume name for ProposeFolder and DriveItemStyle.
    removable = items->Add(std::wstring(root) + L"|" + volume.VolumeName);
  }
  SetErrorMode(previousMode);
  // The empty entry stands for any other drive. It is added last, so the list is never empty, and
  // it is selected when no removable drive was found.
  const int other = items->Add(L"");
  driveCombo->SetItemIndex(removable >= 0 ? removable : other);
}

void TVelmarInstallForm::DriveItemStyle(TObject* sender, int index, TOwnerDrawState state,
                                        TVelmarComboBoxItemStyle& style) {
  (void)sender;
  (void)state;
  // A negative index is taken to mean the selected entry; if nothing is selected either, the style
  // is left untouched.
  if (index < 0) index = driveCombo->ItemIndex();
  if (index < 0 || index >= driveCombo->Items()->Count()) return;
  const std::wstring entry = driveCombo->Items()->Get(index);
  if (entry.empty()) {
    style.Caption = L"other drive";
    style.ImageIndex = GetSystemImages()->GetSpecialFolderIconIndex(12);
    return;
  }
  const size_t bar = entry.find(L'|');
  const std::wstring root = entry.substr(0, bar);
  style.Caption = root.substr(0, 2);
  style.Comment = bar == std::wstring::npos ? L"" : entry.substr(bar + 1);
  style.CommentColor = clGrayText;
  style.ImageIndex = GetSystemImages()->GetFileIconIndex(root);
}

void TVelmarInstallForm::BrowseClicked(TObject* sender) {
  (void)sender;
  // A proposed folder need not exist yet, so the dialog is not given it directly but what
  // GetExistingFolder returns for it.
  std::wstring folder = GetExistingFolder(Folder());
  // The variable is both the starting point and the answer. ProposedFolder stays as it was, so
  // NavigateNext asks before a picked folder with files in it is used.
  if (WideBrowseForFolder(Handle(), folder, L"Select installation folder", L"", nullptr, 0, L"") && !folder.empty()) {
    folderLabel->SetCaption(folder);
    FillSpaceLabels();
  }
}

void TVelmarInstallForm::FolderIcon(TObject* sender, TVelmarSystemImages* images, int& index) {
  (void)sender;
  // A folder that does not exist yet has no icon to look up, so it gets the general one for
  // directories. For an existing folder the index is left as it came.
  if (!DirectoryExists(AddDriveRootBackslash(Folder())))
    index = images->GetExtensionIconIndex(L"", FILE_ATTRIBUTE_DIRECTORY);
}

// ---------------------------------------------------------------- steps

void TVelmarInstallForm::InstallProgress(TObject* sender, TVelmarInstallStep step, int percent) {
  (void)sender;
  // Copying moves the bar, and the three following steps bring up their labels. The start and
  // finish steps have no case of their own and merely cause the repaint below.
  switch (step) {
    case visCopyFiles:
      progressBar->SetPosition(percent);
      break;
    case visShortcuts:
      ShowStepLabel(shortcutsStepLabel, percent);
      break;
    case visFileTypes:
      ShowStepLabel(fileTypesStepLabel, percent);
      break;
    case visUninstaller:
      ShowStepLabel(uninstallerStepLabel, percent);
      break;
    default:
      break;
  }
  // The installation runs inside an event handler, so no paint messages are handled until it
  // returns; without drawing at once the progress would not be seen.
  Repaint();
}

bool TVelmarInstallForm::InstallNow() {
  Screen.SetCursor(crHourGlass);
  // Gets the page drawn before the work begins.
  InstallProgress(installer_, visStart, 0);
  installer_->Portable = portableRadio->Checked();
  installer_->TargetFolder = IncludeTrailingPathDelimiter(Folder());
  // Both directions are set explicitly, so the outcome depends on the check box alone and not on
  // what the options held before.
  desktopCheck->Checked() ? installer_->Options.Include(vioDesktop) : installer_->Options.Exclude(vioDesktop);
  quickLaunchCheck->Checked() ? installer_->Options.Include(vioQuickLaunch)
                              : installer_->Options.Exclude(vioQuickLaunch);
  // 0 stands for no start menu entry.
  installer_->StartMenuFolder = commonMenuRadio->Checked() ? kCommonProgramsFolder
                                : userMenuRadio->Checked() ? kUserProgramsFolder
                                                           : 0;
  const bool installed = installer_->Install();
  if (installed) InstalledFile = installer_->TargetFile;
  finishingStepLabel->Show();
  InstallProgress(installer_, visFinish, 0);
  // Leaves the last label readable for a second before the page changes.
  Pause(1000);
  Screen.SetCursor(crDefault);
  if (!installed) {
    // An empty name tells Finish that there is nothing to start or to set as screen saver.
    InstalledFile.clear();
    ShowMessageBox(Handle(),
                   L"An error occured while installing " + ProductName + L" to " + Folder() + L". " + ProductName +
                       L" might not work properly.",
                   L"Error", MB_ICONERROR);
  }
  return installed;
}

bool TVelmarInstallForm::RemoveEarlierInstallation() {
  // The configuration file found with the earlier installation takes precedence; the usual name in
  // its folder is the fallback.
  const std::wstring log = installer_->ExistingConfig.empty() ? installer_->ExistingFolder + L"Installation.xml"
                                                              : installer_->ExistingConfig;
  if (!FileExists(log)) {
    ShowMessageBox(Handle(), L"Configuration file needed to uninstall application not found.", L"Error",
                   MB_ICONERROR);
    return false;
  }
  TObjectPtr<TVelmarUninstaller> uninstaller;
  try {
    // Creating the uninstaller from its log may throw. That is turned into a message and a plain
    // failure here, so ChangePage can go back instead of being left by an exception.
    uninstaller.reset(TVelmarUninstaller::Create(log));
  } catch (const std::exception&) {
    ShowMessageBox(Handle(), L"An error occured while uninstalling " + ProductName + L".", L"Error", MB_ICONERROR);
    return false;
  }
  if (!RunUninstall(uninstaller.get(), removeLabels, uninstaller->Product)) return false;
  // Cleared only after a complete removal, because Choices takes this folder as the sign that an
  // earlier installation exists.
  installer_->ExistingFolder.clear();
  return true;
}

void TVelmarInstallForm::Finish() {
  if (ApplicationType == vatScreenSaver && screenSaverCheck->Checked() && !InstalledFile.empty()) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The key is opened but not created; if it cannot be opened, the screen saver settings are
    // left alone.
    if (registry.OpenKey(L"\\Control Panel\\Desktop", false)) {
      const std::wstring shortPath =
          AskSystemText([this](wchar_t* buffer, DWORD size) { return GetShortPathNameW(InstalledFile.c_str(), buffer, size); });
      // A refused write is passed over, so it does not keep the start below from happening.
      try {
        registry.WriteString(L"SCRNSAVE.EXE", shortPath);
      } catch (const ERegistryException&) {
      }
      SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDCHANGE);
    }
  }
  // An invisible box may still be checked, as with LicenseOnly, so both are tested. An empty name
  // means the installation did not succeed.
  if (!startCheck->Visible() || !startCheck->Checked() || InstalledFile.empty()) return;
  const std::wstring folder = ExtractFilePath(InstalledFile);
  // A program is simply run. A portable screen saver is opened with its config verb, which shows
  // its settings instead of starting it, and an installed one is reached through the display
  // control panel.
  if (ApplicationType == vatProgram) {
    ShellExecuteThroughSeam(Handle(), InstalledFile, L"", folder, SW_SHOWNORMAL);
  } else if (portableRadio->Checked()) {
    ShellExecuteVerbThroughSeam(Handle(), L"config", InstalledFile, L"", folder, SW_SHOWNORMAL);
  } else {
    // By its full path: a bare name would be looked for beside this program first.
    ShellExecuteThroughSeam(Handle(), GetSystemFolder() + L"\\rundll32.exe", L"shell32.dll,Control_RunDLL desk.cpl,,1",
                            folder, SW_SHOWNORMAL);
  }
}
