/*
 * Builds forms with a table of translations and checks what a change of language does to their
 * properties. A language name is looked up in the component's list, and its index picks one
 * translation from each item; property items are written into the form by their path, while text
 * items are answered on request. The designed value of a property is saved so that it can return
 * when a language has no translation. The global language is shared by the forms and outlives
 * them, so the fixture clears it after each test. The later tests take items, escaping and
 * property accessors on their own.
 */
#include "orbisk/library/languages.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/forms.h"
#include "vcl/std_controls.h"

namespace {

const wchar_t kChinese[] = L"\x9009\x9879";  // the options, in Chinese

// Declaring Caption as a property lets the path Grid.Columns[1].Caption find it by name at run
// time; a plain field could not be reached that way.
class TColumn : public TCollectionItem {
  VCL_CLASS(TColumn, TCollectionItem)
 public:
  using inherited::inherited;
  std::wstring Caption;
  static void DeclareProperties(TPropertyBuilder<TColumn>& p) { p.Property("Caption", &TColumn::Caption); }
};

// Reached through the grid's Header property. Its narrow text makes a translation pass through a
// conversion from wide characters.
class THeaderPart : public TComponent {
  VCL_CLASS(THeaderPart, TComponent)
 public:
  using inherited::inherited;
  std::string Text = "Header";  // an 8-bit property
  static void DeclareProperties(TPropertyBuilder<THeaderPart>& p) { p.Property("Text", &THeaderPart::Text); }
};

// A component with a collection and an owned part behind its properties.
class TGrid : public TComponent {
  VCL_CLASS(TGrid, TComponent)
 public:
  explicit TGrid(TComponent* owner) : TComponent(owner) {
    Columns = NewObject<TOwnedCollection>(this, TColumn::StaticClass());
    for (const wchar_t* caption : {L"First", L"Second"}) static_cast<TColumn*>(Columns->Add())->Caption = caption;
    Header = THeaderPart::Create(this);
  }
  // The header is a component owned by the grid and is destroyed with it. A collection is not a
  // component, so the grid has to free it itself.
  ~TGrid() override { Columns->Free(); }
  TOwnedCollection* Columns;
  THeaderPart* Header;
  static void DeclareProperties(TPropertyBuilder<TGrid>& p) {
    p.Property("Columns", &TGrid::Columns);
    p.Property("Header", &TGrid::Header);
  }
};

class TOptionsForm : public TForm {
  VCL_CLASS(TOptionsForm, TForm)
 public:
  // The components need their names because the items below address them by name. Each item lists
  // its texts in the order of the language names, so index 1 is German, and an empty text means
  // that there is no translation.
  explicit TOptionsForm(TComponent* owner, TVelmarLanguagesOptions options = {}) : TForm(owner) {
    SetName(L"OptionsForm");
    SetCaption(L"Options");
    combo = TComboBox::Create(this);
    combo->SetName(L"HotKeyModifierComboBox");
    combo->SetParent(this);
    combo->Items()->SetText(L"Ctrl\r\nAlt\r\nShift\r\n");
    combo->SetItemIndex(1);
    label = TEdit::Create(this);
    label->SetName(L"ShowPanelEdit");
    label->SetParent(this);
    label->Hint = L"Show the panel";
    grid = TGrid::Create(this);
    grid->SetName(L"Grid");
    languages = TVelmarLanguages::Create(this);
    languages->SetName(L"Languages");
    languages->SetOptions(options);
    for (const char* name : {"english", "german", "chinese"}) languages->Languages()->Add(name);
    TVelmarLanguageItems* items = languages->Properties();
    items->Add("Caption", {L"", L"Optionen", kChinese});
    items->Add("HotKeyModifierComboBox.Items", {L"", L"Strg\\nAlt\\nUmschalt", L""});
    // Keys match without regard to case, so this repeats the key of the item before it. The first
    // one has to win.
    items->Add("hotkeymodifiercombobox.items", {L"", L"Later items of one key lose", L""});
    items->Add("ShowPanelEdit.Hint", {L"", L"Panel\\nzeigen", L""});
    items->Add("Grid.Columns[1].Caption", {L"", L"Zweite", L""});
    items->Add("Grid.Header.Text", {L"", L"Kopf", L""});
    // This path names no component and the next one no property of the grid. Both must be passed
    // over without keeping the other items from being applied.
    items->Add("Missing.Caption", {L"", L"Nichts", L""});
    items->Add("Grid.Nothing", {L"", L"Nichts", L""});
    TVelmarLanguageItems* texts = languages->Texts();
    texts->Add("ShowPanel", {L"Show panel", L"Panel zeigen", L""});
    texts->Add("Empty", {L"Base text", L"", L""});
    // There is just one text here, so a lookup in German has to fall back to it. In memory the
    // line holds a backslash and an n, not a line break.
    texts->Add("Lines", {L"One\\nTwo \\\\ three"});
  }
  TComboBox* combo;
  TEdit* label;
  TGrid* grid;
  TVelmarLanguages* languages;

