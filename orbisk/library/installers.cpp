/*
 * Turns a program file into an installed copy of itself and collects what a later uninstall has to
 * undo. Install calls InstallSteps, which settles the target name and folder, has CopyProgram
 * write the program bytes and the trailer, and for a non-portable target goes on to the registry
 * record, shortcuts, file types and uninstall log. The steps share uninstaller_, which gathers the
 * entries while they run, so the log is saved last. Registry changes made by the file-type lists
 * come back through FileTypeChange. Folder, names and options must be filled in before Install,
 * since the steps read them directly.
 */
#include "orbisk/library/installers.h"

#include <windows.h>

#include <vector>

#include "orbisk/library/file_version_info.h"
#include "orbisk/library/shell_links.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/system_utils.h"
#include "vcl/date_time.h"
#include "vcl/exceptions.h"
#include "vcl/file_utils.h"
#include "vcl/forms.h"
#include "vcl/message_box.h"
#include "vcl/registry.h"
#include "vcl/text_utils.h"

namespace {

// Bounds the memory of a copy and also sets how often progress is reported, once per 64 KB block.
constexpr int32_t kCopyBlockSize = 65536;
// Placeholder for the program path in icon and command definitions, which are written before the
// target folder is known. RegisterFileTypes replaces it.
const wchar_t kApplicationFile[] = L"[ApplicationFile]";

// Creates the target; EFCreateError when the system refuses.
TObjectPtr<TFileStream> CreateTarget(const std::wstring& target) {
  return TObjectPtr<TFileStream>(TFileStream::Create(target, fmCreate));
}

}  // namespace

// TotalSize starts as the size of the single file to copy, so its progress ends at 100 percent.
// The log name follows in InstallSteps because it depends on options and folders set after
// construction.
TVelmarInstaller::TVelmarInstaller(std::wstring sourceFile, int32_t sourceSize)
    : SourceFile(std::move(sourceFile)),
      SourceSize(sourceSize),
      TotalSize(sourceSize),
      uninstaller_(TVelmarUninstaller::Create(L"")),
      associations_(TVelmarFileTypeAssociations::Create()),
      extensions_(TVelmarFileTypeExtensions::Create()) {
  // Connected before a list can be applied; a change made without the handler would be missing
  // from the uninstall log.
  associations_->OnChange = MakeMethod<&TVelmarInstaller::FileTypeChange>(this);
  extensions_->OnChange = MakeMethod<&TVelmarInstaller::FileTypeChange>(this);
}

TVelmarInstaller::~TVelmarInstaller() {
  // Torn down in reverse order of dependence: extensions refer to associations, and both lists
  // have a handler that uses uninstaller_.
  FreeAndNil(extensions_);
  FreeAndNil(associations_);
  FreeAndNil(uninstaller_);
}

// The handler runs inside the working step. An exception it throws during the copy makes
// CopyProgram delete the target and rethrow.
void TVelmarInstaller::Progress(TVelmarInstallStep step, int percent) {
  if (OnProgress) OnProgress(this, step, percent);
}

// A screen saver's log goes to a company and product folder below special folder 17, or 18 when 17
// gives nothing. If both are empty it lands in TargetFolder with the product name in front, as in
// "ClockInstallation.xml", which keeps products sharing that folder apart.
std::wstring TVelmarInstaller::UninstallLogName() const {
  if (!Options.Contains(vioUninstaller)) return {};
  if (ApplicationType == vatScreenSaver) {
    std::wstring folder = WideGetSpecialFolder(17);
    if (folder.empty()) folder = WideGetSpecialFolder(18);
    if (!folder.empty()) return folder + L"\\" + CompanyName + L"\\" + ProductName + L"\\Installation.xml";
    return TargetFolder + ProductName + L"Installation.xml";
  }
  return TargetFolder + L"Installation.xml";
}

// The time is taken once, before the work starts. Standard exceptions from the steps end here as
// false, so the caller does not learn which step failed.
bool TVelmarInstaller::Install() {
  try {
    return InstallSteps(Now());
  } catch (const std::exception&) {
    return false;
  }
}

