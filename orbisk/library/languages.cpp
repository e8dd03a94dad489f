/*
 * Translates a form's published properties in place and looks up named texts, both from item lists
 * held by a table component. Choosing a language or editing a property item leads to
 * ApplyProperties, which indexes the items by component path and walks the owner's objects along
 * that index, reading and writing through short-lived accessors. The first visit to a property
 * saves its value in the item, and later languages fall back on it. Texts go another way: an edit
 * only sets a flag, and the next GetText rebuilds the hash. Tables register in a shared list,
 * through which SetGlobalLanguage reaches them.
 */
#include "orbisk/library/languages.h"

#include <algorithm>
#include <map>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/prop_access.h"
#include "vcl/text_utils.h"
#include "vcl/utf7.h"

namespace {

// Built on first use, so a table made during static initialisation still finds it. The pointers
// are not owned: the table's constructor adds itself and its destructor takes itself out.
std::vector<TVelmarLanguages*>& AllTables() {
  static std::vector<TVelmarLanguages*> tables;
  return tables;
}

std::string& GlobalLanguageName() {
  static std::string name;
  return name;
}

// Index keys and lookups must both pass through here, or names that differ only in letter case
// would miss each other.
std::string Key(const std::string& name) { return AnsiLowerCase(name); }

std::string JoinPath(const std::string& path, const std::string& step) { return path.empty() ? step : path + "." + step; }

bool IsStringKind(TTypeKind kind) { return kind == tkLString || kind == tkWString; }

// Combo and list boxes lose their selection when their items are replaced.
const TPropInfo* ItemIndexProperty(const TObject* object) {
  // Climbs the ancestors, so descendants of either base match too. The property is looked up on
  // the object's own class, and one that cannot be both read and written counts as absent.
  for (const TClassInfo* cls = object->ClassType(); cls; cls = cls->Parent()) {
    if (cls->Name() == "TCustomComboBox" || cls->Name() == "TCustomListBox") {
      const TPropInfo* prop = object->ClassType()->FindProperty("ItemIndex");
      return prop && prop->Read && prop->Write ? prop : nullptr;
    }
  }
  return nullptr;
}

// Component path -> (property name -> item); the paths above every item's
// path are present with no items of their own.
using TPathIndex = std::map<std::string, std::map<std::string, TVelmarLanguageItem*>>;

// "Grid.Columns[2].Title.Caption" is filed as "caption" under "grid.columns[2].title". The loop
// then adds "grid.columns[2]", "grid.columns", "grid" and the root, the very steps the walk takes
// on its way down.
TPathIndex BuildIndex(const TVelmarLanguageItems& items) {
  TPathIndex index;
  index[""];
  for (int i = 0; i < items.Count(); ++i) {
    TVelmarLanguageItem* item = items.Items(i);
    if (item->Name().empty()) continue;
    size_t dot = item->Name().rfind('.');
    std::string path = dot == std::string::npos ? std::string() : item->Name().substr(0, dot);
    std::string prop = dot == std::string::npos ? item->Name() : item->Name().substr(dot + 1);
    index[Key(path)].emplace(Key(prop), item);  // the first item of a key wins
    std::string prefix = path;
    while (!prefix.empty()) {
      size_t open = prefix.back() == ']' ? prefix.rfind('[') : std::string::npos;
      if (open != std::string::npos) {
        prefix.resize(open);
      } else {
        size_t last = prefix.rfind('.');
        prefix.resize(last == std::string::npos ? 0 : last);
      }
      // Creates an empty entry where there is none and leaves a filled one alone.
      index[Key(prefix)];
    }
  }
  return index;
}

// Descends only into paths the index knows, so a branch without translations costs one lookup. The
// index is held by reference and its items by pointer, so both must stay alive during the walk.
class TPropertyWalk {
 public:
  TPropertyWalk(TVelmarLanguages* table, const TPathIndex& index, int languageIndex)
      : table_(table), index_(index), languageIndex_(languageIndex) {}

