// The credentials of a request's Authorization header and the text of the
// WWW-Authenticate challenge.
#pragma once

#include <string>
#include <string_view>

namespace Oxlet {

enum AuthenticationScheme : int {
  AuthenticationBasic = 0,
  AuthenticationDigest = 1,
  AuthenticationUnknown = -1,  // any other scheme word
};

// Parsed from the header value: the scheme word (any case), then for Basic
// the base64 text of "user:password", split at its first ":". Digest is
// recognised but not parsed, so it never matches an account; a malformed
// value leaves both texts empty.
class HttpCredentials {
 public:
  explicit HttpCredentials(std::string_view headerValue);

  const std::string& GetUserId() const { return userId_; }
  const std::string& GetPassword() const { return password_; }
  int GetScheme() const { return scheme_; }

 private:
  std::string userId_;
  std::string password_;
  int scheme_ = AuthenticationUnknown;
};

// 'Basic realm="..."' for scheme 0, 'Digest realm="..."' for scheme 1, ""
// for any other; sent as the value of "WWW-Authenticate".
std::string MakeWwwAuthenticateValue(std::string_view realm, int scheme);

}  // namespace Oxlet