bool TVelmarInstaller::InstallSteps(double now) {
  Copied = 0;
  TargetFile = TargetFolder + ExtractFileName(SourceFile);
  {
    // The original file name in the version data wins over the name on disk: a package renamed to
    // "setup(1).exe" whose original name is "Prog.exe" is installed as "Prog.exe".
    TVelmarFileVersionInfo source(SourceFile);
    const std::wstring original = source.GetValue(vvOriginalFilename);
    if (!original.empty()) TargetFile = TargetFolder + original;
  }
  // Without its backslash, "C:\" becomes "C:", which Windows takes as the current folder of that
  // drive. The existence check therefore puts the backslash back for a drive root.
  const std::wstring folder = ExcludeTrailingPathDelimiter(TargetFolder);
  if (!ForceDirectories(folder) || !DirectoryExists(AddDriveRootBackslash(folder))) return false;

  // Must precede WriteRecord, which stores this name as "Config", and the final save.
  uninstaller_->LogFile = UninstallLogName();
  // The system folder gets no removal entry, since it does not belong to the product. The
  // comparison ignores case.
  if (WideCompareText(folder, GetSystemFolder()) != 0) uninstaller_->Folders()->Add(folder, vuaRemove, vulRequired);

  {
    TFileStream source(SourceFile, fmOpenRead | fmShareDenyWrite);
    // SourceSize limits the copy, so bytes after it, such as the source's own trailer, are left
    // out and the new trailer alone decides the mode of the copy.
    if (!CopyProgram(source, TargetFile, Portable ? "PORTABLE" : "LOCALAPP", SourceSize)) return false;
  }
  // A portable copy ends here: nothing goes into the registry, and the collected uninstall entries
  // are not saved.
  if (Portable) return true;

  WriteRecord(now);
  if (StartMenuFolder != 0) MakeShortcuts();
  if (Options.Contains(vioFileTypes)) RegisterFileTypes();

  Progress(visUninstaller, 0);
  if (Options.Contains(vioUninstaller)) {
    uninstaller_->ProgramFile = TargetFile;
    // An earlier log at the same path is read before Save writes there, so installing over an
    // existing copy takes its entries into account.
    if (FileExists(uninstaller_->LogFile)) uninstaller_->ReadLog();
    uninstaller_->Save();
  }
  Progress(visUninstaller, 100);
  return true;
}

// The arrow replaces a possible wait cursor while the question is open, and the former cursor
// returns afterwards. An answer other than Retry counts as giving up.
bool TVelmarInstaller::AskRetryCreate(const std::wstring& target) {
  const TCursor saved = Screen.Cursor();
  Screen.SetCursor(crArrow);
  const int answer = ShowMessageBox(nullptr,
                                    target + L" cannot be created. Please exit all applications which might lock "
                                             L"the file.",
                                    L"Error writing file", MB_ICONERROR | MB_RETRYCANCEL);
  Screen.SetCursor(saved);
  return answer == IDRETRY;
}

// Only a failure to create the target leads to the question. Later read and write errors remove
// the target and are rethrown.
bool TVelmarInstaller::CopyProgram(TStream& source, const std::wstring& target, const char* trailer, int32_t count) {
  TObjectPtr<TFileStream> output;
  while (!output) {
    try {
      output = CreateTarget(target);
    } catch (const EFCreateError&) {
      if (!AskRetryCreate(target)) return false;
    }
  }
  try {
    std::vector<uint8_t> buffer(kCopyBlockSize);
    source.SetPosition(0);
    // With count 150000 the blocks are 65536, 65536 and 18928 bytes. A short read means the source
    // holds fewer than count bytes and counts as corruption.
    int32_t left = count;
    while (left > 0) {
      const int32_t block = left < kCopyBlockSize ? left : kCopyBlockSize;
      if (source.Read(buffer.data(), block) != block) throw EStreamError(L"Archive corrupt.");
      if (output->Write(buffer.data(), block) != block) throw EStreamError(L"Cannot write file.");
      left -= block;
      // Copied is reset in InstallSteps and not here, so it measures against TotalSize for the
      // whole installation.
      Copied += block;
      Progress(visCopyFiles, ProgressPercent(Copied, TotalSize));
    }
    // Exactly 8 bytes are written, without the terminating zero, because the mode is read from the
    // last 8 bytes of the file.
    if (output->Write(trailer, kVelmarTrailerSize) != kVelmarTrailerSize) throw EStreamError(L"Cannot write file.");
  } catch (...) {
    // A partly written program must not stay behind as if it were one.
    output.reset();
    // The stream had to be closed first, as Windows refuses to delete a file whose open handle
    // does not share deletion.
    DeleteFileW(target.c_str());
    throw;
  }
  output.reset();
  // Entered after the file is complete and closed, so a failed or cancelled copy leaves no entry.
  uninstaller_->Files()->Add(target, vuaRemove, vulRequired);
  return true;
}

