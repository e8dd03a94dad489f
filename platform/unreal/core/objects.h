// The object system, as deep as the core needs it: objects with a name, an
// outer and a class; classes with their flags and configuration name;
// packages with their flags and GUID; the system object.
#pragma once

#include "unreal/core/archive.h"
#include "unreal/core/object_flags.h"
#include "unreal/core/output_devices.h"

class FFrame;
class UClass;
class UFunction;
class UPackage;
class ULinkerLoad;

// The class glue of every native class: its class object, its allocation
// operator (new(Outer, Name, Flags) UFoo) and the constructor the class
// object uses.
#define DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, TPackage)                                         \
 public:                                                                                                   \
  typedef TSuperClass Super;                                                                               \
  typedef TClass ThisClass;                                                                                \
  enum { StaticClassFlags = TStaticFlags };                                                                \
  static UClass PrivateStaticClass;                                                                        \
  static UClass* StaticClass() { return &PrivateStaticClass; }                                            \
  static const TCHAR* StaticPackage() { return TEXT(#TPackage); }                                         \
  static void InternalConstructor(void* X) { new (static_cast<EInternal*>(X)) TClass(); }                 \
  void* operator new(size_t Size, UObject* InOuter = nullptr, FName InName = NAME_None, DWORD InFlags = 0) { \
    return UObject::StaticAllocateObject(StaticClass(), InOuter, InName, InFlags, static_cast<INT>(Size));  \
  }                                                                                                        \
  void* operator new(size_t, EInternal* Memory) { return Memory; }                                         \
  void operator delete(void* Object) { UObject::StaticFreeObject(Object); }                                \
  void operator delete(void* Object, UObject*, FName, DWORD) { UObject::StaticFreeObject(Object); }        \
  void operator delete(void*, EInternal*) {}

// Builds the class object of a native class; TConfigName is the name of its
// configuration file ("System" for the main ini) or null.
#define IMPLEMENT_CLASS(TClass, TConfigName)                                                                \
  UClass TClass::PrivateStaticClass(TEXT(#TClass), TClass::StaticPackage(), TClass::Super::StaticClass(),          \
                                    sizeof(TClass), TClass::StaticClassFlags, TConfigName, TClass::InternalConstructor);

// A config bool of a native class: read from the class's section
// ([Package.Class] of the class's configuration file) whenever an object of
// the class or of a class below it is constructed, written by SaveConfig.
// Goes in the file of the class's IMPLEMENT_CLASS, after it.
#define IMPLEMENT_CONFIG_BOOL(TClass, TMember)                                                                    \
  static const BYTE TClass##TMember##ConfigBool = TClass::StaticClass()->AddConfigBool(                           \
      TEXT(#TMember), [](UObject* Object) -> UBOOL { return static_cast<TClass*>(Object)->TMember; },             \
      [](UObject* Object, UBOOL Value) { static_cast<TClass*>(Object)->TMember = Value ? 1 : 0; });

// Marks memory already allocated by the object system.
struct EInternal;

class CORE_API UObject {
 public:
  typedef UObject ThisClass;
  enum { StaticClassFlags = CLASS_Abstract };
  static UClass PrivateStaticClass;
  static UClass* StaticClass() { return &PrivateStaticClass; }
  static const TCHAR* StaticPackage() { return TEXT("Core"); }
  static void InternalConstructor(void* X) { new (static_cast<EInternal*>(X)) UObject(); }
  void* operator new(size_t Size, UObject* InOuter = nullptr, FName InName = NAME_None, DWORD InFlags = 0) {
    return StaticAllocateObject(StaticClass(), InOuter, InName, InFlags, static_cast<INT>(Size));
  }
  void* operator new(size_t, EInternal* Memory) { return Memory; }
  void operator delete(void* Object) { StaticFreeObject(Object); }
  void operator delete(void* Object, UObject*, FName, DWORD) { StaticFreeObject(Object); }
  void operator delete(void*, EInternal*) {}

  UObject();
  virtual ~UObject();
  UObject(const UObject&) = delete;
  UObject& operator=(const UObject&) = delete;

  // Writes or reads the object's own data (nothing for a plain object).
  virtual void Serialize(FArchive& Ar) {}
  // Runs a script function with its parameters (and return value) in Parms;
  // a null function, or one without a body, does nothing.
  virtual void ProcessEvent(UFunction* Function, void* Parms);

  // The script function Name of this object's class or of a class above it,
  // or null.
  UFunction* FindFunction(FName Name) const;
  // Runs the script event Name with Parms (its parameters, then its return
  // value); nothing happens when the class has no such function.
  void CallEvent(const TCHAR* Name, void* Parms = nullptr);
  // Runs the native bound to the script function Name of this object's class
  // (or of a class above it) with the frame's parameters; false when there
  // is none.
  UBOOL CallNative(FName Name, FFrame& Stack, void* const Result);

  // Reads the config bools of the object's classes; construction does it.
  void LoadConfig();
  // Writes them and saves the changed configuration files.
  void SaveConfig();

  const TCHAR* GetName() const { return *Name; }
  FName GetFName() const { return Name; }
  UObject* GetOuter() const { return Outer; }
  UClass* GetClass() const { return Class; }
  DWORD GetFlags() const { return ObjectFlags; }
  void SetFlags(DWORD Set) { ObjectFlags |= Set; }
  void ClearFlags(DWORD Clear) { ObjectFlags &= ~Clear; }
  INT GetIndex() const { return Index; }
  UBOOL IsA(const UClass* SomeBase) const;
  // True when Test is this object's outer, or its outer's outer, and so on.
  UBOOL IsIn(const UObject* Test) const;
  // "Outer.Name" down from the outermost object.
  FString GetPathName() const;
  // "Class Outer.Name".
  FString GetFullName() const;

  // The object system: class registration, the transient package and the
  // system object.
  static void StaticInit();
  static void StaticExit();
  static UBOOL GetInitialized();
  static void* StaticAllocateObject(UClass* Class, UObject* InOuter, FName InName, DWORD InFlags, INT Size);
  static void StaticFreeObject(void* Object);
  static UObject* StaticConstructObject(UClass* Class, UObject* InOuter = nullptr, FName InName = NAME_None,
                                        DWORD InFlags = 0);
  static UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* InName);
  static UPackage* CreatePackage(UObject* InOuter, const TCHAR* PackageName);
  static UPackage* GetTransientPackage();
  static INT GetObjectArrayNum();
  static UObject* GetIndexedObject(INT Index);

  // The loaders of package files that GetPackageLinker opened and that were
  // not deleted yet, oldest first. The object system's exit forgets them.
  static TArray<ULinkerLoad*>& GetLoaderList();

  // Defined by the module that carries the package file format.
  // ResetLoaders deletes every loader of the list.
  static void ResetLoaders();
  static UBOOL SavePackage(UObject* InOuter, UObject* Base, DWORD TopLevelFlags, const TCHAR* Filename,
                           FOutputDevice* Error = GError, ULinkerLoad* Conform = nullptr);
  static ULinkerLoad* GetPackageLinker(UObject* InOuter, const TCHAR* InFilename, DWORD LoadFlags,
                                       const FGuid* CompatibleGuid = nullptr);
  // Defined by the module that handles the object console commands.
  static UBOOL StaticExec(const TCHAR* Cmd, FOutputDevice& Ar = *GLog);

 protected:
  INT Index = INDEX_NONE;
  DWORD ObjectFlags = 0;
  FName Name;
  UObject* Outer = nullptr;
  UClass* Class = nullptr;

 private:
  friend class UClass;
  void Register();
  void Unregister();
};

class CORE_API UClass : public UObject {
  DECLARE_CLASS(UClass, UObject, 0, Core)
 public:
  UClass() = default;
  // A native class object, registered with the object system once it runs.
  // InCppName is the class's C++ name; the object's name drops its prefix.
  UClass(const TCHAR* InCppName, const TCHAR* InPackage, UClass* InSuper, DWORD InSize, DWORD InClassFlags,
         const TCHAR* InConfigName, void (*InConstructor)(void*));
  ~UClass() override;

  UClass* GetSuperClass() const { return SuperClass; }
  UBOOL IsChildOf(const UClass* SomeBase) const;
  // The C++ name of a native class (AActor for Actor); else the name.
  const TCHAR* GetCppName() const { return CppName ? CppName : GetName(); }

  struct FConfigBool {
    const TCHAR* Key;
    UBOOL (*Get)(UObject* Object);
    void (*Set)(UObject* Object, UBOOL Value);
  };
  // See IMPLEMENT_CONFIG_BOOL. Returns 0.
  BYTE AddConfigBool(const TCHAR* Key, UBOOL (*Get)(UObject*), void (*Set)(UObject*, UBOOL));

  DWORD ClassFlags = 0;
  FName ClassConfigName;
  DWORD PropertiesSize = 0;
  void (*ClassConstructor)(void*) = nullptr;
  TArray<FConfigBool> ConfigBools;

 private:
  friend class UObject;
  void RegisterNative();

  UClass* SuperClass = nullptr;
  const TCHAR* CppName = nullptr;
  const TCHAR* NativeName = nullptr;
  const TCHAR* NativePackage = nullptr;
  const TCHAR* NativeConfigName = nullptr;
};

class CORE_API UPackage : public UObject {
  DECLARE_CLASS(UPackage, UObject, 0, Core)
 public:
  UPackage();

  DWORD PackageFlags = 0;
  FGuid Guid;
};

class CORE_API USystem : public UObject {
  DECLARE_CLASS(USystem, UObject, CLASS_Config, Core)
 public:
  // Reads the package search paths, [Core.System] Paths of the main ini.
  USystem();

  // Packages are saved with the licensee version while set.
  UBOOL bLicensee = 1;
  // Where packages are searched by name: patterns such as ..\System\*.u.
  TArray<FString> Paths;
};

CORE_API extern USystem* GSys;

template <class T>
T* ConstructObject(UClass* Class, UObject* InOuter = nullptr, FName InName = NAME_None, DWORD InFlags = 0) {
  return static_cast<T*>(UObject::StaticConstructObject(Class, InOuter, InName, InFlags));
}

template <class T>
T* Cast(UObject* Object) {
  return Object && Object->IsA(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}

// Every live object of class T (or below it).
template <class T>
class TObjectIterator {
 public:
  TObjectIterator() { Advance(); }
  explicit operator bool() const { return Position < UObject::GetObjectArrayNum(); }
  void operator++() {
    Position++;
    Advance();
  }
  T* operator*() const { return static_cast<T*>(UObject::GetIndexedObject(Position)); }
  T* operator->() const { return **this; }

 private:
  void Advance() {
    while (Position < UObject::GetObjectArrayNum()) {
      UObject* Object = UObject::GetIndexedObject(Position);
      if (Object && Object->IsA(T::StaticClass())) return;
      Position++;
    }
  }
  INT Position = 0;
};
