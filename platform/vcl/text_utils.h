// Text helpers of the class library: code-page conversions, locale-aware
// case folding and comparison, trimming, and number parsing and formatting
// as the library's own routines do them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 8-bit text in the system code page <-> UTF-16.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// Locale-aware case folding and comparison (the user's locale).
std::string AnsiLowerCase(const std::string& text);
std::string AnsiUpperCase(const std::string& text);
std::wstring WideLowerCase(const std::wstring& text);
int AnsiCompareText(const std::string& a, const std::string& b);
int AnsiCompareStr(const std::string& a, const std::string& b);
int WideCompareText(const std::wstring& a, const std::wstring& b);
int WideCompareStr(const std::wstring& a, const std::wstring& b);
bool AnsiSameText(const std::string& a, const std::string& b);
// Text with every occurrence of Pattern replaced by Value, letter case
// ignored (the library's string replace with replace-all and ignore-case).
std::wstring WideReplaceText(const std::wstring& text, const std::wstring& pattern, const std::wstring& value);

// A text format as the library's translated texts use it: every "%s" and
// "%d" takes the next argument as it stands (numbers come written
// already), "%%" is a percent sign; a conversion without an argument left,
// and any other, stays as it is. Nothing is read beyond the arguments
// given, so a text from a translation cannot do harm.
std::wstring WideFormat(const std::wstring& format, const std::vector<std::wstring>& args);

// Removes leading and trailing blanks and control characters.
std::string Trim(const std::string& text);
std::wstring Trim(const std::wstring& text);

// Decimal, with an optional sign; "$" or "0x" introduce hexadecimal digits.
// Fails on anything else, on an empty text and on overflow.
bool TryStrToInt(const std::string& text, int32_t& value);
bool TryStrToInt64(const std::string& text, int64_t& value);
// A decimal floating-point number with "." as decimal separator and an
// optional exponent.
bool TryStrToFloat(const std::string& text, double& value);

std::string IntToStr(int64_t value);
// Upper-case hexadecimal with at least the given number of digits.
std::string IntToHex(uint32_t value, int digits);
// The library's default scientific form of a float, without leading blanks:
// one digit, a point, 14 digits, E, a sign and four exponent digits.
std::string FloatToStrDefault(double value);