void TVelmarInstaller::WriteRecord(double now) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // When the key cannot be opened or created, the record is skipped and the installation carries
  // on without it.
  if (!registry.OpenKey(RecordKey(), true)) return;
  uninstaller_->RegistryKeys()->Add(L"HKEY_LOCAL_MACHINE" + RecordKey(), vuaRemove, vulRequired);
  registry.WriteString(L"Directory", ExcludeTrailingPathDelimiter(TargetFolder));
  if (Options.Contains(vioUninstaller)) registry.WriteString(L"Config", uninstaller_->LogFile);
  registry.WriteString(L"Version", ProgramVersionInfo().GetValue(vvProductVersion));
  // The first installation writes "InstallDate". Once that value exists, later runs write
  // "UpdateDate" and leave the first date alone.
  registry.WriteBinaryData(registry.ValueExists(L"InstallDate") ? L"UpdateDate" : L"InstallDate", &now, sizeof now);
}

// Collects the link paths first, leaving out places whose folder is unavailable, then logs and
// creates the links in one loop.
void TVelmarInstaller::MakeShortcuts() {
  Progress(visShortcuts, 0);
  const std::wstring description = ProgramVersionInfo().GetValue(vvFileDescription);
  std::vector<std::wstring> links;
  if (Options.Contains(vioStartMenu)) {
    const std::wstring folder = WideGetSpecialFolder(StartMenuFolder);
    if (!folder.empty()) {
      const std::wstring group = folder + L"\\" + GroupName;
      uninstaller_->Folders()->Add(group, vuaRemove, vulOptional);
      links.push_back(group + L"\\" + ShortcutName + L".lnk");
    }
  }
  if (Options.Contains(vioDesktop)) {
    const std::wstring desktop = WideGetSpecialFolder(3);
    if (!desktop.empty()) links.push_back(desktop + L"\\" + ShortcutName + L".lnk");
  }
  if (Options.Contains(vioQuickLaunch)) {
    const std::wstring quickLaunch = AnsiToWide(GetQuickLaunchFolder());
    if (!quickLaunch.empty()) links.push_back(quickLaunch + L"\\" + ShortcutName + L".lnk");
  }
  for (const std::wstring& link : links) {
    uninstaller_->Files()->Add(link, vuaRemove, vulRequired);
    CreateShellLink(link, TargetFile, L"", true, -1, description);
  }
  Progress(visShortcuts, 100);
}

// The path replacement changes the installer's own lists; the product's lists keep the
// placeholder. Associations are applied before the extensions that refer to them.
void TVelmarInstaller::RegisterFileTypes() {
  Progress(visFileTypes, 0);
  for (int i = 0; i < associations_->Count(); ++i) {
    TVelmarFileTypeAssociation* association = associations_->Items(i);
    TVelmarFileTypeIcon* icon = association->Icon();
    icon->SetFileName(WideReplaceText(icon->FileName(), kApplicationFile, TargetFile));
    for (int c = 0; c < association->Commands()->Count(); ++c) {
      TVelmarFileTypeShellCommand* command = association->Commands()->Items(c);
      command->SetProgram(WideReplaceText(command->Program(), kApplicationFile, TargetFile));
    }
  }
  associations_->Apply(false);
  Progress(visFileTypes, 50);
  extensions_->Apply(true);
  Progress(visFileTypes, 100);
}