  // Each step to a child component, sub-object or collection item uses up one level of depth,
  // which bounds the recursion.
  void Walk(TObject* object, const std::string& path, int depth) {
    if (depth <= 0 || !object) return;
    auto found = index_.find(Key(path));
    if (found == index_.end()) return;
    const auto& items = found->second;
    const TPropInfo* itemIndexProp = ItemIndexProperty(object);
    int64_t itemIndex = itemIndexProp ? GetOrdProp(object, itemIndexProp) : 0;

    for (const TPropInfo* prop : object->ClassType()->Properties()) {
      auto item = items.find(Key(prop->Name));
      TVelmarLanguageItem* translation = item == items.end() ? nullptr : item->second;
      // Without an item of its own, only an object property is worth following, since items may
      // lie beneath it.
      if (!translation && (prop->Kind() != tkClass || SameNames(prop->Name, "Name"))) continue;
      TObjectPtr<TVelmarProperty> accessor(CreatePropertyAccessor(object, prop));
      if (!accessor) continue;
      // Collections and sub-objects are sorted out before the translation branch because their
      // GetValue and SetValue raise. A string list is neither, so it reaches that branch and is
      // translated as one text.
      if (auto* collection = dynamic_cast<TVelmarCollectionProperty*>(accessor.get())) {
        auto* list = static_cast<TCollection*>(collection->Value());
        for (int i = 0; i < list->Count(); ++i) {
          Walk(list->Items(i), JoinPath(path, prop->Name) + "[" + std::to_string(i) + "]", depth - 1);
        }
      } else if (auto* sub = dynamic_cast<TVelmarSubObjectProperty*>(accessor.get())) {
        Walk(sub->Value(), JoinPath(path, prop->Name), depth - 1);
      } else if (translation) {
        table_->ApplyTranslation(translation, accessor.get(), languageIndex_);
        translation->MarkApplied();
      }
    }

    // Waits until the property loop has finished, because Items may be replaced at any point in
    // it.
    if (itemIndexProp) SetOrdProp(object, itemIndexProp, itemIndex);

    if (auto* component = dynamic_cast<TComponent*>(object)) {
      for (int i = 0; i < component->ComponentCount(); ++i) {
        TComponent* child = component->Components(i);
        // A child without a name has no path an item could give.
        if (child->Name().empty() || dynamic_cast<TVelmarLanguages*>(child)) continue;
        Walk(child, JoinPath(path, WideToAnsi(child->Name())), depth - 1);
      }
    }
  }

 private:
  static bool SameNames(const std::string& a, const std::string& b) { return Key(a) == Key(b); }

  TVelmarLanguages* table_;
  const TPathIndex& index_;
  int languageIndex_;
};

}  // namespace

std::wstring EscapeTranslation(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    wchar_t c = value[i];
    if (c == L'\r') {
      out += L"\\n";
      // Takes the LF of a CR LF pair along, so the pair becomes one escape. A lone CR gives the
      // same escape.
      if (i + 1 < value.size() && value[i + 1] == L'\n') ++i;
    } else if (c == L'\\') {
      out += L"\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring UnescapeTranslation(const std::wstring& line) {
  std::wstring out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    wchar_t c = line[i];
    // The end test comes first, so the step to the next character below stays inside the line.
    if (c != L'\\' || i + 1 == line.size()) {
      out += c;
      continue;
    }
    wchar_t next = line[++i];
    if (next == L'n') {
      out += L"\r\n";
    } else {
      out += next;
    }
  }
  return out;
}

// Accessors

std::wstring TVelmarStringProperty::GetValue() const {
  std::wstring value = prop_->Kind() == tkWString ? GetWideStrPropValue(instance_, prop_)
                                                   : AnsiToWide(GetStrProp(instance_, prop_));
  return EscapeTranslation(value);
}

