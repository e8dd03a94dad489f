/*
 * Checks how connection slots are granted, refused and given back, with a new manager in each
 * test. TryAcquire turns the outcome into a number: -1 for a grant, 0 for the total limit, 1 for
 * the limit per address. A token gives its slot back when released, reused or destroyed, so tokens
 * are declared after their manager and are gone before it.
 */
#include "server/connection_count_limit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Oxlet {
namespace {

// The reason of the refusal, or -1 when the token was granted.
int TryAcquire(ConnectionCountLimitManager& manager, CounterToken& token, const std::string& address) {
  try {
    manager.Acquire(token, address);
    return -1;
  } catch (const ConnectionCountLimitException& e) {
    EXPECT_FALSE(token.IsHeld());
    return e.GetReason();
  }
}

TEST(ConnectionCountLimitTest, TotalLimitRefusesEveryAddressWithReason0) {
  ConnectionCountLimitManager manager;
  manager.SetTotalLimit(true, 2);
  CounterToken a, b, c;
  EXPECT_EQ(TryAcquire(manager, a, "1.1.1.1"), -1);
  EXPECT_EQ(TryAcquire(manager, b, "2.2.2.2"), -1);
  EXPECT_EQ(TryAcquire(manager, c, "3.3.3.3"), 0);
  // An address that already holds a slot is refused as well, because the total counts connections
  // and not addresses.
  EXPECT_EQ(TryAcquire(manager, c, "1.1.1.1"), 0);
  a.Release();
  EXPECT_EQ(TryAcquire(manager, c, "3.3.3.3"), -1);
  EXPECT_EQ(manager.GetTotalCount(), 2);
}

TEST(ConnectionCountLimitTest, PerAddressLimitRefusesWithReason1) {
  ConnectionCountLimitManager manager;
  manager.SetPerIPLimit(true, 1);
  CounterToken a, b, c;
  EXPECT_EQ(TryAcquire(manager, a, "1.1.1.1"), -1);
  EXPECT_EQ(TryAcquire(manager, b, "1.1.1.1"), 1);
  EXPECT_EQ(TryAcquire(manager, c, "2.2.2.2"), -1);
}

TEST(ConnectionCountLimitTest, EntriesAreTrimmedFromTheEndOnly) {
  ConnectionCountLimitManager manager;
  CounterToken a, b;
  manager.Acquire(a, "A");
  manager.Acquire(b, "B");
  EXPECT_EQ(a.GetIndex(), 0);
  EXPECT_EQ(b.GetIndex(), 1);
  // The entry of "A" stays with count 0. Removing it would move "B" to index 0 while its token
  // still holds index 1.
  a.Release();
  auto entries = manager.GetAddressEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].address, "A");
  EXPECT_EQ(entries[0].count, 0);
  // The emptied entry in the middle is found again.
  CounterToken again;
  manager.Acquire(again, "A");
  EXPECT_EQ(again.GetIndex(), 0);
  again.Release();
  // Now both counts are zero, so trimming from the end takes "B" and then "A".
  b.Release();
  EXPECT_TRUE(manager.GetAddressEntries().empty());
  EXPECT_EQ(manager.GetTotalCount(), 0);
}

TEST(ConnectionCountLimitTest, ReusingATokenReleasesItsSlotFirst) {
  ConnectionCountLimitManager manager;
  manager.SetTotalLimit(true, 1);
  CounterToken token;
  manager.Acquire(token, "A");
  // The only slot is held by this same token, so the grant needs the old slot back before the
  // limit is checked.
  EXPECT_EQ(TryAcquire(manager, token, "B"), -1);
  EXPECT_EQ(manager.GetTotalCount(), 1);
  auto entries = manager.GetAddressEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].address, "B");
}

TEST(ConnectionCountLimitTest, SwitchingLimits) {
  ConnectionCountLimitManager manager;
  // An enabled limit of zero or less refuses everyone; a disabled one is ignored whatever its
  // number.
  manager.SetTotalLimit(true, 0);
  CounterToken token;
  EXPECT_EQ(TryAcquire(manager, token, "A"), 0);
  manager.SetTotalLimit(true, -3);
  EXPECT_EQ(TryAcquire(manager, token, "A"), 0);
  manager.SetTotalLimit(false, 0);
  manager.SetPerIPLimit(true, 0);
  EXPECT_EQ(TryAcquire(manager, token, "A"), 1);
  manager.SetPerIPLimit(false, 0);
  std::vector<std::unique_ptr<CounterToken>> tokens;
  for (int i = 0; i < 100; ++i) {
    tokens.push_back(std::make_unique<CounterToken>());
    EXPECT_EQ(TryAcquire(manager, *tokens.back(), "A"), -1);
  }
  // Lowering a limit revokes nothing already held.
  manager.SetTotalLimit(true, 1);
  EXPECT_EQ(manager.GetTotalCount(), 100);
  tokens.clear();
  EXPECT_EQ(manager.GetTotalCount(), 0);
}

TEST(ConnectionCountLimitTest, TokenGoesBackWhenAnExceptionPasses) {
  ConnectionCountLimitManager manager;
  manager.SetTotalLimit(true, 1);
  try {
    // The token lives inside the try block, so unwinding destroys it before the handler runs.
    CounterToken token;
    manager.Acquire(token, "A");
    throw std::runtime_error("client gone");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(manager.GetTotalCount(), 0);
  // Releasing a token that never held a slot must not push the count below zero.
  CounterToken empty;
  empty.Release();
  EXPECT_EQ(manager.GetTotalCount(), 0);
}

}  // namespace
}  // namespace Oxlet
