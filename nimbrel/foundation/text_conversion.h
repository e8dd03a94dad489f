// Conversions between UTF-8, UTF-16 and Windows code pages at every boundary
// between Nimbrel's UTF-8 data and Windows texts. None of them throws.
//
// UTF-8 is decoded strictly: overlong forms, encoded surrogates that do not
// form a pair, bytes that cannot start a character and sequences cut short
// each become one "?" (never ".", "/" or "\"). Characters outside the BMP are
// four-byte UTF-8 and surrogate pairs in UTF-16; a pair of three-byte
// surrogate encodings (as older files hold them) still decodes to its pair.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Oxlet {

// Decodes count bytes into destination, which must hold count units;
// answers the number of units written (not terminated).
size_t Utf8Decode(wchar_t* destination, const char* bytes, size_t count);
// Encodes count units into destination, which must hold 3 * count bytes;
// answers the number of bytes written (not terminated). A lone surrogate
// becomes "?".
size_t Utf8Encode(char* destination, const wchar_t* units, size_t count);

// Whole-string forms; the result ends at the first zero character.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Through the system's conversion; characters the code page lacks become
// "_", and a failed conversion gives the empty string. Code page 0 is the
// system's default code page.
std::string WideToCodePage(std::wstring_view text, unsigned codePage);
std::wstring CodePageToWide(std::string_view text, unsigned codePage);

}  // namespace Oxlet
