#include "server/web_server.h"

#include <string>

#include "foundation/trace.h"

namespace Oxlet {

WebServer::WebServer()
    : handler_(&GetNullHttpRequestHandler()), aggregator_(&GetNullTransferStatusAggregator()) {
  socketsStarted_ = InitializeSockets();
}

WebServer::~WebServer() {
  Stop();
  if (socketsStarted_) ReleaseSockets();
}

int WebServer::BoundPort(const TCPServerSocket& listener) {
  std::string address;
  uint16_t port = 0;
  return listener.GetLocalAddress(address, port) ? port : -1;
}

bool WebServer::Listen(int port) {
  if (port_ != -1) {
    TraceLog(TraceDebug, "server.Listen(%d) failed", port);
    return false;
  }
  auto listener = std::make_shared<TCPServerSocket>();
  bool listening = port >= 0 && port <= 0xFFFF && listener->Listen(static_cast<uint16_t>(port));
  if (listening) {
    listener->SetNonBlocking();  // an accept after the wait never blocks
    ScopedLock guard(listenerLock_);
    listener_ = listener;
  }
  if (listening && !MirvThread::Start()) {
    ScopedLock guard(listenerLock_);
    listener_.reset();
    listening = false;
  }
  if (!listening) {
    TraceLog(TraceDebug, "server.Listen(%d) failed", port);
    port_ = -1;
    return false;
  }
  port_ = BoundPort(*listener);
  return true;
}

bool WebServer::ChangePort(int port) {
  if (port_ == -1 || port == port_) return true;
  auto fresh = std::make_shared<TCPServerSocket>();
  if (port < 0 || port > 0xFFFF || !fresh->Listen(static_cast<uint16_t>(port))) return false;
  fresh->SetNonBlocking();
  std::shared_ptr<TCPServerSocket> old;
  {
    ScopedLock guard(listenerLock_);
    old = listener_;
    listener_ = fresh;
  }
  // The accept waiting on the old socket fails and the loop takes the new.
  if (old) old->Close();
  port_ = BoundPort(*fresh);
  return true;
}

DWORD WebServer::Run() {
  HANDLE stop = GetStopEvent();
  while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
    std::shared_ptr<TCPServerSocket> listener;
    {
      ScopedLock guard(listenerLock_);
      listener = listener_;
    }
    uint32_t wait = waiting_.TimeToNextDeadline(GetTickCount64(), kAcceptPollMs);
    std::vector<WaitingConnections::Entry> ready;
    bool listenerReady = false;
    int result = listener ? waiting_.Wait(listener->GetHandle(), wait, ready, listenerReady) : -1;
    if (result < 0) {
      // The listener was closed (a port change or the stop).
      TraceLog(TraceDebug, "server.Accept(child) failed: Server socket seems to be closed.");
      if (WaitForSingleObject(stop, 10) == WAIT_OBJECT_0) break;
      continue;
    }
    if (listenerReady) AcceptOne(*listener);
    for (const WaitingConnections::Entry& connection : ready) StartNewThread(connection);
    size_t expired = waiting_.CloseExpired(GetTickCount64());
    if (expired != 0) TraceLog(TraceDebug, "%d silent connections closed", static_cast<int>(expired));
    if (listenerReady || !ready.empty()) {
      CleanupDeadThreads();
      TraceLog(TraceDebug, "thread count: %d", static_cast<int>(threads_.size()));
    }
  }
  return 0;
}

void WebServer::AcceptOne(TCPServerSocket& listener) {
  TCPSocket accepted;
  if (!listener.Accept(accepted)) {
    TraceLog(TraceDebug, "server.Accept(child) failed: Server socket seems to be closed.");
    WaitForSingleObject(GetStopEvent(), 10);
    return;
  }
  TraceLog(TraceDebug, "server.Accept(child) succeeded");
  uint64_t now = GetTickCount64();
  std::string address = accepted.GetPeerIp();
  if (!waiting_.Add({accepted.Release(), now, now + timeouts_.header})) {
    TraceLog(TraceConnection, "[%s] Too many connections: closed at once", address.c_str());
  }
}

void WebServer::StartNewThread(const WaitingConnections::Entry& connection) {
  TraceLog(TraceDebug, "StartNewThread()");
  if (threads_.size() >= maxConnections_) CleanupDeadThreads();
  if (threads_.size() >= maxConnections_) {
    TCPSocket refused(connection.socket);
    TraceLog(TraceConnection, "[%s] Too many connections: closed at once", refused.GetPeerIp().c_str());
    return;
  }
  auto thread = std::make_unique<RequestParserThread>();
  if (!thread->Start(connection.socket, handler_, aggregator_, timeouts_, connection.acceptedAt)) {
    TraceLog(TraceConnection, "StartNewThread(): the connection thread could not start");
    return;
  }
  threads_.push_back(std::move(thread));
}

void WebServer::CleanupDeadThreads() {
  for (auto it = threads_.begin(); it != threads_.end();) {
    if ((*it)->HasFinished()) {
      it = threads_.erase(it);
      TraceLog(TraceDebug, "CleanupDeadThreads() : erased");
    } else {
      ++it;
    }
  }
}

bool WebServer::Stop() {
  if (IsRunning()) TraceLog(TraceDebug, "Stop() : web server thread %lu", GetThreadId());
  SignalStop();
  {
    ScopedLock guard(listenerLock_);
    if (listener_) listener_->Close();
  }
  MirvThread::Stop();
  // The accept thread has ended: nothing else touches the threads now.
  waiting_.CloseAll();
  CleanupDeadThreads();
  for (auto& thread : threads_) {
    TraceLog(TraceDebug, "Stop() : connection thread %lu", thread->GetThreadId());
    thread->Stop();  // its socket's waits end at once
  }
  threads_.clear();
  port_ = -1;
  ScopedLock guard(listenerLock_);
  listener_.reset();
  return true;
}

}  // namespace Oxlet
