// Helpers of the tests that talk over 127.0.0.1: the socket library for a
// test's lifetime, connected socket pairs, a client that reads answers, and
// a capture of trace lines.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/socket.h"

namespace Oxlet::Testing {

class SocketLibrary {
 public:
  SocketLibrary() { InitializeSockets(); }
  ~SocketLibrary() { ReleaseSockets(); }
};

// A client socket connected to the server end, both on 127.0.0.1.
struct SocketPair {
  SocketPair();
  TCPSocket client;
  TCPSocket server;
};

// Connects to 127.0.0.1 on the port.
bool ConnectLoopback(TCPSocket& socket, int port);
// The same from another loopback address of this machine ("127.0.0.2"), so
// that the server sees a second client address.
bool ConnectLoopbackFrom(TCPSocket& socket, const char* localAddress, int port);

// Reads until the peer closes; stops after quietMs without a byte. closed
// tells which of the two ended it.
std::string ReadUntilClosed(Socket& socket, uint32_t quietMs = 5000, bool* closed = nullptr);

// One answer: the header up to its empty line, then Content-Length bytes
// of body; "" when the connection closed or went quiet first.
std::string ReadResponse(Socket& socket, uint32_t quietMs = 5000);

// Sends the whole text.
void SendText(Socket& socket, const std::string& text);

// Collects every trace line while it lives (and every level).
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  std::vector<std::string> Lines();
  bool Contains(const std::string& piece);
  // Waits up to timeoutMs for a line holding the piece.
  bool WaitFor(const std::string& piece, uint32_t timeoutMs);

 private:
  static void Sink(void* object, int level, const char* text);
  std::mutex mutex_;
  std::vector<std::string> lines_;
  uint32_t previousMask_;
};

}  // namespace Oxlet::Testing
