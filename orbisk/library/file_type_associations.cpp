/*
 * Reads, writes and deletes the registry entries of file types through a tree of item objects.
 * Setters change fields and mark the item as modified; the registry stays as it is until Apply
 * looks at the state flags and calls Register or Unregister. These end in WriteDefaultValue or
 * DeleteKeyTree, which report changes through OnChange, and children pass them up to their owner
 * with the original item as sender. Lists own their items, and an association owns its icon and
 * commands.
 */
#include "orbisk/library/file_type_associations.h"

#include <windows.h>
#include <shlobj.h>

#include "orbisk/library/shell_utils.h"
#include "vcl/exceptions.h"
#include "vcl/text_utils.h"

namespace {

// The type of a value as the change event tells it, and its text.
bool ReadValueText(TRegistry& registry, const std::wstring& name, TRegDataType& type, std::wstring& text) {
  // The type is set even when the answer is false. The text is then empty: the value is missing,
  // is neither string nor integer, or could not be read.
  type = registry.GetDataType(name);
  text.clear();
  try {
    if (type == rdString || type == rdExpandString) {
      text = registry.ReadString(name);
      return true;
    }
    if (type == rdInteger) {
      text = AnsiToWide(IntToStr(registry.ReadInteger(name)));
      return true;
    }
  } catch (const ERegistryException&) {
  }
  return false;
}

TRegistry* ClassesRegistry() {
  TRegistry* registry = TRegistry::Create();
  registry->SetRootKey(HKEY_CLASSES_ROOT);
  return registry;
}

}  // namespace

void SplitIconLocation(const std::wstring& location, std::wstring& fileName, int32_t& index) {
  const size_t comma = location.find(L',');
  index = 0;
  if (comma == std::wstring::npos) {
    fileName = location;
    return;
  }
  fileName = UnquotePath(location.substr(0, comma));
  if (!TryStrToInt(WideToAnsi(Trim(location.substr(comma + 1))), index)) index = 0;
}

void SplitCommandLine(const std::wstring& commandLine, std::wstring& program, std::wstring& parameters) {
  // Both results are cleared before the text is read, so commandLine must not be the same string
  // as either of them. "C:\A B\x.exe" "%1" gives C:\A B\x.exe and "%1". Without a closing quote
  // the text is split at its first blank and the opening quote stays in program.
  program.clear();
  parameters.clear();
  if (commandLine.empty()) return;
  if (commandLine[0] == L'"') {
    const size_t closing = commandLine.find(L'"', 1);
    if (closing != std::wstring::npos) {
      program = commandLine.substr(1, closing - 1);
      size_t rest = closing + 1;
      if (rest < commandLine.size() && commandLine[rest] == L' ') ++rest;
      parameters = commandLine.substr(rest);
      return;
    }
  }
  const size_t blank = commandLine.find(L' ');
  if (blank == std::wstring::npos) {
    program = commandLine;
    return;
  }
  program = commandLine.substr(0, blank);
  parameters = commandLine.substr(blank + 1);
}

std::wstring JoinCommandLine(const std::wstring& program, const std::wstring& parameters) {
  std::wstring line = QuotePath(program);
  if (!parameters.empty()) line += L" " + parameters;
  return line;
}

void NotifyAssociationsChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

// ---------------------------------------------------------------- object

void TVelmarFileTypeObject::Change(TObject* sender, TVelmarFileTypeChange kind, const std::wstring& path,
                                   const std::wstring& oldValue, const std::wstring& newValue, TRegDataType oldType,
                                   TRegDataType newType) {
  if (OnChange) OnChange(sender, kind, path, oldValue, newValue, oldType, newType);
}

void TVelmarFileTypeObject::ForwardChange(TObject* sender, TVelmarFileTypeChange kind, const std::wstring& path,
                                          const std::wstring& oldValue, const std::wstring& newValue,
                                          TRegDataType oldType, TRegDataType newType) {
  Change(sender, kind, path, oldValue, newValue, oldType, newType);
}

// ---------------------------------------------------------------- item

void TVelmarFileTypeItem::AfterConstruction() {
  // NormalizeName, IsValidName and ReadExisting are virtual and would run as their base versions
  // inside the constructor. Normalising comes before the check, so the extension "." becomes an
  // empty name and is refused.
  inherited::AfterConstruction();
  name_ = NormalizeName(name_);
  if (!IsValidName())
    throw Exception(L"Cannot create " + AnsiToWide(ClassName()) + L": \"" + name_ + L"\" is not a valid name.");
  if (readExisting_) {
    state_ |= kFileTypeRead;
    if (ReadExisting()) state_ |= kFileTypeExists;
  }
}

