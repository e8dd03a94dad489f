/*
 * Splits an Authorization header value into its scheme and, for Basic, a user id and password, and
 * builds the text of the challenge that asks for them.
 */
#include "server/http_credentials.h"

#include "foundation/http_text.h"
#include "foundation/string_utils.h"

namespace Oxlet {

HttpCredentials::HttpCredentials(std::string_view headerValue) {
  size_t end = 0;
  std::string word = ToUpper(NextWord(headerValue, end));
  std::string_view rest = TrimBlanks(headerValue.substr(end));

  if (word == "BASIC") {
    scheme_ = AuthenticationBasic;
    std::string decoded = Base64Decode(rest);
    // Later colons belong to the password: "a:b:c" gives "a" and "b:c". Without a colon both texts
    // stay empty, though the scheme is already Basic.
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
