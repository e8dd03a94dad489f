// Per-form translation tables. Every translated form owns one
// TVelmarLanguages: its Languages name the languages, its Properties
// translate the form's designed property values (addressed by component
// path and property name, "HotKeyModifierComboBox.Items"), its Texts hold
// the named texts the form's code asks for. SetGlobalLanguage switches
// every form at once; a form made later starts in the global language.
// Create the table as the last component of a form built in code, so its
// Loaded finds the others loaded.
#pragma once

#include <cstdint>
#include <string>

#include "orbisk/library/hashes.h"
#include "vcl/collections.h"
#include "vcl/persistent.h"
#include "vcl/strings.h"

// A translation line holds a line break as backslash n and a backslash as
// two backslashes (an LF without CR stays as it is). Reading: backslash n
// gives CR LF, a backslash before any other character gives that
// character, a backslash at the very end stays.
std::wstring EscapeTranslation(const std::wstring& value);
std::wstring UnescapeTranslation(const std::wstring& line);

// Access to one published property of an object, its value as escaped
// wide text.
class TVelmarProperty : public TObject {
  VCL_CLASS(TVelmarProperty, TObject)
 public:
  TVelmarProperty(TObject* instance, const TPropInfo* prop) : instance_(instance), prop_(prop) {}
  virtual std::string GetName() const { return prop_->Name; }
  virtual std::wstring GetValue() const = 0;
  virtual void SetValue(const std::wstring& value) = 0;
  virtual TObject* GetInstance() const { return instance_; }
  const TPropInfo* PropInfo() const { return prop_; }

 protected:
  TObject* instance_;
  const TPropInfo* prop_;
};

// A string property: a wide string as it is, an 8-bit one through the
// system code page.
class TVelmarStringProperty : public TVelmarProperty {
  VCL_CLASS(TVelmarStringProperty, TVelmarProperty)
 public:
  using inherited::inherited;
  std::wstring GetValue() const override;
  void SetValue(const std::wstring& value) override;
};

// A property holding an object.
class TVelmarSubProperty : public TVelmarProperty {
  VCL_CLASS(TVelmarSubProperty, TVelmarProperty)
 public:
  TVelmarSubProperty(TObject* instance, const TPropInfo* prop, TObject* value)
      : TVelmarProperty(instance, prop), value_(value) {}
  // The object the property holds.
  TObject* Value() const { return value_; }
  // No value: EAbstractError "<class name> contains no value.".
  std::wstring GetValue() const override;
  void SetValue(const std::wstring& value) override;

 protected:
  TObject* value_;
};

// A string list: its whole text (every line followed by CR LF); a wide
// list as it is, an 8-bit one through the system code page.
class TVelmarStringsProperty : public TVelmarSubProperty {
  VCL_CLASS(TVelmarStringsProperty, TVelmarSubProperty)
 public:
  using inherited::inherited;
  std::wstring GetValue() const override;
  void SetValue(const std::wstring& value) override;
};

class TVelmarCollectionProperty : public TVelmarSubProperty {
  VCL_CLASS(TVelmarCollectionProperty, TVelmarSubProperty)
 public:
  using inherited::inherited;
};

// A component the holding object owns.
class TVelmarSubObjectProperty : public TVelmarSubProperty {
  VCL_CLASS(TVelmarSubObjectProperty, TVelmarSubProperty)
 public:
  using inherited::inherited;
};

// The accessor for a property: strings give a string accessor; an object
// property a strings, collection or sub-object accessor (a string list, a
// collection, a component owned by Instance); nullptr for anything else.
// The caller frees it.
TVelmarProperty* CreatePropertyAccessor(TObject* instance, const TPropInfo* prop);

class TVelmarLanguages;
class TVelmarLanguageItems;

class TVelmarLanguageItem : public TCollectionItem {
  VCL_CLASS(TVelmarLanguageItem, TCollectionItem)
 public:
  explicit TVelmarLanguageItem(TCollection* collection);
  ~TVelmarLanguageItem() override;

  // The component path and property name joined by a point, or the name
  // of a text. Another name forgets the saved value.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  // One translation per language index (escaped lines).
  TWideStrings* Translations() const { return translations_; }
  void SetTranslations(TWideStrings* translations) { translations_->Assign(translations); }

  // The item as text: the name, CR LF, then every translation followed by
  // CR LF. S holds it in the system code page, W as it is, U in UTF-7
  // (what a form stores; an invalid U raises "Invalid UTF7").
  std::wstring ItemText() const;
  void SetItemText(const std::wstring& text);
  std::string GetS() const;
  void SetS(const std::string& value);
  std::wstring GetW() const { return ItemText(); }
  void SetW(const std::wstring& value) { SetItemText(value); }
  std::string GetU() const;
  void SetU(const std::string& value);

  // A property item's value for a language: a non-empty translation of
  // that index, else the saved value when there is any translation.
  bool PropertyValue(int index, std::wstring& value) const;
  // A text item's value: a non-empty translation of that index, else
  // translation 0, else empty.
  std::wstring TextValue(int index) const;

  // The value the property had before its first translation (escaped).
  bool ValueSaved() const { return (flags_ & kValueSaved) != 0; }
  const std::wstring& SavedValue() const { return savedValue_; }
  void SaveValue(const std::wstring& value);
  bool Applied() const { return (flags_ & kApplied) != 0; }
  void MarkApplied() { flags_ |= kApplied; }

