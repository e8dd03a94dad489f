/*
 * Tests the property descriptions that macros attach to native class members, and the frames that
 * pass parameters to script functions. The property tests look descriptions up by class and name,
 * then check layout, replication numbering, and comparing and copying through them. They start no
 * object system and work on class data or plain memory. The frame test pushes parameters and steps
 * through them, with defaults filling in for those left out.
 */
#include <gtest/gtest.h>

#include "unreal/core.h"

// Classes whose members are declared as properties, one with a subclass.
class UPropertyThing : public UObject {
  DECLARE_CLASS(UPropertyThing, UObject, 0, PlatformTests)
 public:
  // The three bits share one word, so their properties have the same Offset and differ by BitMask:
  // 1, 2 and 4.
  BITFIELD bFirst : 1;
  BITFIELD bSecond : 1;
  BITFIELD bThird : 1;
  BYTE Counts[3];
  FLOAT Speed;
  FString Label;
  FVector Place;
  UObject* Target;
  // Has no IMPLEMENT_PROPERTY line, so looking it up gives nullptr.
  INT Hidden;
};
IMPLEMENT_CLASS(UPropertyThing, nullptr)
// Declared out of order: lookups put them in the order of the class's data.
IMPLEMENT_PROPERTY(UPropertyThing, Speed, CPF_Net)
IMPLEMENT_BOOL_PROPERTY(UPropertyThing, bThird, CPF_Net)
IMPLEMENT_BOOL_PROPERTY(UPropertyThing, bFirst, CPF_Net)
IMPLEMENT_BOOL_PROPERTY_CATEGORY(UPropertyThing, bSecond, CPF_Edit | CPF_Config, TEXT("Display"))
IMPLEMENT_PROPERTY(UPropertyThing, Counts, CPF_Net)
IMPLEMENT_PROPERTY(UPropertyThing, Label, CPF_Net)
IMPLEMENT_PROPERTY(UPropertyThing, Place, CPF_Net)
IMPLEMENT_PROPERTY(UPropertyThing, Target, CPF_Net)

class UPropertyChild : public UPropertyThing {
  DECLARE_CLASS(UPropertyChild, UPropertyThing, 0, PlatformTests)
 public:
  // Numbered for replication after the parent's nine indices, so it gets index 9.
  INT Extra;
};
IMPLEMENT_CLASS(UPropertyChild, nullptr)
IMPLEMENT_PROPERTY(UPropertyChild, Extra, CPF_Net)

