// Replication of actor properties to a connection: the package map that
// decides which objects can be sent, the actor channel with the copy of
// what it sent last, and the comparison each replication list uses.
#pragma once

#include "unreal/engine/actor.h"

// What the platform remembers of properties that went out; the lists only
// pass it on.
struct FPropertyRetirement {
  INT OutPacketId = 0;
};

// The objects a connection knows. An object it cannot send yet makes the
// channel stay dirty.
class ENGINE_API UPackageMap : public UObject {
  DECLARE_CLASS(UPackageMap, UObject, 0, Engine)
 public:
  virtual UBOOL CanSerializeObject(UObject* Object) { return 1; }
};

class ENGINE_API UActorChannel : public UObject {
  DECLARE_CLASS(UActorChannel, UObject, 0, Engine)
 public:
  // A channel of Connection for Actor on which nothing has been sent; the
  // connection's package map is Map, or one that can send every object.
  static UActorChannel* Open(UNetConnection* InConnection, AActor* InActor, UPackageMap* Map = nullptr);
  ~UActorChannel() override;

  // One replication pass: sets the actor's bNetInitial (the channel's first
  // pass) and bNetOwner (the connection's player owns it), counts it dirty
  // on the first pass, runs its replication list and takes what went out
  // into Recent. Returns the replication indices sent, in list order.
  TArray<INT> ReplicateActor();

  UNetConnection* Connection = nullptr;
  AActor* Actor = nullptr;
  UClass* ActorClass = nullptr;
  UPackageMap* PackageMap = nullptr;
  // The actor's data as last sent (zeroed before the first pass).
  TArray<BYTE> Recent;
  FPropertyRetirement Retirement;
  // Game time of the last full pass of a pawn's properties; below 0 before
  // the first.
  FLOAT LastFullUpdateTime = -1.f;
  // An object could not be sent: replicate the actor again.
  UBOOL bActorMustStayDirty = 0;
  UBOOL bOpened = 0;
};

// Appends Property's replication index (plus the element number for an
// element of a fixed array) for each element of the actor's data that
// differs from Recent. An object the package map cannot send yet keeps the
// channel dirty and counts as changed while Recent holds another object.
ENGINE_API INT* appRepChanged(const UProperty* Property, const void* Actor, const BYTE* Recent, UPackageMap* Map,
                              UActorChannel* Channel, INT* Ptr);

// The check of one property inside a replication list, whose arguments are
// in scope as Recent, Map, Channel and Ptr; the property is looked up once.
#define REP_CHANGED(TClass, Member)                                                                     \
  do {                                                                                                  \
    static UProperty* const Member##Property = FindNativePropertyChecked(TClass::StaticClass(), TEXT(#Member)); \
    Ptr = appRepChanged(Member##Property, this, Recent, Map, Channel, Ptr);                             \
  } while (0)