  std::wstring Column(int index) const { return static_cast<TColumn*>(grid->Columns->Items(index))->Caption; }
  std::vector<std::wstring> Items() const {
    std::vector<std::wstring> items;
    for (int i = 0; i < combo->Items()->Count(); ++i) items.push_back(combo->Items()->Get(i));
    return items;
  }
};

class Languages : public testing::Test {
 protected:
  // Without this, a form created by the next test would start in the language left behind here.
  void TearDown() override { SetGlobalLanguage(""); }
};

TEST_F(Languages, SwitchEveryFormAndRestoreTheDesignedValues) {
  TObjectPtr<TOptionsForm> form(TOptionsForm::Create(nullptr));
  EXPECT_EQ(form->languages->LanguageIndex(), -1);
  // Asking for the handle creates the window before the language changes. The count read through
  // it later shows that the live list was filled again and that the handle is still valid.
  HWND combo = form->combo->Handle();

  SetGlobalLanguage("german");
  EXPECT_EQ(form->languages->LanguageIndex(), 1);
  EXPECT_EQ(form->Caption(), L"Optionen");
  wchar_t text[32] = {};
  // The caption has to reach the window as well as the property.
  GetWindowTextW(form->Handle(), text, 32);
  EXPECT_STREQ(text, L"Optionen");
  EXPECT_EQ(form->Items(), (std::vector<std::wstring>{L"Strg", L"Alt", L"Umschalt"}));
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  // Refilling a combo box clears its selection, so the index must be set again after the new items
  // are in.
  EXPECT_EQ(form->combo->ItemIndex(), 1);
  EXPECT_EQ(form->label->Hint, L"Panel\r\nzeigen");
  EXPECT_EQ(form->Column(0), L"First");
  EXPECT_EQ(form->Column(1), L"Zweite");
  EXPECT_EQ(form->grid->Header->Text, "Kopf");
  EXPECT_TRUE(form->languages->Properties()->Items(0)->Applied());
  // Item 6 is Missing.Caption, whose component does not exist, so it must not count as applied.
  EXPECT_FALSE(form->languages->Properties()->Items(6)->Applied());

  SetGlobalLanguage("chinese");
  EXPECT_EQ(form->Caption(), kChinese);  // a wide property keeps every character
  // The item has no Chinese text, so the designed entries come back and the German ones do not
  // stay.
  EXPECT_EQ(form->Items(), (std::vector<std::wstring>{L"Ctrl", L"Alt", L"Shift"}));
  EXPECT_EQ(form->combo->ItemIndex(), 1);

  // English is in the list but has empty texts, and French is not in the list; both lead to the
  // designed values. German in another case must still match and be applied again after that
  // restore.
  for (const char* designed : {"english", "french", "German"}) {
    SetGlobalLanguage(designed);
    bool german = std::string(designed) == "German";
    EXPECT_EQ(form->Caption(), german ? L"Optionen" : L"Options") << designed;
    EXPECT_EQ(form->label->Hint, german ? L"Panel\r\nzeigen" : L"Show the panel") << designed;
    EXPECT_EQ(form->Column(1), german ? L"Zweite" : L"Second") << designed;
    EXPECT_EQ(form->grid->Header->Text, german ? "Kopf" : "Header") << designed;
  }
  EXPECT_EQ(form->languages->LanguageIndex(), 1);
}

TEST_F(Languages, StartLaterFormsInTheGlobalLanguageUnlessTheyIgnoreIt) {
  SetGlobalLanguage("german");
  TObjectPtr<TOptionsForm> later(TOptionsForm::Create(nullptr));
  EXPECT_EQ(later->Caption(), L"Optionen");
  EXPECT_EQ(later->combo->ItemIndex(), 1);
  // Made with NewObject so that the option reaches the constructor, before the form could take up
  // the global language.
  TObjectPtr<TOptionsForm> own(NewObject<TOptionsForm>(nullptr, TVelmarLanguagesOptions{vloIgnoreGlobalLanguage}));
  EXPECT_EQ(own->Caption(), L"Options");
  SetGlobalLanguage("chinese");
  EXPECT_EQ(own->languages->LanguageIndex(), -1);
  // The option shuts out the global language alone; a language set on the component itself still
  // takes effect.
  own->languages->SetLanguage("GERMAN");
  EXPECT_EQ(own->Caption(), L"Optionen");
}

// Records the names passed to both events. The translation arrives by reference, so a handler can
// replace or extend it before it is used.
class TTranslationWatch {
 public:
  std::vector<std::string> props;
  std::vector<std::string> texts;
  void Property(TObject*, TVelmarProperty* prop, std::wstring& translation) {
    props.push_back(prop->GetName());
    if (prop->GetName() == "Caption") translation += L"!";
  }
  void Text(TObject*, const std::string& name, std::wstring& translation) {
    texts.push_back(name);
    if (name == "nothing") translation = L"filled in";
  }
};

TEST_F(Languages, LookUpTextsByNameInTheCurrentLanguage) {
  TObjectPtr<TOptionsForm> form(TOptionsForm::Create(nullptr));
  TVelmarLanguages* languages = form->languages;
  // No language is chosen yet, so the first text is the answer. The same fallback serves the empty
  // German text of Empty below.
  EXPECT_EQ(languages->GetText("ShowPanel"), L"Show panel");
  languages->SetLanguage("german");
  EXPECT_EQ(languages->GetText("showpanel"), L"Panel zeigen");
  EXPECT_EQ(languages->GetText("Empty"), L"Base text");
  EXPECT_EQ(languages->GetText("Unknown"), L"");
  EXPECT_EQ(languages->GetText("Lines"), L"One\r\nTwo \\ three");
  // Added after earlier lookups, so an index of names built by those lookups must not hide it.
  languages->Texts()->Add("Late", {L"late", L"sp\x00E4t"});
  EXPECT_EQ(languages->GetText("late"), L"sp\x00E4t");

  TTranslationWatch watch;
  languages->OnTranslateText = MakeMethod<&TTranslationWatch::Text>(&watch);
  languages->OnTranslateProperty = MakeMethod<&TTranslationWatch::Property>(&watch);
  // The event is also raised for a name without an item, which lets a handler supply the text.
  EXPECT_EQ(languages->GetText("nothing"), L"filled in");
  // German is already current, yet setting it again must run through the properties once more, or
  // the handler's exclamation mark would not appear.
  languages->SetLanguage("german");
  EXPECT_EQ(form->Caption(), L"Optionen!");
  // Applying properties does not raise the text event, so the one direct lookup stays the sole
  // entry.
  EXPECT_EQ(watch.texts, (std::vector<std::string>{"nothing"}));
  EXPECT_NE(std::find(watch.props.begin(), watch.props.end(), "Items"), watch.props.end());
}

TEST(LanguageItem, StoresItsTextAsUtf7AndReadsTheOlderForms) {
  TObjectPtr<TVelmarLanguages> table(TVelmarLanguages::Create(nullptr));
  TVelmarLanguageItem* item = table->Properties()->Add("SearchTabSheet.Caption", {L"", L"Suche", L"\x641C\x7D22"});
  // The name comes first, then one line per translation, each closed by a line break; the empty
  // first translation leaves an empty line. Characters outside ASCII are written as base64 between
  // a plus and a minus.
  EXPECT_EQ(item->GetU(), "SearchTabSheet.Caption\r\n\r\nSuche\r\n+ZBx9Ig-\r\n");
  EXPECT_EQ(item->GetW(), L"SearchTabSheet.Caption\r\n\r\nSuche\r\n\x641C\x7D22\r\n");

  TVelmarLanguageItem* back = table->Properties()->Add();
  back->SetU(item->GetU());
  EXPECT_EQ(back->Name(), "SearchTabSheet.Caption");
  ASSERT_EQ(back->Translations()->Count(), 3);
  EXPECT_EQ(back->Translations()->Get(2), L"\x641C\x7D22");

  // When read, CR LF, a lone CR and a lone LF each end one line, so A, B and C become three
  // translations.
  back->SetW(L"Caption\r\nA\rB\nC");
  EXPECT_EQ(back->Name(), "Caption");
  EXPECT_EQ(back->Translations()->Count(), 3);
  back->SetS("Hint\r\nTip\r\n");
  EXPECT_EQ(back->Name(), "Hint");
  EXPECT_EQ(back->Translations()->Get(0), L"Tip");
  EXPECT_EQ(back->GetS(), "Hint\r\nTip\r\n");
  // Setting the text replaces the whole item: without further lines, the earlier translations are
  // gone.
  back->SetW(L"OnlyAName");
  EXPECT_EQ(back->Name(), "OnlyAName");
  EXPECT_EQ(back->Translations()->Count(), 0);
  try {
    // UTF-7 uses 7-bit bytes, so a byte such as 0xE9 is an error and is not taken over as a
    // character.
    back->SetU("Caption\r\n\xE9t\xE9\r\n");
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), L"Invalid UTF7");
  }

  const TClassInfo* cls = TVelmarLanguageItem::StaticClass();
  // U alone is written with the form. Storing the other views too would save the same content
  // several times.
  EXPECT_TRUE(cls->FindProperty("U")->IsStored(item));
  EXPECT_FALSE(cls->FindProperty("W")->IsStored(item));
  EXPECT_FALSE(cls->FindProperty("S")->IsStored(item));
  EXPECT_FALSE(cls->FindProperty("Translations")->IsStored(item));
}

