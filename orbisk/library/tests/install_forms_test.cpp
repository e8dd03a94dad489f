/*
 * Tests the install and uninstall wizards, from their text and page rules up to whole runs. The
 * plain functions for product data, folders, licence text and page order are checked first with
 * tables of cases. The fixture then drives real forms, with the registry redirected, files in
 * scratch folders, pauses switched off and message boxes answered by a recorder. An earlier
 * installation, where a test needs one, must be recorded before the form is made and shown, as the
 * form looks for it. Screenshots of the pages are saved along the way.
 */
#include "orbisk/library/install_forms.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/shell_utils.h"
#include "orbisk/library/uninstall_forms.h"
#include "vcl/file_utils.h"
#include "vcl/format_settings.h"
#include "vcl/message_box.h"
#include "window_capture.h"

#include "install_fixtures.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

// Fields already set win over the arguments: the company stays Velmar although "Other" is passed.
// A portable folder of "\" means the root of the drive and becomes empty, while an unset one is
// derived like the default folder.
TEST(InstallTexts, DeriveWhatAProductLeavesOpen) {
  TVelmarProductData orbisk;
  orbisk.CompanyName = L"Velmar";
  orbisk.DefaultFolder = L"Velmar\\Orbisk";
  orbisk.PortableDefaultFolder = L"\\";
  DeriveProductData(orbisk, L"Other", L"Orbisk", L"2.11", L"Title");
  EXPECT_EQ(orbisk.CompanyName, L"Velmar");
  EXPECT_EQ(orbisk.ProductName, L"Orbisk");
  EXPECT_EQ(orbisk.ProductVersion, L"2.11");
  EXPECT_EQ(orbisk.LongProductName, L"Velmar Orbisk");
  EXPECT_EQ(orbisk.DefaultFolder, L"Velmar\\Orbisk");
  EXPECT_EQ(orbisk.PortableDefaultFolder, L"");
  EXPECT_EQ(orbisk.RegistryKey, L"Velmar\\Orbisk");

  TVelmarProductData saver;
  saver.ApplicationType = vatScreenSaver;
  DeriveProductData(saver, L"", L"", L"1.0", L"Stars");
  EXPECT_EQ(saver.ProductName, L"Stars");  // the application title without a version name
  EXPECT_EQ(saver.LongProductName, L"Stars");
  // The folder is company, backslash, product, so without a company it starts with the backslash.
  EXPECT_EQ(saver.DefaultFolder, L"\\Stars");
  EXPECT_EQ(saver.PortableDefaultFolder, L"\\Stars");
  EXPECT_EQ(saver.RegistryKey, L"Velmar\\ScreenSaver\\Stars");
}

TEST(InstallTexts, ProposeFoldersAndSpace) {
  TVelmarProductData data;
  data.DefaultFolder = L"Velmar\\Orbisk";
  data.PortableDefaultFolder = L"";
  // The arguments after the portable flag are the chosen drive, the documents folder, the product
  // data, the program folder and the system folder. A normal setup appends DefaultFolder to the
  // program folder.
  EXPECT_EQ(ProposeInstallFolder(false, L"", L"", data, L"C:\\Program Files", L"C:\\windows\\system32"),
            L"C:\\Program Files\\Velmar\\Orbisk");
  // A portable setup takes the chosen drive first, then the drive of the documents folder, and C:
  // when neither is given.
  EXPECT_EQ(ProposeInstallFolder(true, L"E:\\", L"", data, L"", L""), L"E:\\");
  EXPECT_EQ(ProposeInstallFolder(true, L"", L"D:\\users\\me\\Documents", data, L"", L""), L"D:\\");
  EXPECT_EQ(ProposeInstallFolder(true, L"", L"", data, L"", L""), L"C:\\");
  data.PortableDefaultFolder = L"Tools\\Orbisk";
  EXPECT_EQ(ProposeInstallFolder(true, L"E:\\", L"", data, L"", L""), L"E:\\Tools\\Orbisk");
  data.DefaultFolder = L"D:\\Apps\\Orbisk";
  // A default folder with a drive of its own is used as it stands.
  EXPECT_EQ(ProposeInstallFolder(false, L"", L"", data, L"C:\\Program Files", L""), L"D:\\Apps\\Orbisk");
  data.DefaultFolder = L"Stars";
  data.ApplicationType = vatScreenSaver;
  // A screen saver goes below the system folder instead of the program folder.
  EXPECT_EQ(ProposeInstallFolder(false, L"", L"", data, L"C:\\Program Files", L"C:\\windows\\system32"),
            L"C:\\windows\\system32\\Stars");

  // FormatSettings is global, so it is put back at the end for the tests that follow.
  TFormatSettings saved = FormatSettings;
  FormatSettings = {L'.', L','};
  // The size is divided by 1,048,576 and 0.1 is added, so even nothing shows as 0.1 MB.
  // 2,500,000,000 bytes are 2384.19, which with the addition shows as 2,384.3.
  EXPECT_EQ(FormatMegabytes(1048576), L"1.1 MB");
  EXPECT_EQ(FormatMegabytes(0), L"0.1 MB");
  EXPECT_EQ(FormatMegabytes(2500000000ull), L"2,384.3 MB");
  FormatSettings = saved;
}

