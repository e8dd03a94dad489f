/*
 * Keeps a binary heap in a vector: the children of index i are at 2i + 1 and 2i + 2, and no
 * child's key belongs strictly above its parent's. The vector is as long as the capacity, but only
 * the first count_ entries are live. Changes overwrite or append an entry and then sift it to its
 * place.
 */
#include "orbisk/app/priority_queues.h"

// ---------------------------------------------------------------- abstract queue

void TVelmarAbstractPriorityQueue::AfterConstruction() {
  inherited::AfterConstruction();
  // Done here because SetStorageLength is virtual and cannot reach the derived queue from the base
  // constructor.
  SetCapacity(requestedCapacity_);
}

void TVelmarAbstractPriorityQueue::SetCapacity(int32_t n) {
  if (n == capacity_ || n < count_) return;
  SetStorageLength(n);
  capacity_ = n;
}

void TVelmarAbstractPriorityQueue::SetCount(int32_t n) {
  if (n < 0) n = 0;
  // Pushing into an empty queue of capacity 0 gives the capacities 1, 3, 7, 15, so resizing stays
  // rare.
  if (n > capacity_) SetCapacity(2 * n - 1);
  count_ = n;
}

void TVelmarAbstractPriorityQueue::SetSmallestFirst(bool value) {
  if (value == smallestFirst_) return;
  smallestFirst_ = value;
  // Goes from the last possible parent back to the root, so both subtrees are already heaps when
  // their parent sinks.
  for (int i = (count_ - 1) / 2; i >= 0; --i) SiftDown(i);
}

// ---------------------------------------------------------------- float queue

void TVelmarFloatPriorityQueue::Push(void* data, double key) {
  SetCount(count_ + 1);
  entries_[count_ - 1] = {key, data};
  SiftUp(count_ - 1);
}

void* TVelmarFloatPriorityQueue::Pop() {
  if (count_ == 0) return nullptr;
  void* top = entries_[0].Data;
  entries_[0] = entries_[count_ - 1];
  --count_;
  if (count_ > 0) SiftDown(0);
  return top;
}

void* TVelmarFloatPriorityQueue::Peek() const { return count_ > 0 ? entries_[0].Data : nullptr; }

void TVelmarFloatPriorityQueue::UpdateTopKey(double key) {
  if (count_ == 0) return;
  entries_[0].Key = key;
  // The top has no parent, so down is the only way it can move.
  SiftDown(0);
}

double TVelmarFloatPriorityQueue::GetKey(int index) const {
  return index >= 0 && index < count_ ? entries_[index].Key : 0;
}

// A linear search; the index holds only until the next change moves entries.
int TVelmarFloatPriorityQueue::IndexOf(const void* data) const {
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].Data == data) return i;
  }
  return -1;
}

void TVelmarFloatPriorityQueue::SetStorageLength(int32_t n) { entries_.resize(n > 0 ? n : 0); }

void TVelmarFloatPriorityQueue::SiftDown(int index) {
  if (index < 0 || index >= count_) return;
  TEntry moving = entries_[index];
  for (;;) {
    int child = 2 * index + 1;
    if (child >= count_) break;
    // Takes the child that belongs higher, so that it can stand above its sibling.
    if (child + 1 < count_ && Above(entries_[child + 1].Key, entries_[child].Key)) ++child;
    if (Above(moving.Key, entries_[child].Key)) break;
    entries_[index] = entries_[child];
    index = child;
  }
  entries_[index] = moving;
}

void TVelmarFloatPriorityQueue::SiftUp(int index) {
  if (index < 0 || index >= count_) return;
  TEntry moving = entries_[index];
  while (index > 0) {
    int parent = (index - 1) / 2;
    // An equal parent stays, so a new entry stops below it.
    if (Above(entries_[parent].Key, moving.Key)) break;
    entries_[index] = entries_[parent];
    index = parent;
  }
  entries_[index] = moving;
}

void* TVelmarFloatPriorityQueue::GetData(int index) const {
  return index >= 0 && index < count_ ? entries_[index].Data : nullptr;
}

bool TVelmarFloatPriorityQueue::Delete(int index) {
  if (index < 0 || index >= count_) return false;
  entries_[index] = entries_[count_ - 1];
  --count_;
  if (index < count_) {
    // The last entry may come from another branch and belong above its new parent. Smallest first,
    // deleting 11 from 1, 10, 2, 11, 12, 3 puts 3 under 10, and it must rise.
    if (index > 0 && !Above(entries_[(index - 1) / 2].Key, entries_[index].Key)) {
      SiftUp(index);
    } else {
      SiftDown(index);
    }
  }
  return true;
}

void TVelmarFloatPriorityQueue::Clear(TVelmarQueueDataProc method) {
  ForEach(method);
  count_ = 0;
}

void TVelmarFloatPriorityQueue::ForEach(TVelmarQueueDataProc method) {
  if (!method) return;
  // The method must not delete entries, as that can move one to a place already passed.
  for (int i = 0; i < count_; ++i) method(this, entries_[i].Data);
}
