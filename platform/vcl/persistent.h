// Persistent objects (copyable with Assign) and components (owned by their
// owner component and freed with it, told about each other's removal, and
// built in code the way a form resource would build them).
#pragma once

#include <string>
#include <vector>

#include "vcl/method.h"
#include "vcl/object.h"

class TObject;
using TNotifyEvent = TMethodPointer<void(TObject* sender)>;

class TPersistent : public TObject {
  VCL_CLASS(TPersistent, TObject)
 public:
  // Copies from Source; the base asks Source to assign itself to this
  // object and raises EConvertError "Cannot assign a X to a Y" when
  // neither side knows how.
  virtual void Assign(TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest);
};

VCL_ENUM(TComponentStateMember, csLoading, csReading, csWriting, csDestroying, csDesigning);
using TComponentState = TSet<TComponentStateMember>;
VCL_ENUM(TOperation, opInsert, opRemove);

class TComponent : public TPersistent {
  VCL_CLASS(TComponent, TPersistent)
 public:
  using TCreateArgument = TComponent*;
  // A component created while its owner is loading starts loading too and
  // gets its Loaded call with the owner's (see BeginLoading).
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  // Freeing through Free: csDestroying, then the owned components are
  // freed, the components that asked for it are told, and the owner lets
  // go, all while the object is still whole.
  void BeforeDestruction() override;

  TComponent* Owner() const { return owner_; }
  const std::wstring& Name() const { return name_; }
  virtual void SetName(const std::wstring& name) { name_ = name; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }
  int ComponentIndex() const;
  // The owned component of that name (compared without regard to case).
  TComponent* FindComponent(const std::wstring& name) const;
  // Owned components are freed with their owner, the last one first.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponentState ComponentState() const { return state_; }
  bool Loading() const { return state_.Contains(csLoading); }
  bool IsDestroying() const { return state_.Contains(csDestroying); }
  int Tag = 0;

  // Building in code what a form resource holds: BeginLoading marks this
  // component as loading; every component created below it until
  // EndLoading loads too; EndLoading then calls Loaded on this component
  // and on each of them, in the order of their creation.
  void BeginLoading();
  void EndLoading();

  // Component asks to be told (Notification with opRemove) when this
  // component goes, also when it has another owner; either side's end
  // undoes it.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Told when Component joins or leaves the owner (the owner and every
  // component it owns are told) or, after FreeNotification, when it goes.
  // The base passes it on to the owned components.
  virtual void Notification(TComponent* component, TOperation operation);

  static void DeclareProperties(TPropertyBuilder<TComponent>& p) {
    p.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    p.Property("Tag", &TComponent::Tag).Default(0);
  }

 protected:
  // After the component's designed values are all set; clears csLoading.
  virtual void Loaded();
  // Marks this component and everything it owns as being destroyed.
  void Destroying();
  // Frees every owned component, the last one first.
  void DestroyComponents();

 private:
  void SendFreeNotifications();

  TComponent* owner_ = nullptr;
  std::wstring name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  TComponentState state_;
  // While loading: the component whose EndLoading calls our Loaded, and
  // (on that component) the components waiting for it.
  TComponent* loadingRoot_ = nullptr;
  std::vector<TComponent*> loadedList_;
};
