// StringTokenizer, the configurable tokenizer of the request parser:
// one-byte delimiters, quote characters and multi-byte registered tokens.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Oxlet {

class StringTokenizer {
 public:
  StringTokenizer() = default;
  virtual ~StringTokenizer() = default;

  // Starts over on the text.
  void SetText(const std::string& text);
  // Every byte is a delimiter; with returnDelimiters off they only separate.
  void SetDelimiters(const std::string& delimiters, bool returnDelimiters);
  // Every byte is a quote character; a quoted run is one token, with its
  // quotes when keepQuotes is on.
  void SetQuotes(const std::string& quotes, bool keepQuotes);
  // A text recognised as a whole token (tried in the order added).
  void AddToken(const std::string& token);

  // The next token; false at the end of the text and for a quoted run that
  // is never closed.
  bool NextToken(std::string& token);
  const std::string& GetLastToken() const { return lastToken_; }

 private:
  enum RawKind { RawEnd, RawRegistered, RawDelimiter, RawQuote, RawWord };
  RawKind Scan(std::string& piece);
  const std::string* RegisteredTokenAt(size_t at) const;

  std::string text_;
  size_t position_ = 0;
  size_t end_ = 0;
  std::string delimiters_;
  bool returnDelimiters_ = true;
  std::string quotes_;
  bool keepQuotes_ = true;
  std::string lastToken_;
  std::vector<std::string> tokens_;
};

}  // namespace Oxlet