// Both licences share their title and later sections and differ in the heading of section 1. The
// line break in the searched text keeps "DISTRIBUTION" from matching "DISTRIBUTION RESTRICTIONS".
TEST(InstallTexts, NamesTheCompanyAndProductInTheLicence) {
  const std::wstring free = LicenseAgreementText(vltFree, L"Orbisk", L"Velmar");
  const std::wstring normal = LicenseAgreementText(vltNormal, L"Orbisk", L"Velmar");
  for (const std::wstring& text : {free, normal}) {
    EXPECT_EQ(text.find(L"USER LICENSE AGREEMENT\r\nfor ORBISK\r\n"), 0u);
    EXPECT_NE(text.find(L"2. USAGE RESTRICTIONS"), std::wstring::npos);
    EXPECT_NE(text.find(L"3. WARRANTY DISCLAIMER"), std::wstring::npos);
    EXPECT_NE(text.find(L"VELMAR"), std::wstring::npos);
    EXPECT_EQ(text.find(L"[ProductName]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"[CompanyName]"), std::wstring::npos);
  }
  EXPECT_NE(free.find(L"1. DISTRIBUTION\r\n"), std::wstring::npos);
  EXPECT_NE(normal.find(L"1. DISTRIBUTION RESTRICTIONS\r\n"), std::wstring::npos);
}

TEST(InstallTexts, LeadNextAndBackPastThePagesThatDoNotApply) {
  // The five flags stand for licence only, earlier installation found, not portable, uninstall the
  // earlier one, and use its folder. newPage is the page that follows oldPage by number, and the
  // function returns the page to show instead.
  struct Case {
    TVelmarInstallChoices choices;
    int oldPage, newPage, next;
    bool earlierFolder, propose;
  } cases[] = {
      // licence only, no earlier installation, earlier installation kept / removed / beside, portable
      {{true, false, true, false, true}, kLicensePage, kSetupTypePage, kFinishPage, false, false},
      {{false, false, true, false, true}, kSetupTypePage, kEarlierPage, kFolderPage, false, true},
      {{false, true, true, false, true}, kSetupTypePage, kEarlierPage, kEarlierPage, false, false},
      {{false, true, true, false, true}, kEarlierPage, kUninstallingPage, kStartMenuPage, true, false},
      {{false, true, true, true, false}, kEarlierPage, kUninstallingPage, kUninstallingPage, false, false},
      {{false, true, true, false, false}, kEarlierPage, kUninstallingPage, kFolderPage, false, true},
      {{false, true, false, false, true}, kSetupTypePage, kEarlierPage, kFolderPage, false, true},
      {{false, true, false, false, true}, kFolderPage, kStartMenuPage, kInstallingPage, false, false},
      {{false, false, true, false, true}, kFolderPage, kStartMenuPage, kStartMenuPage, false, false},
  };
  for (const Case& c : cases) {
    // Both outputs start as true, so the cases that expect false prove that the function writes
    // them itself.
    bool earlierFolder = true, propose = true;
    EXPECT_EQ(NextInstallPage(c.choices, c.oldPage, c.newPage, earlierFolder, propose), c.next) << c.oldPage;
    EXPECT_EQ(earlierFolder, c.earlierFolder) << c.oldPage;
    EXPECT_EQ(propose, c.propose) << c.oldPage;
  }
  // Going back, newPage is the page before oldPage. The route must mirror the way forward: with
  // the earlier folder kept, the start menu page leads back past the folder page to the earlier
  // page, and a portable setup skips the earlier page.
  struct BackCase {
    TVelmarInstallChoices choices;
    int oldPage, newPage, back;
  } backs[] = {
      {{true, false, true, false, true}, kFinishPage, kInstallingPage, kLicensePage},
      {{false, false, true, false, true}, kFolderPage, kUninstallingPage, kSetupTypePage},
      {{false, true, true, false, true}, kStartMenuPage, kFolderPage, kEarlierPage},
      {{false, true, true, false, false}, kFolderPage, kUninstallingPage, kEarlierPage},
      {{false, true, false, false, true}, kFolderPage, kUninstallingPage, kSetupTypePage},
      {{false, false, true, false, true}, kStartMenuPage, kFolderPage, kFolderPage},
  };
  for (const BackCase& c : backs) EXPECT_EQ(BackInstallPage(c.choices, c.oldPage, c.newPage), c.back) << c.oldPage;
}

// The wizards run without their pauses and with their boxes answered.
class InstallWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops before anything is written when the redirection failed, because the tests write below
    // HKEY_LOCAL_MACHINE.
    ASSERT_TRUE(sandbox_.Ok());
    previousPause_ = SetSetupPause([](int) {});
    source_ = FreshFolder(L"wizard") + L"setup.bin";
    WriteAll(source_, std::string(1048576, 'P') + "SETUPAPP");
  }
  // The pause function is shared by the whole process, so the earlier one is put back for other
  // tests.
  void TearDown() override { SetSetupPause(previousPause_); }

  // The install form as Orbisk's installation object makes it.
  TObjectPtr<TVelmarInstallForm> MakeForm(bool licenseOnly = false) {
    TObjectPtr<TVelmarInstallForm> form(TVelmarInstallForm::Create(nullptr, licenseOnly ? 0 : 1048576,
                                                                   licenseOnly ? std::wstring() : source_));
    form->CompanyName = L"Velmar";
    form->DefaultFolder = L"Velmar\\Orbisk";
    form->PortableDefaultFolder = L"\\";
    form->LicenseType = vltFree;
    form->LicenseOnly = licenseOnly;
    return form;
  }
  // An earlier installation of another version, its log listing Listed.
  void RecordEarlierInstallation(const std::wstring& folder, bool withLog) {
    PutRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmar\\Orbisk\\installation", L"Directory",
                    ExcludeTrailingPathDelimiter(folder));
    PutRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmar\\Orbisk\\installation", L"Version", L"2.10");
    WriteAll(folder + L"Orbisk.exe", "old");
    // Without the log the registry still reports an installation, but the wizard cannot know what
    // to remove.
    if (!withLog) return;
    // The uninstaller serves only to write its log here. The form under test reads that log later.
    TObjectPtr<TVelmarUninstaller> log(TVelmarUninstaller::Create(L""));
    log->LogFile = folder + L"Installation.xml";
    log->Product = L"Orbisk";
    log->Files()->Add(folder + L"Orbisk.exe", vuaRemove, vulRequired);
    log->WriteLog();
  }
  // SendMessage returns after the button's click handler has run, so the tests can check the page
  // right away.
  static void Click(TWinControl* control) { SendMessageW(control->Handle(), BM_CLICK, 0, 0); }

  // As a member of the fixture it outlives the forms made in the test bodies, so the registry
  // stays redirected until they are gone.
  TRegistryRootsSandbox sandbox_;
  TVelmarSetupPause previousPause_;
  std::wstring source_;
};

