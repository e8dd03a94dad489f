#include "vcl/text_utils.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

std::wstring ToWide(UINT codePage, const std::string& text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string FromWide(UINT codePage, const std::wstring& text) {
  if (text.empty()) return {};
  int size =
      WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

int CompareResult(int result) { return result == CSTR_LESS_THAN ? -1 : result == CSTR_EQUAL ? 0 : 1; }

template <class S>
S TrimText(const S& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses into the magnitude; hexadecimal wraps into the 64-bit pattern
// (up to 16 digits), decimal must fit.
bool ParseInteger(const std::string& text, bool& negative, bool& hex, uint64_t& magnitude) {
  size_t i = 0;
  negative = false;
  hex = false;
  magnitude = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= text.size()) return false;
  int base = hex ? 16 : 10;
  int digits = 0;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i]);
    if (d < 0 || d >= base) return false;
    if (hex) {
      if (++digits > 16) return false;
      magnitude = (magnitude << 4) | static_cast<uint64_t>(d);
    } else {
      if (magnitude > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
      magnitude = magnitude * 10 + d;
    }
  }
  return true;
}

}  // namespace

std::wstring AnsiToWide(const std::string& text) { return ToWide(CP_ACP, text); }
std::string WideToAnsi(const std::wstring& text) { return FromWide(CP_ACP, text); }
std::string WideToUtf8(const std::wstring& text) { return FromWide(CP_UTF8, text); }
std::wstring Utf8ToWide(const std::string& text) { return ToWide(CP_UTF8, text); }

std::string AnsiLowerCase(const std::string& text) {
  std::string out = text;
  if (!out.empty()) CharLowerBuffA(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

std::string AnsiUpperCase(const std::string& text) {
  std::string out = text;
  if (!out.empty()) CharUpperBuffA(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

std::wstring WideLowerCase(const std::wstring& text) {
  std::wstring out = text;
  if (!out.empty()) CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

std::wstring WideReplaceText(const std::wstring& text, const std::wstring& pattern, const std::wstring& value) {
  if (pattern.empty()) return text;
  // Lower-case folding keeps the length, so positions carry over.
  std::wstring lowerText = WideLowerCase(text);
  std::wstring lowerPattern = WideLowerCase(pattern);
  std::wstring result;
  size_t from = 0;
  for (size_t at = lowerText.find(lowerPattern); at != std::wstring::npos; at = lowerText.find(lowerPattern, from)) {
    result += text.substr(from, at - from) + value;
    from = at + pattern.size();
  }
  return result + text.substr(from);
}

int AnsiCompareText(const std::string& a, const std::string& b) {
  return CompareResult(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                      b.data(), static_cast<int>(b.size())));
}

int AnsiCompareStr(const std::string& a, const std::string& b) {
  return CompareResult(
      CompareStringA(LOCALE_USER_DEFAULT, 0, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())));
}

int WideCompareText(const std::wstring& a, const std::wstring& b) {
  return CompareResult(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                      b.data(), static_cast<int>(b.size())));
}

int WideCompareStr(const std::wstring& a, const std::wstring& b) {
  return CompareResult(
      CompareStringW(LOCALE_USER_DEFAULT, 0, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size())));
}

bool AnsiSameText(const std::string& a, const std::string& b) { return AnsiCompareText(a, b) == 0; }

std::string Trim(const std::string& text) { return TrimText(text); }
std::wstring Trim(const std::wstring& text) { return TrimText(text); }

bool TryStrToInt(const std::string& text, int32_t& value) {
  bool negative = false;
  bool hex = false;
  uint64_t magnitude = 0;
  if (!ParseInteger(text, negative, hex, magnitude)) return false;
  if (hex) {
    if (magnitude > 0xFFFFFFFFull) return false;
    uint32_t bits = static_cast<uint32_t>(magnitude);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  if (negative ? magnitude > 2147483648ull : magnitude > 2147483647ull) return false;
  value = negative ? static_cast<int32_t>(0 - static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return true;
}

bool TryStrToInt64(const std::string& text, int64_t& value) {
  bool negative = false;
  bool hex = false;
  uint64_t magnitude = 0;
  if (!ParseInteger(text, negative, hex, magnitude)) return false;
  if (hex) {
    value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
  }
  if (negative ? magnitude > 9223372036854775808ull : magnitude > 9223372036854775807ull) return false;
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool TryStrToFloat(const std::string& text, double& value) {
  // Digits with one optional point, then an optional exponent.
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++mantissaDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      ++i;
      ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;
  // strtod of the C runtime reads "." whatever the locale is set to here
  // (the process never calls setlocale).
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string IntToHex(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits < 1 ? 1 : digits, value);
  return buffer;
}

std::string FloatToStrDefault(double value) {
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14E", value);
  std::string text = buffer;
  size_t e = text.find('E');
  if (e == std::string::npos || e + 2 > text.size()) return text;
  std::string exponent = text.substr(e + 2);
  while (exponent.size() < 4) exponent.insert(exponent.begin(), '0');
  return text.substr(0, e + 2) + exponent;
}

std::wstring WideFormat(const std::wstring& format, const std::vector<std::wstring>& args) {
  std::wstring text;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    wchar_t c = format[i];
    if (c != L'%' || i + 1 >= format.size()) {
      text += c;
      continue;
    }
    wchar_t kind = format[i + 1];
    if (kind == L'%') {
      text += L'%';
      ++i;
    } else if ((kind == L's' || kind == L'd') && next < args.size()) {
      text += args[next++];
      ++i;
    } else {
      text += c;
    }
  }
  return text;
}
