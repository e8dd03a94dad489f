/*
 * Cuts a stream into lines and a body line into its key and value. The parser carries one position
 * through the line, and each helper moves it past what it took. Both texts are unescaped only
 * after the whole line has matched, so the caller's key and value stay untouched for a line that
 * is not a pair.
 */
#include "foundation/language_line.h"

namespace Oxlet {

namespace {

void SkipBlanksAndTabs(std::string_view line, size_t& position) {
  while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
}

}  // namespace

LineRead ReadBoundedLine(std::istream& in, size_t limit, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr || !in.good()) return LineRead::End;
  bool any = false;
  bool tooLong = false;
  for (;;) {
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // Reading from the buffer directly leaves the stream's state alone, so the end is recorded
      // here for the good() test of the next call.
      in.setstate(std::ios::eofbit);
      break;
    }
    // A lone line feed counts as a line, and so does a last line without one.
    any = true;
    if (c == '\n') break;
    if (line.size() < limit) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  if (!any) return LineRead::End;
  return tooLong ? LineRead::TooLong : LineRead::Line;
}

bool ReadQuotedText(std::string_view line, size_t& position, std::string& raw) {
  if (position >= line.size() || line[position] != '"') return false;
  size_t start = position + 1;
  for (size_t i = start; i < line.size(); ++i) {
    // At the first i the byte before is the opening quote, so "" gives an empty text. In "a\"b"
    // the inner quote is passed over and raw becomes a\"b, still escaped.
    if (line[i] == '"' && line[i - 1] != '\\') {
      raw.assign(line.substr(start, i - start));
      position = i + 1;
      return true;
    }
  }
  return false;
}

std::string UnescapeLanguageText(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      text.push_back(raw[i]);
      continue;
    }
    char next = raw[++i];
    switch (next) {
      case 'n': text.push_back('\n'); break;
      case 'r': text.push_back('\r'); break;
      case 't': text.push_back('\t'); break;
      default: text.push_back(next); break;
    }
  }
  return text;
}

LanguageLineKind ParseLanguageLine(std::string_view line, std::string& key, std::string& value) {
  size_t position = 0;
  SkipBlanksAndTabs(line, position);
  // An empty line of a CR LF file still holds its CR, which is why one leftover byte counts as
  // empty.
  if (line.size() - position <= 1) return LanguageLineKind::Empty;
  std::string rawKey;
  std::string rawValue;
  if (!ReadQuotedText(line, position, rawKey)) return LanguageLineKind::Invalid;
  SkipBlanksAndTabs(line, position);
  if (position >= line.size() || line[position] != '=') return LanguageLineKind::Invalid;
  ++position;
  SkipBlanksAndTabs(line, position);
  if (!ReadQuotedText(line, position, rawValue)) return LanguageLineKind::Invalid;
  key = UnescapeLanguageText(rawKey);
  value = UnescapeLanguageText(rawValue);
  return LanguageLineKind::Pair;
}

}  // namespace Oxlet
