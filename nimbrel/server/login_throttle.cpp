/*
 * Counts failed logins per address and turns the count into a delay. GetDelay only reports the
 * wait; the caller has to observe it and then report the outcome through RecordFailure or
 * RecordSuccess.
 */
#include "server/login_throttle.h"

#include <algorithm>

namespace Oxlet {

uint32_t LoginThrottle::DelayAfter(int failures) {
  if (failures < kFreeFailures) return 0;
  // Five failures give 1000 ms, six 2000 and nine 16000, where the cap holds. Limiting the shift
  // to 16 keeps it defined and the product within 64 bits for large counts.
  const int doublings = std::min(failures - kFreeFailures, 16);
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{kFirstDelayMs} << doublings, kMaxDelayMs));
}

uint32_t LoginThrottle::GetDelay(const std::string& address, uint64_t now) {
  ScopedLock lock(lock_);
  auto found = entries_.find(address);
  if (found == entries_.end()) return 0;
  if (now - found->second.lastFailure > kForgetAfterMs) {
    entries_.erase(found);
    return 0;
  }
  return DelayAfter(found->second.failures);
}

void LoginThrottle::RecordFailure(const std::string& address, uint64_t now) {
  ScopedLock lock(lock_);
  auto found = entries_.find(address);
  if (found == entries_.end()) {
    if (entries_.size() >= kMaxAddresses) {
      auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.lastFailure < b.second.lastFailure;
      });
      entries_.erase(oldest);
    }
    found = entries_.emplace(address, Entry{}).first;
  } else if (now - found->second.lastFailure > kForgetAfterMs) {
    // The count restarts after the quiet period, so this failure becomes the first again.
    found->second.failures = 0;
  }
  ++found->second.failures;
  found->second.lastFailure = now;
}

void LoginThrottle::RecordSuccess(const std::string& address) {
  ScopedLock lock(lock_);
  entries_.erase(address);
}

}  // namespace Oxlet