bool TVelmarFileTypeItem::Apply(bool notify) {
  bool result;
  if (state_ & kFileTypeRemove) {
    // Read without exists means the key was looked for and not found, so there is nothing to
    // remove. An item that was found has 1 + 2 + 8 = 11; a successful removal leaves 9, and the
    // next Apply stops here.
    if ((state_ & (kFileTypeRead | kFileTypeExists)) == kFileTypeRead) return false;
    result = Unregister();
    if (result) state_ &= ~(kFileTypeExists | kFileTypeModified);
  } else {
    // GetState is asked rather than state_, so an association also registers when just its icon or
    // a command was modified. After a failure the modified flag stays, so a later Apply tries
    // again.
    if (!(GetState() & kFileTypeModified)) return false;
    result = Register();
    if (result) state_ = (state_ & ~kFileTypeModified) | kFileTypeExists;
  }
  if (result && notify) NotifyAssociationsChanged();
  return result;
}

bool TVelmarFileTypeItem::Unregister() { return DeleteKeyTree(KeyPath()); }

bool TVelmarFileTypeItem::WriteDefaultValue(const std::wstring& key, const std::wstring& value, TRegDataType type) {
  TObjectPtr<TRegistry> registry(ClassesRegistry());
  // The missing keys from the outermost one inwards, each told on its own.
  std::vector<std::wstring> missing;
  // The gaps must be listed before OpenKey creates them all at once. With only \abc present,
  // \abc\shell\open lists itself and then \abc\shell; the reversed loop below reports \abc\shell
  // first, as an outer key must exist before an inner one.
  for (std::wstring path = key; path.size() > 1 && !registry->KeyExists(path);) {
    missing.push_back(path);
    path = path.substr(0, path.rfind(L'\\'));
  }
  if (!registry->OpenKey(key, true)) return false;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    Change(this, vftKeyCreated, *it, L"", L"", rdUnknown, rdUnknown);
  const std::wstring valuePath = key + L"\\";
  TRegDataType oldType = rdUnknown;
  std::wstring oldValue;
  if (ReadValueText(*registry, L"", oldType, oldValue)) {
    Change(this, vftValueChanged, valuePath, oldValue, value, oldType, type);
  } else if (!registry->ValueExists(L"")) {
    Change(this, vftValueCreated, valuePath, L"", value, rdUnknown, type);
  }
  try {
    if (type == rdExpandString) {
      registry->WriteExpandString(L"", value);
    } else {
      registry->WriteString(L"", value);
    }
  } catch (const ERegistryException&) {
    return false;
  }
  return true;
}

bool TVelmarFileTypeItem::ReadDefaultValue(const std::wstring& key, std::wstring& value) const {
  TObjectPtr<TRegistry> registry(ClassesRegistry());
  value.clear();
  if (!registry->OpenKeyReadOnly(key)) return false;
  TRegDataType type = rdUnknown;
  // An integer has a text for the change event but is no string to use here, so it reads as empty.
  // The answer is about the key alone: a missing default value still gives true.
  if (!ReadValueText(*registry, L"", type, value) || type == rdInteger) value.clear();
  return true;
}

bool TVelmarFileTypeItem::DeleteKeyTree(const std::wstring& key) {
  TObjectPtr<TRegistry> registry(ClassesRegistry());
  if (!registry->OpenKey(key, false)) return false;
  bool result = true;
  // Values go first, then sub-keys, then the key itself, since RegDeleteKeyW refuses a key that
  // still has sub-keys. A value that cannot be deleted does not stop the other values, but it
  // keeps the sub-keys and the key in place.
  for (const std::wstring& name : registry->GetValueNames()) {
    TRegDataType type = rdUnknown;
    std::wstring old;
    if (!ReadValueText(*registry, name, type, old) || type == rdInteger) old.clear();
    if (!registry->DeleteValue(name)) {
      result = false;
      continue;
    }
    Change(this, vftValueDeleted, key + L"\\" + name, old, L"", type, rdUnknown);
  }
  if (result) {
    for (const std::wstring& name : registry->GetKeyNames()) {
      if (!DeleteKeyTree(key + L"\\" + name)) {
        result = false;
        break;
      }
    }
  }
  registry->CloseKey();
  if (!result) return false;
  const size_t slash = key.rfind(L'\\');
  const std::wstring parent = key.substr(0, slash);
  const std::wstring name = key.substr(slash + 1);
  HKEY parentKey = nullptr;
  // The key is deleted by name from its parent. For \abc the parent is empty and HKEY_CLASSES_ROOT
  // itself is opened; for \abc\shell it is passed as abc, without the leading backslash.
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, parent.empty() ? nullptr : parent.substr(1).c_str(), 0, KEY_ALL_ACCESS,
                    &parentKey) != ERROR_SUCCESS)
    return false;
  const bool deleted = RegDeleteKeyW(parentKey, name.c_str()) == ERROR_SUCCESS;
  RegCloseKey(parentKey);
  if (deleted) Change(this, vftKeyDeleted, key, L"", L"", rdUnknown, rdUnknown);
  return deleted;
}

