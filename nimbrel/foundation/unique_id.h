// UniqueId: the identity of a share or user record. Each new id comes from
// one process-wide counter (0, 1, 2, ...); copying a record copies its id.
// Ids are never stored in files.
#pragma once

namespace Oxlet {

class UniqueId {
 public:
  // Draws the next value of the counter.
  UniqueId();
  int GetValue() const { return value_; }
  bool operator==(const UniqueId& other) const { return value_ == other.value_; }
  bool operator<(const UniqueId& other) const { return value_ < other.value_; }

 private:
  int value_;
};

}  // namespace Oxlet
