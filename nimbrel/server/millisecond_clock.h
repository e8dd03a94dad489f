// The clock of the transfer table: milliseconds since the process started,
// monotonic and 64-bit, so that ages and gates never wrap. Users take it as
// a function so that tests can drive time by hand.
#pragma once

#include <cstdint>
#include <functional>

namespace Oxlet {

using MillisecondClock = std::function<int64_t()>;

// Milliseconds since the first call in the process (the performance
// counter, so it never goes back and has no 49-day wrap).
int64_t ProcessMilliseconds();

}  // namespace Oxlet
