// Settings objects: plain objects whose published properties are the
// stored data. A settings object never names a file format; it walks its
// property table and hands each value to an abstract reader or writer.
// Nested sections are child settings objects held in properties; lists of
// lines are string-list properties.
//
// Settings objects are made with Class::Create(parent). The children of a
// class that creates them automatically exist only once the constructor
// chain has run: code that a constructor would run on them belongs in an
// override of ChildrenCreated (which calls the inherited one first). The
// declared defaults are set after that.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vcl/date_time.h"
#include "vcl/exceptions.h"
#include "vcl/object.h"
#include "vcl/strings.h"

class TVelmarSettings;
class TVelmarSettingsReader;
class TVelmarSettingsWriter;

class EVelmarSettingsError : public Exception {
 public:
  using Exception::Exception;
};

class EVelmarSettingsFileParseError : public EVelmarSettingsError {
 public:
  // "Error parsing settings file in line LINE: EXPECTED expected."
  EVelmarSettingsFileParseError(int line, std::string expected);
  int Line;
  std::string Expected;
};

// Called for each child element of an item list, with the reader on the
// first token after the child's start tag. It reads the child up to its
// end tag and sets Handled, or leaves Handled false without reading.
using TVelmarReadItemCallback = std::function<void(TVelmarSettingsReader* reader, const std::string& elementName,
                                                   const std::wstring& nameAttribute, intptr_t tag, bool& handled)>;
// Writes child elements of an item list through the writer.
using TVelmarWriteItemCallback = std::function<void(TVelmarSettingsWriter* writer, intptr_t tag)>;

class TVelmarSettingsHandler : public TObject {
  VCL_CLASS(TVelmarSettingsHandler, TObject)
};

// Value readers answer 0 when a value was read and non-zero when not.
class TVelmarSettingsReader : public TVelmarSettingsHandler {
  VCL_CLASS(TVelmarSettingsReader, TVelmarSettingsHandler)
 public:
  virtual void ReadSettings(TVelmarSettings* settings) = 0;
  virtual void ReadObject(const std::string& elementName, TVelmarSettings* settings) = 0;
  virtual int ReadInteger(const std::string& elementName, int32_t& value) = 0;
  virtual int ReadInt64(const std::string& elementName, int64_t& value) = 0;
  virtual int ReadFloat(const std::string& elementName, double& value) = 0;
  virtual int ReadString(const std::string& elementName, std::string& value) = 0;
  virtual int ReadWideString(const std::string& elementName, std::wstring& value) = 0;
  virtual void ReadStrings(const std::string& elementName, TStrings* strings) = 0;
  virtual bool ReadItems(const std::string& elementName, const TVelmarReadItemCallback& callback, intptr_t tag) = 0;
  virtual void SkipElement(const std::string& elementName) = 0;
};

class TVelmarSettingsWriter : public TVelmarSettingsHandler {
  VCL_CLASS(TVelmarSettingsWriter, TVelmarSettingsHandler)
 public:
  virtual void WriteSettings(TVelmarSettings* settings) = 0;
  virtual void WriteObject(const std::string& elementName, const std::string& nameAttribute,
                           TVelmarSettings* settings) = 0;
  virtual void WriteInteger(const std::string& elementName, int32_t value) = 0;
  virtual void WriteHex(const std::string& elementName, int32_t value, int digits) = 0;
  virtual void WriteInt64(const std::string& elementName, int64_t value) = 0;
  virtual void WriteFloat(const std::string& elementName, double value) = 0;
  virtual void WriteDateTime(const std::string& elementName, TDateTime value) = 0;
  virtual void WriteString(const std::string& elementName, const std::string& value) = 0;
  virtual void WriteWideString(const std::string& elementName, const std::wstring& value) = 0;
  virtual void WriteStrings(const std::string& elementName, TStrings* strings) = 0;
  virtual void WriteItems(const std::string& elementName, const std::wstring& nameAttribute,
                          const TVelmarWriteItemCallback& callback, intptr_t tag) = 0;
};

class TVelmarSettings : public TObject {
  VCL_CLASS(TVelmarSettings, TObject)
 public:
  using TCreateArgument = TVelmarSettings*;

  // Registers the new object as the last child of Parent (when given).
  explicit TVelmarSettings(TVelmarSettings* parent);
  // Leaves the parent's children and destroys its own children.
  ~TVelmarSettings() override;

  TVelmarSettings* Parent() const { return parent_; }
  const std::vector<TVelmarSettings*>& Children() const { return children_; }

  // True: the children are created from the published object properties.
  virtual bool AutoCreateChildren() { return true; }
  // Hook for child elements that are no published property; answers true
  // when it consumed the element (up to its end tag).
  virtual bool ReadElement(TVelmarSettingsReader* reader, const std::string& elementName,
                           const std::wstring& nameAttribute);
  // Hook that writes extra child elements before the published properties.
  virtual void WriteElements(TVelmarSettingsWriter* writer);
  // Writes the declared default of every ordinal property with write access.
  virtual void SetDefaults();

  // Creates a child for every published settings-object property and an
  // empty TStringList for every property of class TStrings or TStringList.
  void CreateChildren();
  void DestroyChildren();
  // Frees the lists held by properties of class TStrings or TStringList.
  void FreeStringsProperties();

  void ReadFrom(TVelmarSettingsReader* reader);
  // Reads through Reader and frees it, also when reading fails.
  void LoadFrom(TVelmarSettingsReader* reader);
  void WriteTo(TVelmarSettingsWriter* writer);
  // Writes through Writer and frees it, also when writing fails.
  void SaveTo(TVelmarSettingsWriter* writer);

  void AfterConstruction() override;
  void BeforeDestruction() override;

 protected:
  // Runs once the children exist, before the defaults are set.
  virtual void ChildrenCreated() {}

 private:
  TVelmarSettings* parent_ = nullptr;
  std::vector<TVelmarSettings*> children_;
};

class TVelmarCopyableSettings : public TVelmarSettings {
  VCL_CLASS(TVelmarCopyableSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  // Copies every published property from Source, which must be of exactly
  // this class ("Cannot copy SOURCE to TARGET." otherwise), then AssignCustom.
  virtual void Assign(TVelmarCopyableSettings* source);
  // Copies members that are no published properties.
  virtual void AssignCustom(TVelmarCopyableSettings* source);
};

class TVelmarPointSettings : public TVelmarCopyableSettings {
  VCL_CLASS(TVelmarPointSettings, TVelmarCopyableSettings)
 public:
  using inherited::inherited;
  int32_t X = 0;
  int32_t Y = 0;
  static void DeclareProperties(TPropertyBuilder<TVelmarPointSettings>& p) {
    p.Property("X", &TVelmarPointSettings::X);
    p.Property("Y", &TVelmarPointSettings::Y);
  }
};

class TVelmarApplicationSettings : public TVelmarSettings {
  VCL_CLASS(TVelmarApplicationSettings, TVelmarSettings)
 public:
  using inherited::inherited;
};

// Reads the child element ElementName of Settings (the reader is on the
// first token after its start tag): the ReadElement hook first, then the
// published property of that name, else the element is skipped.
void ReadSettingsProperty(TVelmarSettings* settings, TVelmarSettingsReader* reader, const std::string& elementName,
                          const std::wstring& nameAttribute);
// The WriteElements hook, then every stored published property in name order.
void WriteSettingsProperties(TVelmarSettings* settings, TVelmarSettingsWriter* writer);
void WriteSettingsProperty(TVelmarSettings* settings, TVelmarSettingsWriter* writer, const TPropInfo* prop);
