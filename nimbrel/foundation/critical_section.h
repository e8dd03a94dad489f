// The re-entrant lock that guards every shared table, and its scope guard.
#pragma once

#include <windows.h>

#include "foundation/noncopyable.h"

namespace Oxlet {

// One Windows critical section. A thread that holds it may enter it again.
class CriticalSection : private Noncopyable {
 public:
  CriticalSection();
  virtual ~CriticalSection();

  void Enter();
  void Leave();

 private:
  CRITICAL_SECTION section_;
};

// Enters the section for the lifetime of the guard; leaves it on every way
// out of the scope, exceptions included.
class ScopedLock : private Noncopyable {
 public:
  explicit ScopedLock(CriticalSection& section) : section_(&section) { section_->Enter(); }
  ~ScopedLock() { section_->Leave(); }

 private:
  CriticalSection* section_;
};

}  // namespace Oxlet
