// The transfer status seen from a request: the interface of the table that
// counts every connection's bytes and applies the bandwidth limits, the
// do-nothing table, and the reporter that sits in each request.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace Oxlet {

class TransferStatusReporter;

// A connection is known by the reporter inside its request object.
using ConnectionKey = const TransferStatusReporter*;

// Directions of a transfer; every value other than TransferUpload counts as
// a download.
enum TransferDirection : int {
  TransferDownload = 0,  // bytes the server sends
  TransferUpload = 1,    // bytes the server receives
};

// Called by every request thread at once; implementations lock for
// themselves.
class TransferStatusAggregator {
 public:
  virtual ~TransferStatusAggregator() = default;
  // The connection ends.
  virtual void RemoveConnection(ConnectionKey key) = 0;
  // Total bytes expected in a direction.
  virtual void SetTotalSize(ConnectionKey key, int direction, uint64_t size) = 0;
  // Where the transfer in a direction starts or stands; also makes the
  // direction the connection's current one.
  virtual void SetPosition(ConnectionKey key, int direction, uint64_t position) = 0;
  // Bytes just moved; may throw std::runtime_error("Connection was kicked.").
  virtual void Progress(ConnectionKey key, int direction, uint32_t bytes) = 0;
  virtual void SetLoginId(ConnectionKey key, const std::string& loginId) = 0;
  virtual void SetAddress(ConnectionKey key, const std::string& address) = 0;
  virtual void SetRequest(ConnectionKey key, const std::string& request) = 0;
  // True while the connection moves faster than its share allows.
  virtual bool IsOverLimit(ConnectionKey key, int direction) = 0;
  // The connection's current speed in bytes per second.
  virtual int32_t GetSpeed(ConnectionKey key, int direction) = 0;
};

// Ignores everything; the web server's default.
class NullTransferStatusAggregator : public TransferStatusAggregator {
 public:
  static constexpr int32_t kSpeed = 1000;

  void RemoveConnection(ConnectionKey) override {}
  void SetTotalSize(ConnectionKey, int, uint64_t) override {}
  void SetPosition(ConnectionKey, int, uint64_t) override {}
  void Progress(ConnectionKey, int, uint32_t) override {}
  void SetLoginId(ConnectionKey, const std::string&) override {}
  void SetAddress(ConnectionKey, const std::string&) override {}
  void SetRequest(ConnectionKey, const std::string&) override {}
  bool IsOverLimit(ConnectionKey, int) override { return false; }
  int32_t GetSpeed(ConnectionKey, int) override { return kSpeed; }
};

// The process's one do-nothing table.
NullTransferStatusAggregator& GetNullTransferStatusAggregator();

// Forwards to the bound aggregator with itself as the key. Used only by the
// thread of its request.
class TransferStatusReporter {
 public:
  // A progress step waits at most this many pauses of kHoldBackPauseMs
  // while its connection is over its share.
  static constexpr int kHoldBackPauses = 24;
  static constexpr DWORD kHoldBackPauseMs = 200;
  using PauseFunction = void (*)(DWORD milliseconds);

  TransferStatusReporter() = default;
  // Removes the connection when bound.
  virtual ~TransferStatusReporter();
  TransferStatusReporter(const TransferStatusReporter&) = delete;
  TransferStatusReporter& operator=(const TransferStatusReporter&) = delete;

  void SetAggregator(TransferStatusAggregator* aggregator) { aggregator_ = aggregator; }
  TransferStatusAggregator* GetAggregator() const { return aggregator_; }

  void SetTotalSize(int direction, uint64_t size);
  void SetPosition(int direction, uint64_t position);
  // Reports the bytes, then holds the thread back while the connection is
  // over its share (at most kHoldBackPauses pauses, no lock held). The
  // aggregator's exceptions pass through.
  void Progress(int direction, uint32_t bytes);
  void SetAddress(const std::string& address);
  void SetLoginId(const std::string& loginId);
  void SetRequest(const std::string& request);
  // The connection's speed; 0 while unbound.
  int32_t GetSpeed(int direction);

  // The pause of the hold-back (Sleep unless a test replaces it).
  void SetPauseFunction(PauseFunction pause) { pause_ = pause; }
  // With a stop event (the connection thread's), the hold-back waits on it
  // instead of pausing and ends as soon as it is set.
  void SetStopEvent(HANDLE event) { stopEvent_ = event; }
  HANDLE GetStopEvent() const { return stopEvent_; }

 private:
  static void SleepPause(DWORD milliseconds);

  TransferStatusAggregator* aggregator_ = nullptr;
  PauseFunction pause_ = &SleepPause;
  HANDLE stopEvent_ = nullptr;
};

}  // namespace Oxlet
