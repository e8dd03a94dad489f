/*
 * Keeps the link between items and their collection consistent from both sides. An item joins and
 * leaves through SetCollection, which calls InsertItem or RemoveItem; these change the list, set
 * the item's back pointer and send the notices. Freeing an item unlinks it in its destructor,
 * which is what lets the loops that free the last item until the list is empty come to an end.
 */
#include "vcl/collections.h"

#include <algorithm>

#include "vcl/exceptions.h"
#include "vcl/text_utils.h"

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection == collection_) return;
  if (collection_) collection_->RemoveItem(this);
  // InsertItem gives a fresh ID, so an item moved to another collection does not keep its old one.
  if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  const auto& items = collection_->items_;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  int current = Index();
  if (current < 0 || index < 0 || index == current) return;
  auto& items = collection_->items_;
  // Positions past the end mean the last one. In A B C D, moving A to 2 erases it first, giving B
  // C D, and inserts it at 2: B C A D. A negative index is ignored.
  if (index >= static_cast<int>(items.size())) index = static_cast<int>(items.size()) - 1;
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  Changed(true);
}

std::wstring TCollectionItem::GetDisplayName() const { return AnsiToWide(ClassName()); }

void TCollectionItem::Changed(bool allItems) {
  if (collection_) collection_->ItemChanged(allItems ? nullptr : this);
}

TCollection::TCollection(const TClassInfo* itemClass) : itemClass_(itemClass) {}

TCollection::~TCollection() {
  updateCount_ = 1;  // no change notices while going
  while (!items_.empty()) items_.back()->Free();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[index];
}

TCollectionItem* TCollection::Add() {
  // Made without a collection and joined once whole, so that the change
  // notice of the insertion meets a complete item.
  TObject* object = itemClass_->CreateInstance(nullptr);
  auto* item = dynamic_cast<TCollectionItem*>(object);
  if (!item) {
    if (object) object->Free();
    throw EInvalidCast("Cannot create an item of " + itemClass_->Name());
  }
  item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = Add();
  // The item joins at the end and then moves, so a listener can get two changes for one insertion
  // unless updates are held.
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = Items(index);
  // Sent while the item is still whole. Free then leads to RemoveItem and cnExtracting, when the
  // destructors of derived item classes have already run. Clear sends no cnDeleting.
  Notify(item, cnDeleting);
  item->Free();
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) items_.back()->Free();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : items_) {
    if (item->id_ == id) return item;
  }
  return nullptr;
}

void TCollection::EndUpdate() {
  // Holds nest: only the step from 1 to 0 reports, and a surplus call does nothing.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCollection*>(source);
  if (!other) {
    inherited::Assign(source);
    return;
  }
  if (other == this) return;
  // The outer hold covers the one inside Clear, so the whole copy ends in a single Update. The
  // catch block releases it too, or the collection would stay silent after a failed item.
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* item : other->items_) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
  // IDs count upwards and are not reused after a deletion or Clear. List, back pointer and ID are
  // in place before Notify runs.
  item->id_ = nextId_++;
  Notify(item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  // Notified before the removal, so Index still finds the item.
  Notify(item, cnExtracting);
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  item->collection_ = nullptr;
  Changed();
}

void TCollection::ItemChanged(TCollectionItem* item) {
  if (updateCount_ == 0) Update(item);
}
