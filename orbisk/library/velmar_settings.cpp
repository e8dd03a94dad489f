/*
 * Builds, fills, copies and stores settings objects by walking their published property tables, so
 * a derived class mostly just declares properties. AfterConstruction makes the child objects and
 * string lists, then sets the defaults; loading later overwrites only what the reader delivers.
 * ReadSettingsProperty and WriteSettingsProperty choose the reader or writer call by property
 * kind, and nested objects go back through the reader or writer. Child settings belong to the
 * parent's child list, while string lists are held only by their properties and are freed through
 * them.
 */
#include "orbisk/library/velmar_settings.h"

#include <algorithm>

#include "orbisk/library/rtti_utils.h"
#include "vcl/prop_access.h"

namespace {

bool IsStringListClass(const TClassInfo* cls) {
  return cls == TStrings::StaticClass() || cls == TStringList::StaticClass();
}

bool IsSettingsClass(const TClassInfo* cls) { return cls && cls->InheritsFrom(TVelmarSettings::StaticClass()); }

bool IsOrdinalKind(TTypeKind kind) {
  return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet;
}

}  // namespace

EVelmarSettingsFileParseError::EVelmarSettingsFileParseError(int line, std::string expected)
    : EVelmarSettingsError("Error parsing settings file in line " + std::to_string(line) + ": " + expected +
                           " expected."),
      Line(line),
      Expected(std::move(expected)) {}

TVelmarSettings::TVelmarSettings(TVelmarSettings* parent) : parent_(parent) {
  if (parent_) parent_->children_.push_back(this);
}

