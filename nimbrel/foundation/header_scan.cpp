#include "foundation/header_scan.h"

#include <cstring>

#include "foundation/string_utils.h"

namespace Oxlet {

int FindHeaderEnd(const char* bytes, size_t length, size_t received) {
  if (received > length) return -1;
  size_t before = length - received;
  size_t start = before > 3 ? before - 3 : 0;
  for (size_t i = start; i + 4 <= length; ++i) {
    if (std::memcmp(bytes + i, "\r\n\r\n", 4) == 0) return static_cast<int>(i);
  }
  return -1;
}

int FindLineEnd(const char* bytes, size_t length, size_t count) {
  if (count > length) return -1;
  for (size_t i = length - count; i + 2 <= length; ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') return static_cast<int>(i);
  }
  return -1;
}

int FindLineEndInBuffer(const ByteBuffer& buffer) {
  if (buffer.empty()) return -1;
  return FindLineEnd(buffer.data(), buffer.size(), buffer.size());
}

std::string GetHeaderName(std::string_view line, char separator) {
  size_t at = line.find(separator);
  if (at == std::string_view::npos) return {};
  std::string name(TrimBlanks(line.substr(0, at)));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::string GetHeaderValue(std::string_view line, char separator) {
  size_t at = line.find(separator);
  if (at == std::string_view::npos) return {};
  return std::string(TrimBlanks(line.substr(at + 1)));
}

}  // namespace Oxlet