void TVelmarStringProperty::SetValue(const std::wstring& value) {
  std::wstring text = UnescapeTranslation(value);
  if (prop_->Kind() == tkWString) {
    SetWideStrPropValue(instance_, prop_, text);
  } else {
    SetStrProp(instance_, prop_, WideToAnsi(text));
  }
}

std::wstring TVelmarSubProperty::GetValue() const { throw EAbstractError(ClassName() + " contains no value."); }

void TVelmarSubProperty::SetValue(const std::wstring&) { throw EAbstractError(ClassName() + " contains no value."); }

std::wstring TVelmarStringsProperty::GetValue() const {
  if (auto* wide = dynamic_cast<TWideStrings*>(value_)) return EscapeTranslation(wide->Text());
  // CreatePropertyAccessor makes this accessor only for the two list types, so what is not wide
  // must be a TStrings.
  return EscapeTranslation(AnsiToWide(static_cast<TStrings*>(value_)->Text()));
}

void TVelmarStringsProperty::SetValue(const std::wstring& value) {
  std::wstring text = UnescapeTranslation(value);
  if (auto* wide = dynamic_cast<TWideStrings*>(value_)) {
    wide->SetText(text);
  } else {
    static_cast<TStrings*>(value_)->SetText(WideToAnsi(text));
  }
}

TVelmarProperty* CreatePropertyAccessor(TObject* instance, const TPropInfo* prop) {
  if (!instance || !prop || !prop->Read) return nullptr;
  // A string needs a writer, whereas an object property does not, since its contents are changed
  // in place.
  if (IsStringKind(prop->Kind())) return prop->Write ? NewObject<TVelmarStringProperty>(instance, prop) : nullptr;
  if (prop->Kind() != tkClass) return nullptr;
  TObject* value = GetObjectProp(instance, prop);
  if (!value) return nullptr;
  if (dynamic_cast<TStrings*>(value) || dynamic_cast<TWideStrings*>(value)) {
    return NewObject<TVelmarStringsProperty>(instance, prop, value);
  }
  if (dynamic_cast<TCollection*>(value)) return NewObject<TVelmarCollectionProperty>(instance, prop, value);
  auto* component = dynamic_cast<TComponent*>(value);
  // The ownership test keeps the walk from following mere references to other components, which
  // could lead it out of the branch or round in circles.
  if (component && component->Owner() == instance) return NewObject<TVelmarSubObjectProperty>(instance, prop, value);
  return nullptr;
}

// Items

TVelmarLanguageItem::TVelmarLanguageItem(TCollection* collection)
    : TCollectionItem(collection), translations_(TWideStringList::Create()) {
  translations_->OnChange = MakeMethod<&TVelmarLanguageItem::TranslationsChanged>(this);
}

TVelmarLanguageItem::~TVelmarLanguageItem() {
  // Unhooked first, so that freeing the list cannot call back into an item being destroyed.
  translations_->OnChange = nullptr;
  translations_->Free();
}

void TVelmarLanguageItem::TranslationsChanged(TObject*) { Changed(false); }

void TVelmarLanguageItem::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  // The saved value belongs to the property of the old name; kept, it would be written into the
  // new one.
  savedValue_.clear();
  flags_ &= static_cast<uint8_t>(~kValueSaved);
  Changed(false);
}

std::wstring TVelmarLanguageItem::ItemText() const {
  std::wstring text = AnsiToWide(name_) + L"\r\n";
  for (int i = 0; i < translations_->Count(); ++i) text += translations_->Get(i) + L"\r\n";
  return text;
}

// For "Caption", CR LF, "Open", CR LF the break is found at 7, so the name is the first 7
// characters and the translations start at 9. Text without a break is all name and empties the
// translations.
void TVelmarLanguageItem::SetItemText(const std::wstring& text) {
  size_t lineEnd = text.find(L"\r\n");
  if (lineEnd == std::wstring::npos) {
    SetName(WideToAnsi(text));
    translations_->Clear();
    return;
  }
  SetName(WideToAnsi(text.substr(0, lineEnd)));
  translations_->SetText(text.substr(lineEnd + 2));
}