TVelmarSettings::~TVelmarSettings() {
  if (parent_) {
    auto& siblings = parent_->children_;
    // Without this a child freed on its own would stay in the parent's list and be freed again by
    // DestroyChildren.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  }
  DestroyChildren();
}

void TVelmarSettings::AfterConstruction() {
  try {
    // The order matters: ChildrenCreated may use the children, and defaults written after it
    // replace what the hook stored in ordinal properties that declare a default.
    if (AutoCreateChildren()) CreateChildren();
    ChildrenCreated();
    SetDefaults();
  } catch (...) {
    // The object is deleted without its before-destruction step: the
    // string lists made so far go here (the children with the object).
    try {
      FreeStringsProperties();
    } catch (...) {
    }
    throw;
  }
}

void TVelmarSettings::BeforeDestruction() {
  // A destructor never throws: a list that cannot be reached stays as it is.
  try {
    FreeStringsProperties();
  } catch (...) {
  }
}

bool TVelmarSettings::ReadElement(TVelmarSettingsReader*, const std::string&, const std::wstring&) { return false; }

void TVelmarSettings::WriteElements(TVelmarSettingsWriter*) {}

void TVelmarSettings::SetDefaults() {
  for (const TPropInfo* prop : ClassType()->Properties()) {
    // Int64, float and string properties are no ordinal kinds, so they keep what the constructor
    // gave them.
    if (IsOrdinalKind(prop->Kind()) && prop->HasDefault() && prop->Write) SetOrdProp(this, prop, prop->Default);
  }
}

// A settings child enters children_ through its own constructor, which gets this object as parent;
// the property is just a second way to reach it. A string list has no parent, so the property is
// its only holder.
void TVelmarSettings::CreateChildren() {
  for (const TPropInfo* prop : ClassType()->Properties()) {
    const TClassInfo* cls = prop->ObjectClass();
    if (!cls) continue;
    bool settings = IsSettingsClass(cls);
    if (!settings && !IsStringListClass(cls)) continue;
    // Checked before anything is made, since an object that cannot be stored in its property would
    // be of no use there.
    if (!prop->Write) {
      throw EVelmarSettingsError("Cannot create child property '" + prop->Name +
                                 "' automatically (property is read only).");
    }
    TObject* child = settings ? cls->CreateInstance(this) : TStringList::Create();
    if (!child) {
      throw EVelmarSettingsError("Cannot create child property '" + prop->Name +
                                 "' automatically (class " + cls->Name() + " cannot be created).");
    }
    SetObjectProp(this, prop, child);
  }
}

void TVelmarSettings::DestroyChildren() {
  // The list is emptied and each parent link cut before the child is freed, so that the child's
  // destructor does not erase from a list during this loop.
  std::vector<TVelmarSettings*> children = std::move(children_);
  children_.clear();
  for (TVelmarSettings* child : children) {
    child->parent_ = nullptr;
    child->Free();
  }
}

void TVelmarSettings::FreeStringsProperties() {
  for (const TPropInfo* prop : ClassType()->Properties()) {
    if (!IsStringListClass(prop->ObjectClass())) continue;
    if (!prop->Read) {
      throw EVelmarSettingsError("Cannot access child property '" + prop->Name + "' (property cannot be read).");
    }
    if (TObject* list = GetObjectProp(this, prop)) {
      // Cleared before the list is freed, so the property does not point to a dead object and a
      // second pass finds nullptr.
      if (prop->Write) SetObjectProp(this, prop, nullptr);
      list->Free();
    }
  }
}

void TVelmarSettings::ReadFrom(TVelmarSettingsReader* reader) { reader->ReadSettings(this); }

void TVelmarSettings::LoadFrom(TVelmarSettingsReader* reader) {
  if (!reader) throw EVelmarSettingsError("Cannot load settings (no reader assigned).");
  // Takes ownership only after the null check; ReadFrom on its own leaves the reader with the
  // caller.
  TObjectPtr<TVelmarSettingsReader> owned(reader);
  ReadFrom(reader);
}

void TVelmarSettings::WriteTo(TVelmarSettingsWriter* writer) { writer->WriteSettings(this); }

void TVelmarSettings::SaveTo(TVelmarSettingsWriter* writer) {
  if (!writer) throw EVelmarSettingsError("Cannot save settings (no writer assigned).");
  TObjectPtr<TVelmarSettingsWriter> owned(writer);
  WriteTo(writer);
}

void TVelmarCopyableSettings::Assign(TVelmarCopyableSettings* source) {
  // The exact class is required because one property table is used on both objects below.
  if (!source || source->ClassType() != ClassType()) {
    std::string from = source ? source->ClassName() : "nil";
    throw EVelmarSettingsError("Cannot copy " + from + " to " + ClassName() + ".");
  }
  for (const TPropInfo* prop : ClassType()->Properties()) {
    if (!prop->Read) continue;
    switch (prop->Kind()) {
      case tkInteger:
      case tkEnumeration:
      case tkInt64:
      case tkFloat:
      case tkLString:
      case tkWString:
        // The value goes through the property's own read and write access, so a setter runs as in
        // a normal assignment.
        if (prop->Write) prop->Write(this, prop->Index, prop->Read(source, prop->Index));
        break;
      case tkClass: {
        TObject* mine = GetObjectProp(this, prop);
        TObject* theirs = GetObjectProp(source, prop);
        // With an object missing on either side, the target keeps what it has.
        if (!mine || !theirs) break;
        // Objects are copied by content, not by pointer, so source and target keep separate
        // children. A settings child that is not copyable is left unchanged.
        if (auto* persistent = dynamic_cast<TPersistent*>(mine)) {
          persistent->Assign(dynamic_cast<TPersistent*>(theirs));
        } else if (auto* copyable = dynamic_cast<TVelmarCopyableSettings*>(mine)) {
          copyable->Assign(dynamic_cast<TVelmarCopyableSettings*>(theirs));
        }
        break;
      }
      default:
        break;  // characters, sets and other kinds are not copied
    }
  }
  // Runs last, so an override finds the published properties already copied.
  AssignCustom(source);
}

void TVelmarCopyableSettings::AssignCustom(TVelmarCopyableSettings*) {}

void ReadSettingsProperty(TVelmarSettings* settings, TVelmarSettingsReader* reader, const std::string& elementName,
                          const std::wstring& nameAttribute) {
  // An override that answers true must have consumed the element, because nothing here skips it
  // afterwards.
  if (settings->ReadElement(reader, elementName, nameAttribute)) return;
  const TPropInfo* prop = settings->ClassType()->FindProperty(elementName);
  if (!prop) {
    reader->SkipElement(elementName);
    return;
  }
  // A property without write access still has its element read, which keeps the reader in step;
  // the value is then dropped. A non-zero answer from the reader likewise leaves the old value,
  // such as a default.
  bool writable = static_cast<bool>(prop->Write);
  switch (prop->Kind()) {
    case tkInteger: {
      int32_t value = 0;
      if (reader->ReadInteger(elementName, value) == 0 && writable) SetOrdProp(settings, prop, value);
      break;
    }
    case tkEnumeration: {
      std::string value;
      if (reader->ReadString(elementName, value) == 0 && writable) SetEnumProp(settings, prop, value);
      break;
    }
    case tkSet: {
      std::string value;
      if (reader->ReadString(elementName, value) == 0 && writable) SetSetProp(settings, prop, value);
      break;
    }
    case tkFloat: {
      double value = 0;
      if (reader->ReadFloat(elementName, value) == 0 && writable) SetFloatProp(settings, prop, value);
      break;
    }
    case tkLString: {
      std::string value;
      if (reader->ReadString(elementName, value) == 0 && writable) SetStrProp(settings, prop, value);
      break;
    }
    case tkWString: {
      std::wstring value;
      if (reader->ReadWideString(elementName, value) == 0 && writable) SetWideStrProp(settings, prop, value);
      break;
    }
    case tkInt64: {
      int64_t value = 0;
      if (reader->ReadInt64(elementName, value) == 0 && writable) SetInt64Prop(settings, prop, value);
      break;
    }
    case tkClass: {
      // The object already held is filled in place and none is created here; with nullptr or
      // another class the element is skipped.
      TObject* held = prop->Read ? GetObjectProp(settings, prop) : nullptr;
      if (auto* strings = dynamic_cast<TStrings*>(held)) {
        reader->ReadStrings(elementName, strings);
      } else if (auto* child = dynamic_cast<TVelmarSettings*>(held)) {
        reader->ReadObject(elementName, child);
      } else {
        reader->SkipElement(elementName);
      }
      break;
    }
    default:
      // Kinds that are never read still have their element passed over, so
      // the elements after it are read in step.
      reader->SkipElement(elementName);
      break;
  }
}

void WriteSettingsProperties(TVelmarSettings* settings, TVelmarSettingsWriter* writer) {
  // The hook's elements come first and should use names that the matching ReadElement override
  // recognises, since an unknown name is skipped on reading.
  settings->WriteElements(writer);
  for (const TPropInfo* prop : settings->ClassType()->Properties()) WriteSettingsProperty(settings, writer, prop);
}

void WriteSettingsProperty(TVelmarSettings* settings, TVelmarSettingsWriter* writer, const TPropInfo* prop) {
  // A property left out here has no element, so a later load leaves it at its default or current
  // value.
  if (!prop->Read || !prop->IsStored(settings)) return;
  const std::string& name = prop->Name;
  switch (prop->Kind()) {
    case tkInteger: {
      int32_t value = static_cast<int32_t>(GetOrdProp(settings, prop));
      // The kind alone cannot tell a colour from a number, so the type name decides. Reading makes
      // no such distinction: the element comes back through ReadInteger, which therefore has to
      // accept the form WriteHex produces.
      if (prop->PropType->Name == "TColor") {
        writer->WriteHex(name, value, 0);
      } else {
        writer->WriteInteger(name, value);
      }
      break;
    }
    case tkEnumeration:
      writer->WriteString(name, GetEnumProp(settings, prop));
      break;
    case tkSet:
      writer->WriteString(name, GetSetProp(settings, prop));
      break;
    case tkFloat:
      // Dates follow the same pattern: written by WriteDateTime, read back through ReadFloat.
      if (prop->PropType->Name == "TDateTime") {
        writer->WriteDateTime(name, GetFloatProp(settings, prop));
      } else {
        writer->WriteFloat(name, GetFloatProp(settings, prop));
      }
      break;
    case tkLString:
      writer->WriteString(name, GetStrProp(settings, prop));
      break;
    case tkWString:
      writer->WriteWideString(name, GetWideStrProp(settings, prop));
      break;
    case tkInt64:
      writer->WriteInt64(name, GetInt64Prop(settings, prop));
      break;
    case tkClass: {
      // A property holding nullptr writes no element at all.
      TObject* held = GetObjectProp(settings, prop);
      if (auto* strings = dynamic_cast<TStrings*>(held)) {
        writer->WriteStrings(name, strings);
      } else if (auto* child = dynamic_cast<TVelmarSettings*>(held)) {
        writer->WriteObject(name, "", child);
      }
      break;
    }
    // Character properties end here, matching the reading side, which skips them; they take part
    // only in SetDefaults.
    default:
      break;
  }
}
