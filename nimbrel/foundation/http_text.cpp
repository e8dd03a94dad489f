/*
 * Byte-wise helpers that treat only ASCII letters and white space specially, so their results do
 * not depend on the C locale.
 */
#include "foundation/http_text.h"

namespace Oxlet {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

void MakeUpper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  MakeUpper(upper);
  return upper;
}

size_t SkipWhitespace(std::string_view text, size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

std::string_view NextWord(std::string_view text, size_t& at) {
  at = SkipWhitespace(text, at);
  size_t start = at;
  while (at < text.size() && !IsSpace(text[at])) ++at;
  // With no word left, start equals the text's size and the result is empty; an at beyond the size
  // makes substr throw.
  return text.substr(start, at - start);
}

}  // namespace Oxlet
