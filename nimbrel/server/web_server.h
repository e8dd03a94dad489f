// The HTTP server's listening socket and accept thread: one connection
// thread per accepted connection once it has sent its first bytes (until
// then the accept thread watches it), finished ones taken off after each
// accept and kept, parked, for later connections (up to kParkedThreads),
// all of them ended at once when the server stops. The accept thread
// learns of new connections and of waiting ones that have sent something
// from window messages of its own, so a wake-up costs the same however
// many connections wait.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/critical_section.h"
#include "foundation/mirv_thread.h"
#include "foundation/socket.h"
#include "server/request_handler.h"
#include "server/request_thread.h"
#include "server/transfer_status.h"
#include "server/waiting_connections.h"

namespace Oxlet {

class WebServer : public MirvThread {
 public:
  // Connections served at once (each by a thread); a further one is closed
  // when it would need a thread. Connections that have not sent anything
  // yet do not count; WaitingConnections caps those.
  static constexpr size_t kDefaultMaxConnections = 512;
  // Connections of one client address served at once; a further one from
  // that address is closed when it would need a thread, so that one
  // address cannot take the threads that other clients need.
  static constexpr size_t kDefaultMaxConnectionsPerAddress = 32;
  // The longest wait of the accept loop between looks at the stop event.
  static constexpr uint32_t kAcceptPollMs = 250;
  // Finished connection threads kept for the next connections; one beyond
  // them ends.
  static constexpr size_t kParkedThreads = 64;

  // Starts the socket library.
  WebServer();
  // Stops, then releases the socket library.
  ~WebServer() override;

  // Used for connection threads started afterwards; set before Listen.
  void SetRequestHandler(HttpRequestHandler* handler) { handler_ = handler; }
  void SetTransferStatusAggregator(TransferStatusAggregator* aggregator) { aggregator_ = aggregator; }
  void SetMaxConnections(size_t count) { maxConnections_ = count; }
  void SetMaxConnectionsPerAddress(size_t count) { maxPerAddress_ = count; }
  void SetTimeouts(const ConnectionTimeouts& timeouts) { timeouts_ = timeouts; }

  // Listens on every local address (port 0: a free port the system picks)
  // and starts the accept thread; false, with a log line, when the port
  // cannot be had or the server listens already.
  bool Listen(int port);
  // The port listened on, -1 while not listening.
  int GetPort() const { return port_; }
  // Moves a listening server to another port, opening the new one first;
  // false (the old port kept) when it cannot be had. True without change
  // for the same port or a server that does not listen.
  bool ChangePort(int port);
  // Ends the accept thread and every connection thread, closes the
  // listening socket.
  bool Stop() override;

 protected:
  DWORD Run() override;

 private:
  // Accepts waiting connections, at most limit of them; false when
  // nothing was accepted.
  bool Accept(TCPServerSocket& listener, size_t limit);
  // noticesOn: the connection waited in the room, and its notices still
  // come.
  void StartNewThread(WaitingConnections::Entry& connection, bool noticesOn);
  void CleanupDeadThreads();
  // The port a listener got from the system.
  static int BoundPort(const TCPServerSocket& listener);

  struct ConnectionThread {
    std::unique_ptr<RequestParserThread> thread;
    std::string address;  // the client's dotted address
  };

  std::vector<ConnectionThread> threads_;
  // Finished threads waiting for a connection; the last one is taken first.
  std::vector<std::unique_ptr<RequestParserThread>> parked_;
  // Running connection threads per client address.
  std::unordered_map<std::string, size_t> threadsPerAddress_;
  WaitingConnections waiting_;
  HttpRequestHandler* handler_;
  TransferStatusAggregator* aggregator_;
  // Swapped by ChangePort while the accept thread runs; the accept thread
  // holds its own reference while it waits on one.
  std::shared_ptr<TCPServerSocket> listener_;
  CriticalSection listenerLock_;
  int port_ = -1;
  size_t maxConnections_ = kDefaultMaxConnections;
  size_t maxPerAddress_ = kDefaultMaxConnectionsPerAddress;
  ConnectionTimeouts timeouts_;
  bool socketsStarted_ = false;
};

}  // namespace Oxlet
