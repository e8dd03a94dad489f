#include "loopback.h"

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/string_utils.h"
#include "foundation/trace.h"

namespace Oxlet::Testing {

// Port 0 lets the system pick a free port, which is then asked for. Connecting before Accept works
// on one thread because the listening socket completes the connection by itself and queues it.
SocketPair::SocketPair() {
  TCPServerSocket listener;
  EXPECT_TRUE(listener.Listen(0));
  std::string address;
  uint16_t port = 0;
  EXPECT_TRUE(listener.GetLocalAddress(address, port));
  EXPECT_TRUE(ConnectLoopback(client, port));
  EXPECT_TRUE(listener.Accept(server));
}

bool ConnectLoopback(TCPSocket& socket, int port) {
  return socket.Create() && socket.Connect("127.0.0.1:" + std::to_string(port), 80, 5000);
}

bool ConnectLoopbackFrom(TCPSocket& socket, const char* localAddress, int port) {
  if (!socket.Create()) return false;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = inet_addr(localAddress);
  // Binding before the connect fixes the source address, which the server sees as its peer. The
  // port in local is zero, so the system picks one.
  if (bind(static_cast<SOCKET>(socket.GetHandle()), reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
    return false;
  }
  return socket.Connect("127.0.0.1:" + std::to_string(port), 80, 5000);
}

std::string ReadUntilClosed(Socket& socket, uint32_t quietMs, bool* closed) {
  std::string data;
  socket.SetReceiveTimeout(quietMs);
  if (closed != nullptr) *closed = false;
  char buffer[65536];
  try {
    // The only way out of this loop is an exception; what was read before it is kept and returned.
    for (;;) data.append(buffer, socket.Receive(buffer, sizeof(buffer)));
  } catch (const socket_exception& error) {
    // A timeout is told from a close by the exact exception text alone, and any other error counts
    // as closed. Changing that wording in the socket code would break this.
    if (closed != nullptr) *closed = std::string(error.what()) != "Connection timed out";
  }
  return data;
}

std::string ReadResponse(Socket& socket, uint32_t quietMs) {
  std::string data;
  socket.SetReceiveTimeout(quietMs);
  char byte;
  try {
    // Reading single bytes stops exactly behind the empty line, so nothing of the body or of a
    // later answer is taken by mistake.
    while (data.size() < 4 || data.compare(data.size() - 4, 4, "\r\n\r\n") != 0) {
      socket.Receive(&byte, 1);
      data.push_back(byte);
    }
    size_t at = data.find("Content-Length: ");
    // Without the header, spelled in exactly this case, the length is 0 and the header block alone
    // is returned.
    size_t length = at == std::string::npos ? 0 : static_cast<size_t>(ParseNumber(data.substr(at)));
    std::string body(length, '\0');
    // One Receive may bring less than asked for, so it is repeated until the body is complete.
    for (size_t got = 0; got < length;) got += socket.Receive(body.data() + got, static_cast<int>(length - got));
    return data + body;
  } catch (const socket_exception&) {
    return {};
  }
}

void SendText(Socket& socket, const std::string& text) {
  for (size_t at = 0; at < text.size();) at += socket.Send(text.data() + at, static_cast<int>(text.size() - at));
}

TraceCapture::TraceCapture() : previousMask_(GetTraceLevel()) {
  // The old mask was saved in the initialiser list, before this line overwrites it.
  SetTraceLevel(0x7fffffff);
  SetTraceSink(&TraceCapture::Sink, this);
}

TraceCapture::~TraceCapture() {
  // The sink holds a pointer to this object and must be unhooked before the members go. A sink set
  // earlier is not put back, so captures do not nest.
  SetTraceSink(nullptr, nullptr);
  SetTraceLevel(previousMask_);
}

void TraceCapture::Sink(void* object, int, const char* text) {
  auto* self = static_cast<TraceCapture*>(object);
  std::lock_guard<std::mutex> guard(self->mutex_);
  self->lines_.emplace_back(text);
}

std::vector<std::string> TraceCapture::Lines() {
  std::lock_guard<std::mutex> guard(mutex_);
  // The caller gets a copy made under the lock, so Contains can search it while further lines
  // arrive.
  return lines_;
}

bool TraceCapture::Contains(const std::string& piece) {
  for (const std::string& line : Lines()) {
    if (line.find(piece) != std::string::npos) return true;
  }
  return false;
}

bool TraceCapture::WaitFor(const std::string& piece, uint32_t timeoutMs) {
  for (uint64_t end = GetTickCount64() + timeoutMs; GetTickCount64() < end; Sleep(10)) {
    if (Contains(piece)) return true;
  }
  // One more look after the deadline catches a line from the last sleep and makes a timeout of 0 a
  // plain check.
  return Contains(piece);
}

}  // namespace Oxlet::Testing
