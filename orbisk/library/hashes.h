// Open-addressing hash tables from an integer, a string or a method
// pointer to an untyped reference, remembering the insertion order. The
// tables never own their values. Prime-sized, at most half full, quadratic
// probing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vcl/method.h"
#include "vcl/object.h"

// 2 is prime, other even numbers are not; an odd number is prime when no
// odd number from 3 up to its square root divides it (1 counts as prime).
bool IsPrime(uint32_t value);
// The first odd number from Value (with its lowest bit set) that is prime.
uint32_t NextPrime(uint32_t value);

class TVelmarAbstractHash : public TObject {
  VCL_CLASS(TVelmarAbstractHash, TObject)
 public:
  // Capacity at least 10; the table has NextPrime(2 x Capacity) slots.
  explicit TVelmarAbstractHash(int32_t capacity);
  int32_t Capacity() const { return capacity_; }
  int32_t TableSize() const { return tableSize_; }
  int32_t Count() const { return count_; }
  // The largest of Value, Count and 10; the table is rebuilt when its size
  // changes with it.
  void SetCapacity(int32_t value);

 protected:
  virtual void Rehash(int32_t newTableSize) = 0;
  virtual int32_t GetEntrySize() const = 0;

  int32_t capacity_;
  int32_t tableSize_;
  int32_t count_ = 0;
};

namespace velmar_detail {

// The slots and probing shared by the three tables.
template <class Key>
class THashTable : public TVelmarAbstractHash {
 public:
  explicit THashTable(int32_t capacity) : TVelmarAbstractHash(capacity), slots_(tableSize_) {}

 protected:
  enum : uint8_t { kEmpty = 0, kDeleted = 1, kUsed = 2 };
  struct TSlot {
    int32_t OrderSlot = 0;   // record k: the slot of the k-th entry
    int32_t OrderIndex = 0;  // in a used slot: its entry's position
    uint8_t State = kEmpty;
    Key SlotKey{};
    void* Value = nullptr;
  };

  virtual uint32_t HashOf(const Key& key) const = 0;
  virtual bool SameKey(const Key& stored, const Key& key) const = 0;

  int32_t GetEntrySize() const override { return static_cast<int32_t>(sizeof(TSlot)); }

  // The slot holding Key, or -1.
  int32_t Find(const Key& key) const {
    if (tableSize_ <= 0) return -1;
    uint32_t start = HashOf(key) % static_cast<uint32_t>(tableSize_);
    uint32_t slot = start;
    uint32_t step = 1;
    for (int32_t probes = 0; probes <= tableSize_; ++probes) {
      const TSlot& s = slots_[slot];
      if (s.State == kEmpty) return -1;
      if (s.State == kUsed && SameKey(s.SlotKey, key)) return static_cast<int32_t>(slot);
      slot = (slot + step) % static_cast<uint32_t>(tableSize_);
      step += 2;
      if (slot == start) return -1;
    }
    return -1;
  }

  // Inserts a key known to be absent.
  void Insert(const Key& key, void* value) {
    if (count_ >= capacity_) SetCapacity(2 * capacity_);
    Place(key, value);
  }

  bool RemoveKey(const Key& key) {
    int32_t slot = Find(key);
    if (slot < 0) return false;
    TSlot& s = slots_[slot];
    s.State = kDeleted;
    s.SlotKey = Key{};
    s.Value = nullptr;
    int32_t index = s.OrderIndex;
    int32_t last = count_ - 1;
    slots_[index].OrderSlot = slots_[last].OrderSlot;
    slots_[slots_[index].OrderSlot].OrderIndex = index;
    --count_;
    return true;
  }

  // The slot of the entry at position Index of the order list, or -1.
  int32_t SlotAt(int32_t index) const { return index >= 0 && index < count_ ? slots_[index].OrderSlot : -1; }

  void Rehash(int32_t newTableSize) override {
    std::vector<TSlot> old = std::move(slots_);
    int32_t oldCount = count_;
    slots_.assign(newTableSize, TSlot{});
    tableSize_ = newTableSize;
    count_ = 0;
    for (int32_t k = 0; k < oldCount; ++k) {
      const TSlot& entry = old[old[k].OrderSlot];
      Place(entry.SlotKey, entry.Value);
    }
  }

  void ClearSlots() {
    slots_.assign(tableSize_, TSlot{});
    count_ = 0;
  }

