// The accept loop of the bare Win32 servers of the benchmarks: a loopback
// listener and a thread per connection, nothing else, so that they mark
// what Wine allows.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace BareServer {

inline volatile LONG g_quit = 0;
inline SOCKET g_listener = INVALID_SOCKET;

// Ends the accept loop; a connection thread calls it for "/quit".
inline void Quit() {
  InterlockedExchange(&g_quit, 1);
  closesocket(g_listener);
}

// Listens on the loopback port and hands every connection to serve on a
// thread of its own (serve closes the socket) until Quit; the exit code.
inline int Run(const wchar_t* program, const wchar_t* port, LPTHREAD_START_ROUTINE serve) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
  g_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(_wtoi(port)));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(g_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(g_listener, SOMAXCONN) != 0) {
    std::fwprintf(stderr, L"%ls: cannot listen on %ls\n", program, port);
    return 1;
  }
  while (!g_quit) {
    const SOCKET s = accept(g_listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) {
      if (!g_quit) Sleep(10);
      continue;
    }
    HANDLE thread = CreateThread(nullptr, 64 * 1024, serve, reinterpret_cast<void*>(s),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
      closesocket(s);
    } else {
      CloseHandle(thread);
    }
  }
  WSACleanup();
  return 0;
}

}  // namespace BareServer
