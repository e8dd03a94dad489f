/*
 * Checks how an Authorization header value is split into scheme, user id and password, and how a
 * WWW-Authenticate value is built for a scheme and realm. The first test makes a new
 * HttpCredentials for each table row and compares its three getters; the second calls a free
 * function and needs no object.
 */
#include "server/http_credentials.h"

#include <gtest/gtest.h>

namespace Oxlet {
namespace {

TEST(HttpCredentials, ParsesBasicAndRecognisesDigest) {
  struct Case {
    const char* header;
    int scheme;
    const char* userId;
    const char* password;
  } cases[] = {
      {"Basic a2ltOnNlY3JldA==", AuthenticationBasic, "kim", "secret"},          // kim:secret
      {"  bAsIc   a2ltOnNlY3JldA==  \r\n", AuthenticationBasic, "kim", "secret"},
      {"Basic a2ltOmE6Yg==", AuthenticationBasic, "kim", "a:b"},                 // kim:a:b
      {"Basic OnB3", AuthenticationBasic, "", "pw"},                             // :pw
      {"Basic a2lt", AuthenticationBasic, "", ""},                               // kim, no colon
      {"Basic !!!not-base64", AuthenticationBasic, "", ""},
      {"Basic", AuthenticationBasic, "", ""},
      {"Digest username=\"kim\", realm=\"/\"", AuthenticationDigest, "", ""},
      {"Bearer abc", AuthenticationUnknown, "", ""},
      {"", AuthenticationUnknown, "", ""},
  };
  // The split is at the first colon: kim:a:b gives the user id kim and the password a:b. A payload
  // that is missing, undecodable or without a colon still reports the Basic scheme, but with both
  // texts empty.
  for (const Case& c : cases) {
    HttpCredentials credentials(c.header);
    EXPECT_EQ(credentials.GetScheme(), c.scheme) << c.header;
    EXPECT_EQ(credentials.GetUserId(), c.userId) << c.header;
    EXPECT_EQ(credentials.GetPassword(), c.password) << c.header;
  }
}

TEST(MakeWwwAuthenticateValue, BySchemeWithTheRealmQuoted) {
  EXPECT_EQ(MakeWwwAuthenticateValue("/", AuthenticationBasic), "Basic realm=\"/\"");
  EXPECT_EQ(MakeWwwAuthenticateValue("files", AuthenticationDigest), "Digest realm=\"files\"");
  // A scheme without a challenge of its own gives an empty value, not a bare realm.
  EXPECT_EQ(MakeWwwAuthenticateValue("/", 7), "");
}

}  // namespace
}  // namespace Oxlet
