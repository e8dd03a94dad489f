/*
 * Records an installation in four sorted lists (folders, files, registry keys, registry values),
 * stores them as an XML log and undoes them later. To record, the lists are filled and Save is
 * called, which adds the uninstall entry's key and the log itself before the text is written. A
 * log name given to the constructor makes it read that log back into the lists. Uninstall then
 * walks each list from its end, so that nested entries go before their parents, and checks the
 * form and depth of a path or key before touching it.
 */
#include "orbisk/library/uninstallers.h"

#include <windows.h>

#include "orbisk/library/file_streams.h"
#include "orbisk/library/links.h"
#include "orbisk/library/settings_xml.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/velmar_xml.h"
#include "vcl/exceptions.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/registry.h"
#include "vcl/text_utils.h"

namespace {

const wchar_t kUninstallKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const wchar_t kVelmarPublisher[] = L"Velmar";

// The order is that of the sections arrays in FormatUninstallLog and ReadLog, which use the same
// index.
const char* const kSectionNames[4] = {"folders", "files", "registrykeys", "registryvalues"};
// The names here and in the next two arrays are subscripted with enum values when writing, and the
// index found is cast back to the enum when reading, so their order must follow the enums.
const char* const kActionNames[3] = {"ignore", "remove", "restore"};
const char* const kLevelNames[2] = {"optional", "required"};
const char* const kValueTypeNames[3] = {"string", "expandstring", "integer"};

struct TRegistryRoot {
  const wchar_t* Name;
  HKEY Root;
  int MinimumLevels;  // key levels below the root an entry needs
};

// With a minimum of 2, SOFTWARE alone is refused below HKEY_LOCAL_MACHINE while SOFTWARE\App
// passes; below HKEY_CLASSES_ROOT a single level is enough.
const TRegistryRoot kRegistryRoots[3] = {
    {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, 2},
    {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, 1},
    {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER, 2},
};

// The 8-bit text of an entry as the log holds it.
std::string LogText(const std::wstring& text) { return EscapeXmlText(WideToAnsi(text)); }

// A text that the reader handed over (one unit per byte of the log) as
// the wide text it stands for.
std::wstring FromLog(const std::wstring& text) { return AnsiToWide(WideToSettingsText(text)); }

// The comparison is exact, case included. The fallback answers for a text that matches no name, an
// empty one too, which lets ReadLog give left-out attributes a default.
int IndexOfName(const char* const* names, int count, const std::wstring& text, int fallback) {
  for (int i = 0; i < count; ++i) {
    if (text == AnsiToWide(names[i])) return i;
  }
  return fallback;
}

void AppendItem(std::string& out, const std::wstring& text, const TVelmarUninstallInformation* information) {
  out += "\t\t<item";
  if (information) {
    out += " uninstall=\"";
    out += kActionNames[information->Action];
    out += "\"";
    // Attributes are written only where the action uses them. An ignored entry has no level and so
    // reads back as required, which has no effect because the removal loops skip it first.
    if (information->Action != vuaIgnore) {
      out += " level=\"";
      out += kLevelNames[information->Level];
      out += "\"";
    }
    if (information->Action == vuaRemove && information->Cascade > 0) {
      out += " cascade=\"";
      out += IntToStr(information->Cascade);
      out += "\"";
    }
    if (information->Action == vuaRestore) {
      out += " value=\"";
      out += LogText(information->Value);
      out += "\"";
      out += " type=\"";
      out += kValueTypeNames[information->ValueType];
      out += "\"";
    }
  }
  out += '>';
  out += LogText(text);
  out += "</item>\r\n";
}

// Cuts the text from start on at either kind of slash and answers whether each part is a real
// name. For "C:\Apps\Tool\" and start 3 the parts are "Apps", "Tool" and an empty one, which is
// dropped as the closing separator.
bool SplitSegments(const std::wstring& text, size_t start, std::vector<std::wstring>& segments) {
  std::wstring segment;
  // The index runs one past the last character so that the final part, which no separator follows,
  // is pushed as well.
  for (size_t i = start; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == L'\\' || text[i] == L'/') {
      segments.push_back(segment);
      segment.clear();
    } else {
      segment += text[i];
    }
  }
  // One separator may end the path.
  if (segments.size() > 1 && segments.back().empty()) segments.pop_back();
  // An empty part comes from a doubled separator. "." and ".." are refused because they would make
  // the path shallower than its number of parts suggests.
  for (const std::wstring& s : segments) {
    if (s.empty() || s == L"." || s == L"..") return false;
  }
  return true;
}

