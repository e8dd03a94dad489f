/*
 * Checks a byte-rate meter that looks back five seconds, and the saturating multiply-and-divide
 * tested beside it. Each case feeds byte counts with explicit millisecond clocks and then asks for
 * the speed at a chosen time, so no test waits on a real clock. The expected speed is the sum of
 * the samples younger than 5000 ms, times 1000, divided by the age of the oldest of them; it is 0
 * when no time has passed.
 */
#include "server/speed_meter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace Oxlet {
namespace {

struct Report {
  uint64_t bytes;
  int64_t clock;
};

struct SpeedCase {
  const char* name;
  std::vector<Report> reports;
  int64_t now;
  int64_t speed;
};

TEST(SpeedSamplesTest, MeasuresTheLastFiveSeconds) {
  // Results are truncated: at 6000 the sample from clock 0 has aged out, which leaves 2000 bytes
  // over 3000 ms, or 666 bytes per second.
  const std::vector<SpeedCase> cases = {
      {"no samples", {}, 100, 0},
      {"first sample, no time passed", {{5000, 10}}, 10, 0},
      {"first sample counts fully", {{5000, 10}}, 20, 500000},
      {"two samples over one second", {{1000, 0}, {1000, 500}}, 1000, 2000},
      {"sample just young", {{5000, 0}}, 4999, 1000},
      {"sample exactly 5000 ms old", {{5000, 0}}, 5000, 0},
      {"old prefix no longer counts", {{9000, 0}, {1000, 3000}, {1000, 4000}}, 6000, 666},
      {"reports of one millisecond add up", {{100, 10}, {100, 10}, {100, 15}}, 20, 30000},
      {"dropped on add", {{7000, 0}, {1000, 6000}}, 7000, 1000},
      {"saturates instead of wrapping", {{10000000000000000ull, 0}}, 1, std::numeric_limits<int64_t>::max()},
      {"sample from the future counts as young", {{1000, 50}}, 10, 0},
  };
  for (const SpeedCase& c : cases) {
    SpeedSamples samples;
    for (const Report& r : c.reports) samples.Add(r.bytes, r.clock);
    EXPECT_EQ(samples.Speed(c.now), c.speed) << c.name;
  }
}

TEST(SpeedSamplesTest, DropOldEmptiesAQueueThatAgedOut) {
  SpeedSamples samples;
  samples.Add(10, 0);
  samples.Add(10, 100);
  // At 5099 the second sample is 4999 ms old and stays; one millisecond later it reaches 5000 and
  // goes too.
  samples.DropOld(5099);
  EXPECT_FALSE(samples.Empty());
  samples.DropOld(5100);
  EXPECT_TRUE(samples.Empty());
  EXPECT_EQ(samples.Speed(5100), 0);
  // The running sum starts again from nothing.
  samples.Add(500, 6000);
  EXPECT_EQ(samples.Speed(7000), 500);
}

TEST(MulDivSaturatedTest, Table) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  // The product may need more than 64 bits as long as the quotient fits, as with
  // 18446744073709551615 * 1000 / 4999; a quotient beyond the signed maximum is clamped to it.
  struct {
    uint64_t a, b, c;
    int64_t result;
  } cases[] = {
      {0, 1000, 7, 0},
      {7, 1000, 3, 2333},
      {9223372036854775807ull, 1, 1, max},
      {9223372036854775808ull, 1, 1, max},
      {18446744073709551615ull, 1000, 4999, 3690086832108331989},
      {18446744073709551615ull, 1000, 1000, max},
      {18446744073709551615ull, 1000, 1000000000000ull, 18446744073},
      {18446744073709551614ull, 10000, 18446744073709551615ull, 9999},
      {4294967296ull, 4294967296ull, 4294967296ull, 4294967296},
      {12345678901234567ull, 100000, 1000000007ull, 1234567881481},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDivSaturated(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
}  // namespace Oxlet
