/*
 * Serves HTTP from one background thread that the constructor starts and the destructor joins.
 * Serve takes one connection at a time, reads up to the blank line, records the request line and
 * sends what the responder makes of it. The mutex covers only the recorded lines, which the test's
 * thread copies out through RequestLines.
 */
#include "canned_http_server.h"

namespace Oxlet::ServerTesting {

CannedHttpServer::CannedHttpServer(Responder responder) : responder_(std::move(responder)) {
  InitializeSockets();
  if (listener_.Listen(0)) {
    std::string address;
    uint16_t port = 0;
    if (listener_.GetLocalAddress(address, port)) port_ = port;
  }
  thread_ = std::thread([this] { Serve(); });
}

CannedHttpServer::~CannedHttpServer() {
  // Serve sees the flag between its short waits, so the join ends. The listener is closed after
  // it, as the thread uses it until then.
  stop_ = true;
  thread_.join();
  listener_.Close();
  ReleaseSockets();
}

std::string CannedHttpServer::BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::vector<std::string> CannedHttpServer::RequestLines() {
  std::lock_guard<std::mutex> guard(mutex_);
  return requestLines_;
}

std::string CannedHttpServer::Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void CannedHttpServer::Serve() {
  while (!stop_) {
    if (!listener_.WaitReadable(50)) continue;
    TCPSocket connection;
    if (!listener_.Accept(connection)) continue;
    std::string header;
    connection.SetReceiveTimeout(5000);
    try {
      char buffer[4096];
      while (header.find("\r\n\r\n") == std::string::npos) header.append(buffer, connection.Receive(buffer, sizeof buffer));
      const std::string line = header.substr(0, header.find("\r\n"));
      {
        std::lock_guard<std::mutex> guard(mutex_);
        requestLines_.push_back(line);
      }
      const std::string answer = responder_(line);
      // Send may take only a part, so each round goes on from the first unsent byte.
      for (size_t at = 0; at < answer.size();) {
        at += connection.Send(answer.data() + at, static_cast<int>(answer.size() - at));
      }
    } catch (const socket_exception&) {
    }
  }
}

}  // namespace Oxlet::ServerTesting
