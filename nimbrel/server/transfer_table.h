// The process-wide table of live connections behind the transfer view: per
// connection and direction the sizes, positions and recent byte samples,
// the kick flag, the two total bandwidth limits with the scheduler that
// shares them out, and the queued events and notices for the view.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/critical_section.h"
#include "foundation/log_queue.h"
#include "server/millisecond_clock.h"
#include "server/speed_meter.h"
#include "server/transfer_status.h"

namespace Oxlet {

// The notice the table posts to the transfer view.
constexpr UINT WM_TRANSFER_STATUS_CHANGED = WM_USER + 4;

// One direction of one connection.
struct DirectionStatus {
  uint64_t totalSize = 0;
  uint64_t position = 0;
  int64_t created = 0;    // the table's clock when the record was made
  SpeedSamples samples;   // the last five seconds of reports
  int share = -1;         // bytes per second allowed; negative: not held back

  // Adds to the position and records a sample at now.
  void AddBytes(uint32_t bytes, int64_t now);
  int64_t ComputeSpeed(int64_t now) const { return samples.Speed(now); }
  // Progress in hundredths of a percent: 10000 once the position passed
  // the total, else position x 10000 / total (0 for a total of 0).
  int GetPercent() const;
};

struct ConnectionStatus {
  ConnectionKey key = nullptr;
  int displayId = 0;
  DirectionStatus download;
  DirectionStatus upload;
  int currentDirection = -1;  // -1 until SetPosition or Progress names one
  std::string address;
  std::string loginId;
  std::string request;
  bool kicked = false;
  bool changed = false;  // a text or the direction changed since the last snapshot

  // Direction 1 is the upload; every other value the download.
  DirectionStatus& Direction(int direction) { return direction == TransferUpload ? upload : download; }
  const DirectionStatus& Direction(int direction) const { return direction == TransferUpload ? upload : download; }
};

// Implemented by the transfer view.
class TransferStatusEventHandler {
 public:
  virtual void OnConnectionAdded(int displayId) = 0;
  virtual void OnConnectionRemoved(int displayId) = 0;

 protected:
  ~TransferStatusEventHandler() = default;
};

class GuiTransferStatusAggregator : public MessageNotifier, public TransferStatusAggregator {
 public:
  // Schedule runs are at least this far apart.
  static constexpr int64_t kScheduleIntervalMs = 200;
  // A progress report on an unchanged record posts at most this often.
  static constexpr int64_t kNoticeIntervalMs = 500;

  explicit GuiTransferStatusAggregator(MillisecondClock clock = ProcessMilliseconds);
  ~GuiTransferStatusAggregator() override = default;

  void SetTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // TransferStatusAggregator. Every operation but RemoveConnection first
  // registers a key it does not know.
  void RemoveConnection(ConnectionKey key) override;
  void SetTotalSize(ConnectionKey key, int direction, uint64_t size) override;
  void SetPosition(ConnectionKey key, int direction, uint64_t position) override;
  // Throws std::runtime_error("Connection was kicked.") for a kicked
  // connection, before counting; runs the scheduler afterwards.
  void Progress(ConnectionKey key, int direction, uint32_t bytes) override;
  void SetLoginId(ConnectionKey key, const std::string& loginId) override;
  void SetAddress(ConnectionKey key, const std::string& address) override;
  void SetRequest(ConnectionKey key, const std::string& request) override;
  // True exactly when the share is 0 or more and below the measured speed.
  bool IsOverLimit(ConnectionKey key, int direction) override;
  // The measured speed, saturated at the largest 32-bit value.
  int32_t GetSpeed(ConnectionKey key, int direction) override;

  // The total limit of a direction in bytes per second, negative for none.
  // Switching a limit off releases every connection of that direction at
  // once; a new limit applies at the next schedule run.
  void SetTotalSpeedLimit(int direction, int bytesPerSecond);
  int GetTotalSpeedLimit(int direction);

  // By display id; an id not in the table changes nothing (and reads as
  // no key, share -1).
  void KickConnection(int displayId);
  ConnectionKey FindKeyById(int displayId);
  void SetConnectionSpeedLimit(int displayId, int direction, int share);
  int GetConnectionSpeedLimit(int displayId, int direction);

  // Removes every record, each queueing its removed id and posting; for
  // the server's stop, after every request thread has ended.
  void RemoveAllConnections();
  // Hands the queued added ids (newest first), then the removed ids, to
  // the handler and empties both queues.
  void DispatchEvents(TransferStatusEventHandler& handler);
  // A copy of the records, for the window's thread only; clears the changed
  // flags of the live records.
  const std::vector<ConnectionStatus>& Snapshot();

  // Recomputes the shares of every limited direction, at most every
  // kScheduleIntervalMs unless forced. Progress forces a run for a
  // connection that has no share yet in a limited direction, so that no new
  // connection moves unlimited until the next regular run.
  void ScheduleBandwidth(bool force = false);

  // The table's clock, against which snapshot samples are measured.
  int64_t Now() const { return clock_(); }
  size_t GetConnectionCount();
  // The last display id handed out; the next registration uses the one
  // after it (0 is skipped).
  void SetIdCounter(int value);

 private:
  ConnectionStatus& Lookup(ConnectionKey key, int64_t now);
  ConnectionStatus* FindById(int displayId);
  // Posts and remembers the time.
  void NotifyNow(int64_t now);
  // Posts when the record changed or the last notice is over 500 ms old.
  void NotifyWhenDue(const ConnectionStatus& record, int64_t now);
  void SetText(ConnectionKey key, std::string ConnectionStatus::*field, const std::string& text);

  MillisecondClock clock_;
  std::unordered_map<ConnectionKey, size_t> index_;
  std::vector<ConnectionStatus> records_;
  std::vector<ConnectionStatus> snapshot_;
  std::vector<int> added_;
  std::vector<int> removed_;
  CriticalSection lock_;
  int idCounter_ = 0;
  int64_t lastNotice_ = 0;
  int limits_[2] = {-1, -1};
  // Read and written outside the lock; atomic so that no 64-bit value is
  // ever seen torn.
  std::atomic<int64_t> lastSchedule_;
};

// The process's one table, built on the first call.
GuiTransferStatusAggregator& GetTransferStatusAggregator();

}  // namespace Oxlet
