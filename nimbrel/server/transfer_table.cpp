/*
 * Keeps one record per live connection in a dense vector, with index_ mapping each key to its
 * slot, both guarded by lock_. Reports come in by key, while the view's operations use the display
 * id and a linear search. A report updates its record and then posts a notice, at once for visible
 * changes and throttled otherwise. Progress also drives the scheduler, which turns the total
 * limits into the shares that IsOverLimit compares with the measured speed. A kick only sets a
 * flag; the connection's next Progress call turns it into an exception.
 */
#include "server/transfer_table.h"

#include <limits>
#include <stdexcept>

#include "server/bandwidth_schedule.h"

namespace Oxlet {

namespace {

// Not a usable time: subtracting it from a non-negative clock reading would overflow, so
// ScheduleBandwidth replaces it before computing an interval.
constexpr int64_t kNeverScheduled = std::numeric_limits<int64_t>::min();

// Treats every value but TransferUpload as the download, just as ConnectionStatus::Direction does,
// so that limits_ and the chosen half of a record stay in step.
int DirectionIndex(int direction) { return direction == TransferUpload ? 1 : 0; }

int32_t SaturateSpeed(int64_t speed) {
  return speed > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(speed);
}

}  // namespace

void DirectionStatus::AddBytes(uint32_t bytes, int64_t now) {
  position += bytes;
  samples.Add(bytes, now);
}

// The order of the tests matters for a total of 0: 5 bytes against it give 10000, while position 0
// reaches the second test and is never divided. With 50 of 200 bytes the result is 2500.
int DirectionStatus::GetPercent() const {
  if (position > totalSize) return 10000;
  if (totalSize == 0) return 0;
  return static_cast<int>(MulDivSaturated(position, 10000, totalSize));
}

GuiTransferStatusAggregator::GuiTransferStatusAggregator(MillisecondClock clock)
    : clock_(std::move(clock)), lastSchedule_(kNeverScheduled) {
  lastNotice_ = clock_();
}

void GuiTransferStatusAggregator::SetTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ScopedLock guard(lock_);
  MessageNotifier::SetTarget(window, message, wParam, lParam);
}

// Needs lock_ held by the caller. The reference is good only until the next registration or
// removal, since either can move the elements of records_.
ConnectionStatus& GuiTransferStatusAggregator::Lookup(ConnectionKey key, int64_t now) {
  auto found = index_.find(key);
  if (found != index_.end()) return records_[found->second];
  // Unsigned arithmetic: the counter wraps instead of overflowing, and 0 is
  // never handed out.
  idCounter_ = static_cast<int>(static_cast<unsigned>(idCounter_) + 1u);
  if (idCounter_ == 0) idCounter_ = 1;
  // The size before the append is the slot the new record gets, so this has to come before
  // emplace_back.
  index_.emplace(key, records_.size());
  ConnectionStatus& record = records_.emplace_back();
  record.key = key;
  record.displayId = idCounter_;
  record.download.created = now;
  record.upload.created = now;
  added_.push_back(idCounter_);
  return record;
}

ConnectionStatus* GuiTransferStatusAggregator::FindById(int displayId) {
  for (ConnectionStatus& record : records_) {
    if (record.displayId == displayId) return &record;
  }
  return nullptr;
}

void GuiTransferStatusAggregator::NotifyNow(int64_t now) {
  Notify();
  lastNotice_ = now;
}

// The changed flag stays set until Snapshot clears it, so until then each report on this record
// posts. Otherwise 500 ms is still too early and 501 ms posts.
void GuiTransferStatusAggregator::NotifyWhenDue(const ConnectionStatus& record, int64_t now) {
  if (record.changed || now - lastNotice_ > kNoticeIntervalMs) NotifyNow(now);
}

void GuiTransferStatusAggregator::RemoveConnection(ConnectionKey key) {
  {
    ScopedLock guard(lock_);
    auto found = index_.find(key);
    if (found == index_.end()) return;
    const size_t position = found->second;
    const int displayId = records_[position].displayId;
    index_.erase(found);
    // Fills the gap with the last record instead of shifting the rest: removing slot 0 of three
    // moves slot 2 there, and its index entry must follow. The last slot is just popped, without a
    // move onto itself.
    if (position + 1 != records_.size()) {
      records_[position] = std::move(records_.back());
      index_[records_[position].key] = position;
    }
    records_.pop_back();
    removed_.push_back(displayId);
  }
  Notify();
}

