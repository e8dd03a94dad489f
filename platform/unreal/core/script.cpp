/*
 * Keeps two tables of natives, one by number and one by export name, and runs script calls without
 * an interpreter. A caller pushes parameters into an FFrame, CallNative finds the native by its
 * export name, and the native reads them back through the frame, which checks count and type at
 * each step. Events take the other path: CallEvent looks a UFunction up by name along the class
 * chain and ProcessEvent runs its C++ body. Registration has to come before lookup, since both
 * paths search only what has been registered so far.
 */
#include "unreal/core/script.h"

#include <cstring>

#include "unreal/core/guard.h"

// Null from constant initialisation, before any registering static runs, so no entry is wiped
// later.
Native GNatives[MAX_NATIVES] = {};

IMPLEMENT_CLASS(UFunction, nullptr)

namespace {

struct FNamedNative {
  const TCHAR* ExportName;
  Native Func;
};

// A function-local static is built on first use, so natives registered by static initialisers of
// other files find it ready whatever the initialisation order.
TArray<FNamedNative>& NamedNatives() {
  static TArray<FNamedNative> Instance;
  return Instance;
}

}  // namespace

// A number outside 0 to 4095, such as -1, skips the numbered table but still adds the name.
// ExportName is kept as a pointer, so its text must outlive the table. The return value gives a
// static initialiser something to store.
BYTE GRegisterNative(INT iNative, const Native& Func, const TCHAR* ExportName) {
  if (iNative >= 0 && iNative < MAX_NATIVES) GNatives[iNative] = Func;
  NamedNatives().AddItem(FNamedNative{ExportName, Func});
  return 0;
}

// A linear, case-sensitive search; if a name was registered twice, the earlier entry wins, while
// GNatives keeps the later one.
Native appFindNative(const TCHAR* ExportName) {
  for (const FNamedNative& Entry : NamedNatives())
    if (appStrcmp(Entry.ExportName, ExportName) == 0) return Entry.Func;
  return nullptr;
}

// FFrame

const FFrame::FParam& FFrame::NextParam(const char* Type) {
  guard(FFrame::Step);
  if (Next >= Params.Num())
    appErrorf(TEXT("%s: the call has %i parameters, the native reads more"), Object ? Object->GetName() : TEXT("None"),
              Params.Num());
  const FParam& Param = Params(Next);
  // Next is advanced only after this check, so the message adds 1 to count parameters from one.
  if (std::strcmp(Param.Type, Type) != 0)
    appErrorf(TEXT("%s: parameter %i of the call has another type than the native reads"),
              Object ? Object->GetName() : TEXT("None"), Next + 1);
  Next++;
  return Param;
  unguard;
}

// Null stands for both ways of leaving a parameter out: the call ended early, which leaves Next
// alone, or a PushOmitted slot, which is consumed. Either way the count in Finish still agrees.
const FFrame::FParam* FFrame::NextOptionalParam(const char* Type) {
  guard(FFrame::StepOptional);
  if (Next >= Params.Num()) return nullptr;
  const FParam& Param = Params(Next++);
  // Tested before the type, because an omitted slot has a null Type that strcmp can't take.
  if (!Param.Address) return nullptr;
  if (std::strcmp(Param.Type, Type) != 0)
    appErrorf(TEXT("%s: parameter %i of the call has another type than the native reads"),
              Object ? Object->GetName() : TEXT("None"), Next);
  return &Param;
  unguard;
}

void FFrame::Finish() {
  if (Next != Params.Num())
    appErrorf(TEXT("%s: the call has %i parameters, the native reads %i"), Object ? Object->GetName() : TEXT("None"),
              Params.Num(), Next);
}

// Plain log text becomes a script warning; any other event keeps its own name.
void FFrame::Serialize(const TCHAR* Text, EName Event) {
  GLog->Logf(Event == NAME_Log ? NAME_ScriptWarning : Event, TEXT("%s: %s"), Object ? Object->GetName() : TEXT("None"),
             Text);
}

// UFunction and the calls of UObject

UFunction* UFunction::RegisterScript(UClass* Class, const TCHAR* Name, FScriptBody Body) {
  // The search is limited to functions whose outer is Class itself, so registering a name that a
  // parent class has adds an override and leaves the parent's body alone.
  guard(UFunction::RegisterScript);
  UFunction* Function = static_cast<UFunction*>(StaticFindObject(UFunction::StaticClass(), Class, Name));
  if (!Function) Function = ConstructObject<UFunction>(UFunction::StaticClass(), Class, FName(Name));
  Function->Body = Body;
  return Function;
  unguard;
}

// Walks from the object's class upwards, so the most derived function wins. Each class on the way
// costs a pass over the whole object array, whose slots can be null.
UFunction* UObject::FindFunction(FName Name) const {
  if (Name == NAME_None) return nullptr;
  for (UClass* Owner = Class; Owner; Owner = Owner->GetSuperClass())
    for (INT i = 0; i < GetObjectArrayNum(); i++) {
      UObject* Object = GetIndexedObject(i);
      if (Object && Object->GetOuter() == Owner && Object->GetFName() == Name && Object->IsA(UFunction::StaticClass()))
        return static_cast<UFunction*>(Object);
    }
  return nullptr;
}

// A missing function or body is ignored, so an event that no class handles does nothing and leaves
// Parms as the caller set it.
void UObject::ProcessEvent(UFunction* Function, void* Parms) {
  if (Function && Function->Body) Function->Body(this, Parms);
}

void UObject::CallEvent(const TCHAR* Name, void* Parms) { ProcessEvent(FindFunction(FName(Name, FNAME_Find)), Parms); }

// Tries the export name of each class from the object's own upwards. For AGameInfo and
// UpdateSteamUserData it looks for intAGameInfoexecUpdateSteamUserData, then the same with the
// parent's name. Returns 0 with Stack unread when none is registered.
UBOOL UObject::CallNative(FName Name, FFrame& Stack, void* const Result) {
  for (UClass* Owner = Class; Owner; Owner = Owner->GetSuperClass()) {
    FString ExportName = FString::Printf(TEXT("int%sexec%s"), Owner->GetCppName(), *Name);
    if (Native Func = appFindNative(*ExportName)) {
      (this->*Func)(Stack, Result);
      return 1;
    }
  }
  return 0;
}
