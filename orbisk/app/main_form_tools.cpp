// The panel's tool commands: the scan for executables, the options dialog,
// the settings backup and its restore, the autorun file, the about and the
// system information boxes, the uninstall, and the web entries of the
// Support menu.
#include "orbisk/app/main_forms.h"

#include <shlobj.h>

#include "orbisk/app/application_installations.h"
#include "orbisk/app/application_settings.h"
#include "orbisk/app/autorun_file_forms.h"
#include "orbisk/app/panel_tools.h"
#include "orbisk/app/settings_file_dialogs.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/start_list_scans.h"
#include "orbisk/app/settings_forms.h"
#include "orbisk/app/tray_applications.h"
#include "orbisk/library/about_dialogs.h"
#include "orbisk/library/file_version_info.h"
#include "orbisk/library/links.h"
#include "orbisk/library/shell_dialogs.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/shell_execute.h"
#include "orbisk/library/system_info_dialogs.h"
#include "vcl/file_utils.h"
#include "vcl/heap_status.h"
#include "vcl/hourglass_cursors.h"
#include "vcl/message_box.h"
#include "vcl/streams.h"
#include "vcl/text_utils.h"

// Carries out the menu commands that concern the program as a whole, mostly by asking in a dialog
// first and acting only on a yes. ConnectToolCommands links the entries to their handlers and
// fills the two function members through which the handlers ask for a file or folder. The options
// dialog and the restore change the settings inside ApplySettings, while the scan adds straight to
// the start list. Uninstalling has two halves joined by uninstallOnExit_: the command sets the
// flag and ends the program, and StartUninstallIfAsked acts on it.
TWebMenuItem::TWebMenuItem(TComponent* owner, int imageIndex, const std::string& address, const std::wstring& caption)
    : TMenuItem(owner), Address(address) {
  ImageIndex = imageIndex;
  SetCaption(caption);
}

// The inherited click runs first, so a handler set in OnClick still gets its turn before the
// address opens.
void TWebMenuItem::Click() {
  inherited::Click();
  ShellExecuteThroughSeam(nullptr, AnsiToWide(Address), L"", L"", SW_SHOWNORMAL);
}

// Must run after the menus are filled, since each entry found by name is used unchecked. The
// choosers are members, so other functions can be put in their place.
void TMainForm::ConnectToolCommands() {
  ChooseSettingsFile = [this](bool save, std::wstring& fileName) {
    return RunSettingsFileDialog(Handle(), save, fileName);
  };
  ChooseScanFolder = [this](std::wstring& folder) {
    // The folder goes in as the starting point and comes back as the choice. BIF_RETURNONLYFSDIRS
    // keeps out virtual folders, which have no path to scan.
    return WideBrowseForFolder(Handle(), folder, L"Select home directory", L"", nullptr,
                               BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT, L"");
  };
  MenuEntry(L"Scanforexecutables1")->OnClick = MakeMethod<&TMainForm::Scanforexecutables1Click>(this);
  MenuEntry(L"Createautorunfile1")->OnClick = MakeMethod<&TMainForm::Createautorunfile1Click>(this);
  MenuEntry(L"Settings4")->OnClick = MakeMethod<&TMainForm::Settings4Click>(this);
  MenuEntry(L"Backupsettings1")->OnClick = MakeMethod<&TMainForm::Backupsettings1Click>(this);
  MenuEntry(L"Restoresettings1")->OnClick = MakeMethod<&TMainForm::Restoresettings1Click>(this);
  MenuEntry(L"About1")->OnClick = MakeMethod<&TMainForm::About1Click>(this);
  MenuEntry(L"Uninstall1")->OnClick = MakeMethod<&TMainForm::Uninstall1Click>(this);
  MenuEntry(L"Systeminformation1")->OnClick = MakeMethod<&TMainForm::Systeminformation1Click>(this);
}

void TMainForm::Settings4Click(TObject*) {
  TObjectPtr<TSettingsForm> dialog(TSettingsForm::Create(this, Settings, ProgramSettingsFormEnvironment()));
  dialog->LoadToDialog();
  // The dialog's values are stored only after OK, so cancelling leaves the settings as they were.
  if (dialog->ShowModal() == mrOk) ApplySettings([&] { dialog->StoreFromDialog(); });
}

