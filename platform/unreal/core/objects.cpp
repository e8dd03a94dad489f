/*
 * Creates, registers, finds and destroys objects, which are tracked in one process-wide array.
 * StaticConstructObject allocates memory, leaves the identity in a per-thread record and runs the
 * class constructor, whose UObject base picks the record up and registers itself; config values
 * are applied last. Class objects built before the system runs queue themselves, and StaticInit
 * registers them. StaticExit deletes the other objects and queues the native classes again, which
 * allows another StaticInit. The name table has to be built before StaticInit, because names made
 * from text are None until then.
 */
#include "unreal/core/objects.h"

#include "unreal/core/config.h"
#include "unreal/core/guard.h"
#include "unreal/core/platform.h"

USystem* GSys = nullptr;

namespace {

// Carries the identity from StaticAllocateObject to the UObject constructor, since
// ClassConstructor receives nothing but the memory address.
struct FPendingObject {
  void* Memory = nullptr;
  UClass* Class = nullptr;
  UObject* Outer = nullptr;
  FName Name;
  DWORD Flags = 0;
};

FPendingObject& PendingObject() {
  thread_local FPendingObject Pending;
  return Pending;
}

struct FObjectSystem {
  // An object's Index is its position here; a removed object leaves a null slot instead of
  // shifting the others, so walks must skip nulls.
  TArray<UObject*> Objects;
  UBOOL Initialized = 0;
  UPackage* TransientPackage = nullptr;
  INT UniqueNameCounter = 0;
};

FObjectSystem& Objects() {
  static FObjectSystem Instance;
  return Instance;
}

// Class objects built before the object system ran, registered when it does.
TArray<UClass*>& PendingClasses() {
  static TArray<UClass*> Instance;
  return Instance;
}

}  // namespace

// The class objects of the core.
UClass UObject::PrivateStaticClass(TEXT("UObject"), TEXT("Core"), nullptr, sizeof(UObject), CLASS_Abstract, nullptr,
                                   UObject::InternalConstructor);
IMPLEMENT_CLASS(UClass, nullptr)
IMPLEMENT_CLASS(UPackage, nullptr)
IMPLEMENT_CLASS(USystem, TEXT("System"))

// UObject

UObject::UObject() {
  FPendingObject& Pending = PendingObject();
  // A mismatch means the object did not come from StaticAllocateObject, as with static class
  // objects; it stays unregistered, and for those RegisterNative fills in the identity.
  if (Pending.Memory != this) return;
  Class = Pending.Class;
  Outer = Pending.Outer;
  Name = Pending.Name;
  ObjectFlags = Pending.Flags;
  // Used up, so that another object built at this address does not inherit the identity.
  Pending.Memory = nullptr;
  Register();
}

UObject::~UObject() { Unregister(); }

void UObject::Register() {
  FObjectSystem& System = Objects();
  Index = System.Objects.AddItem(this);
}

void UObject::Unregister() {
  FObjectSystem& System = Objects();
  // The comparison with this keeps a stale index from wiping another object's slot.
  if (System.Objects.IsValidIndex(Index) && System.Objects(Index) == this) System.Objects(Index) = nullptr;
  Index = INDEX_NONE;
}

UBOOL UObject::IsA(const UClass* SomeBase) const { return Class && Class->IsChildOf(SomeBase); }

UBOOL UObject::IsIn(const UObject* Test) const {
  for (UObject* Above = Outer; Above; Above = Above->Outer)
    if (Above == Test) return 1;
  return 0;
}

FString UObject::GetPathName() const {
  // Recursion puts the outermost name first: class System in package Core gives Core.System.
  return Outer ? Outer->GetPathName() + TEXT(".") + GetName() : FString(GetName());
}

FString UObject::GetFullName() const { return FString::Printf(TEXT("%s %s"), Class ? Class->GetName() : TEXT("None"), *GetPathName()); }

UBOOL UObject::GetInitialized() { return Objects().Initialized; }
INT UObject::GetObjectArrayNum() { return Objects().Objects.Num(); }
UObject* UObject::GetIndexedObject(INT Index) {
  FObjectSystem& System = Objects();
  return System.Objects.IsValidIndex(Index) ? System.Objects(Index) : nullptr;
}