std::string TVelmarLanguageItem::GetS() const { return WideToAnsi(ItemText()); }

void TVelmarLanguageItem::SetS(const std::string& value) { SetItemText(AnsiToWide(value)); }

std::string TVelmarLanguageItem::GetU() const { return WideStringToUTF7(ItemText()); }

void TVelmarLanguageItem::SetU(const std::string& value) { SetItemText(UTF7ToWideString(value)); }

bool TVelmarLanguageItem::PropertyValue(int index, std::wstring& value) const {
  int count = translations_->Count();
  if (index >= 0 && index < count && !translations_->Get(index).empty()) {
    value = translations_->Get(index);
    return true;
  }
  // Index -1, an index past the end and an empty line all land here and bring the designed value
  // back. An item with no translations returns false, and the property is left untouched.
  if (count > 0 && ValueSaved()) {
    value = savedValue_;
    return true;
  }
  return false;
}

std::wstring TVelmarLanguageItem::TextValue(int index) const {
  int count = translations_->Count();
  if (index >= 0 && index < count && !translations_->Get(index).empty()) return translations_->Get(index);
  return count > 0 ? translations_->Get(0) : std::wstring();
}

void TVelmarLanguageItem::SaveValue(const std::wstring& value) {
  savedValue_ = value;
  flags_ |= kValueSaved;
}

std::wstring TVelmarLanguageItem::GetDisplayName() const { return AnsiToWide(name_); }

void TVelmarLanguageItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TVelmarLanguageItem*>(source);
  if (!other) {
    inherited::Assign(source);
    return;
  }
  // Copies the fields directly, as SetName would drop the saved value. The translations come last,
  // so a change notice from them finds the rest in place.
  name_ = other->name_;
  savedValue_ = other->savedValue_;
  flags_ = other->flags_;
  translations_->Assign(other->translations_);
}

TVelmarLanguageItems::TVelmarLanguageItems(TVelmarLanguages* owner, TVelmarLanguageItemsKind kind)
    : TOwnedCollection(owner, TVelmarLanguageItem::StaticClass()), languages_(owner), kind_(kind) {}

