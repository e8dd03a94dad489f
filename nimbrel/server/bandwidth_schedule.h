// The bandwidth scheduler's arithmetic: how one direction's total limit is
// split among client addresses and then among the connections of each
// address. Pure functions over measured speeds, so tests can feed tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Oxlet {

// What the scheduler needs of one connection in one direction.
struct ScheduleRecord {
  std::string address;
  int64_t speed = 0;   // bytes per second, measured
  int displayId = 0;
};

// One member of an address group: a connection by its position in the
// record list given to BuildAddressGroups.
struct ScheduleMember {
  int64_t speed = 0;
  int displayId = 0;
  size_t record = 0;
};

struct AddressGroup {
  std::string address;
  size_t index = 0;   // order of first appearance
  int64_t speed = 0;  // sum of the members' speeds (saturating)
  std::vector<ScheduleMember> members;  // ascending by (speed, display id)
};

// Groups the records by exact address text (an empty address is a group of
// its own) and sorts the groups ascending by (speed sum, first appearance).
std::vector<AddressGroup> BuildAddressGroups(const std::vector<ScheduleRecord>& records);

// Splits amount among parties sorted ascending by speed: parties slower than
// the equal level get 1.2 times their speed (the single-precision factor),
// the others share the rest equally and the fastest also takes the
// remainders of the divisions. The shares come back in the parties' order
// and add up to amount.
std::vector<int64_t> SplitLimit(int64_t amount, const std::vector<int64_t>& ascendingSpeeds);

// The whole schedule of one direction under a limit of 0 or more: the share
// of every record, in record order.
std::vector<int> PlanShares(int limit, const std::vector<ScheduleRecord>& records);

}  // namespace Oxlet
