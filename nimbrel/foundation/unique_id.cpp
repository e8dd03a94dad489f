/*
 * Numbers ids from 0 by post-incrementing one counter under a lock that all threads share.
 */
#include "foundation/unique_id.h"

#include "foundation/critical_section.h"

namespace Oxlet {

namespace {

int NextValue() {
  static CriticalSection lock;
  static int next = 0;
  ScopedLock guard(lock);
  return next++;
}

}  // namespace

UniqueId::UniqueId() : value_(NextValue()) {}

}  // namespace Oxlet
