// Priority queues as binary heaps: the abstract queue with its count,
// capacity and order, and the queue of untyped data keyed by doubles that
// the alarm schedule keeps its alarms in.
//
// With SmallestFirst an entry belongs above another when its key is less
// or equal (largest first: greater or equal), so among equal keys the one
// that came first stays on top.
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/method.h"
#include "vcl/object.h"

// Called for every entry with the queue and the entry's data.
using TVelmarQueueDataProc = TMethodPointer<void(TObject* sender, void* data)>;

class TVelmarAbstractPriorityQueue : public TObject {
  VCL_CLASS(TVelmarAbstractPriorityQueue, TObject)
 public:
  // Empty, largest first. The derived queue sets up storage for Capacity.
  explicit TVelmarAbstractPriorityQueue(int32_t capacity) : requestedCapacity_(capacity) {}

  int32_t Count() const { return count_; }
  // Ignored when N equals the capacity or is below Count; otherwise the
  // storage is resized.
  int32_t Capacity() const { return capacity_; }
  void SetCapacity(int32_t n);
  // Growing past the capacity makes the capacity 2N - 1.
  void SetCount(int32_t n);
  bool SmallestFirst() const { return smallestFirst_; }
  // Restores the heap order when the flag changes.
  void SetSmallestFirst(bool value);

  // The first index holding Data; -1 when none.
  virtual int IndexOf(const void* data) const = 0;
  virtual void SetStorageLength(int32_t n) = 0;
  virtual void SiftDown(int index) = 0;
  virtual void SiftUp(int index) = 0;
  // None outside 0..Count - 1.
  virtual void* GetData(int index) const = 0;
  // False outside the range; otherwise the last entry takes the place and
  // moves up or down as its key requires.
  virtual bool Delete(int index) = 0;
  // ForEach, then the queue is empty.
  virtual void Clear(TVelmarQueueDataProc method) = 0;
  // Calls Method for every entry in storage order.
  virtual void ForEach(TVelmarQueueDataProc method) = 0;

  // Sets up the storage through the derived queue.
  void AfterConstruction() override;

 protected:

  int32_t count_ = 0;
  int32_t capacity_ = 0;
  bool smallestFirst_ = false;

 private:
  int32_t requestedCapacity_;
};

class TVelmarFloatPriorityQueue : public TVelmarAbstractPriorityQueue {
  VCL_CLASS(TVelmarFloatPriorityQueue, TVelmarAbstractPriorityQueue)
 public:
  using inherited::inherited;

  struct TEntry {
    double Key;
    void* Data;
  };

  // Appends and moves the entry up to its place.
  void Push(void* data, double key);
  // Takes the top out; none when empty.
  void* Pop();
  // The data of the top; none when empty.
  void* Peek() const;
  // Changes the top's key and moves it down to its place.
  void UpdateTopKey(double key);
  // The key at Index (0 outside the range).
  double GetKey(int index) const;

  int IndexOf(const void* data) const override;
  void SetStorageLength(int32_t n) override;
  void SiftDown(int index) override;
  void SiftUp(int index) override;
  void* GetData(int index) const override;
  bool Delete(int index) override;
  void Clear(TVelmarQueueDataProc method) override;
  void ForEach(TVelmarQueueDataProc method) override;

 private:
  // Whether key A belongs above key B.
  bool Above(double a, double b) const { return smallestFirst_ ? a <= b : a >= b; }

  std::vector<TEntry> entries_;
};