namespace {

TEST(NativeProperties, MirrorTheClassLayoutInDeclarationOrder) {
  // The macros above list Speed first and bThird before bFirst, yet the result must follow the
  // order of the members in the class.
  TArray<UProperty*> Properties = GetNativeProperties(UPropertyThing::StaticClass());
  std::vector<std::wstring> Names;
  for (UProperty* Property : Properties) Names.push_back(Property->GetName());
  EXPECT_EQ(Names, (std::vector<std::wstring>{L"bFirst", L"bSecond", L"bThird", L"Counts", L"Speed", L"Label",
                                               L"Place", L"Target"}));
  UProperty* First = FindNativeProperty(UPropertyThing::StaticClass(), TEXT("bfirst"));
  UProperty* Third = FindNativeProperty(UPropertyThing::StaticClass(), TEXT("bThird"));
  ASSERT_TRUE(First && Third);
  EXPECT_EQ(First->Offset, Third->Offset);
  EXPECT_EQ(First->BitMask, 1u);
  EXPECT_EQ(Third->BitMask, 4u);
  UProperty* Counts = FindNativeProperty(UPropertyThing::StaticClass(), TEXT("Counts"));
  EXPECT_EQ(Counts->Type, CPT_Byte);
  // ArrayDim counts the elements and ElementSize is the size of one of them, not of the whole
  // array.
  EXPECT_EQ(Counts->ArrayDim, 3);
  EXPECT_EQ(Counts->ElementSize, 1);
  EXPECT_EQ(FindNativeProperty(UPropertyThing::StaticClass(), TEXT("Place"))->Type, CPT_Vector);
  EXPECT_EQ(FindNativeProperty(UPropertyThing::StaticClass(), TEXT("Target"))->Type, CPT_Object);
  EXPECT_EQ(FindNativeProperty(UPropertyThing::StaticClass(), TEXT("Hidden")), nullptr);
  // A lookup through the subclass also finds the parent's properties, and GetOwnerClass still
  // names the class that declared them. This one lacks CPF_Net and so is not replicated.
  UProperty* Second = FindNativeProperty(UPropertyChild::StaticClass(), TEXT("bSecond"));
  EXPECT_STREQ(Second->Category, L"Display");
  EXPECT_FALSE(Second->IsReplicated());
  EXPECT_EQ(Second->GetOwnerClass(), UPropertyThing::StaticClass());
}

TEST(NativeProperties, ReplicationIndicesFollowTheClassesAbove) {
  // bFirst, bThird, Counts (three), Speed, Label, Place, Target.
  struct Case {
    // Each array element takes an index of its own: Counts starts at 2 and fills 2, 3 and 4, which
    // puts Speed at 5. bSecond is not replicated and takes none.
    const TCHAR* Name;
    INT RepIndex;
  } Cases[] = {{TEXT("bFirst"), 0}, {TEXT("bThird"), 1}, {TEXT("Counts"), 2}, {TEXT("Speed"), 5},
               {TEXT("Label"), 6},  {TEXT("Place"), 7},  {TEXT("Target"), 8}, {TEXT("Extra"), 9}};
  for (const Case& C : Cases)
    EXPECT_EQ(FindNativeProperty(UPropertyChild::StaticClass(), C.Name)->RepIndex, C.RepIndex) << C.Name;
  EXPECT_EQ(GetNetIndexCount(UPropertyThing::StaticClass()), 9);
  EXPECT_EQ(GetNetIndexCount(UPropertyChild::StaticClass()), 10);
  INT Element = -1;
  // Index 4 lies two past the start of Counts at 2, so Element becomes 2.
  EXPECT_STREQ(FindRepProperty(UPropertyChild::StaticClass(), 4, Element)->GetName(), L"Counts");
  EXPECT_EQ(Element, 2);
  // Index 9 is one past the parent's last; it exists only in the subclass, as Extra.
  EXPECT_EQ(FindRepProperty(UPropertyThing::StaticClass(), 9, Element), nullptr);
}

TEST(NativeProperties, CompareAndCopyAsThePlatformDoes) {
  {
    // Zeroed, aligned bytes are used here and no constructor runs. The labels therefore have to be
    // built with placement new before use and destroyed by hand at the end.
    alignas(UPropertyThing) BYTE AData[sizeof(UPropertyThing)] = {};
    alignas(UPropertyThing) BYTE BData[sizeof(UPropertyThing)] = {};
    auto* A = reinterpret_cast<UPropertyThing*>(AData);
    auto* B = reinterpret_cast<UPropertyThing*>(BData);
    UClass* Class = UPropertyThing::StaticClass();
    UProperty* First = FindNativeProperty(Class, TEXT("bFirst"));
    UProperty* Third = FindNativeProperty(Class, TEXT("bThird"));
    UProperty* Counts = FindNativeProperty(Class, TEXT("Counts"));
    UProperty* Label = FindNativeProperty(Class, TEXT("Label"));
    UProperty* Place = FindNativeProperty(Class, TEXT("Place"));

    A->bThird = 1;  // another bit of the same word
    EXPECT_TRUE(First->Identical(A, B));
    EXPECT_FALSE(Third->Identical(A, B));
    // The destination comes first, so this copies from A to B. Only bFirst is written, and bThird
    // stays 0 in B.
    First->CopySingleValue(B, A);
    EXPECT_FALSE(Third->Identical(A, B)) << "only the property's own bit is copied";
    Third->CopySingleValue(B, A);
    EXPECT_TRUE(B->bThird);

    A->Counts[2] = 7;
    // The last argument picks the array element; only element 2 was changed.
    EXPECT_TRUE(Counts->Identical(A, B, 1));
    EXPECT_FALSE(Counts->Identical(A, B, 2));

    A->Place.Z = -0.f;  // differs bit for bit only
    // The two zeros are equal under ==, so a false result shows that vectors are compared by their
    // bytes.
    EXPECT_FALSE(Place->Identical(A, B));

    new (&A->Label) FString(TEXT("Name"));
    new (&B->Label) FString(TEXT("NAME"));
    EXPECT_TRUE(Label->Identical(A, B)) << "strings compare without regard to case";
    B->Label = TEXT("Other");
    EXPECT_FALSE(Label->Identical(A, B));
    Label->CopySingleValue(B, A);
    EXPECT_EQ(appStrcmp(*B->Label, TEXT("Name")), 0);
    Label->DestroyValue(A);
    Label->DestroyValue(B);
    // Destroying the value leaves an empty string behind in the memory.
    EXPECT_EQ(A->Label.Len(), 0);
  }
}

TEST(ScriptFrames, OptionalParametersTakeTheirDefaultsWhenLeftOut) {
  INT Given = 5;
  FVector Place(1, 2, 3);
  FFrame Stack(nullptr);
  // Push records the address of the variable, as the check of ParamAddress shows, so Given and
  // Place must outlive the frame's use.
  Stack.Push(Given).PushOmitted().Push(Place);
  INT A = 0, B = 0;
  FVector C, D;
  Stack.StepOptional(nullptr, &A, 1);
  EXPECT_EQ(Stack.ParamAddress, &Given);
  // An omitted parameter still takes its place in the order: B gets its default 2, and the next
  // step reads Place.
  Stack.StepOptional(nullptr, &B, 2);
  EXPECT_EQ(Stack.ParamAddress, nullptr);
  Stack.StepOptional(nullptr, &C, FVector());
  // The call ended before the last one.
  Stack.StepOptional(nullptr, &D, FVector(9, 9, 9));
  // D was read past the three pushed entries and took its default; finishing must accept that.
  Stack.Finish();
  EXPECT_EQ(A, 5);
  EXPECT_EQ(B, 2);
  EXPECT_TRUE(C == Place);
  EXPECT_TRUE(D == FVector(9, 9, 9));
}

}  // namespace
