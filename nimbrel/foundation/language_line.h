// The line grammar of ".wul" language files: bounded line reads, header
// lines and the body's quoted key = quoted value pairs.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace Oxlet {

// A header line holds at most this many bytes (the rest of a longer line is
// dropped); a body line at most this many before its line feed.
constexpr size_t kLanguageHeaderLineBytes = 127;
constexpr size_t kLanguageBodyLineBytes = 1022;

enum class LineRead { Line, TooLong, End };

// Reads up to the next line feed (not kept). End when the stream has no
// byte left; TooLong when more than limit bytes come before the line feed
// (the rest of that line is consumed).
LineRead ReadBoundedLine(std::istream& in, size_t limit, std::string& line);

enum class LanguageLineKind { Empty, Pair, Invalid };

// Classifies one body line. Empty: after leading blanks and tabs at most one
// byte is left. Pair: optional blanks and tabs, a quoted key, optional
// blanks and tabs, "=", optional blanks and tabs, a quoted value, anything
// after it ignored; key and value come back unescaped.
LanguageLineKind ParseLanguageLine(std::string_view line, std::string& key, std::string& value);

// Reads the quoted string that starts at position (a double quote); it ends
// at the next double quote that no backslash directly precedes. Sets
// position past the closing quote; false when there is none.
bool ReadQuotedText(std::string_view line, size_t& position, std::string& raw);

// "\n", "\r" and "\t" become LF, CR and TAB; a backslash before any other
// byte yields that byte.
std::string UnescapeLanguageText(std::string_view raw);

}  // namespace Oxlet
