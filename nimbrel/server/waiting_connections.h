// Accepted connections that have not sent a byte yet. The accept thread
// watches them together with the listening socket, so that connections
// that stay silent hold no connection thread; each gets a connection
// thread once it has something to read, or is closed at its deadline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/socket.h"

namespace Oxlet {

class WaitingConnections {
 public:
  struct Entry {
    SocketHandle socket = kInvalidSocket;
    uint64_t acceptedAt = 0;  // GetTickCount64 of the accept
    uint64_t deadline = 0;    // closed when it has sent nothing by then
  };
  // One place of a wait stays for the listening socket.
  static constexpr size_t kCapacity = kMaxWaitSockets - 1;

  WaitingConnections() = default;
  ~WaitingConnections() { CloseAll(); }
  WaitingConnections(const WaitingConnections&) = delete;
  WaitingConnections& operator=(const WaitingConnections&) = delete;

  // Takes over the socket; false when the room is full (it is then closed).
  bool Add(const Entry& entry);
  size_t Count() const { return entries_.size(); }

  // Waits up to timeoutMs for the listener or a waiting socket to become
  // readable. Readable waiting sockets leave the room into ready;
  // listenerReady tells about the listener. The result of WaitForReadable.
  int Wait(SocketHandle listener, uint32_t timeoutMs, std::vector<Entry>& ready, bool& listenerReady);
  // Closes every socket whose deadline has come; their number.
  size_t CloseExpired(uint64_t now);
  // Milliseconds until the nearest deadline, at most limitMs.
  uint32_t TimeToNextDeadline(uint64_t now, uint32_t limitMs) const;
  void CloseAll();

 private:
  std::vector<Entry> entries_;
};

}  // namespace Oxlet
