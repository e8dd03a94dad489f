// File types below HKEY_CLASSES_ROOT as objects that know their place in
// the registry: extensions (".abc" pointing at a file type) and file types
// with a description, a default icon and shell verbs with their command
// lines. Every key and value a registration makes or changes is told
// through OnChange, so the installer can log it for the uninstall.
//
//   object         key                              default value
//   extension      \.NAME                           the file type's name (string)
//   file type      \NAME                            description (string)
//   icon           \NAME\DefaultIcon                "FILE",INDEX (expandable)
//   shell verb     \NAME\shell\VERB                 caption (string)
//                  \NAME\shell\VERB\command         command line (expandable)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vcl/method.h"
#include "vcl/registry.h"

VCL_ENUM(TVelmarFileTypeChange, vftKeyCreated, vftValueCreated, vftValueChanged, vftKeyDeleted, vftValueDeleted);

// Sender: the item that changed the registry. Path: relative to
// HKEY_CLASSES_ROOT with a leading backslash; a value's path is its key's,
// "\" and the value name (empty for the default value). An integer old
// value comes as decimal text.
using TVelmarFileTypeChangeEvent =
    TMethodPointer<void(TObject* sender, TVelmarFileTypeChange kind, const std::wstring& path,
                        const std::wstring& oldValue, const std::wstring& newValue, TRegDataType oldType,
                        TRegDataType newType)>;

// State flags of an item.
constexpr uint8_t kFileTypeRead = 1;       // the registry was read for it
constexpr uint8_t kFileTypeExists = 2;     // it exists in the registry
constexpr uint8_t kFileTypeModified = 4;   // it must be written
constexpr uint8_t kFileTypeRemove = 8;     // its removal was asked for

// "FILE,INDEX": the file (without surrounding quotes) and the index (0
// when it is no number); without a comma all of it is the file.
void SplitIconLocation(const std::wstring& location, std::wstring& fileName, int32_t& index);
// A program in double quotes and what follows (after one blank, when
// there is one), or the text split at its first blank.
void SplitCommandLine(const std::wstring& commandLine, std::wstring& program, std::wstring& parameters);
// QuotePath(Program), and a blank and Parameters when there are any.
std::wstring JoinCommandLine(const std::wstring& program, const std::wstring& parameters);
// Tells the shell that file associations changed.
void NotifyAssociationsChanged();

class TVelmarFileTypeObject : public TObject {
  VCL_CLASS(TVelmarFileTypeObject, TObject)
 public:
  TVelmarFileTypeChangeEvent OnChange;
  virtual uint8_t GetState() const { return 0; }
  // Writes (or removes) what is pending; Notify tells the shell after a
  // success.
  virtual bool Apply(bool notify) {
    (void)notify;
    return false;
  }

 protected:
  void Change(TObject* sender, TVelmarFileTypeChange kind, const std::wstring& path, const std::wstring& oldValue,
              const std::wstring& newValue, TRegDataType oldType, TRegDataType newType);
  // The handler a child's OnChange is set to: passes the change on.
  void ForwardChange(TObject* sender, TVelmarFileTypeChange kind, const std::wstring& path,
                     const std::wstring& oldValue, const std::wstring& newValue, TRegDataType oldType,
                     TRegDataType newType);
  TVelmarFileTypeChangeEvent Forwarder() { return MakeMethod<&TVelmarFileTypeObject::ForwardChange>(this); }
};

class TVelmarFileTypeItem : public TVelmarFileTypeObject {
  VCL_CLASS(TVelmarFileTypeItem, TVelmarFileTypeObject)
 public:
  // The name is normalised and checked, and the registry read, once the
  // object is whole: raises Exception 'Cannot create CLASS: "NAME" is not
  // a valid name.'.
  TVelmarFileTypeItem(std::wstring name, bool readExisting) : name_(std::move(name)), readExisting_(readExisting) {}
  void AfterConstruction() override;

  const std::wstring& Name() const { return name_; }
  uint8_t OwnState() const { return state_; }
  uint8_t GetState() const override { return state_; }
  void RequestRemoval() { state_ |= kFileTypeRemove; }
  bool Apply(bool notify) override;

