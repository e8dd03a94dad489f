/*
 * Finds which properties of an actor differ from what a channel last sent, and records what goes
 * out. ReplicateActor sets the actor's network flags, has the actor's list fill an index array
 * through appRepChanged, then copies the listed values into Recent. Recent is thus the baseline of
 * the next pass, and a change left out of one list is still found later.
 */
#include "unreal/engine/replication.h"

#include "unreal/engine/controller.h"
#include "unreal/engine/net.h"

IMPLEMENT_CLASS(UPackageMap, nullptr)
IMPLEMENT_CLASS(UActorChannel, nullptr)

namespace {

UObject* ObjectAt(const BYTE* Address) {
  UObject* Object;
  // Copies the pointer out of raw bytes, so the address needs no particular alignment or type.
  appMemcpy(&Object, Address, sizeof(Object));
  return Object;
}

}  // namespace

INT* appRepChanged(const UProperty* Property, const void* Actor, const BYTE* Recent, UPackageMap* Map,
                   UActorChannel* Channel, INT* Ptr) {
  for (INT i = 0; i < Property->ArrayDim; i++) {
    UBOOL Changed;
    if (Property->Type == CPT_Object) {
      UObject* Now = ObjectAt(Property->ValueAddress(Actor, i));
      UObject* Then = ObjectAt(Property->ValueAddress(Recent, i));
      if (Now && !Map->CanSerializeObject(Now)) {
        Channel->bActorMustStayDirty = 1;
        // The receiver can only be given none for now. If Recent holds another object, one index
        // goes out and ReplicateActor zeroes the entry; later passes then send nothing until the
        // object becomes sendable and differs from that null.
        Changed = Then != nullptr;
      } else {
        Changed = Now != Then;
      }
    } else {
      Changed = !Property->Identical(Actor, Recent, i);
    }
    // With RepIndex 10, a change in element 2 of a fixed array appends 12.
    if (Changed) *Ptr++ = Property->RepIndex + i;
  }
  return Ptr;
}

UActorChannel* UActorChannel::Open(UNetConnection* InConnection, AActor* InActor, UPackageMap* Map) {
  guard(UActorChannel::Open);
  UActorChannel* Channel = ConstructObject<UActorChannel>(StaticClass(), InConnection);
  Channel->Connection = InConnection;
  Channel->Actor = InActor;
  Channel->ActorClass = InActor->GetClass();
  Channel->PackageMap = Map ? Map : ConstructObject<UPackageMap>(UPackageMap::StaticClass(), Channel);
  Channel->Recent.AddZeroed(Channel->ActorClass->PropertiesSize);
  appMemzero(Channel->Recent.GetData(), Channel->Recent.Num());
  return Channel;
  unguard;
}

UActorChannel::~UActorChannel() {
  // Recent is a plain byte array, so values copied into it that own memory must be destroyed by
  // hand, class by class up the chain. ActorClass is kept for this, and Actor is not touched.
  for (UClass* Class = ActorClass; Class && Recent.Num(); Class = Class->GetSuperClass())
    for (UProperty* Property : GetNativeProperties(Class)) Property->DestroyValue(Recent.GetData());
}

TArray<INT> UActorChannel::ReplicateActor() {
  guard(UActorChannel::ReplicateActor);
  Actor->bNetInitial = !bOpened;
  Actor->bNetOwner = Connection && Connection->Actor && Actor->IsOwnedBy(Connection->Actor);
  // The first pass forces bNetDirty on while the list runs; the saved value is put back afterwards
  // so that other users of the flag see no change.
  const UBOOL bWasDirty = Actor->bNetDirty;
  if (Actor->bNetInitial) Actor->bNetDirty = 1;
  bActorMustStayDirty = 0;

  // No list sends an index twice.
  TArray<INT> Indices(GetNetIndexCount(ActorClass) + 1);
  INT* End = Actor->GetOptimizedRepList(Recent.GetData(), &Retirement, Indices.GetData(), PackageMap, this);
  INT Count = static_cast<INT>(End - Indices.GetData());
  check(Count < Indices.Num());

  TArray<INT> Sent;
  for (INT i = 0; i < Count; i++) {
    INT Element = 0;
    // Maps an index back to its property and array element, the reverse of the sum made in
    // appRepChanged.
    UProperty* Property = FindRepProperty(ActorClass, Indices(i), Element);
    check(Property);
    // An object that could not go out went as none.
    if (Property->Type == CPT_Object && ObjectAt(Property->ValueAddress(Actor, Element)) &&
        !PackageMap->CanSerializeObject(ObjectAt(Property->ValueAddress(Actor, Element))))
      appMemzero(Property->ValueAddress(Recent.GetData(), Element), Property->ElementSize);
    else
      Property->CopySingleValue(Recent.GetData(), Actor, Element);
    Sent.AddItem(Indices(i));
  }
  Actor->bNetDirty = bWasDirty;
  // Set only at the end, so bNetInitial stays 1 for the whole first pass.
  bOpened = 1;
  return Sent;
  unguard;
}
