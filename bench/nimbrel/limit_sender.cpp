// The throughput limit of a Win32 file server under Wine: answers every GET
// with one file, sent with the same 256 KiB blocking sends as the share
// server, with nothing else around them (no parsing beyond the header end,
// no transfer table, no log). The request "/quit" ends the program.
//   limit_sender.exe PORT FILE
#include "bare_server.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kBlock = 256 * 1024;
const wchar_t* g_file = nullptr;

bool SendAll(SOCKET s, const char* data, int length) {
  while (length > 0) {
    const int sent = send(s, data, length, 0);
    if (sent <= 0) return false;
    data += sent;
    length -= sent;
  }
  return true;
}

DWORD WINAPI Serve(void* argument) {
  const SOCKET s = reinterpret_cast<SOCKET>(argument);
  std::string header;
  char in[4096];
  while (header.find("\r\n\r\n") == std::string::npos && header.size() < 10240) {
    const int got = recv(s, in, sizeof in, 0);
    if (got <= 0) break;
    header.append(in, got);
  }
  if (header.compare(0, 10, "GET /quit ") == 0) {
    BareServer::Quit();
    closesocket(s);
    return 0;
  }
  HANDLE file = CreateFileW(g_file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    char head[256];
    const int n = std::snprintf(head, sizeof head,
                                "HTTP/1.1 200 OK\r\nContent-Length: %lld\r\nContent-Type: application/octet-stream\r\n"
                                "Connection:close\r\n\r\n",
                                static_cast<long long>(size.QuadPart));
    char* block = static_cast<char*>(std::malloc(kBlock));
    if (SendAll(s, head, n)) {
      DWORD read = 0;
      while (ReadFile(file, block, kBlock, &read, nullptr) && read > 0) {
        if (!SendAll(s, block, static_cast<int>(read))) break;
      }
    }
    std::free(block);
    CloseHandle(file);
  }
  shutdown(s, SD_SEND);
  closesocket(s);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fwprintf(stderr, L"usage: limit_sender PORT FILE\n");
    return 2;
  }
  g_file = argv[2];
  return BareServer::Run(L"limit_sender", argv[1], &Serve);
}
