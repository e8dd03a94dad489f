/*
 * Divides one direction's limit in two passes of the same routine: first among client addresses,
 * then each address's share among its connections. An address is a single party in the first pass,
 * however many connections it has. Each group member keeps its position in the record list, which
 * brings the shares back into the caller's order after sorting.
 */
#include "server/bandwidth_schedule.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace Oxlet {

namespace {

constexpr int64_t kMaxSpeed = std::numeric_limits<int64_t>::max();

// The test subtracts instead of adding so that it cannot overflow itself; this needs b to be 0 or
// more.
int64_t AddSaturated(int64_t a, int64_t b) { return a > kMaxSpeed - b ? kMaxSpeed : a + b; }

// speed x 1.2 (the float constant widened to double), truncated.
int64_t Demand(int64_t speed) {
  const double demand = static_cast<double>(speed) * static_cast<double>(1.2f);
  // The bound lies just below the int64_t maximum (about 9.223e18); casting a larger double would
  // be undefined.
  if (demand >= 9.2e18) return kMaxSpeed;
  return static_cast<int64_t>(demand);
}

}  // namespace

std::vector<AddressGroup> BuildAddressGroups(const std::vector<ScheduleRecord>& records) {
  std::vector<AddressGroup> groups;
  for (size_t i = 0; i < records.size(); ++i) {
    const ScheduleRecord& record = records[i];
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const AddressGroup& g) { return g.address == record.address; });
    if (group == groups.end()) {
      groups.push_back({record.address, groups.size(), 0, {}});
      // push_back may move the elements, so the iterator is taken anew.
      group = groups.end() - 1;
    }
    group->speed = AddSaturated(group->speed, record.speed);
    group->members.push_back({record.speed, record.displayId, i});
  }
  for (AddressGroup& group : groups) {
    std::sort(group.members.begin(), group.members.end(), [](const ScheduleMember& a, const ScheduleMember& b) {
      return std::tie(a.speed, a.displayId) < std::tie(b.speed, b.displayId);
    });
  }
  std::sort(groups.begin(), groups.end(), [](const AddressGroup& a, const AddressGroup& b) {
    return std::tie(a.speed, a.index) < std::tie(b.speed, b.index);
  });
  return groups;
}

// level is what each remaining party already has, and rest is what is left to hand out above it.
// Splitting 1001 among speeds 100, 500 and 900: the first demands 120, below the equal 333, and
// gets it, leaving rest 641 and level 120. The second demands 600, above 320 + 120, so it gets
// 440, and the last takes 321 + 120 = 441.
std::vector<int64_t> SplitLimit(int64_t amount, const std::vector<int64_t>& ascendingSpeeds) {
  const int64_t n = static_cast<int64_t>(ascendingSpeeds.size());
  std::vector<int64_t> shares(ascendingSpeeds.size(), 0);
  if (n == 0) return shares;
  int64_t rest = amount;
  int64_t level = 0;
  for (int64_t i = 0; i < n - 1; ++i) {
    const int64_t equal = rest / (n - i);
    const int64_t demand = Demand(ascendingSpeeds[i]);
    if (demand >= equal + level) {
      for (int64_t j = i; j < n - 1; ++j) shares[j] = equal + level;
      rest -= (n - i - 1) * equal;
      break;
    }
    shares[i] = demand;
    // demand is below equal + level here, so rest cannot become negative.
    rest -= (demand - level) * (n - i);
    level = demand;
  }
  shares[n - 1] = rest + level;
  return shares;
}

std::vector<int> PlanShares(int limit, const std::vector<ScheduleRecord>& records) {
  std::vector<int> shares(records.size(), limit);
  const std::vector<AddressGroup> groups = BuildAddressGroups(records);
  std::vector<int64_t> speeds;
  for (const AddressGroup& group : groups) speeds.push_back(group.speed);
  const std::vector<int64_t> groupShares = SplitLimit(limit, speeds);
  for (size_t g = 0; g < groups.size(); ++g) {
    speeds.clear();
    for (const ScheduleMember& member : groups[g].members) speeds.push_back(member.speed);
    const std::vector<int64_t> memberShares = SplitLimit(groupShares[g], speeds);
    for (size_t m = 0; m < groups[g].members.size(); ++m) {
      // Every share lies between 0 and the limit, so it fits.
      shares[groups[g].members[m].record] = static_cast<int>(memberShares[m]);
    }
  }
  return shares;
}

}  // namespace Oxlet