// ---------------------------------------------------------------- lists

TVelmarFileTypeItemList::~TVelmarFileTypeItemList() {
  // The list owns its items, so what Add returned must not be freed elsewhere.
  for (TVelmarFileTypeItem* item : items_) item->Free();
}

TVelmarFileTypeItem* TVelmarFileTypeItemList::Item(int index) const {
  return index >= 0 && index < Count() ? items_[index] : nullptr;
}

int TVelmarFileTypeItemList::IndexOf(const std::wstring& name) const {
  // Names are compared normalised and in lower case, so .TXT finds txt in the extension list.
  // FindOrAdd depends on this to avoid two objects for one registry key.
  const std::wstring wanted = WideLowerCase(NormalizeName(name));
  for (int i = 0; i < Count(); ++i) {
    if (WideLowerCase(items_[i]->Name()) == wanted) return i;
  }
  return -1;
}

uint8_t TVelmarFileTypeItemList::GetState() const {
  uint8_t state = 0;
  for (const TVelmarFileTypeItem* item : items_) state |= item->GetState();
  return state;
}

bool TVelmarFileTypeItemList::Apply(bool notify) {
  bool result = false;
  // Apply stands left of || so that it runs for every item even after a success. The shell is then
  // told once for the whole batch.
  for (TVelmarFileTypeItem* item : items_) result = item->Apply(false) || result;
  if (result && notify) NotifyAssociationsChanged();
  return result;
}

// ---------------------------------------------------------------- extensions

namespace {

std::wstring WithoutLeadingDot(const std::wstring& text) {
  return !text.empty() && text[0] == L'.' ? text.substr(1) : text;
}

}  // namespace

std::wstring TVelmarFileTypeExtension::NormalizeName(const std::wstring& text) const { return WithoutLeadingDot(text); }

bool TVelmarFileTypeExtension::ReadExisting() {
  std::wstring value;
  if (!ReadDefaultValue(KeyPath(), value)) return false;
  // Assigned without SetField, so reading does not mark the item as modified.
  associationName_ = value;
  return true;
}

bool TVelmarFileTypeExtension::Register() {
  if (association_) {
    TVelmarFileTypeAssociation* association = association_;
    // The registry's content must be known before the comparison. A name found there replaces one
    // set earlier, and an existing key with no default value clears it.
    if (!(OwnState() & kFileTypeRead)) MarkRead(ReadExisting());
    if ((OwnState() & kFileTypeExists) && !associationName_.empty() &&
        WideLowerCase(associationName_) != WideLowerCase(association->Name())) {
      // The extension belongs to another file type: that type gains the
      // verbs, the extension stays.
      TObjectPtr<TVelmarFileTypeAssociation> other(TVelmarFileTypeAssociation::Create(associationName_, true));
      // The temporary object reports straight to this extension's handler. It reads each verb
      // before taking the new command line, so only differing ones are marked as modified. The
      // association's commands must be complete before the extension is applied.
      other->OnChange = OnChange;
      for (int i = 0; i < association->Commands()->Count(); ++i) {
        TVelmarFileTypeShellCommand* command = association->Commands()->Items(i);
        other->Commands()->Add(command->Name(), true)->SetCommandLine(command->CommandLine());
      }
      other->Apply(false);
      return false;
    }
    // An extension that names no file type yet takes the association's name. With no association
    // set, associationName_ is written as it stands.
    if (associationName_.empty()) associationName_ = association->Name();
  }
  return WriteDefaultValue(KeyPath(), associationName_, rdString);
}

TVelmarFileTypeExtension* TVelmarFileTypeExtensions::Add(const std::wstring& extension, bool readExisting) {
  return FindOrAdd<TVelmarFileTypeExtension>(
      extension, [&] { return TVelmarFileTypeExtension::Create(extension, readExisting); });
}

std::wstring TVelmarFileTypeExtensions::NormalizeName(const std::wstring& text) const {
  return WithoutLeadingDot(text);
}

// ---------------------------------------------------------------- shell commands

void TVelmarFileTypeShellCommand::SetCommandLine(const std::wstring& commandLine) {
  // commandLine_ is what gets written; program_ and parameters_ are its parts, and each setter
  // keeps all three in step.
  SetField(commandLine_, commandLine);
  SplitCommandLine(commandLine_, program_, parameters_);
}

void TVelmarFileTypeShellCommand::SetProgram(const std::wstring& program) {
  program_ = program;
  SetField(commandLine_, JoinCommandLine(program_, parameters_));
}