// Show turns the few fields set by MakeForm into the full product data, and the captions and the
// installer are filled from it. The texts are compared letter for letter, so a change of wording
// in the form has to be made here as well.
TEST_F(InstallWizard, DerivesOrbisksProductDataAndTexts) {
  TObjectPtr<TVelmarInstallForm> form = MakeForm();
  form->Show();
  EXPECT_EQ(form->CompanyName, L"Velmar");
  EXPECT_EQ(form->ProductName, L"Orbisk");
  EXPECT_EQ(form->ProductVersion, L"2.11");
  EXPECT_EQ(form->LongProductName, L"Velmar Orbisk");
  EXPECT_EQ(form->DefaultFolder, L"Velmar\\Orbisk");
  EXPECT_EQ(form->PortableDefaultFolder, L"");
  EXPECT_EQ(form->RegistryKey, L"Velmar\\Orbisk");
  EXPECT_EQ(form->Caption(), L"Orbisk Setup");
  EXPECT_EQ(form->welcomeHeader->Caption(), L"Welcome to Orbisk");
  EXPECT_EQ(form->welcomeLabel->Caption(),
            L"You are about to install Velmar Orbisk 2.11.\r\n\r\nIt is stongly recommended that you exit all Windows "
            L"programs before running this Setup program.\r\n\r\nClick Cancel to quit Setup, click Next to continue.");
  EXPECT_EQ(form->finishLabel->Caption(), L"Thank you for taking the time. Velmar Orbisk 2.11 was successfully installed.");
  EXPECT_EQ(form->startCheck->Caption(), L"Start Orbisk now");
  EXPECT_EQ(form->earlierHeader->Comment(), L"Orbisk already installed");
  EXPECT_EQ(form->quickLaunchCheck->Caption(), L"Add a shortcut icon to my quick lauch bar");
  EXPECT_NE(form->licenseMemo->Text().find(L"for ORBISK"), std::wstring::npos);
  TVelmarInstaller* installer = form->Installer();
  EXPECT_EQ(installer->GroupName, L"Velmar");
  EXPECT_EQ(installer->ShortcutName, L"Orbisk");
  EXPECT_EQ(installer->RegistryKey, L"Velmar\\Orbisk");
  // The uninstall entry goes by the long name, while Product keeps the short one.
  EXPECT_EQ(installer->Uninstaller()->SubKey, L"Velmar Orbisk");
  EXPECT_EQ(installer->Uninstaller()->DisplayName, L"Velmar Orbisk");
  EXPECT_EQ(installer->Uninstaller()->Product, L"Orbisk");
}

