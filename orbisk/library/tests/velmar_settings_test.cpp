/*
 * Checks what a settings object does by itself from its declared properties: it creates child
 * objects and string lists, sets defaults, and saves, loads and copies its values. Small sample
 * classes declare the properties, and a recording writer turns a save into text lines that can be
 * compared as a whole. Creation and writing both go by property name, not by the order of
 * declaration. Defaults are in place when Create returns, so a test changes just the values it is
 * about.
 */
#include "orbisk/library/velmar_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/library/settings_xml.h"
#include "vcl/graphics.h"
#include "vcl/text_utils.h"

namespace {

// Settings store the names as text, so renaming a value changes what is written and read. The
// ordinals run from 0, which makes mdOn 1.
VCL_ENUM(TMode, mdOff, mdOn, mdAuto);

// Logs every call as one line, so tests see what a settings object hands
// to its writer and in which order.
class TRecordingWriter : public TVelmarSettingsWriter {
  VCL_CLASS(TRecordingWriter, TVelmarSettingsWriter)
 public:
  // The log belongs to the caller and must outlive the writer, because SaveTo frees the writer
  // before the test looks at the lines. The flag, if given, tells that the destructor ran.
  explicit TRecordingWriter(std::vector<std::string>* log, bool* freed = nullptr) : log_(log), freed_(freed) {}
  ~TRecordingWriter() override {
    if (freed_) *freed_ = true;
  }
  void WriteSettings(TVelmarSettings* s) override { WriteObject("root", "", s); }
  void WriteObject(const std::string& name, const std::string&, TVelmarSettings* s) override {
    log_->push_back("object " + name);
    // This calls back into the same writer for each stored property. A nested settings object
    // arrives at WriteObject again, so its lines stand between the object and end lines of its
    // parent.
    WriteSettingsProperties(s, this);
    log_->push_back("end " + name);
  }
  void WriteInteger(const std::string& n, int32_t v) override { Add("integer", n, std::to_string(v)); }
  void WriteHex(const std::string& n, int32_t v, int d) override { Add("hex", n, FormatSettingsHex(v, d)); }
  void WriteInt64(const std::string& n, int64_t v) override { Add("int64", n, std::to_string(v)); }
  void WriteFloat(const std::string& n, double v) override { Add("float", n, std::to_string(v)); }
  void WriteDateTime(const std::string& n, TDateTime v) override { Add("datetime", n, FormatSettingsDateTime(v)); }
  void WriteString(const std::string& n, const std::string& v) override { Add("string", n, v); }
  void WriteWideString(const std::string& n, const std::wstring& v) override { Add("wide", n, WideToAnsi(v)); }
  // Logs the number of lines, not their text.
  void WriteStrings(const std::string& n, TStrings* s) override { Add("strings", n, std::to_string(s->Count())); }
  void WriteItems(const std::string& n, const std::wstring&, const TVelmarWriteItemCallback& c, intptr_t t) override {
    log_->push_back("items " + n);
    // The callback writes the items through this writer. It may be empty, and then the heading
    // line is all that is logged.
    if (c) c(this, t);
  }

 private:
  void Add(const char* kind, const std::string& name, const std::string& value) {
    log_->push_back(std::string(kind) + " " + name + "=" + value);
  }
  std::vector<std::string>* log_;
  bool* freed_;
};

class TInnerSettings : public TVelmarCopyableSettings {
  VCL_CLASS(TInnerSettings, TVelmarCopyableSettings)
 public:
  using inherited::inherited;
  // The initial 0 differs from the declared 3, so a test can tell whether the default was applied.
  int32_t Depth = 0;
  static void DeclareProperties(TPropertyBuilder<TInnerSettings>& p) {
    p.Property("Depth", &TInnerSettings::Depth).Default(3);
  }
};

// Differs from TStringList in its class alone, to show that automatic creation asks for the exact
// class.
class TMyStringList : public TStringList {
  VCL_CLASS(TMyStringList, TStringList)
};

class TSampleSettings : public TVelmarCopyableSettings {
  VCL_CLASS(TSampleSettings, TVelmarCopyableSettings)
 public:
  using inherited::inherited;
  int32_t Plain = 0;
  int32_t Counted = 0;
  TMode Mode = mdOff;
  TSet<TMode> Modes;
  char Letter = 0;
  bool Enabled = false;
  double Ratio = 0;
  TDateTime When;
  TColor Tint;
  std::string Label;
  std::wstring Title;
  int64_t Big = 0;
  // Null until construction creates the objects for the declared properties. Special is the
  // exception and stays null because of its class.
  TInnerSettings* History = nullptr;
  TInnerSettings* Colors = nullptr;
  TStringList* Lines = nullptr;
  TMyStringList* Special = nullptr;
  bool hideLabel = false;
  int extrasWritten = 0;
  int depthSeenByConstructor = -1;
  std::string custom;

