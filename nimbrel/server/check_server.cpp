/*
 * Asks the configured check server for small text pages and turns such answers into values.
 * FetchCheckPage builds the address through CheckServerUrl and hands back the start of the body,
 * in the form the two reply parsers take. Those parsers drop surrounding blanks first and give a
 * fallback value for text they cannot use.
 */
#include "server/check_server.h"

#include <climits>
#include <exception>

#include "foundation/http_connection.h"
#include "foundation/string_utils.h"

namespace Oxlet {

std::string CheckServerUrl(std::string_view base, std::string_view page) {
  std::string_view trimmed = TrimBlanks(base);
  if (trimmed.empty()) return {};
  std::string url(trimmed);
  if (url.back() != '/') url += '/';
  return url + std::string(page);
}

bool FetchCheckPage(std::string_view base, std::string_view page,
                    const std::vector<std::pair<std::string, std::string>>& fields, std::string& reply) {
  const std::string url = CheckServerUrl(base, page);
  if (url.empty()) return false;
  try {
    HttpConnection connection(HttpConnection::Get, url);
    for (const auto& [name, value] : fields) connection.AddField(name, HttpFormValue(value));
    if (connection.Send() != 200) return false;
    char buffer[kCheckReplyCapacity];
    size_t count = 0;
    // One Read may deliver only part of the body, so the loop gathers the pieces until the buffer
    // is full or a read gives nothing more.
    while (count < kCheckReplyCapacity - 1) {
      int read = connection.Read(buffer + count, static_cast<int>(kCheckReplyCapacity - 1 - count));
      if (read <= 0) break;
      count += static_cast<size_t>(read);
    }
    reply.assign(buffer, count);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IsStrictIPv4Address(std::string_view text) {
  int parts = 0;
  size_t at = 0;
  while (parts < 4) {
    size_t digits = 0;
    int value = 0;
    // Stopping after four digits keeps value at 9999 or less, so a long run of digits cannot
    // overflow it; the fourth digit then fails the part.
    while (at + digits < text.size() && text[at + digits] >= '0' && text[at + digits] <= '9' && digits < 4) {
      value = value * 10 + (text[at + digits] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text[at] == '0')) return false;
    at += digits;
    ++parts;
    if (parts < 4) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
  }
  // Text after the fourth number is refused: "1.2.3.4.5" stops at offset 7 of 9.
  return at == text.size();
}

std::string ParsePublicAddressReply(std::string_view reply) {
  std::string_view address = TrimBlanks(reply);
  return IsStrictIPv4Address(address) ? std::string(address) : std::string();
}

int ParseRevisionReply(std::string_view reply) {
  std::string_view digits = TrimBlanks(reply);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return 1;
  bool overflow = false;
  uint64_t value = ParseNumber(digits, &overflow);
  // A number too large for int becomes INT_MAX: "3000000000" gives 2147483647.
  return overflow || value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace Oxlet
