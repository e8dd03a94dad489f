/*
 * Checks the random-looking token by which a running server identifies itself.
 * MakeIdentificationToken gives a different one per call, while GetIdentificationToken keeps one
 * value, which IdentificationRequestProcessor sends as the whole body.
 */
#include "server/identification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::Exchange;

// Upper-case A to F are refused as well, since only the lower-case digits are listed.
bool IsSixteenHexDigits(const std::string& text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(IdentificationTest, TokensAreSixteenHexDigitsAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string token = MakeIdentificationToken();
    EXPECT_TRUE(IsSixteenHexDigits(token)) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(IdentificationTest, AnswerCarriesTheRunsTokenAndOnlyTheServerHeader) {
  const std::string& token = GetIdentificationToken();
  EXPECT_TRUE(IsSixteenHexDigits(token)) << token;
  // Both answers are compared with the token fetched before the loop, so a processor that made a
  // new one per request would fail.
  for (int i = 0; i < 2; ++i) {
    const std::string answer = Exchange("GET /?identify HTTP/1.1", [](HttpRequest& request) {
      IdentificationRequestProcessor().Process(request);
    });
    EXPECT_EQ(answer, "HTTP/1.1 200 OK\r\nServer: Quindle Nimbrel\r\nConnection:close\r\n\r\n" + token);
  }
}

}  // namespace
}  // namespace Oxlet