// The message box of an entry that cannot be removed: true for Retry.
bool AskRetry(const std::wstring& path) {
  return ShowMessageBox(nullptr, path + L" could not be removed.", L"Error", MB_ICONERROR | MB_RETRYCANCEL) ==
         IDRETRY;
}

}  // namespace

// Rounds to the nearest percent by adding half the total before dividing: 2 of 3 gives (200 + 1) /
// 3 = 67, and 1 of 3 gives 33. A total of 0 answers 0 instead of dividing by it.
int ProgressPercent(int64_t position, int64_t total) {
  if (total == 0) return 0;
  return static_cast<int>((position * 100 + total / 2) / total);
}

// ---------------------------------------------------------------- entries

TVelmarUninstallEntries::TVelmarUninstallEntries() : TWideStringList(true) { SetSorted(true); }

// An unchanged count means that the text was already listed. If the entry there holds another
// object, the new one has no owner and is freed here; the comparison protects an object that is
// added again under its own text. Callers must therefore not use the object after the call.
int TVelmarUninstallEntries::AddObject(const std::wstring& text, TObject* object) {
  const int before = Count();
  const int index = TWideStringList::AddObject(text, object);
  if (Count() == before && object && GetObject(index) != object) object->Free();
  return index;
}

int TVelmarUninstallEntries::Add(const std::wstring& text, TVelmarUninstallAction action, TVelmarUninstallLevel level,
                                 int32_t cascade, const std::wstring& value, TVelmarUninstallValueType valueType) {
  return AddObject(text, TVelmarUninstallInformation::Create(action, level, cascade, value, valueType));
}

// Null for an entry without an object or with one of another class; the removal loops skip such
// entries.
TVelmarUninstallInformation* TVelmarUninstallEntries::Information(int index) const {
  return dynamic_cast<TVelmarUninstallInformation*>(GetObject(index));
}

// ---------------------------------------------------------------- safety

