// Wide-text helpers: upper-casing and replacing in wide strings (drawing
// and measuring helpers join them with the controls that use them).
#pragma once

#include <string>

// The system's wide upper-casing over the whole text.
std::wstring WideUpperCase(const std::wstring& text);

enum : unsigned {
  vrfReplaceAll = 1,  // every occurrence, else the first only
  vrfIgnoreCase = 2,  // matches found on upper-case copies
};
// The text with Pattern replaced; the text's own characters are kept
// outside the matches. An empty pattern or no match leaves it unchanged.
std::wstring WideStringReplace(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement,
                               unsigned flags);