  // Decides about writing only. A label found in a file is read even while this returns false.
  bool IsLabelStored() const { return !hideLabel; }
  // Called before the declared properties are written, so Extra is the first line inside the
  // object.
  void WriteElements(TVelmarSettingsWriter* writer) override {
    ++extrasWritten;
    writer->WriteInteger("Extra", 1);
  }
  void AssignCustom(TVelmarCopyableSettings* source) override {
    // The cast needs a source of the same class. Assign refuses a source of another class, so it
    // holds here.
    custom = static_cast<TSampleSettings*>(source)->custom;
  }
  // The order is not alphabetical, which lets the tests show that names decide. Properties without
  // Default keep the value of their member initializer.
  static void DeclareProperties(TPropertyBuilder<TSampleSettings>& p) {
    p.Property("Plain", &TSampleSettings::Plain);
    p.Property("Counted", &TSampleSettings::Counted).Default(7);
    p.Property("Mode", &TSampleSettings::Mode).Default(mdOn);
    p.Property("Modes", &TSampleSettings::Modes).Default(TSet<TMode>{mdOff, mdAuto});
    p.Property("Letter", &TSampleSettings::Letter).Default('x');
    p.Property("Enabled", &TSampleSettings::Enabled).Default(true);
    p.Property("Ratio", &TSampleSettings::Ratio);
    p.Property("When", &TSampleSettings::When);
    p.Property("Tint", &TSampleSettings::Tint);
    p.Property("Label", &TSampleSettings::Label).Stored(&TSampleSettings::IsLabelStored);
    p.Property("Title", &TSampleSettings::Title);
    p.Property("Big", &TSampleSettings::Big);
    p.Property("History", &TSampleSettings::History);
    p.Property("Colors", &TSampleSettings::Colors);
    p.Property("Lines", &TSampleSettings::Lines);
    p.Property("Special", &TSampleSettings::Special);
  }

