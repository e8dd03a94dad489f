/*
 * Splits a text into tokens from left to right. Scan cuts off the next raw piece and moves
 * position_ past it; NextToken drops or returns delimiters and joins the pieces between two equal
 * quotes into one token. SetText rewinds to the start, while new delimiters or quotes apply from
 * the current position.
 */
#include "foundation/string_tokenizer.h"

namespace Oxlet {

void StringTokenizer::SetText(const std::string& text) {
  text_ = text;
  position_ = 0;
  end_ = text.size();
}

void StringTokenizer::SetDelimiters(const std::string& delimiters, bool returnDelimiters) {
  delimiters_ = delimiters;
  returnDelimiters_ = returnDelimiters;
}

void StringTokenizer::SetQuotes(const std::string& quotes, bool keepQuotes) {
  quotes_ = quotes;
  keepQuotes_ = keepQuotes;
}

void StringTokenizer::AddToken(const std::string& token) { tokens_.push_back(token); }

// The first match in order of registration wins, not the longest: with "=" added before "==", the
// latter is never found. Needs at <= end_, or the subtraction wraps.
const std::string* StringTokenizer::RegisteredTokenAt(size_t at) const {
  for (const std::string& token : tokens_) {
    if (!token.empty() && token.size() <= end_ - at && text_.compare(at, token.size(), token) == 0) return &token;
  }
  return nullptr;
}

StringTokenizer::RawKind StringTokenizer::Scan(std::string& piece) {
  if (position_ >= end_) return RawEnd;
  if (const std::string* token = RegisteredTokenAt(position_)) {
    piece = *token;
    position_ += token->size();
    return RawRegistered;
  }
  char c = text_[position_];
  if (delimiters_.find(c) != std::string::npos) {
    piece.assign(1, c);
    ++position_;
    return RawDelimiter;
  }
  if (quotes_.find(c) != std::string::npos) {
    piece.assign(1, c);
    ++position_;
    return RawQuote;
  }
  size_t start = position_;
  // The first character passed the tests above, so a word has at least one character and the scan
  // always advances.
  while (position_ < end_ && delimiters_.find(text_[position_]) == std::string::npos &&
         quotes_.find(text_[position_]) == std::string::npos && RegisteredTokenAt(position_) == nullptr) {
    ++position_;
  }
  piece = text_.substr(start, position_ - start);
  return RawWord;
}

bool StringTokenizer::NextToken(std::string& token) {
  std::string piece;
  for (;;) {
    RawKind kind = Scan(piece);
    if (kind == RawEnd) {
      lastToken_.clear();
      return false;
    }
    if (kind == RawDelimiter && !returnDelimiters_) continue;
    if (kind != RawQuote) {
      token = piece;
      lastToken_ = piece;
      return true;
    }
    const std::string quote = piece;
    std::string result = keepQuotes_ ? quote : std::string();
    for (;;) {
      RawKind inner = Scan(piece);
      if (inner == RawEnd) {
        lastToken_.clear();
        // A quote left open consumes the rest of the text and leaves the caller's token untouched.
        return false;
      }
      if (inner == RawQuote && piece == quote) break;
      // Delimiters and other quote characters count as content here: with blank as delimiter, "b
      // c" in quotes stays one token.
      result += piece;
    }
    if (keepQuotes_) result += quote;
    token = result;
    lastToken_ = result;
    return true;
  }
}

}  // namespace Oxlet
