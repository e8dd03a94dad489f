// The printf conversions of a text, so that a translated text is used as a
// format only when it asks for the same arguments as the built-in one.
#pragma once

#include <string>
#include <string_view>

namespace Oxlet {

// Appends one token per argument-taking conversion of the format to
// signature: "*" for a star width or precision, then the length modifier
// and the conversion letter ("s", "d", "ld", "I64u"). Flags, widths and
// precisions do not count; "%%" takes nothing. False for a conversion
// that is cut short, unknown, positional or "%n".
bool GetFormatSignature(std::string_view format, std::string& signature);

// True when the translation may stand in for the built-in text wherever
// that is a format: both parse and their signatures are equal.
bool TranslationKeepsFormat(std::string_view builtIn, std::string_view translation);

}  // namespace Oxlet