void* UObject::StaticAllocateObject(UClass* Class, UObject* InOuter, FName InName, DWORD InFlags, INT Size) {
  guard(UObject::StaticAllocateObject);
  check(GetInitialized());
  check(Class);
  // Packages may have no outer, which also lets StaticInit create them before the transient
  // package exists.
  if (!InOuter && !Class->IsChildOf(UPackage::StaticClass())) InOuter = GetTransientPackage();
  // The counter is shared between classes: if a first unnamed System becomes System0, an unnamed
  // Package after it becomes Package1.
  if (InName == NAME_None)
    InName = FName(*FString::Printf(TEXT("%s%i"), Class->GetName(), Objects().UniqueNameCounter++));
  void* Memory = appMalloc(Size, TEXT("UObject"));
  appMemzero(Memory, Size);
  FPendingObject& Pending = PendingObject();
  Pending.Memory = Memory;
  Pending.Class = Class;
  Pending.Outer = InOuter;
  Pending.Name = InName;
  Pending.Flags = InFlags;
  return Memory;
  unguard;
}

void UObject::StaticFreeObject(void* Object) { appFree(Object); }

UObject* UObject::StaticConstructObject(UClass* Class, UObject* InOuter, FName InName, DWORD InFlags) {
  guard(UObject::StaticConstructObject);
  void* Memory = StaticAllocateObject(Class, InOuter, InName, InFlags, Class->PropertiesSize);
  Class->ClassConstructor(Memory);
  UObject* Object = static_cast<UObject*>(Memory);
  // Runs after the whole constructor, so configured values override its defaults.
  Object->LoadConfig();
  return Object;
  unguard;
}

namespace {

// Calls Visit(Class, Entry, Section, File) for every config bool of the
// object's classes.
template <class FVisit>
void ForEachConfigBool(UObject* Object, FVisit Visit) {
  // Bools are looked up under the section of the class that declares them, so a setting inherited
  // from a base stays in the base's section.
  for (UClass* Class = Object->GetClass(); Class; Class = Class->GetSuperClass()) {
    if (!Class->ConfigBools.Num()) continue;
    FString Section = Class->GetPathName();
    const TCHAR* File = Class->ClassConfigName == NAME_None ? TEXT("System") : *Class->ClassConfigName;
    for (const UClass::FConfigBool& Entry : Class->ConfigBools) Visit(Entry, *Section, File);
  }
}

}  // namespace

void UObject::LoadConfig() {
  if (!GConfig) return;
  ForEachConfigBool(this, [this](const UClass::FConfigBool& Entry, const TCHAR* Section, const TCHAR* File) {
    UBOOL Value = 0;
    // When GetBool reports no value, the member keeps what it had.
    if (GConfig->GetBool(Section, Entry.Key, Value, File)) Entry.Set(this, Value);
  });
}

void UObject::SaveConfig() {
  if (!GConfig) return;
  ForEachConfigBool(this, [this](const UClass::FConfigBool& Entry, const TCHAR* Section, const TCHAR* File) {
    GConfig->SetBool(Section, Entry.Key, Entry.Get(this), File);
  });
  GConfig->Flush(0);
}

TArray<ULinkerLoad*>& UObject::GetLoaderList() {
  static TArray<ULinkerLoad*> Loaders;
  return Loaders;
}

UObject* UObject::StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* InName) {
  // FNAME_Find keeps a failed search from adding a name to the table.
  FName Wanted(InName, FNAME_Find);
  if (Wanted == NAME_None) return nullptr;
  // A null outer or class matches anything; the earliest registered match wins.
  for (UObject* Object : Objects().Objects)
    if (Object && Object->Name == Wanted && (!InOuter || Object->Outer == InOuter) && (!Class || Object->IsA(Class)))
      return Object;
  return nullptr;
}

UPackage* UObject::CreatePackage(UObject* InOuter, const TCHAR* PackageName) {
  // Here a null outer is matched literally, so only packages without an outer qualify.
  for (UObject* Object : Objects().Objects)
    if (Object && Object->IsA(UPackage::StaticClass()) && Object->Outer == InOuter &&
        appStricmp(Object->GetName(), PackageName) == 0)
      return static_cast<UPackage*>(Object);
  return ConstructObject<UPackage>(UPackage::StaticClass(), InOuter, FName(PackageName));
}

