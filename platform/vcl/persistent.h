// Persistent objects (copyable with Assign) and components (owned by their
// owner component and freed with it).
#pragma once

#include <string>
#include <vector>

#include "vcl/object.h"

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

class TComponent : public TPersistent {
  VCL_CLASS(TComponent, TPersistent)
 public:
  using TCreateArgument = TComponent*;
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::wstring& Name() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }
  // Owned components are freed with their owner, the last one first.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

 private:
  TComponent* owner_ = nullptr;
  std::wstring name_;
  std::vector<TComponent*> components_;
};