  void CopyFrom(const THashTable& other) {
    capacity_ = other.capacity_;
    tableSize_ = other.tableSize_;
    count_ = other.count_;
    slots_ = other.slots_;
  }

  std::vector<TSlot> slots_;

 private:
  void Place(const Key& key, void* value) {
    uint32_t slot = HashOf(key) % static_cast<uint32_t>(tableSize_);
    uint32_t step = 1;
    for (int32_t probes = 0; probes <= tableSize_ && slots_[slot].State == kUsed; ++probes) {
      slot = (slot + step) % static_cast<uint32_t>(tableSize_);
      step += 2;
    }
    TSlot& s = slots_[slot];
    s.State = kUsed;
    s.SlotKey = key;
    s.Value = value;
    s.OrderIndex = count_;
    slots_[count_].OrderSlot = static_cast<int32_t>(slot);
    ++count_;
  }
};

}  // namespace velmar_detail

class TVelmarIntHash : public velmar_detail::THashTable<int32_t> {
  VCL_CLASS(TVelmarIntHash, velmar_detail::THashTable<int32_t>)
 public:
  explicit TVelmarIntHash(int32_t capacity) : THashTable(capacity) {}
  virtual void Assign(const TVelmarIntHash& other) { CopyFrom(other); }
  virtual bool Contains(int32_t key) const { return Find(key) >= 0; }
  // False (and the value unchanged) when the key is present.
  virtual bool Add(int32_t key, void* value);
  virtual bool Remove(int32_t key) { return RemoveKey(key); }
  void* GetValue(int32_t key) const;

 protected:
  uint32_t HashOf(const int32_t& key) const override;
  bool SameKey(const int32_t& stored, const int32_t& key) const override { return stored == key; }
};

class TVelmarStringHash : public velmar_detail::THashTable<std::string> {
  VCL_CLASS(TVelmarStringHash, velmar_detail::THashTable<std::string>)
 public:
  using TForEachCallback = std::function<void(void* value)>;
  explicit TVelmarStringHash(int32_t capacity) : THashTable(capacity) {}

  // The key itself when case-sensitive, else its locale-aware lower case.
  virtual std::string NormalizeKey(const std::string& key) const;
  virtual void Assign(const TVelmarStringHash& other);
  virtual bool Contains(const std::string& key) const { return Find(key) >= 0; }
  virtual bool Add(const std::string& key, void* value);
  virtual bool Remove(const std::string& key) { return RemoveKey(key); }

  void* GetValue(const std::string& key) const;
  // Replaces the value of a present key, else adds it.
  void SetValue(const std::string& key, void* value);
  void* GetValueAt(int32_t index) const;
  // The key as it was added.
  std::string GetKeyAt(int32_t index) const;
  void ForEach(const TForEachCallback& callback) const;
  // ForEach first (so the owner can free the values), then empties the table.
  void Clear(const TForEachCallback& callback);
  bool CaseSensitive() const { return caseSensitive_; }
  // Re-adds every entry under the new rule; an entry whose key now equals
  // an earlier one is dropped.
  void SetCaseSensitive(bool value);

 protected:
  uint32_t HashOf(const std::string& key) const override;
  bool SameKey(const std::string& stored, const std::string& key) const override {
    return NormalizeKey(stored) == NormalizeKey(key);
  }

 private:
  bool caseSensitive_ = false;
};

class TVelmarMethodHash : public velmar_detail::THashTable<TMethod> {
  VCL_CLASS(TVelmarMethodHash, velmar_detail::THashTable<TMethod>)
 public:
  explicit TVelmarMethodHash(int32_t capacity) : THashTable(capacity) {}
  virtual void Assign(const TVelmarMethodHash& other) { CopyFrom(other); }
  virtual bool Contains(const TMethod& method) const { return Find(method) >= 0; }
  virtual bool Add(const TMethod& method, void* value);
  virtual bool Remove(const TMethod& method) { return RemoveKey(method); }
  void* GetValue(const TMethod& method) const;
  void SetValue(const TMethod& method, void* value);
  TMethod GetMethodAt(int32_t index) const;

 protected:
  uint32_t HashOf(const TMethod& method) const override;
  bool SameKey(const TMethod& stored, const TMethod& method) const override { return stored == method; }
};