TEST_F(InstallWizard, WithoutAnEarlierInstallationGoesFromTheSetupTypeToTheFolder) {
  TObjectPtr<TVelmarInstallForm> form = MakeForm();
  // Answers Yes to message boxes and records them, so no box can hold up the test.
  TMessageBoxRecorder boxes(IDYES);
  form->Show();
  RunPendingMessages();
  TVelmarWizard* wizard = form->Wizard();
  EXPECT_EQ(wizard->PageIndex(), kWelcomePage);
  Click(wizard->NextButton());
  EXPECT_EQ(wizard->PageIndex(), kLicensePage);
  // "I do NOT accept" is checked: Next is disabled until the licence is accepted.
  EXPECT_TRUE(form->declineRadio->Checked());
  EXPECT_FALSE(wizard->NextButton()->Enabled());
  Click(form->acceptRadio);
  EXPECT_TRUE(wizard->NextButton()->Enabled());
  Click(form->declineRadio);
  EXPECT_FALSE(wizard->NextButton()->Enabled());
  Click(form->acceptRadio);
  Click(wizard->NextButton());
  EXPECT_EQ(wizard->PageIndex(), kSetupTypePage);
  Click(wizard->NextButton());
  EXPECT_EQ(wizard->PageIndex(), kFolderPage);
  EXPECT_EQ(form->Folder(), WideGetSpecialFolder(14) + L"\\Velmar\\Orbisk");
  // The proposal is remembered beside the current folder, and both agree until another folder is
  // chosen.
  EXPECT_EQ(form->ProposedFolder, form->Folder());
  // The needed space is the size handed to the form's constructor, 1,048,576 bytes.
  EXPECT_EQ(form->neededValue->Caption(), FormatMegabytes(1048576));
  EXPECT_EQ(FormatMegabytes(1048576), L"1.1 MB");
  EXPECT_EQ(form->availableLabel->Caption(), L"Available space on drive C:");
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Next");
  Click(wizard->NextButton());
  EXPECT_EQ(wizard->PageIndex(), kStartMenuPage);
  // The start menu page is the last one before the installation, so the button announces it. The
  // test turns back here and installs nothing.
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Install now");
  Click(wizard->BackButton());
  // The second step goes from the folder page straight to the setup type, as there is no earlier
  // installation to ask about.
  Click(wizard->BackButton());
  EXPECT_EQ(wizard->PageIndex(), kSetupTypePage);
  // Every box was the administrator question, if the prefix's user is none.
  for (const TMessageBoxCall& call : boxes.Calls()) EXPECT_EQ(call.Caption, L"No administrator rights detected");
}

