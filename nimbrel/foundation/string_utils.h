// Nimbrel's text utilities: printf into strings, percent-coding of URLs,
// form fields and configuration entries, path pieces, splitting, numbers
// and base64. Narrow strings are bytes (UTF-8 where text is meant). None of
// them throws for bad input.
#pragma once

#include <cstdio>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Oxlet {

// printf into a string of at most capacity - 1 characters; longer output is
// cut there. Wide "%s" takes a wide string.
std::wstring FormatWide(size_t capacity, const wchar_t* format, ...);
std::string FormatString(size_t capacity, const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));

// Every occurrence of search replaced, left to right, the search going on
// after the inserted text; an empty search changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);

// "%" and two hex digits become that byte; any other byte stays. With
// repair the result is passed through UTF-8 decoding and encoding, which
// turns invalid sequences into "?".
std::string UrlDecode(std::string_view text, bool repair);
// "+" becomes a blank, then UrlDecode.
std::string FormDecode(std::string_view text, bool repair);
// Letters, digits, ".", "/" and "_" stay; every other byte becomes "%xx"
// (lower-case hex).
std::string UrlEncode(std::string_view text);
// The same, appended to the text.
void AppendUrlEncoded(std::string& text, std::string_view bytes);

// The last component ("\" or "/" separated, trailing separators ignored).
std::string ExtractFileName(std::string_view path);
// The text after the last "." that no separator follows; "" otherwise.
std::string ExtractFileExtension(std::string_view path);
// The system's path combination, canonicalised ("." and ".." removed).
std::wstring CombinePath(const std::wstring& folder, const std::wstring& name);
std::string CombinePathNarrow(const std::string& folder, const std::string& name);
// The path without its last component.
std::wstring GetParentPath(const std::wstring& path);
std::string GetParentPathNarrow(const std::string& path);
// False when ".." stands as a whole segment after a separator.
bool IsSafeSubPath(std::string_view path);

// The text without carriage returns, line feeds, tabs and blanks at either
// end (the trimming of configuration lines and header lines).
std::string_view TrimBlanks(std::string_view text);

// Lower-cases ASCII letters in place; other bytes stay.
void MakeLower(std::string& text);
// Appends the pieces between separators to list; empty pieces are kept, an
// empty text appends nothing.
void SplitString(std::string_view text, std::string_view separator, std::vector<std::string>& list);
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);

// The decimal number that starts at the first digit of the text (0 without
// digits). A number beyond 64 bits answers UINT64_MAX and sets *overflow,
// so that callers can refuse the input.
uint64_t ParseNumber(std::string_view text, bool* overflow = nullptr);

// "1234567" with group size 3 -> "1,234,567".
std::string GroupDigits(std::string_view text, size_t groupSize);

// Standard base64 with "=" padding; Base64Decode gives "" for invalid text.
bool IsValidBase64(std::string_view text);
std::string Base64Decode(std::string_view text);

}  // namespace Oxlet
