// A stand-in for the check server on 127.0.0.1: every connection gets the
// answer the test's responder makes for its request line, then is closed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/socket.h"

namespace Oxlet::ServerTesting {

class CannedHttpServer {
 public:
  // Makes the whole answer (status line, header, body) for a request line.
  using Responder = std::function<std::string(const std::string& requestLine)>;

  explicit CannedHttpServer(Responder responder);
  ~CannedHttpServer();

  // "http://127.0.0.1:PORT/".
  std::string BaseAddress() const;
  std::vector<std::string> RequestLines();

  // An answer with status 200 and the body.
  static std::string Ok(const std::string& body);

 private:
  void Serve();

  Responder responder_;
  TCPServerSocket listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> requestLines_;
  std::thread thread_;
};

}  // namespace Oxlet::ServerTesting
