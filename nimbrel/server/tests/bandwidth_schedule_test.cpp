#include "server/bandwidth_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace Oxlet {
namespace {

TEST(SplitLimitTest, Table) {
  struct Case {
    int64_t amount;
    std::vector<int64_t> speeds;
    std::vector<int64_t> shares;
  };
  const std::vector<Case> cases = {
      {100000, {}, {}},
      {100000, {5}, {100000}},
      {100000, {10000, 80000}, {12000, 88000}},
      {100000, {60000, 80000}, {50000, 50000}},
      {90000, {10, 20000, 90000}, {12, 24000, 65988}},
      // Remainders of the divisions go to the fastest party.
      {100, {50, 50, 50}, {33, 33, 34}},
      {0, {10, 20}, {0, 0}},
      // Idle parties get nothing of their own; the rest is shared.
      {1000, {0, 0, 0}, {0, 0, 1000}},
      // A measured speed beyond any limit must not overflow the demand.
      {1000, {INT64_MAX, INT64_MAX}, {500, 500}},
  };
  for (const Case& c : cases) {
    const std::vector<int64_t> shares = SplitLimit(c.amount, c.speeds);
    EXPECT_EQ(shares, c.shares) << "amount " << c.amount;
    if (!c.speeds.empty()) EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), int64_t{0}), c.amount);
  }
}

TEST(SplitLimitTest, DemandUsesTheSinglePrecisionFactor) {
  // 1e8 x 1.2000000476837158 = 120000004.77; with the double 1.2 it
  // would be 120000000.
  EXPECT_EQ(SplitLimit(2000000000, {100000000, 1900000000})[0], 120000004);
}

TEST(BuildAddressGroupsTest, GroupsByAddressAndSorts) {
  const std::vector<ScheduleRecord> records = {
      {"10.0.0.1", 300, 4}, {"10.0.0.2", 100, 2}, {"10.0.0.1", 100, 9}, {"", 50, 1}, {"10.0.0.1", 100, 3},
      {"", 20, 7},
  };
  const std::vector<AddressGroup> groups = BuildAddressGroups(records);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].address, "");
  EXPECT_EQ(groups[0].speed, 70);
  EXPECT_EQ(groups[1].address, "10.0.0.2");
  EXPECT_EQ(groups[2].address, "10.0.0.1");
  EXPECT_EQ(groups[2].speed, 500);
  EXPECT_EQ(groups[2].index, 0u);
  // Members ascending by speed, then display id; each keeps its record.
  ASSERT_EQ(groups[2].members.size(), 3u);
  EXPECT_EQ(groups[2].members[0].displayId, 3);
  EXPECT_EQ(groups[2].members[0].record, 4u);
  EXPECT_EQ(groups[2].members[1].displayId, 9);
  EXPECT_EQ(groups[2].members[2].displayId, 4);
}

TEST(BuildAddressGroupsTest, EqualSumsKeepTheOrderOfFirstAppearance) {
  const std::vector<AddressGroup> groups = BuildAddressGroups({{"b", 10, 1}, {"a", 10, 2}});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].address, "b");
  EXPECT_EQ(groups[1].address, "a");
}

TEST(PlanSharesTest, Table) {
  struct Case {
    const char* name;
    int limit;
    std::vector<ScheduleRecord> records;
    std::vector<int> shares;
  };
  const std::vector<Case> cases = {
      {"two addresses", 100000, {{"127.0.0.1", 10000, 1}, {"127.0.0.2", 80000, 2}}, {12000, 88000}},
      {"three addresses", 90000, {{"c", 90000, 3}, {"a", 10, 1}, {"b", 20000, 2}}, {65988, 12, 24000}},
      // The two connections of 1.1.1.1 count as 50000 against 10000; the
      // address's 88000 is then split between its own two.
      {"address first, then its connections", 100000,
       {{"1.1.1.1", 30000, 1}, {"1.1.1.1", 20000, 2}, {"2.2.2.2", 10000, 3}}, {64000, 24000, 12000}},
      {"limit 0", 0, {{"a", 100, 1}, {"a", 100, 2}}, {0, 0}},
      {"nobody", 5000, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlanShares(c.limit, c.records), c.shares) << c.name;
}

}  // namespace
}  // namespace Oxlet
