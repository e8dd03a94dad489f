// Published<T>: an immutable object that readers take a reference-counted
// hold on while a writer may swap in a replacement at any time. A reader's
// object stays alive until its last hold is dropped, so a reload never frees
// what a request thread is using.
#pragma once

#include <memory>

#include "foundation/critical_section.h"
#include "foundation/noncopyable.h"

namespace Oxlet {

template <typename T>
class Published : private Noncopyable {
 public:
  Published() = default;
  explicit Published(std::shared_ptr<const T> initial) : value_(std::move(initial)) {}

  std::shared_ptr<const T> Get() const {
    ScopedLock lock(lock_);
    return value_;
  }

  // The previous object is released after the lock, by whoever drops the
  // last hold on it.
  void Set(std::shared_ptr<const T> value) {
    {
      ScopedLock lock(lock_);
      value_.swap(value);
    }
  }

 private:
  mutable CriticalSection lock_;
  std::shared_ptr<const T> value_;
};

}  // namespace Oxlet