TEST_F(InstallWizard, OffersToUninstallAnEarlierOtherVersionAndRemovesIt) {
  const std::wstring earlier = FreshFolder(L"earlier");
  RecordEarlierInstallation(earlier, true);
  TObjectPtr<TVelmarInstallForm> form = MakeForm();
  TMessageBoxRecorder boxes(IDYES);
  form->Show();
  TVelmarWizard* wizard = form->Wizard();
  // With a log at hand, uninstalling is the choice checked in advance.
  EXPECT_TRUE(form->uninstallRadio->Checked());
  wizard->Next();
  form->acceptRadio->SetChecked(true);
  wizard->Next();
  // The three steps lead from the welcome page to the licence, the setup type and the earlier
  // page. The licence has to be accepted in between.
  wizard->Next();
  ASSERT_EQ(wizard->PageIndex(), kEarlierPage);
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Uninstall now");
  EXPECT_EQ(form->uninstallLabel->Caption(),
            L"Previous application files are removed. Your personal settings might be lost.");
  EXPECT_EQ(form->earlierLabel->Caption(),
            L"A prevoious installation of Orbisk was detected. You have following options:");
  Click(form->sameFolderRadio);
  // The button's text follows the chosen option, since keeping the folder removes nothing at this
  // point.
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Next");
  Click(form->uninstallRadio);
  // The uninstall runs on its page and goes on to the folder page.
  wizard->Next();
  EXPECT_EQ(wizard->PageIndex(), kFolderPage);
  EXPECT_FALSE(PathExists(earlier + L"Orbisk.exe"));
  // The installer forgets the earlier folder once it is uninstalled. That is why Back then leads
  // past the earlier page.
  EXPECT_TRUE(form->Installer()->ExistingFolder.empty());
  EXPECT_TRUE(form->removeLabels.Finishing->Visible());
  wizard->Back();
  EXPECT_EQ(wizard->PageIndex(), kSetupTypePage);  // no earlier installation any more
}

