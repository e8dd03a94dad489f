#include "server/waiting_connections.h"

#include <algorithm>

namespace Oxlet {

namespace {

void CloseSocket(SocketHandle handle) { TCPSocket closing(handle); }

}  // namespace

bool WaitingConnections::Add(const Entry& entry) {
  if (entries_.size() >= kCapacity) {
    CloseSocket(entry.socket);
    return false;
  }
  entries_.push_back(entry);
  return true;
}

int WaitingConnections::Wait(SocketHandle listener, uint32_t timeoutMs, std::vector<Entry>& ready,
                             bool& listenerReady) {
  listenerReady = false;
  std::vector<SocketHandle> sockets;
  sockets.reserve(entries_.size() + 1);
  sockets.push_back(listener);
  for (const Entry& entry : entries_) sockets.push_back(entry.socket);
  std::vector<bool> readable;
  int result = WaitForReadable(sockets, timeoutMs, readable);
  if (result <= 0) return result;
  listenerReady = readable[0];
  std::vector<Entry> staying;
  staying.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) (readable[i + 1] ? ready : staying).push_back(entries_[i]);
  entries_.swap(staying);
  return result;
}

size_t WaitingConnections::CloseExpired(uint64_t now) {
  auto expired = std::stable_partition(entries_.begin(), entries_.end(),
                                       [now](const Entry& entry) { return entry.deadline > now; });
  size_t count = static_cast<size_t>(entries_.end() - expired);
  for (auto it = expired; it != entries_.end(); ++it) CloseSocket(it->socket);
  entries_.erase(expired, entries_.end());
  return count;
}

uint32_t WaitingConnections::TimeToNextDeadline(uint64_t now, uint32_t limitMs) const {
  uint64_t wait = limitMs;
  for (const Entry& entry : entries_) wait = std::min<uint64_t>(wait, entry.deadline > now ? entry.deadline - now : 0);
  return static_cast<uint32_t>(wait);
}

void WaitingConnections::CloseAll() {
  for (const Entry& entry : entries_) CloseSocket(entry.socket);
  entries_.clear();
}

}  // namespace Oxlet