  virtual std::wstring NormalizeName(const std::wstring& text) const { return text; }
  virtual bool IsValidName() const { return !name_.empty(); }
  // Reads the item from the registry; false when its key is missing.
  virtual bool ReadExisting() { return false; }
  virtual bool Register() { return false; }
  // Deletes the item's key with everything below it.
  virtual bool Unregister();
  // The item's key below HKEY_CLASSES_ROOT, with a leading backslash.
  virtual std::wstring KeyPath() const { return L"\\" + name_; }

 protected:
  void Modified() { state_ |= kFileTypeModified; }
  void MarkRead(bool exists) { state_ |= exists ? kFileTypeRead | kFileTypeExists : kFileTypeRead; }
  template <class T>
  void SetField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Modified();
  }
  // The default value of Key: missing keys (each missing parent on its
  // own) are made and told, the old value is told, then Value is written.
  bool WriteDefaultValue(const std::wstring& key, const std::wstring& value, TRegDataType type);
  // Reads a key's default text (empty for a missing value or another
  // kind); false when the key is missing.
  bool ReadDefaultValue(const std::wstring& key, std::wstring& value) const;
  // Deletes the key's values, its sub-keys and the key, telling each.
  bool DeleteKeyTree(const std::wstring& key);

 private:
  std::wstring name_;
  bool readExisting_;
  uint8_t state_ = 0;
};

class TVelmarFileTypeItemList : public TVelmarFileTypeObject {
  VCL_CLASS(TVelmarFileTypeItemList, TVelmarFileTypeObject)
 public:
  ~TVelmarFileTypeItemList() override;
  int Count() const { return static_cast<int>(items_.size()); }
  // nullptr for an index out of range.
  TVelmarFileTypeItem* Item(int index) const;
  int IndexOf(const std::wstring& name) const;
  uint8_t GetState() const override;
  // Applies every item without telling the shell; true when one answered
  // true.
  bool Apply(bool notify) override;
  virtual std::wstring NormalizeName(const std::wstring& text) const { return text; }

 protected:
  // The item of that name, or a new one Make creates, appended.
  template <class T, class Make>
  T* FindOrAdd(const std::wstring& name, Make make) {
    const int index = IndexOf(name);
    if (index >= 0) return static_cast<T*>(items_[index]);
    T* item = make();
    item->OnChange = Forwarder();
    items_.push_back(item);
    return item;
  }

 private:
  std::vector<TVelmarFileTypeItem*> items_;
};

class TVelmarFileTypeAssociation;

class TVelmarFileTypeExtension : public TVelmarFileTypeItem {
  VCL_CLASS(TVelmarFileTypeExtension, TVelmarFileTypeItem)
 public:
  using inherited::inherited;
  const std::wstring& AssociationName() const { return associationName_; }
  void SetAssociationName(const std::wstring& name) { SetField(associationName_, name); }
  TVelmarFileTypeAssociation* Association() const { return association_; }
  void SetAssociation(TVelmarFileTypeAssociation* association) { SetField(association_, association); }

  std::wstring NormalizeName(const std::wstring& text) const override;
  bool ReadExisting() override;
  // Points the extension at its file type; an extension that points at
  // another file type stays, and that type gains the association's verbs
  // instead (answering false).
  bool Register() override;
  std::wstring KeyPath() const override { return L"\\." + Name(); }

 private:
  std::wstring associationName_;
  TVelmarFileTypeAssociation* association_ = nullptr;
};

class TVelmarFileTypeExtensions : public TVelmarFileTypeItemList {
  VCL_CLASS(TVelmarFileTypeExtensions, TVelmarFileTypeItemList)
 public:
  TVelmarFileTypeExtension* Add(const std::wstring& extension, bool readExisting);
  TVelmarFileTypeExtension* Items(int index) const { return static_cast<TVelmarFileTypeExtension*>(Item(index)); }
  std::wstring NormalizeName(const std::wstring& text) const override;
};

