#include "foundation/format_conversions.h"

namespace Oxlet {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length modifiers, longest first so that "ll" wins over "l".
constexpr std::string_view kLengthModifiers[] = {"I64", "I32", "hh", "ll", "h", "l", "L", "I", "j", "z", "t", "w"};
constexpr std::string_view kConversions = "diouxXeEfFgGaAcCsSp";

}  // namespace

bool GetFormatSignature(std::string_view format, std::string& signature) {
  std::string result;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      ++i;
      continue;
    }
    ++i;
    if (i < format.size() && format[i] == '%') {
      ++i;
      continue;
    }
    while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) ++i;
    size_t digitsStart = i;
    while (i < format.size() && IsDigit(format[i])) ++i;
    if (i < format.size() && format[i] == '$' && i > digitsStart) return false;
    if (i < format.size() && format[i] == '*') {
      result += "*,";
      ++i;
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      while (i < format.size() && IsDigit(format[i])) ++i;
      if (i < format.size() && format[i] == '*') {
        result += "*,";
        ++i;
      }
    }
    for (std::string_view modifier : kLengthModifiers) {
      if (format.substr(i, modifier.size()) == modifier) {
        result += modifier;
        i += modifier.size();
        break;
      }
    }
    if (i >= format.size() || kConversions.find(format[i]) == std::string_view::npos) return false;
    result += format[i];
    result += ',';
    ++i;
  }
  signature += result;
  return true;
}

bool TranslationKeepsFormat(std::string_view builtIn, std::string_view translation) {
  std::string expected;
  std::string found;
  return GetFormatSignature(builtIn, expected) && GetFormatSignature(translation, found) && expected == found;
}

}  // namespace Oxlet
