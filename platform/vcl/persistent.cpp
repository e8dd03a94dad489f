/*
 * Implements assignment between objects and the ownership tree of components. An owner lists its
 * components, frees them last to first and passes on word of arrivals and removals; a second,
 * two-sided set of links carries removal notices between components that do not own each other.
 * Loading is tracked by one root that lists the components waiting for it, and EndLoading on that
 * root finishes them all.
 */
#include "vcl/persistent.h"

#include <algorithm>

#include "vcl/exceptions.h"
#include "vcl/text_utils.h"

void TPersistent::Assign(TPersistent* source) {
  if (source) {
    source->AssignTo(this);
  } else {
    AssignTo(nullptr);
  }
}

// Reached with nullptr from Assign(nullptr), where this object is the target rather than the
// source; the names are swapped to suit, giving "Cannot assign a nil to a" and this class.
void TPersistent::AssignTo(TPersistent* dest) {
  std::string source = dest ? ClassName() : "nil";
  std::string target = dest ? dest->ClassName() : ClassName();
  throw EConvertError("Cannot assign a " + source + " to a " + target);
}

TComponent::TComponent(TComponent* owner) {
  if (!owner) return;
  if (owner->Loading()) {
    // The root is passed down, so the list stays flat: a button owned by a panel owned by a
    // loading form waits on the form, not on the panel.
    TComponent* root = owner->loadingRoot_ ? owner->loadingRoot_ : owner;
    state_.Include(csLoading);
    loadingRoot_ = root;
    root->loadedList_.push_back(this);
  }
  owner->InsertComponent(this);
}

// Repeats the steps of BeforeDestruction for a component destroyed without it; after it they find
// nothing left to do.
TComponent::~TComponent() {
  Destroying();
  DestroyComponents();
  SendFreeNotifications();
  if (loadingRoot_) {
    auto& list = loadingRoot_->loadedList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  // Components still waiting for this root must not reach into its list later.
  for (TComponent* waiting : loadedList_) waiting->loadingRoot_ = nullptr;
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
  Destroying();
  DestroyComponents();
  SendFreeNotifications();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  // The whole tree is marked before any part of it is freed, which keeps Notification from passing
  // word around inside it.
  for (TComponent* component : components_) component->Destroying();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // Unlinked before Free, so the component does not call back into RemoveComponent here.
    last->owner_ = nullptr;
    last->Free();
  }
}

// Both ends of a link are cut before the other side is told, and the list is read afresh each
// round, so a handler may change the links.
void TComponent::SendFreeNotifications() {
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    auto& back = other->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->Notification(this, opRemove);
  }
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto it = std::find(owner_->components_.begin(), owner_->components_.end(), this);
  return it == owner_->components_.end() ? -1 : static_cast<int>(it - owner_->components_.begin());
}

TComponent* TComponent::FindComponent(const std::wstring& name) const {
  // Unnamed components have an empty name and would match otherwise.
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (WideCompareText(component->name_, name) == 0) return component;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // Keeps a component in one owner's list at a time. Inserting it again into the same owner moves
  // it to the end.
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
  if (!IsDestroying()) Notification(component, opRemove);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) RemoveFreeNotification(component);
  if (IsDestroying()) return;
  // A handler may free components: walk a copy and skip those gone.
  std::vector<TComponent*> owned = components_;
  for (TComponent* other : owned) {
    if (other != component && std::find(components_.begin(), components_.end(), other) != components_.end()) {
      other->Notification(component, operation);
    }
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
  }
  // The link is kept on both sides so that whichever component goes first can remove it from the
  // other.
  auto& back = component->freeNotifies_;
  if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component), freeNotifies_.end());
  auto& back = component->freeNotifies_;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::BeginLoading() {
  state_.Include(csLoading);
  // A component that was waiting for another root leaves that list and becomes a root itself;
  // EndLoading does nothing for one that still waits.
  if (loadingRoot_) {
    auto& list = loadingRoot_->loadedList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    loadingRoot_ = nullptr;
  }
}

void TComponent::EndLoading() {
  if (!Loading() || loadingRoot_) return;
  // The list is emptied and the links are cut before the first Loaded call, so handlers see no
  // half-finished loading list.
  std::vector<TComponent*> waiting = std::move(loadedList_);
  loadedList_.clear();
  for (TComponent* component : waiting) component->loadingRoot_ = nullptr;
  Loaded();
  for (TComponent* component : waiting) component->Loaded();
}

void TComponent::Loaded() { state_.Exclude(csLoading); }
