/*
 * Lets one executable act as setup, installed program and uninstaller, choosing the role from the
 * command line first and then from the last bytes of its own file. The constructor settles the
 * mode, and Execute acts on it and returns true only when the normal program should go on running.
 * Uninstalling takes two processes: the first copies itself to the temporary folder and starts
 * that copy with -remove, and the copy shows the uninstall wizard.
 */
#include "orbisk/library/installations.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "orbisk/library/file_type_associations.h"
#include "orbisk/library/install_forms.h"
#include "orbisk/library/uninstall_forms.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/system_utils.h"
#include "vcl/command_line.h"
#include "vcl/exceptions.h"
#include "vcl/file_utils.h"
#include "vcl/registry.h"
#include "vcl/streams.h"
#include "vcl/text_utils.h"

namespace {

// Windows runs the commands under this key once, at a later logon. The leading backslash makes the
// path start at the root key.
const wchar_t kRunOnceKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kRunOnceValue[] = L"Velmar Uninstall";

// ParamCount leaves out the program itself, hence the <=: element 0 is the executable's path and
// the real arguments start at 1.
std::vector<std::wstring> ProcessArguments() {
  std::vector<std::wstring> arguments;
  for (int i = 0; i <= ParamCount(); ++i) arguments.push_back(ParamStr(i));
  return arguments;
}

// GetVersion sets the top bit on the Windows 95 family and leaves it clear on NT.
bool IsWindowsNT() { return (GetVersion() & 0x80000000u) == 0; }

// Copies Source to a file of a new, unique name in the user's temporary
// folder. The target is opened with CREATE_NEW, so a file that someone
// placed there before is never reused.
std::wstring CopyToNewTemporaryFile(const std::wstring& source) {
  // Opened before the target is created, so a source that can't be read leaves no empty file
  // behind.
  TFileStream input(source, fmOpenRead | fmShareDenyWrite);
  const std::wstring folder = IncludeTrailingPathDelimiter(GetTempFolder());
  const DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  std::wstring name;
  HANDLE target = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  // Each try moves the number on by 7919: a seed of 00001000 is followed by 00002EEF.
  for (DWORD attempt = 0; attempt < 1000 && target == INVALID_HANDLE_VALUE; ++attempt) {
    wchar_t suffix[16];
    std::swprintf(suffix, 16, L"%08lX", static_cast<unsigned long>(seed + attempt * 7919u));
    name = folder + L"VelmarUninstall" + suffix + L".exe";
    target = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      // Another name helps only if this one was taken; with an error such as a missing folder the
      // loop ends at once.
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (target == INVALID_HANDLE_VALUE) RaiseFileCreateError(name, error);
  try {
    THandleStream output(target);
    // A count of 0 copies the whole source from its start. THandleStream does not close the
    // handle, so both ways out do it themselves.
    output.CopyFrom(input, 0);
  } catch (...) {
    // The handle shares nothing, so the file can't be deleted until it is closed.
    CloseHandle(target);
    DeleteFileW(name.c_str());
    throw;
  }
  // Closed before the name is returned, because the copy can't be started while it is open for
  // exclusive writing.
  CloseHandle(target);
  return name;
}

}  // namespace

// The order of modes must match the order of the blocks in kVelmarTrailerWords, as block i stands
// for modes[i]. The size test keeps memcmp inside lastBytes.
TVelmarInstallationMode TrailerMode(const std::string& lastBytes) {
  if (lastBytes.size() != kVelmarTrailerSize) return vimPlain;
  const TVelmarInstallationMode modes[3] = {vimSetup, vimLocal, vimPortable};
  for (int i = 0; i < 3; ++i) {
    if (std::memcmp(lastBytes.data(), kVelmarTrailerWords + i * kVelmarTrailerSize, kVelmarTrailerSize) == 0)
      return modes[i];
  }
  return vimPlain;
}

// Upper and lower case count the same in the action. Without a log file argument, -uninstall and
// -remove are ignored and the default command comes back.
TVelmarInstallationCommand ParseInstallationCommand(const std::vector<std::wstring>& arguments) {
  TVelmarInstallationCommand command;
  if (arguments.size() < 2) return command;
  const std::wstring action = WideLowerCase(arguments[1]);
  if (arguments.size() >= 3 && action == L"-uninstall") {
    command.Mode = vimUninstall;
    command.LogFile = arguments[2];
  } else if (arguments.size() >= 3 && action == L"-remove") {
    command.Mode = vimRemove;
    // Takes off the quotes that StartUninstall puts round the path.
    command.LogFile = UnquotePath(arguments[2]);
  } else if (action == L"-license") {
    command.LicenseOnly = true;
  }
  return command;
}

std::wstring UninstallCleanupCommand(const std::wstring& copyFileName, bool windowsNT) {
  // Always quoted: the command deletes exactly this one file.
  return std::wstring(windowsNT ? L"cmd /c del " : L"command.com /c del ") + L"\"" + copyFileName + L"\"";
}

// ExtractFilePath keeps the last backslash: "D:\Tool\Tool.exe" gives "D:\Tool\Installation.xml".
std::wstring DefaultUninstallLog(const std::wstring& exeFileName) {
  return ExtractFilePath(exeFileName) + L"Installation.xml";
}

// ---------------------------------------------------------------- installation

TVelmarInstallation::TVelmarInstallation(TComponent* owner) : TVelmarInstallation(owner, ProcessArguments()) {}

// DetectMode opens exeFileName_, so the name has to be set before it runs.
TVelmarInstallation::TVelmarInstallation(TComponent* owner, std::vector<std::wstring> arguments)
    : TComponent(owner), arguments_(std::move(arguments)) {
  if (!arguments_.empty()) exeFileName_ = arguments_[0];
  logo_ = TBitmap::Create();
  fileTypeAssociations_ = TVelmarFileTypeAssociations::Create();
  fileTypeExtensions_ = TVelmarFileTypeExtensions::Create();
  DetectMode();
}

// Runs after the constructors, so InitializeProduct finds the mode settled and the logo and file
// type objects created.
void TVelmarInstallation::AfterConstruction() {
  inherited::AfterConstruction();
  InitializeProduct();
}

TVelmarInstallation::~TVelmarInstallation() {
  FreeAndNil(fileTypeExtensions_);
  FreeAndNil(fileTypeAssociations_);
  FreeAndNil(logo_);
}

// The -uninstall and -remove commands return before the file is read, so the sizes are not worked
// out for them. With -license the trailer is still read.
void TVelmarInstallation::DetectMode() {
  const TVelmarInstallationCommand command = ParseInstallationCommand(arguments_);
  licenseOnly_ = command.LicenseOnly;
  if (command.Mode == vimUninstall) {
    mode_ = vimUninstall;
    return;
  }
  if (command.Mode == vimRemove) {
    mode_ = vimRemove;
    removeLogFile_ = command.LogFile;
    return;
  }
  // Set before the file is opened, so a failed open, a file shorter than the trailer or a short
  // read all end as plain.
  mode_ = vimPlain;
  try {
    TFileStream file(exeFileName_, fmOpenRead | fmShareDenyWrite);
    const int64_t size = file.Size();
    exeFileSize_ = static_cast<int32_t>(size);
    if (size >= kVelmarTrailerSize) {
      std::string tail(kVelmarTrailerSize, '\0');
      file.Seek(-kVelmarTrailerSize, soEnd);
      if (file.Read(tail.data(), kVelmarTrailerSize) == kVelmarTrailerSize) mode_ = TrailerMode(tail);
    }
  } catch (const EStreamError&) {
    // An unreadable program file is a plain one.
  }
  // Leaves out the trailer, so ShowInstallWizard hands over only the bytes of the program proper.
  programSize_ = mode_ == vimPlain ? exeFileSize_ : exeFileSize_ - kVelmarTrailerSize;
}

bool TVelmarInstallation::Execute() {
  switch (mode_) {
    case vimSetup:
      ShowInstallWizard();
      return false;
    case vimUninstall:
      StartUninstall(arguments_.size() > 2 ? arguments_[2] : std::wstring());
      return false;
    case vimRemove:
      ShowUninstallWizard();
      return false;
    // Local, portable and plain programs arrive here. The licence request counts only for them, as
    // a setup file has already gone to the wizard.
    default:
      if (!licenseOnly_) return true;
      if (!ShowLicense()) exitCode_ = 1;
      return false;
  }
}

// Windows does not let a running executable be deleted, so the removal is done from a copy. The
// clean-up command is registered before the copy starts, and the uninstall goes on if the key
// can't be opened.
void TVelmarInstallation::StartUninstall(std::wstring logFile) {
  const std::wstring copy = CopyToNewTemporaryFile(exeFileName_);
  uninstallCopy_ = copy;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKey(kRunOnceKey, false)) {
    try {
      registry.WriteString(kRunOnceValue, UninstallCleanupCommand(copy, IsWindowsNT()));
    } catch (const ERegistryException&) {
      // Without the right to write there the copy stays in the temporary folder.
    }
  }
  // Worked out from the original executable, since the copy lies in another folder and could not
  // find the log beside itself.
  if (logFile.empty()) logFile = DefaultUninstallLog(exeFileName_);
  // The copy starts in the Windows folder, because a process's current folder can't be removed and
  // the installation folder may have to go.
  ShellStart(copy, L"-remove " + QuotePath(logFile), GetWindowsFolder());
}