TVelmarLanguageItem* TVelmarLanguageItems::Add(const std::string& name, std::initializer_list<std::wstring> translations) {
  // Holds back Update until the name and all translations are in; otherwise each step could set
  // off a walk of the form. The catch block keeps the begin and end calls balanced.
  BeginUpdate();
  TVelmarLanguageItem* item;
  try {
    item = Add();
    item->SetName(name);
    for (const std::wstring& translation : translations) item->Translations()->Add(translation);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

// Properties are applied again at once, while texts are only marked stale.
void TVelmarLanguageItems::Update(TCollectionItem*) {
  if (kind_ == vlkProperties) {
    languages_->ApplyProperties();
  } else {
    languages_->TextsChanged();
  }
}

void TVelmarLanguageItems::Apply(TComponent* root, int languageIndex) {
  TPathIndex index = BuildIndex(*this);
  TPropertyWalk(languages_, index, languageIndex).Walk(root, "", 10);
}

// The table

TVelmarLanguages::TVelmarLanguages(TComponent* owner)
    : TComponent(owner),
      languages_(TStringList::Create()),
      properties_(NewObject<TVelmarLanguageItems>(this, vlkProperties)),
      texts_(NewObject<TVelmarLanguageItems>(this, vlkTexts)),
      nameIndex_(TVelmarStringHash::Create(100)) {
  AllTables().push_back(this);
}

TVelmarLanguages::~TVelmarLanguages() {
  auto& tables = AllTables();
  tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
  nameIndex_->Free();
  texts_->Free();
  properties_->Free();
  languages_->Free();
}

void TVelmarLanguages::SetLanguages(TStrings* languages) {
  languages_->Assign(languages);
  // The global name is looked up again because its position may have moved. With no global
  // language the current index stays.
  FollowGlobalLanguage();
}

void TVelmarLanguages::SetProperties(TVelmarLanguageItems* items) {
  properties_->Assign(items);
  ApplyProperties();
}

void TVelmarLanguages::SetTexts(TVelmarLanguageItems* items) {
  texts_->Assign(items);
  textsChanged_ = true;
}

// A name that is not listed gives -1, which returns translated properties to their saved values
// instead of keeping the previous language.
void TVelmarLanguages::SetLanguage(const std::string& name) { SetLanguageIndex(languages_->IndexOf(name)); }

void TVelmarLanguages::SetLanguageIndex(int index) {
  languageIndex_ = index;
  // Runs before OnChange, so a handler already sees the translated properties. Setting the same
  // index again repeats both.
  ApplyProperties();
  if (OnChange) OnChange(this);
}

void TVelmarLanguages::ApplyProperties() {
  // While loading, values still to be read could be missed as originals or overwrite translations.
  // At design time, translations would end up as the form's designed values.
  if (Loading() || IsDestroying() || ComponentState().Contains(csDesigning) || !Owner()) return;
  properties_->Apply(Owner(), languageIndex_);
}

void TVelmarLanguages::ApplyTranslation(TVelmarLanguageItem* item, TVelmarProperty* prop, int languageIndex) {
  // Must come before any write. With "Open" in the property and "Ouvrir" as translation 0, the
  // first pass saves "Open" and writes "Ouvrir"; index -1 later writes "Open" back.
  if (!item->ValueSaved()) item->SaveValue(prop->GetValue());
  std::wstring value;
  if (!item->PropertyValue(languageIndex, value)) return;
  if (OnTranslateProperty) OnTranslateProperty(this, prop, value);
  prop->SetValue(value);
}

std::wstring TVelmarLanguages::GetText(const std::string& name) {
  // The hash keeps item pointers, so it must be rebuilt after any change to the texts and before
  // the next lookup. Of items with the same name the first wins.
  if (textsChanged_) {
    nameIndex_->Clear(nullptr);
    for (int i = 0; i < texts_->Count(); ++i) {
      TVelmarLanguageItem* item = texts_->Items(i);
      if (!item->Name().empty() && !nameIndex_->Contains(item->Name())) nameIndex_->Add(item->Name(), item);
    }
    textsChanged_ = false;
  }
  auto* item = static_cast<TVelmarLanguageItem*>(nameIndex_->GetValue(name));
  std::wstring text = item ? UnescapeTranslation(item->TextValue(languageIndex_)) : std::wstring();
  // Fires for unknown names too, so a handler can supply the text. Unlike OnTranslateProperty, it
  // gets the text with escapes already undone.
  if (OnTranslateText) OnTranslateText(this, name, text);
  return text;
}

void TVelmarLanguages::Loaded() {
  // Must run first: it ends the loading state, during which ApplyProperties does nothing.
  inherited::Loaded();
  FollowGlobalLanguage();
}

void TVelmarLanguages::FollowGlobalLanguage() {
  if (!GlobalLanguageName().empty() && !options_.Contains(vloIgnoreGlobalLanguage)) SetLanguage(GlobalLanguageName());
}

void SetGlobalLanguage(const std::string& name) {
  GlobalLanguageName() = name;
  // An OnChange handler may create or free tables, so the loop runs over a copy and checks that
  // each table is still registered before touching it. The name is stored beforehand, so a form
  // loaded meanwhile picks it up.
  std::vector<TVelmarLanguages*> tables = AllTables();
  for (TVelmarLanguages* table : tables) {
    if (std::find(AllTables().begin(), AllTables().end(), table) == AllTables().end()) continue;
    if (!table->Options().Contains(vloIgnoreGlobalLanguage)) table->SetLanguage(name);
  }
}

const std::string& GlobalLanguage() { return GlobalLanguageName(); }