bool TVelmarInstaller::ReadInstallation() {
  // Cleared first, so a missing key cannot leave values from an earlier call.
  ExistingFolder.clear();
  ExistingConfig.clear();
  ExistingVersion.clear();
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKeyReadOnly(RecordKey())) {
    // A value that cannot be read counts as empty, so one missing entry does not stop the others
    // from being read.
    auto read = [&registry](const wchar_t* name) {
      try {
        return registry.ReadString(name);
      } catch (const ERegistryException&) {
        return std::wstring();
      }
    };
    const std::wstring directory = read(L"Directory");
    if (!directory.empty()) ExistingFolder = IncludeTrailingPathDelimiter(directory);
    ExistingConfig = read(L"Config");
    ExistingVersion = read(L"Version");
  }
  return !ExistingFolder.empty();
}

void TVelmarInstaller::SetFileTypeAssociations(TVelmarFileTypeAssociations* list) {
  for (int i = 0; i < list->Count(); ++i) {
    TVelmarFileTypeAssociation* source = list->Items(i);
    TVelmarFileTypeAssociation* own = associations_->Add(source->Name(), false);
    own->SetDescription(source->Description());
    own->Icon()->SetFileName(source->Icon()->FileName());
    own->Icon()->SetIndex(source->Icon()->Index());
    for (int c = 0; c < source->Commands()->Count(); ++c) {
      TVelmarFileTypeShellCommand* command = source->Commands()->Items(c);
      TVelmarFileTypeShellCommand* ownCommand = own->Commands()->Add(command->Name(), false);
      ownCommand->SetCaption(command->Caption());
      ownCommand->SetProgram(command->Program());
      ownCommand->SetParameters(command->Parameters());
    }
  }
}

void TVelmarInstaller::SetFileTypeExtensions(TVelmarFileTypeExtensions* list) {
  for (int i = 0; i < list->Count(); ++i) {
    TVelmarFileTypeExtension* source = list->Items(i);
    TVelmarFileTypeExtension* own = extensions_->Add(source->Name(), false);
    if (source->Association()) {
      // Links to the installer's own association of that name, whose paths get replaced, and not
      // to the product's object.
      own->SetAssociation(associations_->Add(source->Association()->Name(), false));
    } else {
      own->SetAssociationName(source->AssociationName());
    }
  }
}

// Turns a registry change into its undo: created keys and values are removed, changed values get
// oldValue back. The new value is not needed for that. The path must bring its own leading
// backslash, as it is joined directly to the root name.
void TVelmarInstaller::FileTypeChange(TObject* sender, TVelmarFileTypeChange kind, const std::wstring& path,
                                      const std::wstring& oldValue, const std::wstring& newValue,
                                      TRegDataType oldType, TRegDataType newType) {
  (void)sender;
  (void)newValue;
  (void)newType;
  const std::wstring entry = L"HKEY_CLASSES_ROOT" + path;
  switch (kind) {
    case vftKeyCreated:
      uninstaller_->RegistryKeys()->Add(entry, vuaRemove, vulRequired);
      break;
    case vftValueCreated:
      uninstaller_->RegistryValues()->Add(entry, vuaRemove, vulRequired);
      break;
    case vftValueChanged:
      // The old type is kept with the old data, so an expandable string is restored as one and not
      // as a plain string.
      if (oldType == rdString) {
        uninstaller_->RegistryValues()->Add(entry, vuaRestore, vulRequired, 0, oldValue, vuvString);
      } else if (oldType == rdExpandString) {
        uninstaller_->RegistryValues()->Add(entry, vuaRestore, vulRequired, 0, oldValue, vuvExpandString);
      } else if (oldType == rdInteger) {
        uninstaller_->RegistryValues()->Add(entry, vuaRestore, vulRequired, 0, oldValue, vuvInteger);
      }
      break;
    default:
      break;
  }
}
