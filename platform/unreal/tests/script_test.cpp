/*
 * Tests calls between native code and script in both directions. Natives read their parameters
 * from an FFrame and write their result through a pointer; they are reached by name with
 * CallNative or by number through GNatives. Script functions are stood in for by registered bodies
 * that ProcessEvent runs with a parameter struct. The fixture starts names and then objects before
 * each test and ends them in reverse. The death tests show that a frame that does not match its
 * native ends the program.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "unreal/core.h"

// A class with natives bound by name and by number, and a subclass.
class UScriptThing : public UObject {
  DECLARE_CLASS(UScriptThing, UObject, 0, PlatformTests)
 public:
  DECLARE_FUNCTION(execAddTo);
  DECLARE_FUNCTION(execDescribe);
  // The tests read this to see which body ran and how often.
  INT Calls = 0;
};
IMPLEMENT_CLASS(UScriptThing, nullptr)

class UScriptChild : public UScriptThing {
  DECLARE_CLASS(UScriptChild, UScriptThing, 0, PlatformTests)
};
IMPLEMENT_CLASS(UScriptChild, nullptr)

// native function AddTo(out int Total, int Amount) returns bool
void UScriptThing::execAddTo(FFrame& Stack, RESULT_DECL) {
  // Parameters are read in the order the caller pushed them. Total points at the caller's own
  // variable, so with 5 there and an Amount of 3 the caller ends up with 8.
  P_GET_INT_REF(Total);
  P_GET_INT(Amount);
  // Comes after the last read and before the work, so a call with a wrong parameter count changes
  // nothing.
  P_FINISH;
  *Total += Amount;
  Calls++;
  *static_cast<UBOOL*>(Result) = Amount > 0;
}
// With -1 the native is bound by name only; a real number, as for execDescribe, also puts it in
// GNatives at that index.
IMPLEMENT_FUNCTION(UScriptThing, -1, execAddTo)

// native(1234) function string Describe(string Name, float Scale)
void UScriptThing::execDescribe(FFrame& Stack, RESULT_DECL) {
  P_GET_STR(Name);
  P_GET_FLOAT(Scale);
  P_FINISH;
  *static_cast<FString*>(Result) = FString::Printf(TEXT("%s x%.1f"), *Name, Scale);
}
IMPLEMENT_FUNCTION(UScriptThing, 1234, execDescribe)

namespace {

class ScriptCalls : public ::testing::Test {
 protected:
  ScriptCalls() {
    FName::RegisterHardcodedTable(GPlatformHardcodedNames, GPlatformHardcodedNameCount);
    UObject::StaticInit();
  }
  ~ScriptCalls() override {
    UObject::StaticExit();
    FName::StaticExit();
  }
};

TEST_F(ScriptCalls, NativesBoundByNameAreExportedAndFoundFromSubclasses) {
  Native Exported = nullptr;
  // A null module name means the running program itself, which exports the symbol. Its name joins
  // "int", the class and the function.
  FARPROC Address = GetProcAddress(GetModuleHandleW(nullptr), "intUScriptThingexecAddTo");
  ASSERT_NE(Address, nullptr);
  // The export is a variable holding the pointer to member, not the function's code, so the
  // pointer is copied out of that address.
  memcpy(&Exported, reinterpret_cast<void*>(Address), sizeof(Exported));
  EXPECT_TRUE(Exported == appFindNative(TEXT("intUScriptThingexecAddTo")));
  EXPECT_TRUE(appFindNative(TEXT("intUScriptThingexecMissing")) == nullptr);

  UScriptChild* Child = ConstructObject<UScriptChild>(UScriptChild::StaticClass());
  INT Total = 5, Amount = 3;
  UBOOL Positive = 0;
  FFrame Stack(Child);
  Stack.Push(Total).Push(Amount);
  // The name is given without the exec prefix, and the native is found in the parent class.
  ASSERT_TRUE(Child->CallNative(FName(TEXT("AddTo")), Stack, &Positive));
  EXPECT_EQ(Total, 8);
  EXPECT_TRUE(Positive);
  EXPECT_EQ(Child->Calls, 1);

  FFrame Other(Child);
  // An unknown name is reported by the return value and is not fatal.
  EXPECT_FALSE(Child->CallNative(FName(TEXT("Missing")), Other, nullptr));
}

TEST_F(ScriptCalls, NativesWithANumberAreInGNatives) {
  ASSERT_TRUE(GNatives[1234] == appFindNative(TEXT("intUScriptThingexecDescribe")));
  UScriptThing* Thing = ConstructObject<UScriptThing>(UScriptThing::StaticClass());
  FString Name(TEXT("Kills"));
  FLOAT Scale = 1.5f;
  FString Text;
  FFrame Stack(Thing);
  Stack.Push(Name).Push(Scale);
  (Thing->*GNatives[1234])(Stack, &Text);
  EXPECT_STREQ(*Text, TEXT("Kills x1.5"));
}

TEST_F(ScriptCalls, ScriptBodiesRunThroughProcessEventFromTheClassOrAbove) {
  // The body casts its untyped parameter pointer to this struct, so caller and body must agree on
  // the layout; the return value is a member like the others.
  struct FParms {
    INT Index;
    UBOOL ReturnValue;
  };
  UScriptChild* Child = ConstructObject<UScriptChild>(UScriptChild::StaticClass());
  EXPECT_EQ(Child->FindFunction(FName(TEXT("Ping"))), nullptr);
  Child->ProcessEvent(Child->FindFunction(FName(TEXT("Ping"))), nullptr);  // nothing to run

  // Registered on the parent, yet found through the child object and run with that child as Self.
  UFunction* Ping = UFunction::RegisterScript(UScriptThing::StaticClass(), TEXT("Ping"), [](UObject* Self, void* Parms) {
    static_cast<UScriptThing*>(Self)->Calls += static_cast<FParms*>(Parms)->Index;
    static_cast<FParms*>(Parms)->ReturnValue = 1;
  });
  EXPECT_EQ(Child->FindFunction(FName(TEXT("ping"))), Ping);
  FParms Parms{4, 0};
  Child->ProcessEvent(Child->FindFunction(FName(TEXT("Ping"))), &Parms);
  EXPECT_EQ(Child->Calls, 4);
  EXPECT_TRUE(Parms.ReturnValue);

  // A body of the subclass hides the one above; registering again replaces.
  UFunction* Own = UFunction::RegisterScript(UScriptChild::StaticClass(), TEXT("Ping"), [](UObject* Self, void*) {
    static_cast<UScriptThing*>(Self)->Calls = 100;
  });
  EXPECT_EQ(Child->FindFunction(FName(TEXT("Ping"))), Own);
  // Registering again keeps the same UFunction and replaces its body, so Own stays valid. The body
  // is now null, and the call below leaves Calls at 4 instead of setting 100.
  EXPECT_EQ(UFunction::RegisterScript(UScriptChild::StaticClass(), TEXT("Ping"), nullptr), Own);
  Child->ProcessEvent(Own, &Parms);
  EXPECT_EQ(Child->Calls, 4);
}

using ScriptCallsDeathTest = ScriptCalls;

// EXPECT_EXIT runs each statement in a separate process, so the fatal exit does not end the test
// program and Total keeps its value here.
TEST_F(ScriptCallsDeathTest, ACallThatDisagreesWithItsNativeIsFatal) {
  UScriptThing* Thing = ConstructObject<UScriptThing>(UScriptThing::StaticClass());
  INT Total = 0, Amount = 1, Extra = 2;
  // As large as an INT, so the mismatch is caught by type and not by size.
  FLOAT WrongType = 1.f;
  UBOOL Result = 0;
  EXPECT_EXIT(
      {
        FFrame Stack(Thing);
        Stack.Push(Total);
        Thing->CallNative(FName(TEXT("AddTo")), Stack, &Result);
      },
      ::testing::ExitedWithCode(1), "the call has 1 parameters, the native reads more");
  EXPECT_EXIT(
      {
        FFrame Stack(Thing);
        Stack.Push(Total).Push(WrongType);
        Thing->CallNative(FName(TEXT("AddTo")), Stack, &Result);
      },
      ::testing::ExitedWithCode(1), "parameter 2 of the call has another type");
  EXPECT_EXIT(
      {
        FFrame Stack(Thing);
        Stack.Push(Total).Push(Amount).Push(Extra);
        Thing->CallNative(FName(TEXT("AddTo")), Stack, &Result);
      },
      ::testing::ExitedWithCode(1), "the call has 3 parameters, the native reads 2");
}

}  // namespace
