/*
 * Holds silent sockets in a map by handle, beside a queue in order of arrival. Remove touches just
 * the map, so a queue place can outlive its connection; SkipGone must run before the front of the
 * queue is used.
 */
#include "server/waiting_connections.h"

#include <algorithm>

namespace Oxlet {

namespace {

// The temporary TCPSocket owns the handle and closes it on leaving the scope.
void CloseSocket(SocketHandle handle) { TCPSocket closing(handle); }

}  // namespace

void WaitingConnections::SetNoticeTarget(void* window, unsigned message) {
  window_ = window;
  message_ = message;
}

bool WaitingConnections::Add(const Entry& entry, bool& evicted) {
  evicted = false;
  if (entries_.size() >= kCapacity) {
    SkipGone();
    if (!order_.empty()) {
      Remove(order_.front().second, true);
      evicted = true;
    }
  }
  if (!PostSocketNotices(entry.socket, window_, message_, SocketNoticeRead | SocketNoticeClose)) {
    CloseSocket(entry.socket);
    return false;
  }
  // The serial tells apart two connections that got the same handle: a place (3, 500) is stale
  // once handle 500 is stored with serial 7.
  const uint64_t serial = nextSerial_++;
  entries_[entry.socket] = Waiting{entry, serial};
  order_.emplace_back(serial, entry.socket);
  return true;
}

WaitingConnections::NoticeResult WaitingConnections::OnNotice(SocketHandle socket, Entry& entry) {
  auto found = entries_.find(socket);
  if (found == entries_.end()) return NotWaiting;
  // A notice may come late: for a connection that left, whose handle the
  // system then gave to a new one. What the socket holds decides.
  switch (PeekSocket(socket)) {
    case -1:
      return StillWaiting;
    case 1:
      // Moved out first, because Remove destroys the stored entry.
      entry = std::move(found->second.entry);
      Remove(socket, false);
      return Ready;
    default:
      Remove(socket, true);
      return Closed;
  }
}

size_t WaitingConnections::CloseExpired(uint64_t now) {
  size_t count = 0;
  // Remove leaves the front place behind, so SkipGone runs again before each at(), which would
  // throw for a missing socket.
  for (SkipGone(); !order_.empty(); SkipGone()) {
    const SocketHandle socket = order_.front().second;
    if (entries_.at(socket).entry.deadline > now) break;
    Remove(socket, true);
    ++count;
  }
  return count;
}

uint32_t WaitingConnections::TimeToNextDeadline(uint64_t now, uint32_t limitMs) {
  SkipGone();
  if (order_.empty()) return limitMs;
  const uint64_t deadline = entries_.at(order_.front().second).entry.deadline;
  // Also keeps the unsigned subtraction below from wrapping.
  if (deadline <= now) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(limitMs, deadline - now));
}

void WaitingConnections::CloseAll() {
  for (const auto& [socket, waiting] : entries_) CloseSocket(socket);
  entries_.clear();
  order_.clear();
}

void WaitingConnections::SkipGone() {
  while (!order_.empty()) {
    auto found = entries_.find(order_.front().second);
    if (found != entries_.end() && found->second.serial == order_.front().first) return;
    order_.pop_front();
  }
}

void WaitingConnections::Remove(SocketHandle socket, bool close) {
  entries_.erase(socket);
  if (close) CloseSocket(socket);
}

}  // namespace Oxlet