TEST_F(InstallWizard, KeepsTheEarlierFolderWhenItsLogIsMissing) {
  const std::wstring earlier = FreshFolder(L"earlier");
  RecordEarlierInstallation(earlier, false);
  TObjectPtr<TVelmarInstallForm> form = MakeForm();
  TMessageBoxRecorder boxes(IDYES);
  form->Show();
  TVelmarWizard* wizard = form->Wizard();
  form->acceptRadio->SetChecked(true);
  for (int i = 0; i < 3; ++i) wizard->Next();
  ASSERT_EQ(wizard->PageIndex(), kEarlierPage);
  // Uninstalling needs the log, so its option is disabled and the same folder is chosen instead.
  EXPECT_TRUE(form->sameFolderRadio->Checked());
  EXPECT_FALSE(form->uninstallRadio->Enabled());
  EXPECT_EQ(form->uninstallLabel->Caption(),
            L"Uninstalling not possible (configuration file not found). Try uninstalling the previous version "
            L"manually (use the Windows control panel).");
  // The same folder: the folder page is passed by.
  wizard->Next();
  EXPECT_EQ(wizard->PageIndex(), kStartMenuPage);
  // The folder comes from the registry value, which was stored without the trailing backslash.
  EXPECT_EQ(form->Folder(), ExcludeTrailingPathDelimiter(earlier));
  // Back passes by the folder page too, so the user returns to the choice that caused the skip.
  wizard->Back();
  EXPECT_EQ(wizard->PageIndex(), kEarlierPage);
}

