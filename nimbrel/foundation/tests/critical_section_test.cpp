/*
 * Checks that ScopedLock takes a CriticalSection repeatedly on one thread, releases it on every
 * way out, and keeps other threads out meanwhile.
 */
#include "foundation/critical_section.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace Oxlet {
namespace {

TEST(CriticalSection, NestsOnOneThreadAndLeavesOnExceptions) {
  CriticalSection section;
  {
    ScopedLock outer(section);
    ScopedLock inner(section);
  }
  try {
    ScopedLock guard(section);
    throw std::runtime_error("leave anyway");
  } catch (const std::runtime_error&) {
  }
  // Another thread can take it now, so every guard has left.
  bool taken = false;
  std::thread other([&] {
    ScopedLock guard(section);
    taken = true;
  });
  // A guard left behind would block the other thread, and this join would never return.
  other.join();
  EXPECT_TRUE(taken);
}

TEST(CriticalSection, SerialisesThreads) {
  CriticalSection section;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        ScopedLock guard(section);
        // Read and write are separate steps, so without the lock increments would get lost and the
        // total fall below 160000.
        long seen = counter;
        counter = seen + 1;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 8 * 20000);
}

}  // namespace
}  // namespace Oxlet
