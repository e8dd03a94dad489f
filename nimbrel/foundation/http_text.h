// Small text helpers shared by the HTTP client and the server's request
// parsing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Oxlet {

// Upper-cases the letters a to z in place, byte by byte.
void MakeUpper(std::string& text);
std::string ToUpper(std::string_view text);

// The index of the first character at or after at that is not white space
// (blank, tab, CR, LF, vertical tab, form feed); the text's size when none.
size_t SkipWhitespace(std::string_view text, size_t at);
// The whitespace-delimited word that starts at or after at; at moves past it.
std::string_view NextWord(std::string_view text, size_t& at);

}  // namespace Oxlet