void TMainForm::Scanforexecutables1Click(TObject*) {
  std::wstring folder;
  if (ApplicationInstallation()->Mode() == vimPortable) {
    // Starts at the root of the drive that holds the settings: "E:\Tools\" gives "E:" and then
    // "E:\". Without the backslash, "E:" would mean the current folder of that drive.
    folder = IncludeTrailingPathDelimiter(ExtractFileDrive(Settings->SettingsFolder));
  } else {
    folder = WideGetSpecialFolder(14);
  }
  if (!ChooseScanFolder(folder)) return;
  THourGlassCursor hourglass;
  // Holds back the repainting while the items found are mirrored into the tree.
  fileTree_->BeginUpdate();
  try {
    TStartFileFolder* group = TStartFileFolder::Create(Settings->Items, folder);
    // The group joins the list before the scan fills it, so its listener is already in place. It
    // also stays there if the scan fails.
    Settings->Items->Add(group);
    ScanExecutables(IncludeTrailingPathDelimiter(folder), group,
                    [this](TStartFolder* parent, const std::wstring& path) { return CreateFileItem(parent, path); });
  } catch (...) {
    // The update must be ended on an error too, or the tree would stay frozen.
    fileTree_->EndUpdate();
    throw;
  }
  fileTree_->EndUpdate();
}

void TMainForm::Createautorunfile1Click(TObject*) {
  const std::wstring program = (Installation ? Installation : ApplicationInstallation())->ExeFileName();
  TObjectPtr<TAutorunFileForm> dialog(TAutorunFileForm::Create(nullptr));
  dialog->SetRootPath(IncludeTrailingPathDelimiter(ExtractFileDrive(program)));
  if (dialog->ShowModal() != mrOk) return;
  // An error while writing goes to the application's error handling.
  WriteAutorunFile(program, dialog->RootPath(), dialog->USBCheckBox()->Checked());
}

void TMainForm::Backupsettings1Click(TObject*) {
  std::wstring fileName = NumberedBackupFileName(SettingsFileName);
  if (!ChooseSettingsFile(true, fileName)) return;
  BackupSettingsFile(Settings, fileName);
}

void TMainForm::Restoresettings1Click(TObject*) {
  std::wstring fileName = SettingsFileName;
  if (!ChooseSettingsFile(false, fileName)) return;
  TMemoryStream text;
  // The backup is read before ApplySettings starts, so a file that cannot be read leaves the
  // present settings untouched.
  if (!ReadSettingsBackup(fileName, text)) return;
  ApplySettings([&] {
    // Both trees mirror the lists being replaced, so both are held still, and both are released
    // again on an error.
    for (TVirtualStringTree* tree : {fileTree_, noteTree_}) tree->BeginUpdate();
    try {
      ReplaceSettings(Settings, text);
    } catch (...) {
      for (TVirtualStringTree* tree : {fileTree_, noteTree_}) tree->EndUpdate();
      throw;
    }
    for (TVirtualStringTree* tree : {fileTree_, noteTree_}) tree->EndUpdate();
  });
}

void TMainForm::About1Click(TObject*) {
  TObjectPtr<TVelmarAboutDialog> about(TVelmarAboutDialog::Create(this));
  about->Options = {vaoFileVersion};
  about->LinkText = L"www.velmar.example";
  about->LinkURL = kVelmarWebAddress;
  about->InfoText = ApplicationInstallation()->Mode() == vimPortable ? L"your portable start menu"
                                                                     : L"your personal start menu";
  // Only a missing resource is passed over; other errors still leave the method.
  try {
    about->Logo()->LoadFromResourceName(GetModuleHandleW(nullptr), L"LOGOBITMAP");
  } catch (const EResNotFound&) {
    // A program file without the picture shows the box without a logo.
  }
  about->ExecutionSettings = Settings->Execution;
  about->Execute();
}

void TMainForm::Systeminformation1Click(TObject*) {
  TObjectPtr<TVelmarSystemInfoDialog> dialog(TVelmarSystemInfoDialog::Create(nullptr));
  dialog->HeapStatus = &GetHeapStatus;
  dialog->Execute();
}

void TMainForm::Uninstall1Click(TObject*) {
  std::wstring product = ProgramVersionInfo().GetValue(vvProductName);
  // MB_DEFBUTTON2 preselects No, so a careless Enter does not uninstall.
  int answer = ShowMessageBox(Handle(), WideFormat(GetText("ReallyUninstallText"), {product}),
                              GetText("ReallyUninstallTitle"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  if (answer != IDYES) return;
  uninstallOnExit_ = true;
  if (TVelmarTrayApplication* tray = TrayApplication()) tray->Terminate();
}

void TMainForm::StartUninstallIfAsked() {
  if (!uninstallOnExit_) return;
  // Cleared before the attempt, so a second call does not start the uninstaller again, even after
  // a failure.
  uninstallOnExit_ = false;
  try {
    (Installation ? Installation : ApplicationInstallation())->StartUninstall(L"");
  } catch (const std::exception& e) {
    // The library's own exceptions carry a wide message. The text of other exceptions is converted
    // from UTF-8.
    auto* error = dynamic_cast<const Exception*>(&e);
    ShowMessageBox(nullptr, error ? error->Message() : Utf8ToWide(e.what()), GetText("ReallyUninstallTitle"),
                   MB_OK | MB_ICONERROR);
  }
}