class TVelmarFileTypeShellCommand : public TVelmarFileTypeItem {
  VCL_CLASS(TVelmarFileTypeShellCommand, TVelmarFileTypeItem)
 public:
  TVelmarFileTypeShellCommand(TVelmarFileTypeAssociation* association, std::wstring verb, bool readExisting)
      : TVelmarFileTypeItem(std::move(verb), readExisting), association_(association) {}
  TVelmarFileTypeAssociation* Association() const { return association_; }
  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption) { SetField(caption_, caption); }
  const std::wstring& CommandLine() const { return commandLine_; }
  // Also splits it into Program and Parameters.
  void SetCommandLine(const std::wstring& commandLine);
  const std::wstring& Program() const { return program_; }
  // Both rebuild the command line.
  void SetProgram(const std::wstring& program);
  const std::wstring& Parameters() const { return parameters_; }
  void SetParameters(const std::wstring& parameters);

  bool ReadExisting() override;
  bool Register() override;
  std::wstring KeyPath() const override;

 private:
  TVelmarFileTypeAssociation* association_;
  std::wstring caption_;
  std::wstring commandLine_;
  std::wstring program_;
  std::wstring parameters_;
};

class TVelmarFileTypeShellCommands : public TVelmarFileTypeItemList {
  VCL_CLASS(TVelmarFileTypeShellCommands, TVelmarFileTypeItemList)
 public:
  explicit TVelmarFileTypeShellCommands(TVelmarFileTypeAssociation* association) : association_(association) {}
  TVelmarFileTypeShellCommand* Add(const std::wstring& verb, bool readExisting);
  TVelmarFileTypeShellCommand* Items(int index) const {
    return static_cast<TVelmarFileTypeShellCommand*>(Item(index));
  }
  TVelmarFileTypeAssociation* Association() const { return association_; }

 private:
  TVelmarFileTypeAssociation* association_;
};

class TVelmarFileTypeIcon : public TVelmarFileTypeItem {
  VCL_CLASS(TVelmarFileTypeIcon, TVelmarFileTypeItem)
 public:
  TVelmarFileTypeIcon(TVelmarFileTypeAssociation* association, bool readExisting)
      : TVelmarFileTypeItem(L"", readExisting), association_(association) {}
  TVelmarFileTypeAssociation* Association() const { return association_; }
  const std::wstring& Location() const { return location_; }
  // Also splits it into FileName and Index.
  void SetLocation(const std::wstring& location);
  const std::wstring& FileName() const { return fileName_; }
  // Both rebuild the location.
  void SetFileName(const std::wstring& fileName);
  int32_t Index() const { return index_; }
  void SetIndex(int32_t index);

  bool IsValidName() const override { return true; }
  bool ReadExisting() override;
  bool Register() override;
  std::wstring KeyPath() const override;

 private:
  TVelmarFileTypeAssociation* association_;
  std::wstring location_;
  std::wstring fileName_;
  int32_t index_ = 0;
};

class TVelmarFileTypeAssociation : public TVelmarFileTypeItem {
  VCL_CLASS(TVelmarFileTypeAssociation, TVelmarFileTypeItem)
 public:
  using inherited::inherited;
  // Makes the icon (reading the registry when the association does) and
  // the empty command list.
  void AfterConstruction() override;
  ~TVelmarFileTypeAssociation() override;

  const std::wstring& Description() const { return description_; }
  void SetDescription(const std::wstring& description) { SetField(description_, description); }
  TVelmarFileTypeShellCommands* Commands() const { return commands_; }
  TVelmarFileTypeIcon* Icon() const { return icon_; }

  uint8_t GetState() const override;
  bool ReadExisting() override;
  // Its own value, then the icon and each command that has something to
  // write, independently; true when none of them failed.
  bool Register() override;

 private:
  std::wstring description_;
  TVelmarFileTypeShellCommands* commands_ = nullptr;
  TVelmarFileTypeIcon* icon_ = nullptr;
};

class TVelmarFileTypeAssociations : public TVelmarFileTypeItemList {
  VCL_CLASS(TVelmarFileTypeAssociations, TVelmarFileTypeItemList)
 public:
  TVelmarFileTypeAssociation* Add(const std::wstring& name, bool readExisting);
  TVelmarFileTypeAssociation* Items(int index) const {
    return static_cast<TVelmarFileTypeAssociation*>(Item(index));
  }
};