void GuiTransferStatusAggregator::SetTotalSize(ConnectionKey key, int direction, uint64_t size) {
  ScopedLock guard(lock_);
  const int64_t now = clock_();
  ConnectionStatus& record = Lookup(key, now);
  record.Direction(direction).totalSize = size;
  NotifyWhenDue(record, now);
}

void GuiTransferStatusAggregator::SetPosition(ConnectionKey key, int direction, uint64_t position) {
  ScopedLock guard(lock_);
  const int64_t now = clock_();
  ConnectionStatus& record = Lookup(key, now);
  record.Direction(direction).position = position;
  if (record.currentDirection != DirectionIndex(direction)) {
    record.currentDirection = DirectionIndex(direction);
    record.changed = true;
  }
  NotifyWhenDue(record, now);
}

void GuiTransferStatusAggregator::Progress(ConnectionKey key, int direction, uint32_t bytes) {
  bool unscheduled = false;
  {
    ScopedLock guard(lock_);
    const int64_t now = clock_();
    ConnectionStatus& record = Lookup(key, now);
    if (record.kicked) throw std::runtime_error("Connection was kicked.");
    record.Direction(direction).AddBytes(bytes, now);
    if (record.currentDirection != DirectionIndex(direction)) {
      record.currentDirection = DirectionIndex(direction);
      record.changed = true;
    }
    NotifyWhenDue(record, now);
    // Decided while the lock protects the record, but acted on after the scope ends, because
    // ScheduleBandwidth takes lock_ itself.
    unscheduled = limits_[DirectionIndex(direction)] >= 0 && record.Direction(direction).share < 0;
  }
  ScheduleBandwidth(unscheduled);
}

void GuiTransferStatusAggregator::SetText(ConnectionKey key, std::string ConnectionStatus::*field,
                                          const std::string& text) {
  ScopedLock guard(lock_);
  const int64_t now = clock_();
  ConnectionStatus& record = Lookup(key, now);
  record.*field = text;
  record.changed = true;
  NotifyNow(now);
}

void GuiTransferStatusAggregator::SetLoginId(ConnectionKey key, const std::string& loginId) {
  SetText(key, &ConnectionStatus::loginId, loginId);
}

void GuiTransferStatusAggregator::SetAddress(ConnectionKey key, const std::string& address) {
  SetText(key, &ConnectionStatus::address, address);
}

void GuiTransferStatusAggregator::SetRequest(ConnectionKey key, const std::string& request) {
  SetText(key, &ConnectionStatus::request, request);
}

bool GuiTransferStatusAggregator::IsOverLimit(ConnectionKey key, int direction) {
  ScopedLock guard(lock_);
  const int64_t now = clock_();
  const DirectionStatus& status = Lookup(key, now).Direction(direction);
  return status.share >= 0 && status.share < status.ComputeSpeed(now);
}

int32_t GuiTransferStatusAggregator::GetSpeed(ConnectionKey key, int direction) {
  ScopedLock guard(lock_);
  const int64_t now = clock_();
  return SaturateSpeed(Lookup(key, now).Direction(direction).ComputeSpeed(now));
}

void GuiTransferStatusAggregator::SetTotalSpeedLimit(int direction, int bytesPerSecond) {
  ScopedLock guard(lock_);
  int& limit = limits_[DirectionIndex(direction)];
  // Only the step from limited to unlimited resets the shares. If the limit was already off,
  // shares set through SetConnectionSpeedLimit stay as they are.
  if (bytesPerSecond < 0 && limit >= 0) {
    for (ConnectionStatus& record : records_) record.Direction(direction).share = bytesPerSecond;
  }
  limit = bytesPerSecond;
}

int GuiTransferStatusAggregator::GetTotalSpeedLimit(int direction) {
  ScopedLock guard(lock_);
  return limits_[DirectionIndex(direction)];
}