 protected:
  void ChildrenCreated() override {
    inherited::ChildrenCreated();
    // At this point the children exist and have their own defaults, so 3 is noted here. The 9 set
    // next would be lost if the defaults were applied again later.
    depthSeenByConstructor = History->Depth;
    History->Depth = 9;
  }
};

TEST(SettingsObjects, CreatesChildrenAndListsAndSetsDeclaredDefaults) {
  TObjectPtr<TSampleSettings> s(TSampleSettings::Create(nullptr));
  EXPECT_EQ(s->Plain, 0);  // no default
  EXPECT_EQ(s->Counted, 7);
  EXPECT_EQ(s->Mode, mdOn);  // default 1: the second value
  EXPECT_EQ(s->Modes, (TSet<TMode>{mdOff, mdAuto}));
  EXPECT_EQ(s->Letter, 'x');
  EXPECT_TRUE(s->Enabled);
  ASSERT_NE(s->History, nullptr);
  ASSERT_NE(s->Colors, nullptr);
  ASSERT_NE(s->Lines, nullptr);
  EXPECT_EQ(s->Special, nullptr);  // a subclass of TStringList is left alone
  EXPECT_EQ(s->History->Parent(), s.get());
  // Children in creation order, which is property-name order.
  EXPECT_EQ(s->Children(), (std::vector<TVelmarSettings*>{s->Colors, s->History}));
  // The child's defaults were in place when the parent's construction ran,
  // and were not overwritten afterwards.
  EXPECT_EQ(s->depthSeenByConstructor, 3);
  EXPECT_EQ(s->History->Depth, 9);
}

// The parent starts with Colors and History, so the extra child makes three. Freeing it must take
// it off the parent's list, or the parent would keep a pointer to a dead object.
TEST(SettingsObjects, AChildFreedOnItsOwnLeavesItsParent) {
  TObjectPtr<TSampleSettings> s(TSampleSettings::Create(nullptr));
  TInnerSettings* extra = TInnerSettings::Create(s.get());
  EXPECT_EQ(s->Children().size(), 3u);
  extra->Free();
  EXPECT_EQ(s->Children().size(), 2u);
}

class TReadOnlyChild : public TVelmarSettings {
  VCL_CLASS(TReadOnlyChild, TVelmarSettings)
 public:
  using inherited::inherited;
  TInnerSettings* inner = nullptr;
  TInnerSettings* GetInner() const { return inner; }
  static void DeclareProperties(TPropertyBuilder<TReadOnlyChild>& p) {
    // With a getter and no setter, a new child could not be stored, so construction has to fail.
    p.Property("Inner", &TReadOnlyChild::GetInner, nullptr);
  }
};

class TWriteOnlyLines : public TVelmarSettings {
  VCL_CLASS(TWriteOnlyLines, TVelmarSettings)
 public:
  using inherited::inherited;
  TStrings* lines = nullptr;
  void SetLines(TStrings* value) { lines = value; }
  static void DeclareProperties(TPropertyBuilder<TWriteOnlyLines>& p) {
    // The reverse case: a new list can be handed over, but the property cannot be asked for it
    // later. The public field lets the test see and free it.
    p.Property("Lines", nullptr, &TWriteOnlyLines::SetLines);
  }
};

// A list made before a child that cannot be created: the setter notes
// what the property holds, also after the object is gone.
TStringList* heldByBrokenParent = nullptr;

// In name order, Alpha and Before succeed and then Broken fails, because its class has a read-only
// child. The list is held outside the object, since the object no longer exists when the test
// looks.
class TBrokenParent : public TVelmarSettings {
  VCL_CLASS(TBrokenParent, TVelmarSettings)
 public:
  using inherited::inherited;
  TInnerSettings* complete = nullptr;
  TReadOnlyChild* broken = nullptr;
  TStringList* GetAlpha() const { return heldByBrokenParent; }
  // Also the way the clean-up clears the property: the null that the test expects at the end comes
  // through here.
  void SetAlpha(TStringList* value) { heldByBrokenParent = value; }
  static void DeclareProperties(TPropertyBuilder<TBrokenParent>& p) {
    p.Property("Alpha", &TBrokenParent::GetAlpha, &TBrokenParent::SetAlpha);
    p.Property("Before", &TBrokenParent::complete);
    p.Property("Broken", &TBrokenParent::broken);
  }
};

TEST(SettingsObjects, AFailedConstructionFreesTheListsItMade) {
  heldByBrokenParent = nullptr;
  EXPECT_THROW(TBrokenParent::Create(nullptr), EVelmarSettingsError);
  EXPECT_EQ(heldByBrokenParent, nullptr);  // made, then freed again
}

// Both messages name the property, so the faulty declaration can be found. The first error comes
// from Create, the second from the call that frees the lists.
TEST(SettingsObjects, ReportsChildPropertiesItCannotCreateOrFree) {
  try {
    TReadOnlyChild::Create(nullptr);
    FAIL() << "no error";
  } catch (const EVelmarSettingsError& e) {
    EXPECT_EQ(e.Message(), L"Cannot create child property 'Inner' automatically (property is read only).");
  }
  TWriteOnlyLines* w = TWriteOnlyLines::Create(nullptr);
  ASSERT_NE(w->lines, nullptr);  // created through the setter
  try {
    w->FreeStringsProperties();
    FAIL() << "no error";
  } catch (const EVelmarSettingsError& e) {
    EXPECT_EQ(e.Message(), L"Cannot access child property 'Lines' (property cannot be read).");
  }
  // The pointer is copied before the object goes. The list outlives its owner, which has no getter
  // to find it by, so the test frees it.
  TStrings* lines = w->lines;
  w->Free();  // the destructor swallows the same error
  lines->Free();
}

// Saves one object with its nested ones and compares the complete sequence of writer calls.
TEST(SettingsObjects, WritesExtraElementsFirstThenStoredPropertiesInNameOrder) {
  TObjectPtr<TSampleSettings> s(TSampleSettings::Create(nullptr));
  s->hideLabel = true;
  s->Title = L"T";
  s->Tint = 0xA0A0FF;
  // A date is a number of days, so 1.5 becomes 36 hours and is written as 36:00:00.000.
  s->When = 1.5;
  s->Lines->Add("a");
  std::vector<std::string> log;
  s->SaveTo(new TRecordingWriter(&log));
  // Extra appears once because the nested class adds no elements of its own. Booleans,
  // enumerations and sets go through WriteString by name, and the colour comes out as six
  // hexadecimal digits with an h at the end.
  std::vector<std::string> expected = {
      "object root",        "integer Extra=1",   "int64 Big=0",         "object Colors", "integer Depth=3",
      "end Colors",         "integer Counted=7", "string Enabled=True", "object History", "integer Depth=9",
      "end History",        "strings Lines=1",   "string Mode=mdOn",    "string Modes=mdOff,mdAuto",
      "integer Plain=0",    "float Ratio=0.000000", "hex Tint=A0A0FFh", "wide Title=T", "datetime When=36:00:00.000",
      "end root"};
  EXPECT_EQ(log, expected);  // Label: not stored; Letter: a character; Special: empty
}

// Tag and value names match without regard to case. The unknown element is skipped with all its
// nested tags, and reading goes on with the next one.
TEST(SettingsObjects, ReadsKnownElementsSkipsUnknownOnesAndReadsUnstoredProperties) {
  TObjectPtr<TSampleSettings> s(TSampleSettings::Create(nullptr));
  s->hideLabel = true;
  TMemoryStream stream;
  stream.WriteString(
      "<start><label>still read</label><unknown><a><b>1</b></a><c/></unknown>"
      "<modes>[mdOn mdAuto]</modes><mode>MDAUTO</mode><enabled>false</enabled><letter>q</letter>"
      "<history><depth>4</depth></history><lines><item>x</item><item></item></lines></start>");
  // Writing leaves the position at the end, so the reader would find nothing without going back.
  stream.SetPosition(0);
  s->LoadFrom(new TVelmarSettingsXmlStreamReader(&stream, "start"));
  EXPECT_EQ(s->Label, "still read");
  // The set read replaces the default of mdOff and mdAuto instead of adding to it.
  EXPECT_EQ(s->Modes, (TSet<TMode>{mdOn, mdAuto}));
  EXPECT_EQ(s->Mode, mdAuto);
  EXPECT_FALSE(s->Enabled);
  EXPECT_EQ(s->Letter, 'x');  // characters are not read
  EXPECT_EQ(s->History->Depth, 4);
  // The empty item counts as a line, and Text ends each line with CR LF, hence the second pair.
  EXPECT_EQ(s->Lines->Text(), "x\r\n\r\n");
}

// A bad name stops the load without undoing it. Plain keeps the 5 from the file and Counted its
// default, so an object can be half loaded after an error.
TEST(SettingsObjects, UnknownEnumerationNamesEndTheRead) {
  TObjectPtr<TSampleSettings> s(TSampleSettings::Create(nullptr));
  TMemoryStream stream;
  stream.WriteString("<start><plain>5</plain><mode>mdMaybe</mode><counted>1</counted></start>");
  stream.SetPosition(0);
  try {
    s->LoadFrom(new TVelmarSettingsXmlStreamReader(&stream, "start"));
    FAIL() << "no error";
  } catch (const EPropertyConvertError& e) {
    EXPECT_EQ(e.Message(), L"Invalid property element: mdMaybe");
  }
  EXPECT_EQ(s->Plain, 5);     // read before the error
  EXPECT_EQ(s->Counted, 7);  // never reached
}

// Both calls take ownership of the handler and must free it on the error path as well. A null
// handler is reported before anything is read or written.
TEST(SettingsObjects, LoadAndSaveFreeTheirHandlerAndRefuseNone) {
  TObjectPtr<TSampleSettings> s(TSampleSettings::Create(nullptr));
  try {
    s->LoadFrom(nullptr);
    FAIL() << "no error";
  } catch (const EVelmarSettingsError& e) {
    EXPECT_EQ(e.Message(), L"Cannot load settings (no reader assigned).");
  }
  try {
    s->SaveTo(nullptr);
    FAIL() << "no error";
  } catch (const EVelmarSettingsError& e) {
    EXPECT_EQ(e.Message(), L"Cannot save settings (no writer assigned).");
  }

  class TFailingWriter : public TRecordingWriter {
   public:
    using TRecordingWriter::TRecordingWriter;
    void WriteSettings(TVelmarSettings*) override { throw EWriteError("Stream write error"); }
  };
  std::vector<std::string> log;
  bool freed = false;
  // The writer throws at once, and the flag set by its destructor shows that SaveTo freed it while
  // the exception passed through.
  EXPECT_THROW(s->SaveTo(new TFailingWriter(&log, &freed)), EWriteError);
  EXPECT_TRUE(freed);
}

// The source gets values that differ from the defaults of the target, so a copied property can be
// told from one that was left alone.
TEST(CopyableSettings, CopiesPublishedValuesNestedSettingsAndListsButNotSetsOrCharacters) {
  TObjectPtr<TSampleSettings> a(TSampleSettings::Create(nullptr));
  TObjectPtr<TSampleSettings> b(TSampleSettings::Create(nullptr));
  b->Plain = 11;
  b->Mode = mdAuto;
  b->Modes = TSet<TMode>{mdOn};
  b->Letter = 'z';
  b->Ratio = 2.5;
  b->Label = "l";
  b->Title = L"t";
  b->Big = -4;
  b->History->Depth = 42;
  b->Lines->Add("copied");
  b->custom = "custom";
  a->Assign(b.get());
  EXPECT_EQ(a->Plain, 11);
  EXPECT_EQ(a->Mode, mdAuto);
  EXPECT_EQ(a->Ratio, 2.5);
  EXPECT_EQ(a->Label, "l");
  EXPECT_EQ(a->Title, L"t");
  EXPECT_EQ(a->Big, -4);
  // The nested object is copied by value. It held 9 from construction, and the target keeps its
  // own child.
  EXPECT_EQ(a->History->Depth, 42);
  EXPECT_EQ(a->Lines->Text(), "copied\r\n");
  // The lines were copied into the target's own list. With a shared pointer, both objects would
  // try to free the same list.
  EXPECT_NE(a->Lines, b->Lines);
  EXPECT_EQ(a->custom, "custom");
  EXPECT_EQ(a->Modes, (TSet<TMode>{mdOff, mdAuto}));  // sets are not copied
  EXPECT_EQ(a->Letter, 'x');                         // nor characters
}

// The class must be the same, and being related is not enough: the copy is refused in both
// directions. The message names the source first and then the target.
TEST(CopyableSettings, RefusesToCopyBetweenDifferentClasses) {
  TObjectPtr<TVelmarPointSettings> point(TVelmarPointSettings::Create(nullptr));
  TObjectPtr<TVelmarCopyableSettings> plain(TVelmarCopyableSettings::Create(nullptr));
  try {
    plain->Assign(point.get());
    FAIL() << "no error";
  } catch (const EVelmarSettingsError& e) {
    EXPECT_EQ(e.Message(), L"Cannot copy TVelmarPointSettings to TVelmarCopyableSettings.");
  }
  EXPECT_THROW(point->Assign(plain.get()), EVelmarSettingsError);
}

}  // namespace