TEST_F(InstallWizard, InstallsPortablyPastTheEarlierAndStartMenuPages) {
  const std::wstring earlier = FreshFolder(L"earlier");
  RecordEarlierInstallation(earlier, true);
  const std::wstring target = FreshFolder(L"portable") + L"Orbisk";
  TObjectPtr<TVelmarInstallForm> form = MakeForm();
  TMessageBoxRecorder boxes(IDYES);
  form->Show();
  RunPendingMessages();
  TVelmarWizard* wizard = form->Wizard();
  form->acceptRadio->SetChecked(true);
  wizard->Next();
  wizard->Next();
  // A real click is sent here, after which the choice of a drive must be enabled.
  Click(form->portableRadio);
  EXPECT_TRUE(form->driveCombo->Enabled());
  ASSERT_GE(form->driveCombo->Items()->Count(), 1);
  // The list ends with an empty entry.
  EXPECT_EQ(form->driveCombo->Items()->Get(form->driveCombo->Items()->Count() - 1), L"");
  wizard->Next();
  // The earlier page is passed by although an installation is recorded, because a portable copy
  // leaves that one alone.
  EXPECT_EQ(wizard->PageIndex(), kFolderPage);
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Install now");
  // Replaces the proposed folder with one in the scratch area, so nothing is written to the root
  // of a drive.
  form->folderLabel->SetCaption(target);
  // This one step goes over the installing page, does the copying and returns on the finish page.
  wizard->Next();
  EXPECT_EQ(wizard->PageIndex(), kFinishPage);
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_EQ(form->InstalledFile, target + L"\\setup.bin");
  const std::string installed = ReadAll(target + L"\\setup.bin");
  // 1,048,576 filler bytes plus the eight of the mark. "SETUPAPP" and "PORTABLE" are equally long,
  // so the size does not change.
  EXPECT_EQ(installed.size(), 1048584u);
  EXPECT_EQ(installed.substr(1048576), "PORTABLE");
  EXPECT_TRUE(PathExists(earlier + L"Orbisk.exe"));  // the earlier one stays
  // After the installation there is nothing left to go back to or to cancel, so only Finish stays
  // enabled.
  EXPECT_FALSE(wizard->BackButton()->Enabled());
  EXPECT_FALSE(wizard->CancelButton()->Enabled());
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Finish");
  EXPECT_EQ(form->progressBar->Position(), 100);
  // The installed file is filler and no program, so the wizard must not try to start it when it
  // closes.
  form->startCheck->SetChecked(false);
  wizard->Next();
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(InstallWizard, ShowsTheLicenceAlone) {
  TObjectPtr<TVelmarInstallForm> form = MakeForm(true);
  form->Show();
  TVelmarWizard* wizard = form->Wizard();
  // Nothing is installed in this mode, so there is nothing to offer to start.
  EXPECT_FALSE(form->startCheck->Visible());
  wizard->Next();
  EXPECT_EQ(wizard->PageIndex(), kLicensePage);
  form->acceptRadio->SetChecked(true);
  wizard->Next();
  EXPECT_EQ(wizard->PageIndex(), kFinishPage);
  // Back stays possible on the finish page here, unlike after a real installation.
  wizard->Back();
  EXPECT_EQ(wizard->PageIndex(), kLicensePage);
  // The acceptance was kept, so two steps lead over the finish page to the end.
  wizard->Next();
  wizard->Next();
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(InstallWizard, AsksBeforeItIsCancelled) {
  TObjectPtr<TVelmarInstallForm> form = MakeForm();
  form->Show();
  // The first answer is No, which has to leave the form open with no result.
  TMessageBoxRecorder boxes(IDNO);
  form->Wizard()->Cancel();
  EXPECT_EQ(form->ModalResult(), mrNone);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Exit Setup");
  EXPECT_EQ(boxes.Calls()[0].Text,
            L"You have not finished installing Orbisk. If you exit Setup now, Orbisk will not be installed. Are you "
            L"sure you want to cancel Setup?");
  // The second button, No, is the default, so pressing Enter by mistake does not end the setup.
  EXPECT_EQ(boxes.Calls()[0].Flags, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2));
  // A queued answer is used for the next box ahead of the No given to the recorder.
  boxes.QueueAnswer(IDYES);
  form->Wizard()->Cancel();
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(InstallWizard, PicturesOfEveryPage) {
  const std::wstring earlier = FreshFolder(L"earlier");
  RecordEarlierInstallation(earlier, true);
  TObjectPtr<TVelmarInstallForm> form = MakeForm();
  TBitmap logo;
  logo.SetSize(96, 96);
  logo.Canvas()->Brush()->SetColor(clNavy);
  logo.Canvas()->FillRect({0, 0, 96, 96});
  form->Logo = &logo;
  TMessageBoxRecorder boxes(IDYES);
  form->Show();
  RunPendingMessages();
  TVelmarWizard* wizard = form->Wizard();
  // Names each picture after the page index, so a page shown twice would overwrite its first
  // picture. Buttons are refreshed and messages handled before the capture.
  auto shoot = [&] {
    wizard->RefreshButtons();
    RunPendingMessages();
    EXPECT_FALSE(SaveWindowScreenshot(form->Handle(), kShots,
                                      L"install_wizard_page" + std::to_wstring(wizard->PageIndex()))
                     .empty());
  };
  // The pages the user steps through, then those that run by themselves.
  shoot();
  wizard->Next();
  shoot();
  form->acceptRadio->SetChecked(true);
  wizard->Next();
  shoot();
  wizard->Next();
  shoot();
  // Choosing another folder keeps the next step from uninstalling and also from skipping the
  // folder page, so both remaining pages can be pictured.
  form->otherFolderRadio->SetChecked(true);
  wizard->Next();
  shoot();
  wizard->Next();
  shoot();
  // These pages are set by index, because a normal step would run through them without stopping.
  // The label and the progress value below imitate work half done.
  for (int page : {kUninstallingPage, kInstallingPage, kFinishPage}) {
    wizard->SetPageIndex(page);
    if (page == kUninstallingPage) form->removeLabels.Files->Show();
    if (page == kInstallingPage) {
      form->progressBar->SetPosition(60);
      form->shortcutsStepLabel->Show();
    }
    shoot();
  }
}

// Reuses the whole fixture and only gives the uninstall tests a group name of their own.
class UninstallWizard : public InstallWizard {};

TEST_F(UninstallWizard, UninstallsWhatItsLogListsAndFinishes) {
  const std::wstring earlier = FreshFolder(L"earlier");
  RecordEarlierInstallation(earlier, true);
  // The log's path is all the form gets. The product name in its texts comes from that log.
  TObjectPtr<TVelmarUninstallForm> form(TVelmarUninstallForm::Create(nullptr, earlier + L"Installation.xml"));
  form->Show();
  RunPendingMessages();
  TVelmarWizard* wizard = form->Wizard();
  EXPECT_EQ(form->Caption(), L"Uninstall Orbisk");
  EXPECT_EQ(form->welcomeHeader->Caption(), L"Uninstall Orbisk");
  EXPECT_EQ(form->welcomeLabel->Caption(),
            L"You are about to uninstall Orbisk.\r\n\r\nAre you sure you want to remove all application "
            L"objects?\r\n\r\nClick Cancel to quit Uninstall.");
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Uninstall now");
  EXPECT_FALSE(SaveWindowScreenshot(form->Handle(), kShots, L"uninstall_wizard_page0").empty());
  Click(wizard->NextButton());
  // The single click ran page 1, where the files are removed, and went on to the finish page.
  EXPECT_EQ(wizard->PageIndex(), 2);
  EXPECT_FALSE(PathExists(earlier + L"Orbisk.exe"));
  // The log is removed along with the files it lists.
  EXPECT_FALSE(PathExists(earlier + L"Installation.xml"));
  EXPECT_EQ(form->finishHeader->Caption(), L"Orbisk successfully uninstalled");
  EXPECT_EQ(form->finishHeader->Comment(), L"All objects were removed");
  EXPECT_EQ(form->finishLabel->Caption(), L"Thank you for taking the time. Orbisk was successfully uninstalled.");
  EXPECT_FALSE(wizard->BackButton()->Enabled());
  EXPECT_FALSE(wizard->CancelButton()->Enabled());
  RunPendingMessages();
  EXPECT_FALSE(SaveWindowScreenshot(form->Handle(), kShots, L"uninstall_wizard_page2").empty());
  // The run passed page 1 too quickly for a picture, so it is shown again here. Page 2 has to be
  // restored, because the last click must finish the wizard.
  wizard->SetPageIndex(1);
  RunPendingMessages();
  EXPECT_FALSE(SaveWindowScreenshot(form->Handle(), kShots, L"uninstall_wizard_page1").empty());
  wizard->SetPageIndex(2);
  Click(wizard->NextButton());
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(UninstallWizard, ClosesWithCancelWhenTheUninstallFails) {
  const std::wstring folder = FreshFolder(L"failing");
  // The log does not list this file, so it stays and keeps the folder from being empty. Removing
  // the folder, which is marked as required, then fails.
  WriteAll(folder + L"kept.txt", "x");
  TObjectPtr<TVelmarUninstaller> log(TVelmarUninstaller::Create(L""));
  log->LogFile = folder + L"Installation.xml";
  log->Product = L"Orbisk";
  log->Folders()->Add(ExcludeTrailingPathDelimiter(folder), vuaRemove, vulRequired);
  log->WriteLog();
  TObjectPtr<TVelmarUninstallForm> form(TVelmarUninstallForm::Create(nullptr, folder + L"Installation.xml"));
  // Made before the failing run, so both forms have read the same log.
  TObjectPtr<TVelmarUninstallForm> other(TVelmarUninstallForm::Create(nullptr, folder + L"Installation.xml"));
  form->Show();
  TMessageBoxRecorder boxes(IDCANCEL);
  form->Wizard()->Next();
  EXPECT_EQ(form->ModalResult(), mrCancel);
  // The first box names the folder that could not be removed. It is answered with Cancel, and the
  // second reports that the uninstall failed.
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(boxes.Calls()[0].Text, ExcludeTrailingPathDelimiter(folder) + L" could not be removed.");
  EXPECT_EQ(boxes.Calls()[1].Caption, L"Error");
  EXPECT_EQ(boxes.Calls()[1].Text, L"An error occured while uninstalling Orbisk.");
  // Cancel closes it without a question.
  other->Show();
  other->Wizard()->Cancel();
  EXPECT_EQ(other->ModalResult(), mrCancel);
  // Still the two boxes from the failed run, so cancelling the second form added none.
  EXPECT_EQ(boxes.Calls().size(), 2u);
  // A missing log already fails in the constructor, so no form without product data can be shown.
  EXPECT_THROW(TVelmarUninstallForm::Create(nullptr, folder + L"missing.xml"), EFOpenError);
}

}  // namespace
