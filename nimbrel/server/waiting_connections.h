// Accepted connections that have not sent a byte yet. They hold no
// connection thread: the system posts a window message of the accept
// thread when one of them has something to read (or was closed), so that
// waiting costs nothing per connection. Each gets a connection thread once
// it has sent something, or is closed at its deadline; when the room is
// full, the connection that has waited longest makes way for a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

#include "foundation/socket.h"

namespace Oxlet {

class WaitingConnections {
 public:
  struct Entry {
    SocketHandle socket = kInvalidSocket;
    uint64_t acceptedAt = 0;  // GetTickCount64 of the accept
    uint64_t deadline = 0;    // closed when it has sent nothing by then
    std::string address;      // the client's dotted address, "" when unknown
  };
  enum NoticeResult { NotWaiting, StillWaiting, Closed, Ready };
  static constexpr size_t kCapacity = 4096;

  WaitingConnections() = default;
  ~WaitingConnections() { CloseAll(); }
  WaitingConnections(const WaitingConnections&) = delete;
  WaitingConnections& operator=(const WaitingConnections&) = delete;

  // The window (a HWND) and message of the notices; set before Add.
  void SetNoticeTarget(void* window, unsigned message);
  // Takes over the socket (deadlines must not decrease from one Add to
  // the next). False when its notices cannot be had (it is then closed).
  // A full room first closes the connection that has waited longest;
  // evicted tells whether one was.
  bool Add(const Entry& entry, bool& evicted);
  size_t Count() const { return entries_.size(); }

  // A notice for the socket: Ready hands the connection over in entry
  // (non-blocking, its notices still on: whoever serves it ends them by a
  // watch of its own, and notices that come until then find it gone from
  // the room); Closed when the peer left or failed (the socket is closed);
  // StillWaiting for a notice that came late; NotWaiting for a socket that
  // is not in the room.
  NoticeResult OnNotice(SocketHandle socket, Entry& entry);
  // Closes every socket whose deadline has come; their number.
  size_t CloseExpired(uint64_t now);
  // Milliseconds until the nearest deadline, at most limitMs.
  uint32_t TimeToNextDeadline(uint64_t now, uint32_t limitMs);
  void CloseAll();

 private:
  struct Waiting {
    Entry entry;
    uint64_t serial = 0;
  };
  // Drops queue places whose connection has left the room.
  void SkipGone();
  void Remove(SocketHandle socket, bool close);

  std::unordered_map<SocketHandle, Waiting> entries_;
  // Serial and socket in the order of arrival, which is the order of the
  // deadlines; places of connections that left are skipped lazily.
  std::deque<std::pair<uint64_t, SocketHandle>> order_;
  uint64_t nextSerial_ = 0;
  void* window_ = nullptr;
  unsigned message_ = 0;
};

}  // namespace Oxlet
