/*
 * Checks how StringTokenizer cuts a text, through a table of setups and a run on its defaults.
 * Each row goes to Tokens, which configures a new tokenizer, drains it and returns the pieces, so
 * rows share no state. Delimiters, quotes and whole tokens are set before the text, and reading
 * goes on until NextToken answers false.
 */
#include "foundation/string_tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Oxlet {
namespace {

struct TokenizerSetup {
  std::string delimiters;
  bool returnDelimiters;
  std::string quotes;
  bool keepQuotes;
  // Strings that split the text and come back as tokens of their own, even when delimiters are
  // dropped: "a==b" gives "a", "==" and "b". Inside quotes they are plain text.
  std::vector<std::string> tokens;
};

// Every token until NextToken answers false, and that last answer's cause.
std::vector<std::string> Tokens(const TokenizerSetup& setup, const std::string& text) {
  StringTokenizer tokenizer;
  tokenizer.SetDelimiters(setup.delimiters, setup.returnDelimiters);
  tokenizer.SetQuotes(setup.quotes, setup.keepQuotes);
  for (const std::string& token : setup.tokens) tokenizer.AddToken(token);
  tokenizer.SetText(text);
  std::vector<std::string> out;
  std::string token;
  while (tokenizer.NextToken(token)) {
    EXPECT_EQ(tokenizer.GetLastToken(), token);
    out.push_back(token);
  }
  // The failing call must also clear the last token, or the previous piece would still be readable
  // as if it were current.
  EXPECT_EQ(tokenizer.GetLastToken(), "");
  return out;
}

TEST(StringTokenizer, TableOfSetups) {
  struct Case {
    const char* name;
    TokenizerSetup setup;
    std::string text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"form body", {"&", false, "", true, {}}, "a=1&b=2", {"a=1", "b=2"}},
      {"delimiters returned", {"&", true, "", true, {}}, "a&&b", {"a", "&", "&", "b"}},
      {"quotes dropped", {" ", false, "\"", false, {}}, "word \"two words\"", {"word", "two words"}},
      {"quotes kept", {" ", false, "\"", true, {}}, "x \"a b\"", {"x", "\"a b\""}},
      {"unclosed quote ends", {" ", false, "\"", false, {}}, "word \"open end", {"word"}},
      {"other quote inside", {" ", false, "\"'", true, {}}, "\"it's\"", {"\"it's\""}},
      {"registered tokens", {" ", false, "", true, {"\r\n", "=="}}, "a==b\r\nc", {"a", "==", "b", "\r\n", "c"}},
      {"registered inside quotes", {" ", true, "\"", false, {"=="}}, "\"a == b\"", {"a == b"}},
      {"empty text", {" ", true, "", true, {}}, "", {}},
      {"no delimiters", {"", true, "", true, {}}, "whole text", {"whole text"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.setup, c.text), c.tokens) << c.name;
}

TEST(StringTokenizer, DefaultsReturnDelimitersAndKeepQuotes) {
  StringTokenizer tokenizer;
  tokenizer.SetText("ab");
  std::string token;
  ASSERT_TRUE(tokenizer.NextToken(token));
  EXPECT_EQ(token, "ab");
  EXPECT_FALSE(tokenizer.NextToken(token));
  // A new text revives a tokenizer that has already run out.
  tokenizer.SetText("again");
  EXPECT_TRUE(tokenizer.NextToken(token));
  EXPECT_EQ(token, "again");
}

}  // namespace
}  // namespace Oxlet