  std::wstring GetDisplayName() const override;
  void Assign(TPersistent* source) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarLanguageItem>& p) {
    p.Property("Name", &TVelmarLanguageItem::Name, &TVelmarLanguageItem::SetName).Stored(false);
    p.Property("S", &TVelmarLanguageItem::GetS, &TVelmarLanguageItem::SetS).Stored(false);
    p.Property("Translations", &TVelmarLanguageItem::Translations, &TVelmarLanguageItem::SetTranslations)
        .Stored(false);
    p.Property("U", &TVelmarLanguageItem::GetU, &TVelmarLanguageItem::SetU);
    p.Property("W", &TVelmarLanguageItem::GetW, &TVelmarLanguageItem::SetW).Stored(false);
  }

 private:
  static constexpr uint8_t kApplied = 1;
  static constexpr uint8_t kValueSaved = 2;
  void TranslationsChanged(TObject* sender);

  std::string name_;
  TWideStringList* translations_;
  std::wstring savedValue_;
  uint8_t flags_ = 0;
};

VCL_ENUM(TVelmarLanguageItemsKind, vlkProperties, vlkTexts);

class TVelmarLanguageItems : public TOwnedCollection {
  VCL_CLASS(TVelmarLanguageItems, TOwnedCollection)
 public:
  TVelmarLanguageItems(TVelmarLanguages* owner, TVelmarLanguageItemsKind kind);
  TVelmarLanguageItem* Items(int index) const { return static_cast<TVelmarLanguageItem*>(TCollection::Items(index)); }
  TVelmarLanguageItem* Add() { return static_cast<TVelmarLanguageItem*>(TCollection::Add()); }
  // A new item with a name and its translations ("\n"-free lines).
  TVelmarLanguageItem* Add(const std::string& name, std::initializer_list<std::wstring> translations);
  TVelmarLanguageItemsKind Kind() const { return kind_; }
  TVelmarLanguages* Languages() const { return languages_; }

  // Walks the form from Root and translates every property that has an
  // item into the language of that index.
  void Apply(TComponent* root, int languageIndex);

 protected:
  void Update(TCollectionItem* item) override;

 private:
  TVelmarLanguages* languages_;
  TVelmarLanguageItemsKind kind_;
};

VCL_ENUM(TVelmarLanguagesOption, vloIgnoreGlobalLanguage);
using TVelmarLanguagesOptions = TSet<TVelmarLanguagesOption>;

using TVelmarLanguageTranslateTextEvent =
    TMethodPointer<void(TObject* sender, const std::string& name, std::wstring& translation)>;
using TVelmarLanguageTranslatePropertyEvent =
    TMethodPointer<void(TObject* sender, TVelmarProperty* prop, std::wstring& translation)>;

class TVelmarLanguages : public TComponent {
  VCL_CLASS(TVelmarLanguages, TComponent)
 public:
  explicit TVelmarLanguages(TComponent* owner);
  ~TVelmarLanguages() override;

  TStrings* Languages() const { return languages_; }
  // Copies the names and follows the global language again.
  void SetLanguages(TStrings* languages);
  TVelmarLanguageItems* Properties() const { return properties_; }
  void SetProperties(TVelmarLanguageItems* items);
  TVelmarLanguageItems* Texts() const { return texts_; }
  void SetTexts(TVelmarLanguageItems* items);
  TVelmarLanguagesOptions Options() const { return options_; }
  void SetOptions(TVelmarLanguagesOptions options) { options_ = options; }

  // -1 (the designed values) until a language is chosen.
  int LanguageIndex() const { return languageIndex_; }
  // The position of Name in Languages (letter case ignored; -1 when it is
  // missing).
  void SetLanguage(const std::string& name);
  // Stores the index, translates the form's properties, fires OnChange.
  void SetLanguageIndex(int index);
  // The text of that name (letter case ignored) in the current language,
  // escapes undone; empty when no text has the name.
  std::wstring GetText(const std::string& name);
  // Translates the owner form's properties (not while loading).
  void ApplyProperties();
  void ApplyTranslation(TVelmarLanguageItem* item, TVelmarProperty* prop, int languageIndex);
  // The texts changed: the name index is made again on the next GetText.
  void TextsChanged() { textsChanged_ = true; }

  TNotifyEvent OnChange;
  TVelmarLanguageTranslateTextEvent OnTranslateText;
  TVelmarLanguageTranslatePropertyEvent OnTranslateProperty;

  static void DeclareProperties(TPropertyBuilder<TVelmarLanguages>& p) {
    p.Property("Languages", &TVelmarLanguages::Languages, &TVelmarLanguages::SetLanguages);
    p.Property("Options", &TVelmarLanguages::Options, &TVelmarLanguages::SetOptions)
        .Default(TVelmarLanguagesOptions{});
    p.Property("Properties", &TVelmarLanguages::Properties, &TVelmarLanguages::SetProperties);
    p.Property("Texts", &TVelmarLanguages::Texts, &TVelmarLanguages::SetTexts);
  }

 protected:
  // Follows the global language unless the options say otherwise.
  void Loaded() override;

 private:
  void FollowGlobalLanguage();

  TStringList* languages_;
  TVelmarLanguageItems* properties_;
  TVelmarLanguageItems* texts_;
  TVelmarLanguagesOptions options_;
  int languageIndex_ = -1;
  bool textsChanged_ = true;
  TVelmarStringHash* nameIndex_;
};

// Stores Name as the global language and switches every table that does
// not ignore it.
void SetGlobalLanguage(const std::string& name);
const std::string& GlobalLanguage();
