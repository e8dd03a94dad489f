// Meshes and their instances: an actor draws its mesh through an instance
// of its own. A skeletal mesh has named bones in a reference pose; its
// instance places them in the world by its owner's location and rotation.
#pragma once

#include "unreal/engine/actor.h"

class ENGINE_API UMesh : public UObject {
  DECLARE_CLASS(UMesh, UObject, 0, Engine)
 public:
  // The instance of the mesh for Owner (made on first use and kept in the
  // owner's MeshInstance).
  UMeshInstance* MeshGetInstance(const AActor* Owner);

 protected:
  virtual UClass* GetInstanceClass() const;
};

class ENGINE_API UMeshInstance : public UObject {
  DECLARE_CLASS(UMeshInstance, UObject, 0, Engine)
 public:
  UMesh* Mesh = nullptr;
  const AActor* Owner = nullptr;
};

// A bone of a skeletal mesh's reference pose, relative to the mesh's origin.
struct FMeshBone {
  FName Name;
  FVector Position;
  FRotator Orientation;
};

class ENGINE_API USkeletalMesh : public UMesh {
  DECLARE_CLASS(USkeletalMesh, UMesh, 0, Engine)
 public:
  // Adds a bone; returns its index.
  INT AddBone(const TCHAR* Name, const FVector& Position, const FRotator& Orientation = FRotator());

  TArray<FMeshBone> RefSkeleton;

 protected:
  UClass* GetInstanceClass() const override;
};

class ENGINE_API USkeletalMeshInstance : public UMeshInstance {
  DECLARE_CLASS(USkeletalMeshInstance, UMeshInstance, 0, Engine)
 public:
  // The index of the bone Name, or INDEX_NONE.
  INT MatchRefBone(FName Name) const;
  // The bone's origin and axes in the world.
  FCoords GetBoneCoords(DWORD BoneIndex) const;
  // The bone's rotation in the world.
  FRotator GetBoneRotation(DWORD BoneIndex, INT Space = 0) const;
};
