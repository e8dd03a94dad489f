/*
 * Keeps a running byte total for a sliding five-second window and turns it into bytes per second.
 * Add puts a report into the queue and the sum, then drops what has aged out. Speed is const, so
 * it skips aged samples by itself without removing them. The sum must equal the bytes of the
 * queued samples, so the two change together.
 */
#include "server/speed_meter.h"

#include <limits>

namespace Oxlet {

namespace {

bool IsOld(const SpeedSample& sample, int64_t now) {
  const int64_t age = now - sample.clock;
  return age >= kSpeedWindowMs;
}

}  // namespace

int64_t MulDivSaturated(uint64_t a, uint64_t b, uint64_t c) {
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // Testing b first keeps the division defined. A product that fits in 64 bits is divided
  // directly: 3000 bytes over 2000 ms give 3000 * 1000 / 2000 = 1500.
  if (b == 0 || a <= std::numeric_limits<uint64_t>::max() / b) {
    const uint64_t result = a * b / c;
    return static_cast<int64_t>(result > kMax ? kMax : result);
  }
  // The 128-bit product from 32-bit halves, then long division by c.
  const uint64_t aLow = a & 0xffffffffu, aHigh = a >> 32, bLow = b & 0xffffffffu, bHigh = b >> 32;
  const uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
  const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xffffffffu) + (highLow & 0xffffffffu);
  uint64_t high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  uint64_t low = (middle << 32) | (lowLow & 0xffffffffu);
  if (high >= c) return static_cast<int64_t>(kMax);  // the quotient needs more than 64 bits
  uint64_t quotient = 0, remainder = high;
  for (int bit = 63; bit >= 0; --bit) {
    const bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | ((low >> bit) & 1u);
    quotient <<= 1;
    // The remainder is below c before each round. After a carry its true value is 2^64 more, and
    // the wrapping subtraction still leaves the right difference.
    if (carry || remainder >= c) {
      remainder -= c;
      quotient |= 1u;
    }
  }
  return static_cast<int64_t>(quotient > kMax ? kMax : quotient);
}

void SpeedSamples::Add(uint64_t bytes, int64_t now) {
  if (!samples_.empty() && samples_.back().clock == now) {
    samples_.back().bytes += bytes;
  } else {
    samples_.push_back({bytes, now});
  }
  sum_ += bytes;
  DropOld(now);
}

void SpeedSamples::DropOld(int64_t now) {
  while (!samples_.empty() && IsOld(samples_.front(), now)) {
    sum_ -= samples_.front().bytes;
    samples_.pop_front();
  }
}

int64_t SpeedSamples::Speed(int64_t now) const {
  // The clock never goes back, so the old samples form a prefix; the young
  // rest is the running sum minus that prefix.
  uint64_t sum = sum_;
  auto first = samples_.begin();
  while (first != samples_.end() && IsOld(*first, now)) {
    sum -= first->bytes;
    ++first;
  }
  if (first == samples_.end()) return 0;
  const int64_t elapsed = now - first->clock;
  // Zero would divide by zero, and a negative time would become a huge unsigned divisor.
  if (elapsed <= 0) return 0;
  return MulDivSaturated(sum, 1000, static_cast<uint64_t>(elapsed));
}

}  // namespace Oxlet
