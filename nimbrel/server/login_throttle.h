// Failed logins per client address. The first kFreeFailures failures cost
// nothing; after them every further attempt from that address waits a delay
// that doubles with each failure up to kMaxDelayMs. A successful login
// forgets the address, and so does a quiet period of kForgetAfterMs. Times
// are milliseconds of any steady clock, handed in by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "foundation/critical_section.h"

namespace Oxlet {

class LoginThrottle {
 public:
  static constexpr int kFreeFailures = 5;
  static constexpr uint32_t kFirstDelayMs = 1000;
  static constexpr uint32_t kMaxDelayMs = 16000;
  static constexpr uint64_t kForgetAfterMs = 15 * 60 * 1000;
  // Addresses remembered at most; the one failing longest ago goes first.
  static constexpr size_t kMaxAddresses = 4096;

  // How long an attempt from the address waits before its credentials are
  // looked at.
  uint32_t GetDelay(const std::string& address, uint64_t now);
  void RecordFailure(const std::string& address, uint64_t now);
  void RecordSuccess(const std::string& address);

  // The delay after failures failed logins (pure).
  static uint32_t DelayAfter(int failures);

 private:
  struct Entry {
    int failures = 0;
    uint64_t lastFailure = 0;
  };

  CriticalSection lock_;
  std::map<std::string, Entry> entries_;
};

}  // namespace Oxlet