void TVelmarFileTypeShellCommand::SetParameters(const std::wstring& parameters) {
  parameters_ = parameters;
  SetField(commandLine_, JoinCommandLine(program_, parameters_));
}

std::wstring TVelmarFileTypeShellCommand::KeyPath() const {
  return L"\\" + association_->Name() + L"\\shell\\" + Name();
}

bool TVelmarFileTypeShellCommand::ReadExisting() {
  if (!ReadDefaultValue(KeyPath(), caption_)) return false;
  std::wstring commandLine;
  const bool found = ReadDefaultValue(KeyPath() + L"\\command", commandLine);
  commandLine_ = commandLine;
  SplitCommandLine(commandLine_, program_, parameters_);
  return found;
}

bool TVelmarFileTypeShellCommand::Register() {
  const bool caption = WriteDefaultValue(KeyPath(), caption_, rdString);
  const bool command = WriteDefaultValue(KeyPath() + L"\\command", commandLine_, rdExpandString);
  return caption && command;
}

TVelmarFileTypeShellCommand* TVelmarFileTypeShellCommands::Add(const std::wstring& verb, bool readExisting) {
  // readExisting counts only for a new verb; one already in the list comes back as it is.
  return FindOrAdd<TVelmarFileTypeShellCommand>(
      verb, [&] { return TVelmarFileTypeShellCommand::Create(association_, verb, readExisting); });
}

// ---------------------------------------------------------------- icon

void TVelmarFileTypeIcon::SetLocation(const std::wstring& location) {
  SetField(location_, location);
  SplitIconLocation(location_, fileName_, index_);
}

void TVelmarFileTypeIcon::SetFileName(const std::wstring& fileName) {
  fileName_ = fileName;
  SetField(location_, QuotePath(fileName_) + L"," + AnsiToWide(IntToStr(index_)));
}

void TVelmarFileTypeIcon::SetIndex(int32_t index) {
  index_ = index;
  SetField(location_, QuotePath(fileName_) + L"," + AnsiToWide(IntToStr(index_)));
}

std::wstring TVelmarFileTypeIcon::KeyPath() const { return L"\\" + association_->Name() + L"\\DefaultIcon"; }

bool TVelmarFileTypeIcon::ReadExisting() {
  if (!ReadDefaultValue(KeyPath(), location_)) return false;
  SplitIconLocation(location_, fileName_, index_);
  return true;
}

bool TVelmarFileTypeIcon::Register() { return WriteDefaultValue(KeyPath(), location_, rdExpandString); }

// ---------------------------------------------------------------- associations

void TVelmarFileTypeAssociation::AfterConstruction() {
  // The inherited step must come first: it settles the name from which the icon and the commands
  // build their keys, and its read flag decides whether the icon reads too. Verbs already in the
  // registry are not gathered here; they come in through Add.
  inherited::AfterConstruction();
  icon_ = TVelmarFileTypeIcon::Create(this, (OwnState() & kFileTypeRead) != 0);
  icon_->OnChange = Forwarder();
  commands_ = TVelmarFileTypeShellCommands::Create(this);
  commands_->OnChange = Forwarder();
}

TVelmarFileTypeAssociation::~TVelmarFileTypeAssociation() {
  // The children point back to this object, so they are freed while it still exists.
  FreeAndNil(commands_);
  FreeAndNil(icon_);
}

uint8_t TVelmarFileTypeAssociation::GetState() const {
  uint8_t state = OwnState();
  if (icon_) state |= icon_->GetState();
  if (commands_) state |= commands_->GetState();
  return state;
}

bool TVelmarFileTypeAssociation::ReadExisting() { return ReadDefaultValue(KeyPath(), description_); }

bool TVelmarFileTypeAssociation::Register() {
  bool result = WriteDefaultValue(KeyPath(), description_, rdString);
  auto pending = [](const TVelmarFileTypeItem* item) {
    // Apply also answers false when there is nothing to do, so unchanged children are left out;
    // they would count as failures. Apply stands left of && below, so one failure does not stop
    // the rest.
    return (item->GetState() & (kFileTypeModified | kFileTypeRemove)) != 0;
  };
  if (pending(icon_)) result = icon_->Apply(false) && result;
  for (int i = 0; i < commands_->Count(); ++i) {
    TVelmarFileTypeShellCommand* command = commands_->Items(i);
    if (pending(command)) result = command->Apply(false) && result;
  }
  return result;
}

TVelmarFileTypeAssociation* TVelmarFileTypeAssociations::Add(const std::wstring& name, bool readExisting) {
  return FindOrAdd<TVelmarFileTypeAssociation>(
      name, [&] { return TVelmarFileTypeAssociation::Create(name, readExisting); });
}