void GuiTransferStatusAggregator::KickConnection(int displayId) {
  ScopedLock guard(lock_);
  if (ConnectionStatus* record = FindById(displayId)) record->kicked = true;
}

ConnectionKey GuiTransferStatusAggregator::FindKeyById(int displayId) {
  ScopedLock guard(lock_);
  ConnectionStatus* record = FindById(displayId);
  return record != nullptr ? record->key : nullptr;
}

// In a limited direction the next schedule run overwrites this share, and a negative one makes the
// connection's next Progress force that run.
void GuiTransferStatusAggregator::SetConnectionSpeedLimit(int displayId, int direction, int share) {
  ScopedLock guard(lock_);
  if (ConnectionStatus* record = FindById(displayId)) record->Direction(direction).share = share;
}

int GuiTransferStatusAggregator::GetConnectionSpeedLimit(int displayId, int direction) {
  ScopedLock guard(lock_);
  ConnectionStatus* record = FindById(displayId);
  return record != nullptr ? record->Direction(direction).share : -1;
}

void GuiTransferStatusAggregator::RemoveAllConnections() {
  for (;;) {
    ConnectionKey key;
    {
      ScopedLock guard(lock_);
      if (records_.empty()) return;
      key = records_.back().key;
    }
    RemoveConnection(key);
  }
}

void GuiTransferStatusAggregator::DispatchEvents(TransferStatusEventHandler& handler) {
  ScopedLock guard(lock_);
  // Added ids go out before removed ones, so a connection that came and went between two calls is
  // announced before it is withdrawn. The handler runs with lock_ held.
  while (!added_.empty()) {
    const int id = added_.back();
    added_.pop_back();
    handler.OnConnectionAdded(id);
  }
  while (!removed_.empty()) {
    const int id = removed_.back();
    removed_.pop_back();
    handler.OnConnectionRemoved(id);
  }
}

const std::vector<ConnectionStatus>& GuiTransferStatusAggregator::Snapshot() {
  ScopedLock guard(lock_);
  // Copied before the flags are cleared, so the copy still shows what changed. The next call
  // overwrites the returned vector.
  snapshot_ = records_;
  for (ConnectionStatus& record : records_) record.changed = false;
  return snapshot_;
}

void GuiTransferStatusAggregator::ScheduleBandwidth(bool force) {
  const int64_t now = clock_();
  int64_t last = lastSchedule_.load();
  if (last == kNeverScheduled) {
    // The first attempt only starts the clock of the gate.
    lastSchedule_.compare_exchange_strong(last, now);
    last = lastSchedule_.load();
  }
  if (!force && now - last < kScheduleIntervalMs) return;
  {
    ScopedLock guard(lock_);
    const int64_t measured = clock_();
    for (int direction : {TransferDownload, TransferUpload}) {
      // Indexed by the constant itself, so TransferDownload and TransferUpload must equal the 0
      // and 1 of DirectionIndex.
      const int limit = limits_[direction];
      if (limit < 0) continue;
      std::vector<ScheduleRecord> inputs;
      inputs.reserve(records_.size());
      for (const ConnectionStatus& record : records_) {
        inputs.push_back({record.address, record.Direction(direction).ComputeSpeed(measured), record.displayId});
      }
      const std::vector<int> shares = PlanShares(limit, inputs);
      // Shares are matched to records by position, so PlanShares must keep the order and count of
      // inputs; the lock keeps records_ unchanged meanwhile.
      for (size_t i = 0; i < records_.size(); ++i) records_[i].Direction(direction).share = shares[i];
    }
  }
  // Taken after the run, so the 200 ms count from its end: a run finished at 1000 holds back
  // unforced ones until 1200.
  lastSchedule_.store(clock_());
}

size_t GuiTransferStatusAggregator::GetConnectionCount() {
  ScopedLock guard(lock_);
  return records_.size();
}

void GuiTransferStatusAggregator::SetIdCounter(int value) {
  ScopedLock guard(lock_);
  idCounter_ = value;
}

GuiTransferStatusAggregator& GetTransferStatusAggregator() {
  static GuiTransferStatusAggregator table;
  return table;
}

}  // namespace Oxlet
