// Speed measurement of one connection in one direction: the byte counts
// reported in the last five seconds and the rate they make.
#pragma once

#include <cstdint>
#include <deque>

namespace Oxlet {

// Samples this old (milliseconds) or older no longer count.
constexpr int64_t kSpeedWindowMs = 5000;

struct SpeedSample {
  uint64_t bytes = 0;
  int64_t clock = 0;  // milliseconds, the table's clock
};

// The samples of the last five seconds, oldest first, with their running
// sum. Reports within the same millisecond share one sample, which changes
// no measured speed and bounds the queue at one sample per millisecond.
class SpeedSamples {
 public:
  // Appends a sample {bytes, now}, then drops the samples that aged out.
  void Add(uint64_t bytes, int64_t now);
  // Removes samples 5000 ms old or older from the front; stops at the
  // first younger one (a sample from the future counts as young).
  void DropOld(int64_t now);
  // Bytes per second: the bytes of the oldest young sample and all newer
  // ones, times 1000, over the time since that sample. 0 without young
  // samples and when no millisecond has passed; never negative, and
  // saturating instead of wrapping.
  int64_t Speed(int64_t now) const;

  bool Empty() const { return samples_.empty(); }

 private:
  std::deque<SpeedSample> samples_;
  uint64_t sum_ = 0;
};

// a * b / c for c > 0, computed without overflow and clamped to INT64_MAX.
int64_t MulDivSaturated(uint64_t a, uint64_t b, uint64_t c);

}  // namespace Oxlet
