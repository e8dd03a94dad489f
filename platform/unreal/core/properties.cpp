/*
 * Keeps a registry of native properties by class, and compares, copies and clears their values in
 * object memory. Constructing a UProperty files it under its owner class and marks that class as
 * unlinked. The lookups call Link first, which handles the classes above before the class itself,
 * sorts the properties and numbers the replicated ones; RepIndex has no meaning before that. The
 * registry holds plain pointers and nothing here removes them, so a registered property has to
 * outlive its use.
 */
#include "unreal/core/properties.h"

#include <algorithm>

#include "unreal/core/guard.h"

namespace {

struct FClassProperties {
  UClass* Class = nullptr;
  TArray<UProperty*> Properties;
  UBOOL bLinked = 0;
  // Replication indices of the class and the classes above it.
  INT NetCount = 0;
};

// Declarations arrive while modules load, in any order.
TArray<FClassProperties>& Registry() {
  // A function-local static is built on first use, so a property constructed during another file's
  // static initialisation finds it ready.
  static TArray<FClassProperties> Instance;
  return Instance;
}

FClassProperties* FindEntry(UClass* Class) {
  for (FClassProperties& Entry : Registry())
    if (Entry.Class == Class) return &Entry;
  return nullptr;
}

// Puts a class's properties in declaration order (the order of their place
// in the class's data) and numbers its replicated ones after those of the
// classes above it. Returns the class's replication index count.
INT Link(UClass* Class) {
  if (!Class) return 0;
  FClassProperties* Entry = FindEntry(Class);
  // A class that declared no properties takes the count of the nearest class above that did, or 0.
  if (!Entry) return Link(Class->GetSuperClass());
  if (Entry->bLinked) return Entry->NetCount;
  // Linking adds no entries, so Entry stays where it is.
  INT Next = Link(Class->GetSuperClass());
  std::stable_sort(Entry->Properties.begin(), Entry->Properties.end(), [](const UProperty* A, const UProperty* B) {
    // Bools packed into one DWORD share an Offset, so the mask decides between them: mask 1 comes
    // before mask 2.
    return A->Offset != B->Offset ? A->Offset < B->Offset : A->BitMask < B->BitMask;
  });
  for (UProperty* Property : Entry->Properties)
    if (Property->IsReplicated()) {
      // An array takes one index per element. With 3 indices used so far, an array of 4 gets 3 to
      // 6 and the next replicated property gets 7.
      Property->RepIndex = static_cast<_WORD>(Next);
      Next += Property->ArrayDim;
    }
  Entry->NetCount = Next;
  Entry->bLinked = 1;
  return Next;
}

}  // namespace

UProperty::UProperty(UClass* InOwner, const TCHAR* InName, EPropertyType InType, INT InOffset, INT InElementSize,
                     INT InArrayDim, DWORD InBitMask, DWORD InFlags, const TCHAR* InCategory)
    : Type(InType),
      Offset(InOffset),
      ElementSize(InElementSize),
      ArrayDim(InArrayDim),
      BitMask(InBitMask),
      PropertyFlags(InFlags),
      Category(InCategory),
      Owner(InOwner),
      Name(InName) {
  FClassProperties* Entry = FindEntry(InOwner);
  if (!Entry) {
    Entry = &Registry()(Registry().Add());
    Entry->Class = InOwner;
  }
  Entry->Properties.AddItem(this);
  // The list is no longer in order, so the next Link has to sort and number this class again.
  Entry->bLinked = 0;
}

UBOOL UProperty::Identical(const void* A, const void* B, INT Index) const {
  const BYTE* ValueA = ValueAddress(A, Index);
  const BYTE* ValueB = ValueAddress(B, Index);
  switch (Type) {
    case CPT_Bool: {
      DWORD WordA, WordB;
      appMemcpy(&WordA, ValueA, 4);
      appMemcpy(&WordB, ValueB, 4);
      // Neighbouring bools in the same DWORD may differ without making this property differ.
      return (WordA & BitMask) == (WordB & BitMask);
    }
    case CPT_String:
      return *reinterpret_cast<const FString*>(ValueA) == *reinterpret_cast<const FString*>(ValueB);
    default:
      return appMemcmp(ValueA, ValueB, ElementSize) == 0;
  }
}

void UProperty::CopySingleValue(void* Dest, const void* Source, INT Index) const {
  BYTE* To = ValueAddress(Dest, Index);
  const BYTE* From = ValueAddress(Source, Index);
  switch (Type) {
    case CPT_Bool: {
      DWORD WordTo, WordFrom;
      appMemcpy(&WordTo, To, 4);
      appMemcpy(&WordFrom, From, 4);
      // Replaces this property's bit and keeps its neighbours in the destination. With BitMask 4,
      // WordTo 3 and WordFrom 12 the result is 7: bit 4 comes over, bit 8 does not.
      WordTo = (WordTo & ~BitMask) | (WordFrom & BitMask);
      appMemcpy(To, &WordTo, 4);
      break;
    }
    case CPT_String:
      *reinterpret_cast<FString*>(To) = *reinterpret_cast<const FString*>(From);
      // Assigned as an FString, since a byte copy would leave two strings owning one buffer.
      break;
    default:
      appMemcpy(To, From, ElementSize);
  }
}

void UProperty::DestroyValue(void* Data) const {
  if (Type != CPT_String) return;
  for (INT i = 0; i < ArrayDim; i++) reinterpret_cast<FString*>(ValueAddress(Data, i))->Empty();
}

UProperty* FindNativeProperty(UClass* Class, const TCHAR* Name) {
  Link(Class);
  // The search goes upwards from Class, so a property hides one of the same name in a class above.
  for (UClass* Owner = Class; Owner; Owner = Owner->GetSuperClass())
    if (FClassProperties* Entry = FindEntry(Owner))
      for (UProperty* Property : Entry->Properties)
        if (appStricmp(Property->GetName(), Name) == 0) return Property;
  return nullptr;
}

UProperty* FindNativePropertyChecked(UClass* Class, const TCHAR* Name) {
  UProperty* Property = FindNativeProperty(Class, Name);
  if (!Property) appErrorf(TEXT("Property %s not found in %s"), Name, Class ? Class->GetCppName() : TEXT("None"));
  return Property;
}

TArray<UProperty*> GetNativeProperties(UClass* Class) {
  Link(Class);
  FClassProperties* Entry = FindEntry(Class);
  // A copy of the class's own properties, without those of the classes above; empty when it
  // declared none.
  return Entry ? Entry->Properties : TArray<UProperty*>();
}

UProperty* FindRepProperty(UClass* Class, INT RepIndex, INT& Element) {
  Link(Class);
  for (UClass* Owner = Class; Owner; Owner = Owner->GetSuperClass())
    if (FClassProperties* Entry = FindEntry(Owner))
      for (UProperty* Property : Entry->Properties)
        if (Property->IsReplicated() && RepIndex >= Property->RepIndex &&
            RepIndex < Property->RepIndex + Property->ArrayDim) {
          // For an array that starts at index 3, RepIndex 5 gives Element 2.
          Element = RepIndex - Property->RepIndex;
          return Property;
        }
  Element = 0;
  return nullptr;
}

INT GetNetIndexCount(UClass* Class) { return Link(Class); }
