/*
 * Supplies the key-specific parts of hash tables that map integers, strings or methods to untyped
 * pointers, along with the sizing they share. Lookups go through Find, which gives a slot or a
 * negative number, and Add inserts only after Find reports the key missing. Stored pointers are
 * not freed here; the string table can pass them to a callback before it is emptied.
 */
#include "orbisk/library/hashes.h"

#include <cmath>

#include "vcl/text_utils.h"

bool IsPrime(uint32_t value) {
  if (value == 2) return true;
  if (value % 2 == 0) return false;
  // The small addition keeps truncation from dropping below an exact root: for 49 the limit must
  // be 7, or the divisor 7 would never be tried.
  uint32_t limit = static_cast<uint32_t>(std::sqrt(static_cast<double>(value)) + 0.0001);
  for (uint32_t d = 3; d <= limit; d += 2) {
    if (value % d == 0) return false;
  }
  return true;
}

uint32_t NextPrime(uint32_t value) {
  // Setting the lowest bit starts at an odd number, so steps of 2 skip the even ones. From 20 the
  // search tries 21, which is 3 x 7, and ends at 23.
  uint32_t candidate = value | 1u;
  while (!IsPrime(candidate)) candidate += 2;
  return candidate;
}

TVelmarAbstractHash::TVelmarAbstractHash(int32_t capacity)
    : capacity_(capacity < 10 ? 10 : capacity), tableSize_(static_cast<int32_t>(NextPrime(2u * capacity_))) {}

void TVelmarAbstractHash::SetCapacity(int32_t value) {
  int32_t capacity = value;
  // The capacity never falls below the entries held or below 10.
  if (capacity < count_) capacity = count_;
  if (capacity < 10) capacity = 10;
  if (capacity == capacity_) return;
  capacity_ = capacity;
  int32_t size = static_cast<int32_t>(NextPrime(2u * static_cast<uint32_t>(capacity)));
  // Different capacities can share a table size: 10 and 11 both lead to 23, so no entry has to
  // move.
  if (size != tableSize_) Rehash(size);
}

// ---------------------------------------------------------------- integer

uint32_t TVelmarIntHash::HashOf(const int32_t& key) const {
  // Keys are handles and identifiers (not negative); a negative key is
  // taken as its unsigned pattern so that it still lands inside the table.
  return static_cast<uint32_t>(key);
}

bool TVelmarIntHash::Add(int32_t key, void* value) {
  if (Find(key) >= 0) return false;
  Insert(key, value);
  return true;
}

void* TVelmarIntHash::GetValue(int32_t key) const {
  int32_t slot = Find(key);
  // Null can mean a missing key or a stored null; Find tells them apart.
  return slot < 0 ? nullptr : slots_[slot].Value;
}

// ---------------------------------------------------------------- string

std::string TVelmarStringHash::NormalizeKey(const std::string& key) const {
  return caseSensitive_ ? key : AnsiLowerCase(key);
}

uint32_t TVelmarStringHash::HashOf(const std::string& key) const {
  uint32_t size = static_cast<uint32_t>(tableSize_);
  uint32_t h = 0;
  // Reducing h before the shift keeps the number small, and the unsigned cast stops bytes above
  // 127 from spreading their sign bit. With size 23, "ab" goes 97, then 5 * 256 + 98 = 1378, and
  // ends in 21.
  for (char c : NormalizeKey(key)) h = ((h % size) << 8) | static_cast<uint8_t>(c);
  return h % size;
}

void TVelmarStringHash::Assign(const TVelmarStringHash& other) {
  CopyFrom(other);
  caseSensitive_ = other.caseSensitive_;
}

bool TVelmarStringHash::Add(const std::string& key, void* value) {
  if (Find(key) >= 0) return false;
  Insert(key, value);
  return true;
}

void* TVelmarStringHash::GetValue(const std::string& key) const {
  int32_t slot = Find(key);
  return slot < 0 ? nullptr : slots_[slot].Value;
}

// Unlike Add, this replaces the value of a key already present.
void TVelmarStringHash::SetValue(const std::string& key, void* value) {
  int32_t slot = Find(key);
  if (slot >= 0) {
    slots_[slot].Value = value;
  } else {
    Insert(key, value);
  }
}

void* TVelmarStringHash::GetValueAt(int32_t index) const {
  int32_t slot = SlotAt(index);
  return slot < 0 ? nullptr : slots_[slot].Value;
}

std::string TVelmarStringHash::GetKeyAt(int32_t index) const {
  int32_t slot = SlotAt(index);
  return slot < 0 ? std::string() : slots_[slot].SlotKey;
}

void TVelmarStringHash::ForEach(const TForEachCallback& callback) const {
  if (!callback) return;
  for (int32_t i = 0; i < count_; ++i) callback(GetValueAt(i));
}

void TVelmarStringHash::Clear(const TForEachCallback& callback) {
  // The callback runs while the entries still exist, so a caller can release the values there.
  ForEach(callback);
  ClearSlots();
}

void TVelmarStringHash::SetCaseSensitive(bool value) {
  if (value == caseSensitive_) return;
  std::vector<std::pair<std::string, void*>> entries;
  // Entries are copied out under the old rule, since the new one changes their hashes. When case
  // stops mattering, "Ab" and "ab" become one key, and Add keeps the one with the lower index.
  for (int32_t i = 0; i < count_; ++i) entries.emplace_back(GetKeyAt(i), GetValueAt(i));
  caseSensitive_ = value;
  ClearSlots();
  for (auto& [key, entryValue] : entries) Add(key, entryValue);
}

// ---------------------------------------------------------------- method

uint32_t TVelmarMethodHash::HashOf(const TMethod& method) const {
  uint32_t code = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(method.Code));
  uint32_t data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(method.Data));
  // Both parts enter the hash, so the same code bound to different objects usually hashes apart.
  // Unsigned arithmetic simply wraps: code 2 and data 5 give 3329055.
  return code * 1664525u + data;
}

bool TVelmarMethodHash::Add(const TMethod& method, void* value) {
  if (Find(method) >= 0) return false;
  Insert(method, value);
  return true;
}

void* TVelmarMethodHash::GetValue(const TMethod& method) const {
  int32_t slot = Find(method);
  return slot < 0 ? nullptr : slots_[slot].Value;
}

void TVelmarMethodHash::SetValue(const TMethod& method, void* value) {
  int32_t slot = Find(method);
  if (slot >= 0) {
    slots_[slot].Value = value;
  } else {
    Insert(method, value);
  }
}

TMethod TVelmarMethodHash::GetMethodAt(int32_t index) const {
  int32_t slot = SlotAt(index);
  // A negative slot gives a default TMethod instead of reading outside the table.
  return slot < 0 ? TMethod{} : slots_[slot].SlotKey;
}
