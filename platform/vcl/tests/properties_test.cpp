/*
 * Checks the run-time class information. A class lists its properties in DeclareProperties, the
 * class info merges them with the inherited ones into one sorted table, and free functions read or
 * write an object through a table entry. TSample supplies properties of many kinds and TLouder
 * adds inheritance. The later tests use class info to create objects and ask for ancestors, then
 * follow components through their life and check the error of a plain Assign.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/date_time.h"
#include "vcl/exceptions.h"
#include "vcl/graphics.h"
#include "vcl/prop_access.h"
#include "vcl/strings.h"

namespace {

// The values count from 0 and serve as bit numbers in a set: frApple is 1, frPear 2 and frPlum 4
// in the mask.
VCL_ENUM(TFruit, frApple, frPear, frPlum);

class TSample : public TPersistent {
  VCL_CLASS(TSample, TPersistent)
 public:
  int Count = 0;
  bool Flag = false;
  TFruit Fruit = frApple;
  TSet<TFruit> Basket;
  double Ratio = 0;
  TDateTime When;
  TColor Tint;
  std::string Label;
  std::wstring Title;
  int64_t Big = 0;
  char Letter = 0;
  TStringList* Lines = nullptr;
  int slots[3] = {0, 0, 0};
  bool hidden = false;

  int GetSlot(int index) const { return slots[index]; }
  void SetSlot(int index, int value) { slots[index] = value; }
  virtual std::wstring GetShout() const { return L"base"; }
  // The setter writes Title while the getter answers a fixed text, so the two can be told apart
  // when called through the table.
  void SetShout(const std::wstring& value) { Title = value; }
  bool IsLabelStored() const { return !hidden; }

  // Entries hold member pointers rather than an object, so one table serves all instances. The
  // order of the calls does not matter, since the table is sorted by name.
  static void DeclareProperties(TPropertyBuilder<TSample>& p) {
    p.Property("count", &TSample::Count);
    // The default belongs to the table entry and does not set the field: Flag starts false
    // although its default is true.
    p.Property("Flag", &TSample::Flag).Default(true);
    p.Property("Fruit", &TSample::Fruit).Default(frPear);
    p.Property("Basket", &TSample::Basket).Default(TSet<TFruit>{frApple, frPlum});
    p.Property("Ratio", &TSample::Ratio);
    p.Property("When", &TSample::When);
    p.Property("Tint", &TSample::Tint);
    // The rule is asked of the object each time, so the answer can change with its state; Letter
    // below has a fixed one.
    p.Property("Label", &TSample::Label).Stored(&TSample::IsLabelStored);
    p.Property("Title", &TSample::Title);
    p.Property("Big", &TSample::Big);
    // The null setter makes the property read-only: its Write is empty, and writing raises
    // EPropertyError.
    p.Property("Letter", &TSample::GetLetter, nullptr).Stored(false);
    p.Property("Lines", &TSample::Lines);
    // The index is passed as the first argument to getter and setter, so SlotB stands for
    // slots[1].
    p.Property("SlotB", &TSample::GetSlot, &TSample::SetSlot).Index(1);
    p.Property("Shout", &TSample::GetShout, &TSample::SetShout);
    // A second name for the field behind "count"; entries need not have a field of their own.
    p.Property("_Under", &TSample::Count);
  }
  char GetLetter() const { return Letter; }
};

class TLouder : public TSample {
  VCL_CLASS(TLouder, TSample)
 public:
  // Not declared again: the inherited Shout entry reaches this override by virtual dispatch.
  std::wstring GetShout() const override { return L"derived"; }
  int Extra = 0;
  static void DeclareProperties(TPropertyBuilder<TLouder>& p) { p.Property("Extra", &TLouder::Extra); }
};

std::vector<std::string> Names(const TClassInfo* cls) {
  std::vector<std::string> names;
  for (const TPropInfo* p : cls->Properties()) names.push_back(p->Name);
  return names;
}

TEST(PropertyTable, VisitsInheritedAndOwnPropertiesInCaseInsensitiveNameOrder) {
  // Letters fold to upper case, so "_" (after "Z") sorts behind every name.
  std::vector<std::string> expected = {"Basket", "Big",   "count", "Extra", "Flag",  "Fruit", "Label",  "Letter",
                                       "Lines",  "Ratio", "Shout", "SlotB", "Tint",  "Title", "When",   "_Under"};
  EXPECT_EQ(Names(TLouder::StaticClass()), expected);
  // A lookup takes in ancestors but not descendants, so TSample does not know Extra. A match in
  // other case answers the entry with its declared spelling.
  EXPECT_EQ(TSample::StaticClass()->FindProperty("EXTRA"), nullptr);
  EXPECT_EQ(TLouder::StaticClass()->FindProperty("COUNT")->Name, "count");
}

TEST(PropertyTable, DescribesKindTypeNameAndObjectClass) {
  struct Case {
    const char* name;
    TTypeKind kind;
    const char* typeName;
  } cases[] = {
      {"count", tkInteger, "Integer"},   {"Flag", tkEnumeration, "Boolean"}, {"Fruit", tkEnumeration, "TFruit"},
      {"Basket", tkSet, "set of TFruit"}, {"Ratio", tkFloat, "Double"},      {"When", tkFloat, "TDateTime"},
      {"Tint", tkInteger, "TColor"},     {"Label", tkLString, "string"},     {"Title", tkWString, "WideString"},
      {"Big", tkInt64, "Int64"},         {"Letter", tkChar, "Char"},         {"Lines", tkClass, "TStringList"},
  };
  for (const Case& c : cases) {
    const TPropInfo* p = TSample::StaticClass()->FindProperty(c.name);
    // Stops the test here, as the next lines would follow a null pointer.
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->Kind(), c.kind) << c.name;
    EXPECT_EQ(p->PropType->Name, c.typeName) << c.name;
  }
  // Only a property that holds an object has a class to answer; for the string it is null.
  EXPECT_EQ(TSample::StaticClass()->FindProperty("Lines")->ObjectClass(), TStringList::StaticClass());
  EXPECT_EQ(TSample::StaticClass()->FindProperty("Title")->ObjectClass(), nullptr);
}

TEST(PropertyTable, KeepsDefaultsAccessAndStoredRules) {
  const TClassInfo* cls = TSample::StaticClass();
  // Defaults are kept as ordinals: true and frPear are both 1, and the set is its bit mask, 1 + 4
  // = 0b101.
  EXPECT_EQ(cls->FindProperty("Flag")->Default, 1);
  EXPECT_EQ(cls->FindProperty("Fruit")->Default, 1);
  EXPECT_EQ(cls->FindProperty("Basket")->Default, 0b101);
  EXPECT_FALSE(cls->FindProperty("count")->HasDefault());
  EXPECT_FALSE(cls->FindProperty("Letter")->Write);
  EXPECT_TRUE(cls->FindProperty("Letter")->Read);

  TSample sample;
  const TPropInfo* label = cls->FindProperty("Label");
  EXPECT_TRUE(label->IsStored(&sample));
  sample.hidden = true;
  EXPECT_FALSE(label->IsStored(&sample));
  EXPECT_FALSE(cls->FindProperty("Letter")->IsStored(&sample));
  EXPECT_TRUE(cls->FindProperty("count")->IsStored(&sample));
}

TEST(PropertyAccess, ReadsAndWritesEveryKindThroughTheTable) {
  TSample s;
  const TClassInfo* cls = TSample::StaticClass();
  SetOrdProp(&s, cls->FindProperty("count"), -5);
  // Element names match in any case, here and in the two lines below.
  SetEnumProp(&s, cls->FindProperty("Flag"), "TRUE");
  SetEnumProp(&s, cls->FindProperty("Fruit"), "frplum");
  SetSetProp(&s, cls->FindProperty("Basket"), "[frPear, frPlum]");
  SetFloatProp(&s, cls->FindProperty("When"), 1.5);
  SetOrdProp(&s, cls->FindProperty("Tint"), 0xA0A0FF);
  // A lone 0x80 is not valid UTF-8, so this shows that the bytes pass unchanged.
  SetStrProp(&s, cls->FindProperty("Label"), "x\x80");
  // Needs more than 32 bits, so a cut on the way would show.
  SetInt64Prop(&s, cls->FindProperty("Big"), 1LL << 40);
  TStringList list;
  // The property takes the pointer itself, not a copy, and the list stays a local of this test.
  SetObjectProp(&s, cls->FindProperty("Lines"), &list);

  EXPECT_EQ(s.Count, -5);
  EXPECT_TRUE(s.Flag);
  EXPECT_EQ(s.Fruit, frPlum);
  EXPECT_EQ(s.Basket, (TSet<TFruit>{frPear, frPlum}));
  EXPECT_EQ(s.When.Value, 1.5);
  EXPECT_EQ(static_cast<int32_t>(s.Tint), 0xA0A0FF);
  EXPECT_EQ(s.Label, "x\x80");
  EXPECT_EQ(s.Big, 1LL << 40);
  EXPECT_EQ(s.Lines, &list);
  // Reading gives the declared spelling, not the "frplum" that was written.
  EXPECT_EQ(GetEnumProp(&s, cls->FindProperty("Fruit")), "frPlum");
  EXPECT_EQ(GetSetProp(&s, cls->FindProperty("Basket")), "frPear,frPlum");
  EXPECT_EQ(GetObjectProp(&s, cls->FindProperty("Lines")), &list);
}

TEST(PropertyAccess, PassesTheIndexAndDispatchesVirtualGetters) {
  TLouder louder;
  const TClassInfo* cls = TLouder::StaticClass();
  SetOrdProp(&louder, cls->FindProperty("SlotB"), 42);
  EXPECT_EQ(louder.slots[1], 42);
  EXPECT_EQ(GetOrdProp(&louder, cls->FindProperty("SlotB")), 42);
  EXPECT_EQ(GetWideStrPropValue(&louder, cls->FindProperty("Shout")), L"derived");
  SetWideStrPropValue(&louder, cls->FindProperty("Shout"), L"set");
  EXPECT_EQ(louder.Title, L"set");
}

TEST(PropertyAccess, RejectsUnknownNamesAndMissingAccess) {
  TSample s;
  const TClassInfo* cls = TSample::StaticClass();
  try {
    SetEnumProp(&s, cls->FindProperty("Fruit"), "frKiwi");
    // Returns from the test with a failure, so a missing exception can't pass unnoticed.
    FAIL() << "no error";
  } catch (const EPropertyConvertError& e) {
    EXPECT_EQ(e.Message(), L"Invalid property element: frKiwi");
  }
  EXPECT_THROW(SetSetProp(&s, cls->FindProperty("Basket"), "frApple frKiwi"), EPropertyConvertError);
  EXPECT_THROW(SetOrdProp(&s, cls->FindProperty("Letter"), 'a'), EPropertyError);
  // One unknown name refuses the whole text: frApple, though valid and first, was not put in.
  EXPECT_EQ(s.Basket, TSet<TFruit>{});
}

TEST(SetText, JoinsNamesWithoutBlanksAndAcceptsBlanksOrCommas) {
  const TTypeInfo* type = TTypeInfoOf<TSet<TFruit>>::Get();
  // Without the third argument the text has no brackets, so the empty set is an empty string.
  EXPECT_EQ(SetToString(type, 0), "");
  EXPECT_EQ(SetToString(type, 0b111), "frApple,frPear,frPlum");
  EXPECT_EQ(SetToString(type, 0b010, true), "[frPear]");
  EXPECT_EQ(StringToSet(type, ""), 0u);
  EXPECT_EQ(StringToSet(type, "[]"), 0u);
  EXPECT_EQ(StringToSet(type, "frplum frApple"), 0b101u);
  // The outer blanks, the brackets and the empty place between the commas are skipped, leaving 2 +
  // 4 = 0b110.
  EXPECT_EQ(StringToSet(type, " [frPear,,frPlum] "), 0b110u);
}

TEST(ClassInfo, CreatesThroughTheVirtualConstructorAndKnowsItsAncestors) {
  // Builds the object from its class info alone and hands it over as a TObject, which the caller
  // has to free.
  TObject* created = TLouder::StaticClass()->CreateInstance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->ClassName(), "TLouder");
  EXPECT_TRUE(created->InheritsFrom(TSample::StaticClass()));
  EXPECT_TRUE(created->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_FALSE(TSample::StaticClass()->InheritsFrom(TLouder::StaticClass()));
  created->Free();
  EXPECT_FALSE(TStrings::StaticClass()->CanCreate());  // abstract
  EXPECT_TRUE(TStringList::StaticClass()->CanCreate());
}

// Writes its life-cycle steps into a log it does not own; the log has to outlive the component,
// whose destructor still writes to it.
class TTracked : public TComponent {
  VCL_CLASS(TTracked, TComponent)
 public:
  TTracked(TComponent* owner, std::vector<std::string>* log, std::string name)
      : TComponent(owner), log_(log), name_(std::move(name)) {}
  void AfterConstruction() override { log_->push_back("after " + name_); }
  void BeforeDestruction() override { log_->push_back("before " + name_); }
  ~TTracked() override { log_->push_back("destroy " + name_); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(Component, RunsTheLifecycleStepsAndFreesOwnedComponentsLastFirst) {
  std::vector<std::string> log;
  TTracked* owner = TTracked::Create(nullptr, &log, "owner");
  TTracked::Create(owner, &log, "a");
  TTracked* b = TTracked::Create(owner, &log, "b");
  TTracked::Create(owner, &log, "c");
  EXPECT_EQ(owner->ComponentCount(), 3);
  // Takes b out of the owner's list, so the owner does not free it a second time.
  b->Free();
  EXPECT_EQ(owner->ComponentCount(), 2);
  owner->Free();
  // The owner's own destructor body runs before its remaining components are freed, so "destroy
  // owner" comes ahead of "before c". Then c goes before a, the reverse of their creation.
  std::vector<std::string> expected = {"after owner", "after a",  "after b",   "after c",   "before b",
                                       "destroy b",   "before owner", "destroy owner", "before c", "destroy c",
                                       "before a",    "destroy a"};
  EXPECT_EQ(log, expected);
}

TEST(Persistent, AssignWithoutAnAssignmentRaisesTheConversionError) {
  TSample a;
  TSample b;
  try {
    // TSample brings no assignment of its own, so even an object of the same class is refused.
    a.Assign(&b);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), L"Cannot assign a TSample to a TSample");
  }
}

}  // namespace