// When the index is -1, past the end or on an empty text, a property goes back to its saved value
// and a text falls back to the first translation. For index 1 that is "designed" against "base".
TEST(LanguageItem, AnswersTranslationsByTheRulesOfPropertiesAndTexts) {
  TObjectPtr<TVelmarLanguages> table(TVelmarLanguages::Create(nullptr));
  TVelmarLanguageItem* item = table->Texts()->Add("Name", {L"base", L"", L"drei"});
  std::wstring value;
  EXPECT_FALSE(item->PropertyValue(1, value));  // nothing saved yet
  item->SaveValue(L"designed");
  struct Case {
    int index;
    bool found;
    std::wstring property, text;
  };
  const Case cases[] = {{-1, true, L"designed", L"base"}, {0, true, L"base", L"base"}, {1, true, L"designed", L"base"},
                        {2, true, L"drei", L"drei"},      {3, true, L"designed", L"base"}};
  for (const Case& c : cases) {
    // Cleared so that a result from the previous case cannot pass for this one.
    value.clear();
    EXPECT_EQ(item->PropertyValue(c.index, value), c.found);
    EXPECT_EQ(value, c.property) << c.index;
    EXPECT_EQ(item->TextValue(c.index), c.text) << c.index;
  }
  // The saved value belongs to the property the old name pointed to. Under a new name it would be
  // restored into the wrong place, so it is dropped.
  item->SetName("Other");
  EXPECT_FALSE(item->ValueSaved());
  TVelmarLanguageItem* none = table->Texts()->Add("None", {});
  EXPECT_EQ(none->TextValue(0), L"");
  none->SaveValue(L"x");
  EXPECT_FALSE(none->PropertyValue(0, value));  // without translations the property is left alone
}