UPackage* UObject::GetTransientPackage() { return Objects().TransientPackage; }

void UObject::StaticInit() {
  guard(UObject::StaticInit);
  FObjectSystem& System = Objects();
  check(!System.Initialized);
  // Set first because StaticAllocateObject, reached through CreatePackage, checks it.
  System.Initialized = 1;
  TArray<UClass*> Classes = PendingClasses();
  PendingClasses().Empty();
  for (UClass* NativeClass : Classes) NativeClass->RegisterNative();
  System.TransientPackage = CreatePackage(nullptr, TEXT("Transient"));
  GSys = ConstructObject<USystem>(USystem::StaticClass(), System.TransientPackage, FName(TEXT("System")));
  unguard;
}

void UObject::StaticExit() {
  FObjectSystem& System = Objects();
  if (!System.Initialized) return;
  TArray<UClass*> NativeClasses;
  for (INT i = System.Objects.Num() - 1; i >= 0; i--) {
    UObject* Object = System.Objects(i);
    if (!Object) continue;
    UClass* AsClass = Object->IsA(UClass::StaticClass()) ? static_cast<UClass*>(Object) : nullptr;
    if (AsClass && AsClass->NativeName) {
      // Native classes are static objects that must not be deleted, so they are only unregistered.
      AsClass->Unregister();
      NativeClasses.AddItem(AsClass);
    } else {
      delete Object;
    }
  }
  // Emptied after the loop, since the destructors clear their own slots in the array.
  System.Objects.Empty();
  GetLoaderList().Empty();
  System.TransientPackage = nullptr;
  System.Initialized = 0;
  GSys = nullptr;
  // They were gathered from last to first; reversing again restores the registration order.
  for (INT i = NativeClasses.Num() - 1; i >= 0; i--) PendingClasses().AddItem(NativeClasses(i));
}

// UClass

UClass::UClass(const TCHAR* InCppName, const TCHAR* InPackage, UClass* InSuper, DWORD InSize, DWORD InClassFlags,
               const TCHAR* InConfigName, void (*InConstructor)(void*))
    : ClassFlags(InClassFlags),
      PropertiesSize(InSize),
      ClassConstructor(InConstructor),
      SuperClass(InSuper),
      CppName(InCppName),
      NativeName(InCppName + 1),
      NativePackage(InPackage),
      NativeConfigName(InConfigName) {
  // Once the object system runs, a class built later registers at once.
  if (GetInitialized())
    RegisterNative();
  else
    PendingClasses().AddItem(this);
}

UClass::~UClass() {
  // A class that goes away must not be left for the next StaticInit to register.
  if (NativeName) PendingClasses().RemoveItem(this);
}

void UClass::RegisterNative() {
  Class = UClass::StaticClass();
  ObjectFlags = RF_Native | RF_Public | RF_Standalone;
  // NativeName skips the first letter of the C++ name: UObject registers as Object.
  Name = FName(NativeName);
  ClassConfigName = NativeConfigName ? FName(NativeConfigName) : FName(NAME_None);
  Outer = CreatePackage(nullptr, NativePackage);
  Register();
}

BYTE UClass::AddConfigBool(const TCHAR* Key, UBOOL (*Get)(UObject*), void (*Set)(UObject*, UBOOL)) {
  ConfigBools.AddItem(FConfigBool{Key, Get, Set});
  return 0;
}

UBOOL UClass::IsChildOf(const UClass* SomeBase) const {
  for (const UClass* Test = this; Test; Test = Test->SuperClass)
    if (Test == SomeBase) return 1;
  return 0;
}

// UPackage

UPackage::UPackage() : Guid(appCreateGuid()) {}

// USystem

USystem::USystem() {
  // Without a config or this section, Paths keeps its initial value.
  if (!GConfig) return;
  if (FConfigSection* Section = GConfig->GetSectionPrivate(TEXT("Core.System"), 0, TEXT("System")))
    Paths = Section->FindAll(TEXT("Paths"));
}
