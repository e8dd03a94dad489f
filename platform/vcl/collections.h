// Collections of the class library: a list of items of one item class that
// the collection creates, owns and frees, and that tell it when they change.
#pragma once

#include <string>
#include <vector>

#include "vcl/persistent.h"

class TCollection;

class TCollectionItem : public TPersistent {
  VCL_CLASS(TCollectionItem, TPersistent)
 public:
  using TCreateArgument = TCollection*;
  // Joins Collection (when given) at its end.
  explicit TCollectionItem(TCollection* collection);
  // Leaves its collection.
  ~TCollectionItem() override;

  TCollection* Collection() const { return collection_; }
  void SetCollection(TCollection* collection);
  int Index() const;
  // Moves the item to another position of its collection.
  void SetIndex(int index);
  // A number given at insertion, unique within the collection.
  int ID() const { return id_; }
  // The class name unless a subclass knows better.
  virtual std::wstring GetDisplayName() const;

 protected:
  // Tells the collection: AllItems for a change that concerns every item.
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

VCL_ENUM(TCollectionNotification, cnAdded, cnExtracting, cnDeleting);

class TCollection : public TPersistent {
  VCL_CLASS(TCollection, TPersistent)
 public:
  // ItemClass must be TCollectionItem or a class derived from it.
  explicit TCollection(const TClassInfo* itemClass);
  // Frees the items.
  ~TCollection() override;

  const TClassInfo* ItemClass() const { return itemClass_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EListError for an index out of range.
  TCollectionItem* Items(int index) const;
  // A new item of the item class at the end, or at Index.
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  TCollectionItem* FindItemID(int id) const;

  // While updates are held, item changes are not passed to Update; the
  // last EndUpdate passes one change of everything.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Copies every item of another collection (item by item, with Assign).
  void Assign(TPersistent* source) override;
  // The object the collection belongs to (a component for a published
  // collection property); nobody in the base.
  virtual TPersistent* GetOwner() const { return nullptr; }

 protected:
  // An item changed; nullptr: every item (items were added, removed or
  // moved).
  virtual void Update(TCollectionItem* item) { (void)item; }
  virtual void Notify(TCollectionItem* item, TCollectionNotification action) {
    (void)item;
    (void)action;
  }
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void ItemChanged(TCollectionItem* item);

  const TClassInfo* itemClass_;
  std::vector<TCollectionItem*> items_;
  int nextId_ = 0;
  int updateCount_ = 0;
};

// A collection that knows its owner.
class TOwnedCollection : public TCollection {
  VCL_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* owner, const TClassInfo* itemClass) : TCollection(itemClass), owner_(owner) {}
  TPersistent* GetOwner() const override { return owner_; }

 private:
  TPersistent* owner_;
};
