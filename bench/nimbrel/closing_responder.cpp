// The floor of small requests under Wine: a bare responder that does the
// least a Win32 server with a thread per connection must do, and closes
// every answer as the share server does.
//   closing_responder.exe PORT FILE ROOT
// FILE is read once at the start; a GET of any path that does not end in
// "/" answers its bytes in one send (header and body together), then the
// connection is closed. A path ending in "/" names a folder below ROOT
// ("/list10/" is ROOT\list10): its items are enumerated, sorted once by
// name (the user's locale, ignoring case, folders first) and written as a
// bare HTML table (name, link, local date, size) into one buffer that is
// sent whole. "/quit" ends the program.
#include "bare_server.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string g_fixedAnswer;
std::wstring g_root;

bool SendAll(SOCKET s, const char* data, size_t length) {
  while (length > 0) {
    const int sent = send(s, data, static_cast<int>(std::min<size_t>(length, 1 << 20)), 0);
    if (sent <= 0) return false;
    data += sent;
    length -= static_cast<size_t>(sent);
  }
  return true;
}

// The percent-encoded UTF-8 bytes of a name, as a link.
void AppendLink(std::string& out, const char* name) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char* p = name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

// The listing page of the folder below the root that the request path names.
std::string ListingPage(const std::string& path) {
  std::wstring folder = g_root;
  for (char c : path) folder.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c)));
  std::vector<WIN32_FIND_DATAW> items;
  items.reserve(1024);
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (std::wcscmp(data.cFileName, L".") != 0 && std::wcscmp(data.cFileName, L"..") != 0) items.push_back(data);
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  std::stable_sort(items.begin(), items.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    const bool aFolder = (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool bFolder = (b.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (aFolder != bFolder) return aFolder;
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.cFileName, -1, b.cFileName, -1) == CSTR_LESS_THAN;
  });
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  std::string page;
  page.reserve(256 + items.size() * 200);
  page += "<html><body><table>\n";
  char name[MAX_PATH * 3];
  char row[256];
  for (const WIN32_FIND_DATAW& item : items) {
    if (WideCharToMultiByte(CP_UTF8, 0, item.cFileName, -1, name, sizeof name, nullptr, nullptr) == 0) name[0] = 0;
    SYSTEMTIME utc;
    SYSTEMTIME local{};
    FileTimeToSystemTime(&item.ftLastWriteTime, &utc);
    SystemTimeToTzSpecificLocalTime(&zone, &utc, &local);
    page += "<tr><td><a href=\"";
    AppendLink(page, name);
    page += "\">";
    page += name;
    const int hour = local.wHour % 12 == 0 ? 12 : local.wHour % 12;
    const int n = std::snprintf(row, sizeof row, "</a></td><td>%04d-%02d-%02d %s %02d:%02d</td><td>%llu</td></tr>\n",
                                local.wYear, local.wMonth, local.wDay, local.wHour > 11 ? "PM" : "AM", hour,
                                local.wMinute,
                                (static_cast<unsigned long long>(item.nFileSizeHigh) << 32) | item.nFileSizeLow);
    page.append(row, static_cast<size_t>(n));
  }
  page += "</table></body></html>\n";
  char head[160];
  const int n = std::snprintf(head, sizeof head,
                              "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %u\r\n"
                              "Connection:close\r\n\r\n",
                              static_cast<unsigned>(page.size()));
  page.insert(0, head, static_cast<size_t>(n));
  return page;
}

DWORD WINAPI Serve(void* argument) {
  const SOCKET s = reinterpret_cast<SOCKET>(argument);
  char header[10240];
  size_t length = 0;
  while (length < sizeof header - 1) {
    const int got = recv(s, header + length, static_cast<int>(sizeof header - 1 - length), 0);
    if (got <= 0) break;
    length += static_cast<size_t>(got);
    header[length] = '\0';
    if (std::strstr(header, "\r\n\r\n") != nullptr) break;
  }
  header[length] = '\0';
  if (std::strncmp(header, "GET /quit ", 10) == 0) {
    SendAll(s, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection:close\r\n\r\n", 55);
    BareServer::Quit();
    closesocket(s);
    return 0;
  }
  const char* pathStart = std::strchr(header, '/');
  const char* pathEnd = pathStart != nullptr ? std::strpbrk(pathStart, " ?\r\n") : nullptr;
  if (pathEnd != nullptr && pathEnd[-1] == '/') {
    const std::string page = ListingPage(std::string(pathStart + 1, pathEnd));
    SendAll(s, page.data(), page.size());
  } else {
    SendAll(s, g_fixedAnswer.data(), g_fixedAnswer.size());
  }
  closesocket(s);
  return 0;
}

bool ReadFixedAnswer(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string body(1 << 20, '\0');
  DWORD read = 0;
  const bool ok = ReadFile(file, body.data(), static_cast<DWORD>(body.size()), &read, nullptr) != 0;
  CloseHandle(file);
  body.resize(read);
  char head[160];
  const int n = std::snprintf(head, sizeof head,
                              "HTTP/1.1 200 OK\r\nContent-Length: %u\r\nContent-Type: application/octet-stream\r\n"
                              "Connection:close\r\n\r\n",
                              static_cast<unsigned>(body.size()));
  g_fixedAnswer.assign(head, static_cast<size_t>(n));
  g_fixedAnswer += body;
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fwprintf(stderr, L"usage: closing_responder PORT FILE ROOT\n");
    return 2;
  }
  if (!ReadFixedAnswer(argv[2])) {
    std::fwprintf(stderr, L"closing_responder: cannot read %ls\n", argv[2]);
    return 1;
  }
  g_root = argv[3];
  if (!g_root.empty() && g_root.back() != L'\\') g_root += L'\\';
  return BareServer::Run(L"closing_responder", argv[1], &Serve);
}
