/*
 * Measures elapsed milliseconds with the performance counter, relative to a start value fixed on
 * the first call.
 */
#include "server/millisecond_clock.h"

#include <windows.h>

namespace Oxlet {

namespace {

int64_t CounterNow() {
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return value.QuadPart;
}

int64_t CounterFrequency() {
  LARGE_INTEGER value;
  QueryPerformanceFrequency(&value);
  // The result is used as a divisor, so it must not be zero.
  return value.QuadPart > 0 ? value.QuadPart : 1;
}

}  // namespace

int64_t ProcessMilliseconds() {
  static const int64_t frequency = CounterFrequency();
  static const int64_t start = CounterNow();
  // At 10,000,000 ticks per second, 25,000,000 ticks give 2000 + 500 = 2500.
  const int64_t ticks = CounterNow() - start;
  // Split so that ticks * 1000 cannot overflow.
  return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}

}  // namespace Oxlet