TEST(Translation, EscapesLineBreaksAndBackslashes) {
  struct Case {
    std::wstring value, line;
  };
  // Doubling the backslash keeps a path such as c:\n apart from an escaped line break. A lone LF
  // passes unchanged in both directions.
  const Case cases[] = {{L"a\r\nb", L"a\\nb"}, {L"a\\b", L"a\\\\b"}, {L"c:\\n", L"c:\\\\n"}, {L"a\nb", L"a\nb"}};
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeTranslation(c.value), c.line);
    EXPECT_EQ(UnescapeTranslation(c.line), c.value);
  }
  // Not in the table above because it does not return to its old form: a lone CR becomes \n, which
  // is read back as CR LF.
  EXPECT_EQ(EscapeTranslation(L"a\rb"), L"a\\nb");
  // Before an unknown letter the backslash is dropped; at the end of the text, with nothing to
  // escape, it stays.
  EXPECT_EQ(UnescapeTranslation(L"a\\xb"), L"axb");
  EXPECT_EQ(UnescapeTranslation(L"end\\"), L"end\\");
}

TEST(PropertyAccessor, FitsTheKindOfProperty) {
  TObjectPtr<TGrid> grid(TGrid::Create(nullptr));
  const TClassInfo* cls = grid->ClassType();
  TObjectPtr<TVelmarProperty> columns(CreatePropertyAccessor(grid.get(), cls->FindProperty("Columns")));
  ASSERT_NE(dynamic_cast<TVelmarCollectionProperty*>(columns.get()), nullptr);
  try {
    // A collection is just a step on the way to its items and has no text of its own, so reading
    // it raises an error.
    columns->GetValue();
    ADD_FAILURE() << "no error";
  } catch (const EAbstractError& e) {
    EXPECT_EQ(e.Message(), L"TVelmarCollectionProperty contains no value.");
  }
  TObjectPtr<TVelmarProperty> header(CreatePropertyAccessor(grid.get(), cls->FindProperty("Header")));
  EXPECT_NE(dynamic_cast<TVelmarSubObjectProperty*>(header.get()), nullptr);
  // Tag is a number and cannot be translated, so there is no accessor and callers must expect
  // null.
  EXPECT_EQ(CreatePropertyAccessor(grid.get(), cls->FindProperty("Tag")), nullptr);
  TObjectPtr<TVelmarProperty> name(CreatePropertyAccessor(grid->Header, grid->Header->ClassType()->FindProperty("Text")));
  // The accessor works in the escaped form: setting turns \n into CR LF in the property, and
  // reading turns it back.
  name->SetValue(L"Two\\nlines");
  EXPECT_EQ(grid->Header->Text, "Two\r\nlines");
  EXPECT_EQ(name->GetValue(), L"Two\\nlines");
}

}  // namespace
