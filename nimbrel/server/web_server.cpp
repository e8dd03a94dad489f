#include "server/web_server.h"

#include <cstdint>
#include <string>

#include "foundation/trace.h"

namespace Oxlet {

namespace {

// Messages of the accept thread's window.
constexpr UINT kAcceptNotice = WM_APP + 1;  // the listener has a connection
constexpr UINT kWaitingNotice = WM_APP + 2;  // a waiting connection sent or left

// A message-only window of the calling thread that receives the socket
// notices; destroyed with the object.
class NoticeWindow {
 public:
  NoticeWindow() {
    static const wchar_t kClassName[] = L"NimbrelAcceptNotices";
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);  // fails harmlessly once registered
    window_ = CreateWindowExW(0, kClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                              nullptr);
  }
  ~NoticeWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  NoticeWindow(const NoticeWindow&) = delete;
  NoticeWindow& operator=(const NoticeWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

std::string PeerAddressOf(SocketHandle handle) {
  TCPSocket socket(handle);
  std::string address = socket.GetPeerIp();
  socket.Release();
  return address;
}

// Accepted connections inherit the listener's options: set once there, an
// option costs nothing per connection.
void PrepareListener(TCPServerSocket& listener) {
  listener.SetNonBlocking();  // an accept after the wait never blocks
  listener.SetNoDelay();      // answers go out without waiting for acks
}

}  // namespace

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
    PrepareListener(*listener);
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
  PrepareListener(*fresh);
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
  NoticeWindow window;
  if (window.Handle() == nullptr) {
    TraceLog(TraceError, "The web server's notice window could not be made");
    return 1;
  }
  waiting_.SetNoticeTarget(window.Handle(), kWaitingNotice);
  HANDLE stop = GetStopEvent();
  std::shared_ptr<TCPServerSocket> watched;
  for (;;) {
    std::shared_ptr<TCPServerSocket> listener;
    {
      ScopedLock guard(listenerLock_);
      listener = listener_;
    }
    bool busy = false;
    if (listener != watched) {
      // A new listener (the start or a port change): connections that are
      // already waiting on it are announced at once.
      watched = listener;
      if (listener) PostSocketNotices(listener->GetHandle(), window.Handle(), kAcceptNotice, SocketNoticeAccept);
    }
    const uint32_t wait = waiting_.TimeToNextDeadline(GetTickCount64(), kAcceptPollMs);
    const DWORD woken = MsgWaitForMultipleObjectsEx(1, &stop, wait, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) break;
    MSG message;
    while (PeekMessageW(&message, window.Handle(), 0, 0, PM_REMOVE)) {
      const auto socket = static_cast<SocketHandle>(message.wParam);
      if (message.message == kAcceptNotice) {
        // One connection per notice: each accept lets the system announce
        // the next waiting one, so a further accept would only fail.
        if (listener && socket == listener->GetHandle()) busy = Accept(*listener, 1) || busy;
      } else if (message.message == kWaitingNotice) {
        WaitingConnections::Entry connection;
        if (waiting_.OnNotice(socket, connection) == WaitingConnections::Ready) {
          StartNewThread(connection, true);
          busy = true;
        }
      }
    }
    // Without a notice for a while, one look at the listener: nothing is
    // left waiting should a notice go missing.
    if (woken == WAIT_TIMEOUT && listener) busy = Accept(*listener, SIZE_MAX) || busy;
    if (!listener && WaitForSingleObject(stop, 10) == WAIT_OBJECT_0) break;
    const size_t expired = waiting_.CloseExpired(GetTickCount64());
    if (expired != 0) TraceLog(TraceDebug, "%d silent connections closed", static_cast<int>(expired));
    if (busy) {
      CleanupDeadThreads();
      TraceLog(TraceDebug, "thread count: %d", static_cast<int>(threads_.size()));
    }
  }
  // The notices of waiting connections end with the window; Stop closes them.
  return 0;
}

bool WebServer::Accept(TCPServerSocket& listener, size_t limit) {
  bool accepted = false;
  for (size_t count = 0; count < limit; ++count) {
    TCPSocket connection;
    if (!listener.Accept(connection)) {
      // After the last waiting connection the accept would block; any
      // other failure means the listener was closed (a port change or the
      // stop).
      if (LastSocketError() != kSocketWouldBlock) {
        TraceLog(TraceDebug, "server.Accept(child) failed: Server socket seems to be closed.");
      }
      return accepted;
    }
    accepted = true;
    TraceLog(TraceDebug, "server.Accept(child) succeeded");
    const uint64_t now = GetTickCount64();
    // A client that sent its request with the connection, as most do, needs
    // no wait for it; one that has left already needs no more thought.
    const int state = PeekSocket(connection.GetHandle());
    if (state != 1 && state != -1) continue;  // closed with the connection
    WaitingConnections::Entry entry{kInvalidSocket, now, now + timeouts_.header, connection.GetPeerIp()};
    entry.socket = connection.Release();
    if (state == 1) {
      StartNewThread(entry, false);
      continue;
    }
    bool evicted = false;
    if (!waiting_.Add(entry, evicted)) {
      TraceLog(TraceConnection, "[%s] Too many connections: closed at once", entry.address.c_str());
    }
    if (evicted) TraceLog(TraceConnection, "Too many silent connections: the oldest was closed");
  }
  return accepted;
}

void WebServer::StartNewThread(WaitingConnections::Entry& connection, bool noticesOn) {
  TraceLog(TraceDebug, "StartNewThread()");
  if (connection.address.empty()) connection.address = PeerAddressOf(connection.socket);
  const std::string& address = connection.address;
  auto busyAddress = [&] {
    auto found = threadsPerAddress_.find(address);
    return maxPerAddress_ != 0 && found != threadsPerAddress_.end() && found->second >= maxPerAddress_;
  };
  // Threads that finished since the last look are counted off and parked
  // for this connection.
  if (parked_.empty() || threads_.size() >= maxConnections_ || busyAddress()) CleanupDeadThreads();
  if (threads_.size() >= maxConnections_ || busyAddress()) {
    TCPSocket refused(connection.socket);
    TraceLog(TraceConnection, busyAddress() ? "[%s] Too many connections from this address: closed at once"
                                            : "[%s] Too many connections: closed at once",
             address.c_str());
    return;
  }
  std::unique_ptr<RequestParserThread> thread;
  if (parked_.empty()) {
    thread = std::make_unique<RequestParserThread>();
  } else {
    thread = std::move(parked_.back());
    parked_.pop_back();
  }
  AcceptedConnection accepted{connection.socket, connection.acceptedAt, address, noticesOn};
  if (!thread->Start(accepted, handler_, aggregator_, timeouts_)) {
    TraceLog(TraceConnection, "StartNewThread(): the connection thread could not start");
    return;
  }
  ++threadsPerAddress_[address];
  threads_.push_back({std::move(thread), address});
}

void WebServer::CleanupDeadThreads() {
  for (auto it = threads_.begin(); it != threads_.end();) {
    if (it->thread->HasFinished()) {
      auto count = threadsPerAddress_.find(it->address);
      if (count != threadsPerAddress_.end() && --count->second == 0) threadsPerAddress_.erase(count);
      if (parked_.size() < kParkedThreads) parked_.push_back(std::move(it->thread));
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
  // Every connection is told at once, then each is waited for.
  for (auto& connection : threads_) {
    TraceLog(TraceDebug, "Stop() : connection thread %lu", connection.thread->GetThreadId());
    connection.thread->SignalStop();  // its socket's waits end at once
  }
  for (auto& parked : parked_) parked->SignalStop();
  for (auto& connection : threads_) connection.thread->Stop();
  threads_.clear();
  parked_.clear();
  threadsPerAddress_.clear();
  port_ = -1;
  ScopedLock guard(listenerLock_);
  listener_.reset();
  return true;
}

}  // namespace Oxlet
