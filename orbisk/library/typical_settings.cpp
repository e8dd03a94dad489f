/*
 * Stores an application's settings in an XML file and keeps window placements, run times and run
 * counts among them. Loading notes in LoadRefused and ReadOnly whether the file may be
 * overwritten, and SaveToFile obeys both. Saving either moves the old file to a .bak and writes
 * directly, or writes a temporary file and swaps it in; when that fails, the old file is put back
 * where possible. Windows must be registered with AddWindow before the settings are read, because
 * only registered names are recognised as windows.
 */
#include "orbisk/library/typical_settings.h"

#include <windows.h>

#include "orbisk/library/settings_xml.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/velmar_xml.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

namespace {

// Starts with a space because it is appended to the error message.
const wchar_t kStartOverQuestion[] =
    L" Do you want to recreate a new file overriding your settings with default values?";
const wchar_t kSaveErrorCaption[] = L"Error saving settings";

// A directory counts as no file, so callers can take INVALID_FILE_ATTRIBUTES to mean that no file
// stands under the name.
DWORD ExistingFileAttributes(const std::wstring& fileName) {
  DWORD attributes = GetFileAttributesW(fileName.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return INVALID_FILE_ATTRIBUTES;
  return attributes;
}

bool IsFile(const std::wstring& fileName) { return ExistingFileAttributes(fileName) != INVALID_FILE_ATTRIBUTES; }

TSettingsFileSwap& CurrentSwap() {
  static TSettingsFileSwap swap;
  return swap;
}

BOOL ReplaceSettingsFile(const std::wstring& replaced, const std::wstring& replacement, const std::wstring& backup) {
  if (CurrentSwap().Replace) return CurrentSwap().Replace(replaced.c_str(), replacement.c_str(), backup.c_str());
  // With this flag the swap doesn't fail merely because attributes or access rights of the old
  // file couldn't be merged into the new one.
  return ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr);
}

BOOL MoveSettingsFile(const std::wstring& from, const std::wstring& to, DWORD flags) {
  if (CurrentSwap().Move) return CurrentSwap().Move(from.c_str(), to.c_str(), flags);
  return MoveFileExW(from.c_str(), to.c_str(), flags);
}

// A new name in Folder, reserved by the empty file made for it.
std::wstring UnusedNameIn(const std::wstring& folder, const std::wstring& fileName) {
  wchar_t name[MAX_PATH];
  // The number 0 makes Windows choose a free name and create the file. An empty folder stands for
  // the current directory.
  if (!GetTempFileNameW(folder.empty() ? L"." : folder.c_str(), L"stg", 0, name)) {
    RaiseFileCreateError(fileName, GetLastError());
  }
  return name;
}

// Puts the previous file back after a failed save: the .bak takes the place
// of whatever the save left; with vbmKeepRecent a copy, so the .bak stays.
void RestoreBackup(const std::wstring& fileName, const std::wstring& backupName, TVelmarSettingsBackupMode mode) {
  // The move below has no replace flag and would fail while a partly written file stands under the
  // name.
  DeleteFileW(fileName.c_str());
  if (mode == vbmKeepRecent) {
    CopyFileW(backupName.c_str(), fileName.c_str(), FALSE);
  } else {
    MoveSettingsFile(backupName, fileName, MOVEFILE_COPY_ALLOWED);
  }
}

// After a failed swap one of the two contents must stand under the file's
// own name: the old file where the swap moved it away (to Backup), else the
// new one. The files left beside it go only once something stands there;
// until then they are the only copies.
void SettleFailedSwap(const std::wstring& fileName, const std::wstring& temp, const std::wstring& backup,
                      DWORD attributes) {
  if (!IsFile(fileName)) {
    // The old file is preferred; the new one is used only when no backup exists or it can't be
    // moved.
    bool restored = IsFile(backup) && MoveSettingsFile(backup, fileName, MOVEFILE_REPLACE_EXISTING);
    if (!restored && MoveSettingsFile(temp, fileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
      // Only the new file needs this; a restored old file still has its own attributes.
      SetFileAttributesW(fileName.c_str(), attributes);
    }
  }
  // With nothing under the name, both leftovers are kept.
  if (!IsFile(fileName)) return;
  DeleteFileW(temp.c_str());
  DeleteFileW(backup.c_str());
}

}  // namespace

// In a work area of 1920 x 1040 at the origin, an 800 x 600 form is centred at (560, 220) and
// placed top right at (1120, 0).
TPoint PlaceForm(int placement, const TRect& workArea, int width, int height, bool loaded, TPoint stored,
                 TPoint current) {
  switch (placement) {
    case vfpCenter:
      return {workArea.Left + (workArea.Width() - width) / 2, workArea.Top + (workArea.Height() - height) / 2};
    case vfpTopLeft:
      return {workArea.Left, workArea.Top};
    case vfpTopRight:
      return {workArea.Right - width, workArea.Top};
    case vfpBottomLeft:
      return {workArea.Left, workArea.Bottom - height};
    case vfpBottomRight:
      return {workArea.Right - width, workArea.Bottom - height};
    default:
      // Other placements use the stored position, or leave the form where it is when nothing was
      // loaded.
      return loaded ? stored : current;
  }
}

// ---------------------------------------------------------------- windows

TVelmarWindowListSettings::TVelmarWindowListSettings(TVelmarSettings* parent)
    : TVelmarSettings(parent), windows_(100) {}

TVelmarWindowListSettings::~TVelmarWindowListSettings() {
  // The list holds untyped pointers, so each entry is cast back before it is freed.
  windows_.Clear([](void* value) { static_cast<TVelmarWindowSettings*>(value)->Free(); });
}

TVelmarWindowSettings* TVelmarWindowListSettings::AddWindow(const std::string& name, uint8_t options) {
  // Registering a name twice returns the first entry; the options of the second call are ignored.
  if (TVelmarWindowSettings* present = FindWindow(name)) return present;
  TVelmarWindowSettings* window = TVelmarWindowSettings::Create(this);
  window->Options = options;
  windows_.Add(name, window);
  return window;
}

TVelmarWindowSettings* TVelmarWindowListSettings::FindWindow(const std::string& name) const {
  return static_cast<TVelmarWindowSettings*>(windows_.GetValue(name));
}

// Turns a missing registration into an error naming the form and the attempted action, so its
// callers needn't check for null.
TVelmarWindowSettings* TVelmarWindowListSettings::Registered(const std::string& name, const char* action) const {
  TVelmarWindowSettings* window = FindWindow(name);
  if (!window) {
    throw EVelmarSettingsError(name + " has to be defined before " + action + " a form with this name.");
  }
  return window;
}

// The order matters: the size comes first because the placement is computed from the form's width
// and height, then the position, then the window state, and last the correction to the monitors.
// The result tells whether stored values existed.
bool TVelmarWindowListSettings::RestoreForm(const std::string& name, TCustomForm* form, int placement) {
  TVelmarWindowSettings* window = Registered(name, "restoring");
  // A size is applied only if it was read from the file, the window stores sizes and both sides
  // are positive.
  if (window->Loaded && (window->Options & kWindowStoreSize) && window->Size->X > 0 && window->Size->Y > 0) {
    if (window->Options & kWindowClientSize) {
      form->SetClientWidth(window->Size->X);
      form->SetClientHeight(window->Size->Y);
    } else {
      form->SetBounds(form->Left(), form->Top(), window->Size->X, window->Size->Y);
    }
  }
  TPoint position = PlaceForm(placement, Screen.WorkAreaRect(), form->Width(), form->Height(), window->Loaded,
                              {window->Position->X, window->Position->Y}, {form->Left(), form->Top()});
  form->SetBounds(position.X, position.Y, form->Width(), form->Height());
  if (window->Loaded && (window->Options & kWindowStoreState)) form->SetWindowState(window->State);
  if (window->Options & kWindowKeepVisible) KeepFormOnMonitors(form, false);
  return window->Loaded;
}

void TVelmarWindowListSettings::RetainForm(const std::string& name, TCustomForm* form) {
  TVelmarWindowSettings* window = Registered(name, "retaining");
  window->State = form->WindowState();
  // A maximised or minimised form updates only its state; the position and size of its last normal
  // state are kept for later.
  if (window->State != wsNormal) return;
  window->Position->X = form->Left();
  window->Position->Y = form->Top();
  bool client = (window->Options & kWindowClientSize) != 0;
  window->Size->X = client ? form->ClientWidth() : form->Width();
  window->Size->Y = client ? form->ClientHeight() : form->Height();
}

bool TVelmarWindowListSettings::ReadElement(TVelmarSettingsReader* reader, const std::string& elementName,
                                            const std::wstring& nameAttribute) {
  // Registered windows are matched before the inherited elements. Loaded then tells RestoreForm
  // that the stored values may be used.
  if (TVelmarWindowSettings* window = FindWindow(elementName)) {
    reader->ReadObject(elementName, window);
    window->Loaded = true;
    return true;
  }
  return inherited::ReadElement(reader, elementName, nameAttribute);
}

void TVelmarWindowListSettings::WriteElements(TVelmarSettingsWriter* writer) {
  inherited::WriteElements(writer);
  for (int32_t i = 0; i < windows_.Count(); ++i) {
    // Written under the registered name, the same name ReadElement looks up.
    writer->WriteObject(windows_.GetKeyAt(i), "", static_cast<TVelmarWindowSettings*>(windows_.GetValueAt(i)));
  }
}

// ---------------------------------------------------------------- execution

TVelmarExecutionSettings::TVelmarExecutionSettings(TVelmarSettings* parent)
    : TVelmarSettings(parent), RunStart(Now()) {}

// Time of earlier runs plus the time since RunStart, in days: a base of 2.0 half a day into the
// run gives 2.5.
TDateTime TVelmarExecutionSettings::GetOverallTime() const { return BaseTime.Value + (Now().Value - RunStart.Value); }

void TVelmarExecutionSettings::SetOverallTime(TDateTime value) {
  // Takes off the time already run, so reading the property straight afterwards gives the value
  // that was set. Setting 3.0 after half a day stores 2.5.
  BaseTime = value.Value - (Now().Value - RunStart.Value);
}

void TVelmarExecutionSettings::SetCount(int32_t value) {
  // The first value set is the stored count, and 1 is added for this run: 4 becomes 5. Once the
  // count is nonzero, further calls change nothing.
  if (count_ == 0) count_ = value + 1;
}

// ---------------------------------------------------------------- files

bool SettingsPathAvailable(const std::wstring& fileName) {
  // Only paths starting with a drive letter and a colon qualify; for a relative or network path
  // the result is false, and SaveToFile then writes nothing.
  bool driveLetter = fileName.size() >= 2 && fileName[1] == L':' &&
                     ((fileName[0] >= L'A' && fileName[0] <= L'Z') || (fileName[0] >= L'a' && fileName[0] <= L'z'));
  return driveLetter && DriveExists(fileName[0]);
}

TSettingsFileSwap SetSettingsFileSwap(TSettingsFileSwap swap) {
  // The old entries are handed back so the caller can restore them later.
  TSettingsFileSwap previous = std::move(CurrentSwap());
  CurrentSwap() = std::move(swap);
  return previous;
}

void TVelmarTypicalApplicationSettings::ChildrenCreated() {
  inherited::ChildrenCreated();
  // Must follow the inherited call, which creates the child settings used here.
  ConfigurationFile->BackupMode = vbmTemporary;
}

void TVelmarTypicalApplicationSettings::AskToStartOver(const std::wstring& message, const std::wstring& caption) {
  int answer = Application.MessageBox(message + kStartOverQuestion, caption, MB_YESNO | MB_ICONERROR);
  // Any answer but Yes blocks later saves through SaveToFile, so the unreadable file stays as it
  // is.
  LoadRefused = answer != IDYES;
}

// Turns a failed load into a message and a caption. The handlers run from specific to general
// because C++ takes the first that matches; only a failed opening can set notFound, and only an
// XML error adds a line number.
bool TVelmarTypicalApplicationSettings::TryLoad(const std::wstring& fileName, const std::string& rootName,
                                                bool& notFound, std::wstring& message, std::wstring& caption) {
  notFound = false;
  caption = L"Error loading settings";
  try {
    LoadFrom(new TVelmarSettingsXmlFileReader(fileName, rootName));
    return true;
  } catch (const EFOpenError& e) {
    notFound = e.NotFound();
    message = e.Message();
  } catch (const EVelmarXmlError& e) {
    message = e.Message();
    caption = L"Error loading settings in line " + std::to_wstring(e.Line);
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = Utf8ToWide(e.what());
  }
  return false;
}

void TVelmarTypicalApplicationSettings::LoadFromFile(const std::wstring& fileName, const std::string& rootName) {
  DWORD attributes = ExistingFileAttributes(fileName);
  // Noted before reading, so a write-protected file is recognised even if loading fails.
  ReadOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  bool notFound = false;
  std::wstring message, caption;
  if (TryLoad(fileName, rootName, notFound, message, caption)) return;
  // Only a missing file means "no settings yet"; a file that exists but
  // cannot be read must not be overwritten by the defaults unasked.
  if (notFound) {
    LoadRefused = false;
  } else {
    AskToStartOver(message, caption);
  }
}

// Reports a failure without offering to start over, and leaves LoadRefused and ReadOnly alone.
bool TVelmarTypicalApplicationSettings::LoadCompleteFile(const std::wstring& fileName, const std::string& rootName) {
  bool notFound = false;
  std::wstring message, caption;
  if (TryLoad(fileName, rootName, notFound, message, caption)) return true;
  Application.MessageBox(message, caption, MB_OK | MB_ICONERROR);
  return false;
}

void TVelmarTypicalApplicationSettings::WriteFile(const std::wstring& fileName, const std::string& rootName,
                                                  bool replaceAtOnce, DWORD attributes) {
  // The direct way is for a name that should be free, either because the old file was moved to the
  // backup or because none existed. A new file doesn't inherit attributes, so the old ones are set
  // afterwards.
  if (!replaceAtOnce) {
    SaveTo(new TVelmarSettingsXmlFileWriter(fileName, 0, rootName));
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(fileName.c_str(), attributes);
    return;
  }
  // Written beside the old file first and then put in its place, so the
  // file is never left half written; it keeps the old file's attributes.
  std::wstring folder = ExtractFilePath(fileName);
  if (!folder.empty()) ForceDirectories(folder);
  // The backup name stays reserved by its empty file until the swap.
  std::wstring backup = UnusedNameIn(folder, fileName);
  // Stays empty until a name is reserved, which tells the handler below whether there is a
  // temporary file to delete.
  std::wstring temp;
  try {
    temp = UnusedNameIn(folder, fileName);
    SaveTo(new TVelmarSettingsXmlFileWriter(temp, 0, rootName));
  } catch (...) {
    if (!temp.empty()) DeleteFileW(temp.c_str());
    DeleteFileW(backup.c_str());
    throw;
  }
  // Frees the name just before the swap, which puts the old file there.
  DeleteFileW(backup.c_str());
  // Read again here rather than taken from the parameter, because the file may have changed or
  // vanished while the new one was written.
  DWORD kept = ExistingFileAttributes(fileName);
  if (kept == INVALID_FILE_ATTRIBUTES) {
    // Nothing stood under the name: when the move fails, the new file is
    // the only copy of the settings and stays.
    if (!MoveSettingsFile(temp, fileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
      RaiseFileCreateError(fileName, GetLastError());
    }
    return;
  }
  if (!ReplaceSettingsFile(fileName, temp, backup)) {
    // Saved at once, since the file calls made while settling would overwrite the last error.
    DWORD error = GetLastError();
    SettleFailedSwap(fileName, temp, backup, kept);
    RaiseFileCreateError(fileName, error);
  }
  DeleteFileW(backup.c_str());
  // Not every ReplaceFile carries the attributes over.
  SetFileAttributesW(fileName.c_str(), kept);
}

bool TVelmarTypicalApplicationSettings::WriteRetrying(const std::wstring& fileName, const std::string& rootName,
                                                      bool replaceAtOnce, DWORD attributes) {
  for (;;) {
    try {
      WriteFile(fileName, rootName, replaceAtOnce, attributes);
      // Each retry starts WriteFile from the beginning. Exceptions other than stream errors leave
      // the loop and go to the caller.
      return true;
    } catch (const EStreamError&) {
      int answer = Application.MessageBox(L"Settings could not be saved to " + fileName +
                                              L". Probably the file is in use or write protected or there is "
                                              L"no more space left on the drive.",
                                          kSaveErrorCaption, MB_RETRYCANCEL | MB_ICONERROR);
      if (answer != IDRETRY) return false;
    }
  }
}

bool TVelmarTypicalApplicationSettings::SaveCopyToFile(const std::wstring& fileName, const std::string& rootName) {
  try {
    // Writes beside the target and swaps, so no .bak is involved. LoadRefused and ReadOnly are not
    // consulted for a copy.
    return WriteRetrying(fileName, rootName, true, ExistingFileAttributes(fileName));
  } catch (const std::exception& e) {
    // The library's own exceptions carry a wide message; for others the narrow text is converted
    // from UTF-8.
    auto* error = dynamic_cast<const Exception*>(&e);
    Application.MessageBox(error ? error->Message() : Utf8ToWide(e.what()), kSaveErrorCaption, MB_OK | MB_ICONERROR);
    return false;
  }
}

void TVelmarTypicalApplicationSettings::SaveToFile(const std::wstring& fileName, const std::string& rootName) {
  if (LoadRefused || ReadOnly || !SettingsPathAvailable(fileName)) return;
  TVelmarSettingsBackupMode mode = ConfigurationFile->BackupMode;
  std::wstring backupName;
  // Both flags are declared outside the try block because the handler needs them to decide whether
  // the old file must come back.
  bool renamed = false;
  bool written = false;
  try {
    // The extension is replaced, not added: settings.xml is backed up as settings.bak.
    backupName = ChangeFileExt(fileName, L".bak");
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    bool existed = false;
    if (mode != vbmNone) {
      attributes = ExistingFileAttributes(fileName);
      existed = attributes != INVALID_FILE_ATTRIBUTES;
      // The old backup goes only when a newer file is there to take its place.
      if (existed) {
        DeleteFileW(backupName.c_str());
        renamed = MoveSettingsFile(fileName, backupName, MOVEFILE_COPY_ALLOWED) != FALSE;
      }
    }
    // Without a backup of the old file, the new one replaces it at once.
    bool replaceAtOnce = mode == vbmNone || (existed && !renamed);
    // If the old file was moved away or none existed, the name is free and is written directly.
    // With vbmNone, or when the move failed, the old file still stands there and is swapped only
    // after the new one is complete.
    written = WriteRetrying(fileName, rootName, replaceAtOnce, attributes);
    // A temporary backup goes only after the new file is written; with vbmKeepRecent it stays.
    if (written && renamed && mode == vbmTemporary) DeleteFileW(backupName.c_str());
    // The user gave up retrying, so the old file returns to its name.
    if (!written && renamed) RestoreBackup(fileName, backupName, mode);
  } catch (const std::exception& e) {
    // Restores only if the write hadn't finished; an error after that leaves the new file in
    // place.
    if (!written && renamed) RestoreBackup(fileName, backupName, mode);
    auto* error = dynamic_cast<const Exception*>(&e);
    Application.MessageBox(error ? error->Message() : Utf8ToWide(e.what()), kSaveErrorCaption, MB_OK | MB_ICONERROR);
  }
}
