/*
 * Connects a client socket to a server socket on the loopback address and collects what the client
 * receives on a thread of its own. StartReading starts that thread; FinishReading closes the
 * server end, joins the thread and returns the bytes. received_ has no lock, so it may be read
 * only after the join.
 */
#include "loopback_pair.h"

#include <winsock2.h>

namespace Oxlet::ServerTesting {

LoopbackPair::LoopbackPair() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  // The port is left zero, so bind picks a free one and getsockname writes it into address for the
  // connect.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 1) == 0 &&
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      client_ = client;
      server.SetHandle(accept(listener, nullptr, nullptr));
    } else {
      closesocket(client);
    }
  }
  closesocket(listener);
}

LoopbackPair::~LoopbackPair() {
  // Closing the server end ends the reader's recv, so the join can return. The client socket is
  // closed only afterwards, because the thread still uses it.
  server.Close();
  if (reader_.joinable()) reader_.join();
  if (client_ != kInvalidSocket) closesocket(client_);
  WSACleanup();
}

void LoopbackPair::StartReading(size_t closeAfter) {
  reader_ = std::thread([this, closeAfter] {
    char buffer[65536];
    for (;;) {
      const int got = recv(client_, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received_.append(buffer, got);
      // The check follows the append, so received_ may exceed closeAfter by part of a buffer.
      if (received_.size() >= closeAfter) {
        closesocket(client_);
        // Marks the socket as gone so that the destructor does not close it a second time.
        client_ = kInvalidSocket;
        break;
      }
    }
  });
}

std::string LoopbackPair::FinishReading() {
  server.Close();
  if (reader_.joinable()) reader_.join();
  return received_;
}

}  // namespace Oxlet::ServerTesting
