#include "server/http_credentials.h"

#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

HttpCredentials::HttpCredentials(std::string_view headerValue) {
  size_t start = 0;
  while (start < headerValue.size() && IsSpace(headerValue[start])) ++start;
  size_t end = start;
  while (end < headerValue.size() && !IsSpace(headerValue[end])) ++end;
  std::string word(headerValue.substr(start, end - start));
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::string_view rest = TrimBlanks(headerValue.substr(end));

  if (word == "BASIC") {
    scheme_ = AuthenticationBasic;
    std::string decoded = Base64Decode(rest);
    size_t colon = decoded.find(':');
    if (colon != std::string::npos) {
      userId_ = decoded.substr(0, colon);
      password_ = decoded.substr(colon + 1);
    }
  } else if (word == "DIGEST") {
    scheme_ = AuthenticationDigest;
  }
}

std::string MakeWwwAuthenticateValue(std::string_view realm, int scheme) {
  const char* word = scheme == AuthenticationBasic ? "Basic " : scheme == AuthenticationDigest ? "Digest " : nullptr;
  if (word == nullptr) return {};
  return std::string(word) + "realm=\"" + std::string(realm) + "\"";
}

}  // namespace Oxlet
