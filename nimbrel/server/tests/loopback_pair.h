// A connected TCP pair on 127.0.0.1 for tests that drive the request object
// without a web server: the server end as the request's socket, the client
// end read by a thread of the test.
#pragma once

#include <string>
#include <thread>

#include "foundation/socket.h"

namespace Oxlet::ServerTesting {

class LoopbackPair {
 public:
  LoopbackPair();
  ~LoopbackPair();

  bool IsConnected() const { return server.IsOpen() && client_ != kInvalidSocket; }
  // Starts collecting what the server end sends; with a limit, the client
  // closes its end after that many bytes.
  void StartReading(size_t closeAfter = static_cast<size_t>(-1));
  // Closes the server end and answers what the client received.
  std::string FinishReading();

  TCPSocket server;

 private:
  SocketHandle client_ = kInvalidSocket;
  std::thread reader_;
  std::string received_;
};

}  // namespace Oxlet::ServerTesting
