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
  // (q c + r) b / c = q b + r b / c; r < c keeps the second term in range
  // for the small factors used here.
  const uint64_t quotient = a / c;
  const uint64_t remainder = a % c;
  if (b != 0 && quotient > kMax / b) return static_cast<int64_t>(kMax);
  const uint64_t whole = quotient * b;
  if (remainder != 0 && remainder > std::numeric_limits<uint64_t>::max() / b) return static_cast<int64_t>(kMax);
  const uint64_t result = whole + remainder * b / c;
  if (result < whole || result > kMax) return static_cast<int64_t>(kMax);
  return static_cast<int64_t>(result);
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
  if (elapsed <= 0) return 0;
  return MulDivSaturated(sum, 1000, static_cast<uint64_t>(elapsed));
}

}  // namespace Oxlet
