/*
 * Ties a mesh to the actor that shows it and works out where bones sit in the world.
 * MeshGetInstance creates the instance through the virtual GetInstanceClass and sets its Mesh and
 * Owner, which the bone queries then read. Owner is read at each query, so results follow the
 * actor as it moves.
 */
#include "unreal/engine/mesh.h"

IMPLEMENT_CLASS(UMesh, nullptr)
IMPLEMENT_CLASS(UMeshInstance, nullptr)
IMPLEMENT_CLASS(USkeletalMesh, nullptr)
IMPLEMENT_CLASS(USkeletalMeshInstance, nullptr)

UClass* UMesh::GetInstanceClass() const { return UMeshInstance::StaticClass(); }
// The skeletal instance casts its Mesh to USkeletalMesh unchecked, which holds because this
// override pairs the two classes.
UClass* USkeletalMesh::GetInstanceClass() const { return USkeletalMeshInstance::StaticClass(); }

UMeshInstance* UMesh::MeshGetInstance(const AActor* Owner) {
  guard(UMesh::MeshGetInstance);
  AActor* Actor = const_cast<AActor*>(Owner);
  // An instance left from another mesh fails this test and is replaced. Without an owner there is
  // nowhere to keep one, so each call makes a new instance.
  if (Actor && Actor->MeshInstance && Actor->MeshInstance->Mesh == this) return Actor->MeshInstance;
  UMeshInstance* Instance = static_cast<UMeshInstance*>(StaticConstructObject(GetInstanceClass(), this));
  Instance->Mesh = this;
  Instance->Owner = Owner;
  if (Actor) Actor->MeshInstance = Instance;
  return Instance;
  unguard;
}

INT USkeletalMesh::AddBone(const TCHAR* Name, const FVector& Position, const FRotator& Orientation) {
  return RefSkeleton.AddItem(FMeshBone{FName(Name), Position, Orientation});
}

// Bones are searched in the order added, so the first of two with the same name wins.
INT USkeletalMeshInstance::MatchRefBone(FName Name) const {
  const USkeletalMesh* Skeletal = static_cast<const USkeletalMesh*>(Mesh);
  for (INT i = 0; i < Skeletal->RefSkeleton.Num(); i++)
    if (Skeletal->RefSkeleton(i).Name == Name) return i;
  return INDEX_NONE;
}

FRotator USkeletalMeshInstance::GetBoneRotation(DWORD BoneIndex, INT) const {
  // BoneIndex must be a valid index; rule out INDEX_NONE from MatchRefBone before calling.
  const FMeshBone& Bone = static_cast<const USkeletalMesh*>(Mesh)->RefSkeleton(BoneIndex);
  return Owner ? Owner->Rotation + Bone.Orientation : Bone.Orientation;
}

FCoords USkeletalMeshInstance::GetBoneCoords(DWORD BoneIndex) const {
  const FMeshBone& Bone = static_cast<const USkeletalMesh*>(Mesh)->RefSkeleton(BoneIndex);
  FRotator OwnerRotation = Owner ? Owner->Rotation : FRotator();
  FVector OwnerLocation = Owner ? Owner->Location : FVector();
  // The unit frame turned by a rotation measures world vectors in its own
  // axes; its rows are therefore the world directions turned back.
  FCoords Turned = GMath.UnitCoords * GetBoneRotation(BoneIndex);
  // Swaps rows and columns: the new X axis gathers the X parts of the three turned axes.
  FVector X(Turned.XAxis.X, Turned.YAxis.X, Turned.ZAxis.X);
  FVector Y(Turned.XAxis.Y, Turned.YAxis.Y, Turned.ZAxis.Y);
  FVector Z(Turned.XAxis.Z, Turned.YAxis.Z, Turned.ZAxis.Z);
  // The offset turns with the owner alone; the bone's own orientation affects its axes, not its
  // origin.
  FVector Origin = OwnerLocation + Bone.Position.TransformVectorBy(GMath.UnitCoords * OwnerRotation);
  return FCoords(Origin, X, Y, Z);
}
