/*
 * Binds the list templates to the ANSI and wide comparison functions and instantiates them for
 * both string types.
 */
#include "vcl/strings.h"

#include "vcl/text_utils.h"

namespace vcl_detail {

int TStringsTraits<std::string>::CompareText(const std::string& a, const std::string& b) {
  return AnsiCompareText(a, b);
}
int TStringsTraits<std::string>::CompareStr(const std::string& a, const std::string& b) {
  return AnsiCompareStr(a, b);
}
int TStringsTraits<std::wstring>::CompareText(const std::wstring& a, const std::wstring& b) {
  return WideCompareText(a, b);
}
int TStringsTraits<std::wstring>::CompareStr(const std::wstring& a, const std::wstring& b) {
  return WideCompareStr(a, b);
}

// Not a template, so both list types share it; callers index right after their check and rely on
// it not returning.
void ListIndexError(int index) { throw EStringListError("List index out of bounds (" + std::to_string(index) + ")"); }

}  // namespace vcl_detail

// These match the extern template declarations in the header.
template class TStringsOf<std::string>;
template class TStringListOf<std::string>;
template class TStringsOf<std::wstring>;
template class TStringListOf<std::wstring>;
