// The properties of native classes: what the script classes declare and the
// native classes mirror, member by member. A property knows its place in the
// class's data (offset, element size, array dimension, the bit of a packed
// boolean), its flags, its editor category and, for a replicated one, its
// replication index. Properties are records of their class that live as long
// as the module that declares them; lookups by name ignore case.
#pragma once

#include <type_traits>

#include "unreal/core/math.h"
#include "unreal/core/objects.h"

enum EPropertyFlags : DWORD {
  CPF_Edit = 0x00000001,
  CPF_Net = 0x00000020,  // replicated
  CPF_Config = 0x00004000,
};

enum EPropertyType : BYTE {
  CPT_Bool,
  CPT_Byte,
  CPT_Int,
  CPT_Float,
  CPT_Name,
  CPT_String,
  CPT_Object,
  CPT_Vector,
  CPT_Rotator,
};

class CORE_API UProperty {
 public:
  UProperty(UClass* InOwner, const TCHAR* InName, EPropertyType InType, INT InOffset, INT InElementSize,
            INT InArrayDim, DWORD InBitMask, DWORD InFlags, const TCHAR* InCategory = nullptr);
  UProperty(const UProperty&) = delete;
  UProperty& operator=(const UProperty&) = delete;

  const TCHAR* GetName() const { return Name; }
  UClass* GetOwnerClass() const { return Owner; }
  UBOOL IsReplicated() const { return (PropertyFlags & CPF_Net) != 0; }
  // The address of element Index of the property in Data, the start of an
  // object of the owner class (or of a copy of one).
  BYTE* ValueAddress(void* Data, INT Index = 0) const { return static_cast<BYTE*>(Data) + Offset + Index * ElementSize; }
  const BYTE* ValueAddress(const void* Data, INT Index = 0) const {
    return static_cast<const BYTE*>(Data) + Offset + Index * ElementSize;
  }

  // Whether element Index is the same in A and B: a boolean by its bit, a
  // string by the platform's string inequality (without regard to case),
  // every other kind bit for bit.
  UBOOL Identical(const void* A, const void* B, INT Index = 0) const;
  // Copies element Index from Source to Dest (a boolean's bit alone).
  void CopySingleValue(void* Dest, const void* Source, INT Index = 0) const;
  // Frees what element values of Data own (the text of strings) and leaves
  // them empty.
  void DestroyValue(void* Data) const;

  EPropertyType Type;
  INT Offset;
  INT ElementSize;
  INT ArrayDim;
  // The bit of a boolean in its 32-bit word; 0 for other kinds.
  DWORD BitMask;
  DWORD PropertyFlags;
  // The first replication index of a replicated property; its elements
  // follow it. Given when the class's properties are first looked up.
  _WORD RepIndex = 0;
  // The editor and configuration category; null for none.
  const TCHAR* Category;

 private:
  UClass* Owner;
  const TCHAR* Name;
};

// The property Name of Class or of a class above it, or null.
CORE_API UProperty* FindNativeProperty(UClass* Class, const TCHAR* Name);
// The same; a missing property is a fatal error.
CORE_API UProperty* FindNativePropertyChecked(UClass* Class, const TCHAR* Name);
// The properties that Class itself declares, in declaration order.
CORE_API TArray<UProperty*> GetNativeProperties(UClass* Class);
// The replicated property of Class (or above it) whose element Element has
// the replication index RepIndex, or null.
CORE_API UProperty* FindRepProperty(UClass* Class, INT RepIndex, INT& Element);
// The replication indices Class and the classes above it use.
CORE_API INT GetNetIndexCount(UClass* Class);

// Where a member lies in its class, and how a member's type maps to a kind.
template <class TClass, class TMember>
INT appMemberOffset(TMember TClass::*Member) {
  alignas(TClass) static BYTE Probe[sizeof(TClass)];
  const TClass* Object = reinterpret_cast<const TClass*>(Probe);
  return static_cast<INT>(reinterpret_cast<const BYTE*>(&(Object->*Member)) - Probe);
}

// The offset of a packed boolean's 32-bit word and its bit, found by setting
// it in zeroed memory of the class.
template <class TClass>
void appProbeBool(void (*Set)(TClass*), INT& Offset, DWORD& BitMask) {
  alignas(TClass) static BYTE Probe[sizeof(TClass)];
  appMemzero(Probe, sizeof(Probe));
  Set(reinterpret_cast<TClass*>(Probe));
  for (Offset = 0; Offset + 4 <= static_cast<INT>(sizeof(Probe)); Offset += 4) {
    appMemcpy(&BitMask, Probe + Offset, 4);
    if (BitMask) return;
  }
  Offset = 0;
  BitMask = 0;
}

template <class T>
struct TPropertyKind;
template <>
struct TPropertyKind<BYTE> {
  static constexpr EPropertyType Type = CPT_Byte;
};
template <>
struct TPropertyKind<INT> {
  static constexpr EPropertyType Type = CPT_Int;
};
template <>
struct TPropertyKind<FLOAT> {
  static constexpr EPropertyType Type = CPT_Float;
};
template <>
struct TPropertyKind<FName> {
  static constexpr EPropertyType Type = CPT_Name;
};
template <>
struct TPropertyKind<FString> {
  static constexpr EPropertyType Type = CPT_String;
};
template <>
struct TPropertyKind<FVector> {
  static constexpr EPropertyType Type = CPT_Vector;
};
template <>
struct TPropertyKind<FRotator> {
  static constexpr EPropertyType Type = CPT_Rotator;
};
template <class T>
struct TPropertyKind<T*> {
  static constexpr EPropertyType Type = CPT_Object;
};
template <class T, size_t N>
struct TPropertyKind<T[N]> : TPropertyKind<T> {};

template <class T>
struct TPropertyDim {
  static constexpr INT Dim = 1;
  typedef T Element;
};
template <class T, size_t N>
struct TPropertyDim<T[N]> {
  static constexpr INT Dim = static_cast<INT>(N);
  typedef T Element;
};

// Declares the member Member of the native class TClass as a property with
// Flags (and a category). A declaration may go in any file of the module.
#define IMPLEMENT_PROPERTY_CATEGORY(TClass, Member, Flags, Category)                                          \
  static UProperty TClass##Member##Property(                                                                  \
      TClass::StaticClass(), TEXT(#Member), TPropertyKind<decltype(TClass::Member)>::Type,                    \
      appMemberOffset(&TClass::Member), sizeof(TPropertyDim<decltype(TClass::Member)>::Element),              \
      TPropertyDim<decltype(TClass::Member)>::Dim, 0, Flags, Category);
#define IMPLEMENT_PROPERTY(TClass, Member, Flags) IMPLEMENT_PROPERTY_CATEGORY(TClass, Member, Flags, nullptr)

// The same for a boolean packed into a bit field.
#define IMPLEMENT_BOOL_PROPERTY_CATEGORY(TClass, Member, Flags, Category)                               \
  static UProperty TClass##Member##Property = [] {                                                        \
    INT Offset;                                                                                           \
    DWORD BitMask;                                                                                        \
    appProbeBool<TClass>([](TClass* Object) { Object->Member = 1; }, Offset, BitMask);                   \
    return UProperty(TClass::StaticClass(), TEXT(#Member), CPT_Bool, Offset, 4, 1, BitMask, Flags, Category); \
  }();
#define IMPLEMENT_BOOL_PROPERTY(TClass, Member, Flags) IMPLEMENT_BOOL_PROPERTY_CATEGORY(TClass, Member, Flags, nullptr)