bool IsRemovablePath(const std::wstring& path) {
  std::vector<std::wstring> segments;
  // Drive form: "C:\" has no name after the root and is refused, "C:\Apps" passes. "C:Apps", which
  // depends on the current folder, matches neither form and ends at the final false.
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) {
    const wchar_t drive = path[0];
    if (!((drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z'))) return false;
    // Everything after the root: at least one name.
    return path.size() > 3 && SplitSegments(path, 3, segments);
  }
  // Network form: "\\server\share" gives two parts and is refused, "\\server\share\App" gives
  // three and passes.
  if (path.size() > 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/')) {
    // Server, share and at least one name below the share; no device paths.
    if (!SplitSegments(path, 2, segments) || segments.size() < 3) return false;
    // A path that begins with "\\?\" has "?" as its first part. One that begins with "\\.\" has
    // already failed in SplitSegments because of the dot.
    return segments[0] != L"?";
  }
  return false;
}

// Cuts at the first backslash: "HKEY_CURRENT_USER\Software\App" answers that root and leaves
// "Software\App", without a leading separator, in keyPath. An entry without a backslash is all
// root name and leaves keyPath empty. Null means an unknown root, and keyPath is set even then.
HKEY SplitRegistryEntry(const std::wstring& entry, std::wstring& keyPath) {
  const size_t slash = entry.find(L'\\');
  const std::wstring rootName = entry.substr(0, slash);
  keyPath = slash == std::wstring::npos ? std::wstring() : entry.substr(slash + 1);
  for (const TRegistryRoot& root : kRegistryRoots) {
    if (rootName == root.Name) return root.Root;
  }
  return nullptr;
}

// Counts the names in the key path and compares them with the root's minimum. A root outside the
// table keeps the minimum 0 and is refused.
bool IsRemovableRegistryKey(HKEY root, const std::wstring& keyPath) {
  int minimum = 0;
  for (const TRegistryRoot& known : kRegistryRoots) {
    if (known.Root == root) minimum = known.MinimumLevels;
  }
  if (minimum == 0 || keyPath.empty()) return false;
  int levels = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = keyPath.find(L'\\', start);
    const std::wstring name = keyPath.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // Catches leading, doubled and closing backslashes: after "Software\" the start equals the
    // length, so the next name is empty and the key is refused instead of counting as two levels.
    if (name.empty()) return false;
    ++levels;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return levels >= minimum;
}

// ---------------------------------------------------------------- log text

std::string FormatUninstallLog(const TVelmarUninstaller& uninstaller) {
  std::string out = "<installation>\r\n";
  out += "\t<product>" + LogText(uninstaller.Product) + "</product>\r\n";
  TVelmarUninstallEntries* sections[4] = {uninstaller.Folders(), uninstaller.Files(), uninstaller.RegistryKeys(),
                                          uninstaller.RegistryValues()};
  for (int s = 0; s < 4; ++s) {
    TVelmarUninstallEntries* entries = sections[s];
    // An empty list leaves no section at all; ReadLog accepts sections in any order and any number
    // of them.
    if (entries->Count() == 0) continue;
    out += std::string("\t<") + kSectionNames[s] + ">\r\n";
    for (int i = 0; i < entries->Count(); ++i) AppendItem(out, entries->Get(i), entries->Information(i));
    out += std::string("\t</") + kSectionNames[s] + ">\r\n";
  }
  out += "</installation>\r\n";
  return out;
}

// ---------------------------------------------------------------- uninstaller

TVelmarUninstaller::TVelmarUninstaller(std::wstring logFile)
    : LogFile(std::move(logFile)),
      Publisher(kVelmarPublisher),
      AboutUrl(kVelmarWebAddress),
      UpdateUrl(kVelmarWebAddress),
      folders_(TVelmarUninstallEntries::Create()),
      files_(TVelmarUninstallEntries::Create()),
      registryKeys_(TVelmarUninstallEntries::Create()),
      registryValues_(TVelmarUninstallEntries::Create()) {
  // C++ does not run the destructor of an object whose constructor throws, so the lists must be
  // freed here when the log cannot be read. Without a log name the lists start empty.
  try {
    if (!LogFile.empty()) ReadLog();
  } catch (...) {
    FreeAndNil(folders_);
    FreeAndNil(files_);
    FreeAndNil(registryKeys_);
    FreeAndNil(registryValues_);
    throw;
  }
}

TVelmarUninstaller::~TVelmarUninstaller() {
  FreeAndNil(folders_);
  FreeAndNil(files_);
  FreeAndNil(registryKeys_);
  FreeAndNil(registryValues_);
}

void TVelmarUninstaller::Progress(TVelmarInstallStep step, int percent) {
  if (OnProgress) OnProgress(this, step, percent);
}

std::wstring TVelmarUninstaller::UninstallCommand() const {
  return QuotePath(ProgramFile) + L" -uninstall " + QuotePath(LogFile);
}

// The registry comes first because WriteRegistry adds its key to the lists that WriteLog then
// writes out. In the other order the log would lack that key and an uninstall would leave it
// behind.
void TVelmarUninstaller::Save() {
  if (LogFile.empty()) return;
  WriteRegistry();
  WriteLog();
}

void TVelmarUninstaller::WriteRegistry() {
  // Without a name the entry would be the key that holds every program's
  // entry, which an uninstall then deletes.
  if (SubKey.empty()) return;
  // The constant starts with a backslash, so the path serves OpenKey as it is and also joins
  // directly onto the root's name for the log entry below.
  const std::wstring path = kUninstallKey + SubKey;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKey(path, true)) return;
  // Recorded as soon as the key is open, before its values are written, so that the key is still
  // removed later if a value write fails.
  registryKeys_->Add(L"HKEY_LOCAL_MACHINE" + path, vuaRemove, vulRequired);
  try {
    registry.WriteString(L"UninstallString", UninstallCommand());
    registry.WriteString(L"DisplayName", DisplayName);
    registry.WriteString(L"Publisher", Publisher);
    if (!AboutUrl.empty()) registry.WriteString(L"URLInfoAbout", AboutUrl);
    if (!UpdateUrl.empty()) registry.WriteString(L"URLUpdateInfo", UpdateUrl);
  } catch (const ERegistryException&) {
    // A key that takes no values is left as it is.
  }
}

void TVelmarUninstaller::WriteLog() {
  ForceDirectories(ExtractFilePath(LogFile));
  // The log lists itself so that an uninstall deletes it too; this must happen before the text is
  // formatted. Saving again adds no second entry.
  files_->Add(LogFile, vuaRemove, vulRequired);
  const DWORD attributes = GetFileAttributesW(LogFile.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // An earlier save left the file hidden and system, and Windows refuses to create over such a
    // file, or over a read-only one, with ordinary attributes.
    SetFileAttributesW(LogFile.c_str(),
                       attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  }
  {
    // The inner block ends the stream's life, and with it the writing, before the attributes are
    // set below.
    TVelmarFileStream file(LogFile, fmCreate);
    file.WriteString(FormatUninstallLog(*this));
  }
  const DWORD written = GetFileAttributesW(LogFile.c_str());
  if (written != INVALID_FILE_ATTRIBUTES) {
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is taken out before other attributes
    // are added.
    SetFileAttributesW(LogFile.c_str(), (written & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_HIDDEN |
                                            FILE_ATTRIBUTE_SYSTEM);
  }
}

// Walks the log with one current token: next replaces it, and reader.Kind() tells which class it
// may be cast to. Errors carry the reader's line at the moment they are raised. Entries read
// before an error stay in the lists, which the constructor then frees.
void TVelmarUninstaller::ReadLog() {
  TFileStream file(LogFile, fmOpenRead | fmShareDenyWrite);
  TVelmarXmlReader reader(&file);
  TVelmarXmlToken token;
  auto corrupt = [&reader]() -> EVelmarXmlError {
    return EVelmarXmlError("Uninstall configuration file corrupt (line " + IntToStr(reader.Line()) + ").",
                           reader.Line());
  };
  // Checks the current token and does not advance, so the caller must already have moved to the
  // expected end tag. The end of the input is reported as corruption, another token as a missing
  // end tag.
  auto expectEnd = [&](const char* name) {
    if (reader.Kind() == vxkNone) throw corrupt();
    if (reader.Kind() != vxkEndTag || FromLog(static_cast<TVelmarXmlEndTag*>(token.get())->Name) != AnsiToWide(name))
      throw EVelmarXmlError(std::string("Uninstall configuration file corrupt. </") + name + "> expected in line " +
                                IntToStr(reader.Line()) + ".",
                            reader.Line());
  };
  auto next = [&] { return reader.NextElement(token); };

  // A file that does not begin with this element is no error; it leaves the lists and the product
  // empty.
  if (!next() || reader.Kind() != vxkStartTag || static_cast<TVelmarXmlStartTag*>(token.get())->Name != L"installation")
    return;
  TVelmarUninstallEntries* sections[4] = {folders_, files_, registryKeys_, registryValues_};
  while (next() && reader.Kind() != vxkEndTag) {
    if (reader.Kind() != vxkStartTag) continue;
    const std::wstring name = FromLog(static_cast<TVelmarXmlStartTag*>(token.get())->Name);
    if (name == L"product") {
      if (!next()) throw corrupt();
      // The content token is optional: an empty product element goes straight to its end tag and
      // leaves Product unchanged.
      if (reader.Kind() == vxkContent) {
        Product = FromLog(static_cast<TVelmarXmlContent*>(token.get())->Text);
        if (!next()) throw corrupt();
      }
      expectEnd("product");
      continue;
    }
    const int section = IndexOfName(kSectionNames, 4, name, -1);
    if (section < 0) {
      throw EVelmarXmlError("Uninstall configuration file corrupt. Unknown <" + WideToAnsi(name) + "> tag in line " +
                                IntToStr(reader.Line()) + ".",
                            reader.Line());
    }
    if (!next()) throw corrupt();
    // The loop starts with the token after the section's start tag, and each pass ends on the
    // token after an item. An empty section therefore skips the loop, and a foreign tag falls out
    // of it into expectEnd, which raises.
    while (reader.Kind() == vxkStartTag && static_cast<TVelmarXmlStartTag*>(token.get())->Name == L"item") {
      const TVelmarXmlAttributeList& attributes = static_cast<TVelmarXmlStartTag*>(token.get())->Attributes;
      // The values are copied out now because the attribute list belongs to the token that the
      // following next replaces.
      const std::wstring action = FromLog(attributes.GetValue(L"uninstall"));
      const std::wstring level = FromLog(attributes.GetValue(L"level"));
      const std::wstring cascade = FromLog(attributes.GetValue(L"cascade"));
      const std::wstring value = FromLog(attributes.GetValue(L"value"));
      const std::wstring type = FromLog(attributes.GetValue(L"type"));
      if (!next()) throw corrupt();
      if (reader.Kind() == vxkContent) {
        int32_t cascadeValue = 0;
        if (!TryStrToInt(WideToAnsi(cascade), cascadeValue)) cascadeValue = 0;
        // Attributes that are absent or unknown mean remove, required, cascade 0 and string. An
        // item without text never gets here and adds no entry.
        sections[section]->Add(FromLog(static_cast<TVelmarXmlContent*>(token.get())->Text),
                               static_cast<TVelmarUninstallAction>(IndexOfName(kActionNames, 3, action, vuaRemove)),
                               static_cast<TVelmarUninstallLevel>(IndexOfName(kLevelNames, 2, level, vulRequired)),
                               cascadeValue, value,
                               static_cast<TVelmarUninstallValueType>(IndexOfName(kValueTypeNames, 3, type, vuvString)));
        if (!next()) throw corrupt();
      }
      expectEnd("item");
      if (!next()) throw corrupt();
    }
    expectEnd(kSectionNames[section]);
  }
}

bool TVelmarUninstaller::DeleteEntry(const std::wstring& path, bool folder) {
  // RemoveDirectoryW deletes only an empty folder, so one that still holds files the log does not
  // list stays in place.
  if (folder) return RemoveDirectoryW(path.c_str()) != FALSE;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // DeleteFileW fails on a read-only file, so that attribute has to go first.
    SetFileAttributesW(path.c_str(),
                       attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  }
  return DeleteFileW(path.c_str()) != FALSE;
}

bool TVelmarUninstaller::RemoveEntries(TVelmarUninstallEntries* entries, bool folders) {
  bool result = true;
  auto exists = [folders](const std::wstring& path) { return folders ? DirectoryExists(path) : FileExists(path); };
  // In sorted order "C:\App" stands before "C:\App\Data", so going backwards empties the inner
  // folder's place before the outer folder is tried.
  for (int i = entries->Count() - 1; i >= 0; --i) {
    const TVelmarUninstallInformation* information = entries->Information(i);
    if (!information || information->Action != vuaRemove) continue;
    const std::wstring path = entries->Get(i);
    const bool required = information->Level == vulRequired;
    // A refused path is never passed to DeleteEntry. It spoils the result only when the entry is
    // required.
    if (!IsRemovablePath(path)) {
      if (required) result = false;
      continue;
    }
    // An entry that is already gone counts as removed, which lets an interrupted uninstall be run
    // again.
    if (!exists(path)) continue;
    // The order of the conditions matters: the deletion is tried first, an optional entry gets
    // that one try without a question, and a required one is retried until it works or the user
    // cancels.
    while (!DeleteEntry(path, folders) && required && AskRetry(path)) {
    }
    // The disk decides and not the last deletion's answer, so an entry that vanished while the
    // message was open is no failure.
    if (required && exists(path)) result = false;
  }
  return result;
}

// Deletes or restores the listed values. The result turns false only for a required entry that
// fails the root and depth check; a value that cannot be written does not change it.
bool TVelmarUninstaller::UndoRegistryValues() {
  bool result = true;
  for (int i = registryValues_->Count() - 1; i >= 0; --i) {
    const TVelmarUninstallInformation* information = registryValues_->Information(i);
    if (!information || information->Action == vuaIgnore) continue;
    std::wstring path;
    HKEY root = SplitRegistryEntry(registryValues_->Get(i), path);
    // The last backslash parts key and value: "Software\App\Path" gives the key "Software\App" and
    // the value "Path". Without a backslash the key is empty and the check below refuses it.
    const size_t slash = path.rfind(L'\\');
    const std::wstring key = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    const std::wstring valueName = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (!root || !IsRemovableRegistryKey(root, key)) {
      if (information->Level == vulRequired) result = false;
      continue;
    }
    TRegistry registry;
    registry.SetRootKey(root);
    // The false keeps OpenKey from creating the key: where the key is gone, there is no value left
    // to undo.
    if (!registry.OpenKey(L"\\" + key, false)) continue;
    try {
      if (information->Action == vuaRemove) {
        registry.DeleteValue(valueName);
      } else if (information->ValueType == vuvExpandString) {
        registry.WriteExpandString(valueName, information->Value);
      } else if (information->ValueType == vuvInteger) {
        int32_t number = 0;
        // Text that is no 32-bit number is restored as 0.
        if (!TryStrToInt(WideToAnsi(information->Value), number)) number = 0;
        registry.WriteInteger(valueName, number);
      } else {
        registry.WriteString(valueName, information->Value);
      }
    } catch (const ERegistryException&) {
      // A value that cannot be written stays as it is.
    }
  }
  return result;
}

bool TVelmarUninstaller::RemoveRegistryKeys() {
  bool result = true;
  // Backwards again, so that a listed subkey is deleted before the key above it.
  for (int i = registryKeys_->Count() - 1; i >= 0; --i) {
    const TVelmarUninstallInformation* information = registryKeys_->Information(i);
    if (!information || information->Action != vuaRemove) continue;
    std::wstring key;
    HKEY root = SplitRegistryEntry(registryKeys_->Get(i), key);
    // The depth check keeps a damaged or shortened entry from deleting a whole branch such as
    // HKEY_LOCAL_MACHINE\SOFTWARE.
    if (!root || !IsRemovableRegistryKey(root, key)) {
      if (information->Level == vulRequired) result = false;
      continue;
    }
    TRegistry registry;
    registry.SetRootKey(root);
    registry.DeleteKey(L"\\" + key);
  }
  return result;
}

// Files go before folders because a folder must be empty to be removed, and values are undone
// before keys because their keys must still exist to be opened.
bool TVelmarUninstaller::Uninstall() {
  bool result = true;
  Progress(visRemoveFiles, 0);
  // The call stands left of && so that each step runs even after an earlier one failed; with
  // result first, one failure would skip all the rest.
  result = RemoveEntries(files_, false) && result;
  Progress(visRemoveFiles, 100);
  Progress(visRemoveFolders, 0);
  result = RemoveEntries(folders_, true) && result;
  Progress(visRemoveFolders, 100);
  result = UndoRegistryValues() && result;
  Progress(visCleanRegistry, 0);
  result = RemoveRegistryKeys() && result;
  Progress(visCleanRegistry, 100);
  return result;
}