// Does not wait for the started program to end, so this process can finish and release its own
// file.
void TVelmarInstallation::ShellStart(const std::wstring& file, const std::wstring& parameters,
                                     const std::wstring& folder) {
  ShellExecuteW(nullptr, nullptr, file.c_str(), parameters.c_str(), folder.c_str(), SW_SHOWNORMAL);
}

// Must run before ShowModal, since the form works out its product data when it shows. Folders and
// registry key are left to ShowInstallWizard, as the licence view installs nothing.
void TVelmarInstallation::HandProductTo(TVelmarInstallForm* form) {
  form->CompanyName = CompanyName;
  form->ProductName = ProductName;
  form->ProductVersion = ProductVersion;
  form->LongProductName = LongProductName;
  form->ApplicationType = ApplicationType;
  form->Logo = logo_;
  form->LicenseType = LicenseType;
}

bool TVelmarInstallation::ShowInstallWizard() {
  TObjectPtr<TVelmarInstallForm> form(TVelmarInstallForm::Create(this, programSize_, exeFileName_));
  HandProductTo(form.get());
  form->DefaultFolder = DefaultFolder;
  form->PortableDefaultFolder = PortableDefaultFolder;
  form->RegistryKey = RegistryKey;
  form->Installer()->SetFileTypeAssociations(fileTypeAssociations_);
  form->Installer()->SetFileTypeExtensions(fileTypeExtensions_);
  AddUninstallInformation(form->Installer()->Uninstaller());
  return form->ShowModal() == mrOk;
}

// DetectMode sets removeLogFile_ only for -remove, the one mode that leads here.
bool TVelmarInstallation::ShowUninstallWizard() {
  TObjectPtr<TVelmarUninstallForm> form(TVelmarUninstallForm::Create(this, removeLogFile_));
  form->Logo = logo_;
  return form->ShowModal() == mrOk;
}

// Size 0 and an empty source will do because nothing is copied: with LicenseOnly, Next leads from
// the licence page straight to the finish page. A result other than mrOk makes Execute set exit
// code 1.
bool TVelmarInstallation::ShowLicense() {
  TObjectPtr<TVelmarInstallForm> form(TVelmarInstallForm::Create(this, 0, std::wstring()));
  form->LicenseOnly = true;
  HandProductTo(form.get());
  return form->ShowModal() == mrOk;
}
