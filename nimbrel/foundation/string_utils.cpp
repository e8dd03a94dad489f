/*
 * Turns text into other text or numbers: printf output, percent and base64 coding, path pieces,
 * trimming, splitting and digit grouping. The functions share no state; most return a new value,
 * while a few fill the caller's string or list or return a view into the input. Bad input shows in
 * the result, for example as an empty string, an unchanged byte or a clamped number. Some build on
 * others: FormDecode prepares text for UrlDecode, UrlEncode wraps AppendUrlEncoded, and
 * Base64Decode reads only what IsValidBase64 has passed. Character classes are plain ASCII ranges,
 * so the locale has no say in them.
 */
#include "foundation/string_utils.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <limits>

#include "foundation/text_conversion.h"

namespace Oxlet {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::wstring FormatWide(size_t capacity, const wchar_t* format, ...) {
  if (capacity == 0) return {};
  std::wstring buffer(capacity, L'\0');
  va_list args;
  va_start(args, format);
  // _vsnwprintf writes no terminator when the output fills the count it is given, so it gets one
  // character less than the buffer and the last one is set to zero below. With capacity 4, "12345"
  // comes back as "123".
  _vsnwprintf(buffer.data(), capacity - 1, format, args);
  va_end(args);
  buffer[capacity - 1] = L'\0';
  buffer.resize(wcslen(buffer.c_str()));
  return buffer;
}

std::string FormatString(size_t capacity, const char* format, ...) {
  if (capacity == 0) return {};
  std::string buffer(capacity, '\0');
  va_list args;
  va_start(args, format);
  vsnprintf(buffer.data(), capacity, format, args);
  va_end(args);
  buffer[capacity - 1] = '\0';
  // Cuts the buffer back to the text before the first zero, so that unused capacity does not
  // become part of the result.
  buffer.resize(strlen(buffer.c_str()));
  return buffer;
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
  // An empty search would be found at the same place again and again, and the loop would not end.
  if (search.empty()) return std::string(text);
  std::string result;
  size_t start = 0;
  for (size_t found = text.find(search); found != std::string_view::npos; found = text.find(search, start)) {
    result.append(text.substr(start, found - start));
    result.append(replacement);
    start = found + search.size();
  }
  result.append(text.substr(start));
  return result;
}

std::string UrlDecode(std::string_view text, bool repair) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Both digits must lie inside the text, so a "%4" at the end is copied as it is. Skipping
    // three bytes after a match keeps decoded output from being decoded again: "%2541" gives
    // "%41".
    if (i + 2 < text.size() && text[i] == '%') {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        result.push_back(static_cast<char>(high * 16 + low));
        i += 3;
        continue;
      }
    }
    result.push_back(text[i]);
    ++i;
  }
  // Repair waits for the whole result because one UTF-8 character may be spread over several
  // escapes, as in "%ED%95%9C".
  if (repair) result = WideToUtf8(Utf8ToWide(result));
  return result;
}

// The order matters: an encoded plus, "%2b", is still escaped while the blanks are put in, so it
// comes out as "+".
std::string FormDecode(std::string_view text, bool repair) { return UrlDecode(ReplaceAll(text, "+", " "), repair); }

std::string UrlEncode(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  AppendUrlEncoded(result, text);
  return result;
}

void AppendUrlEncoded(std::string& text, std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  for (char c : bytes) {
    if (IsAsciiAlnum(c) || c == '.' || c == '/' || c == '_') {
      text.push_back(c);
    } else {
      // A plain char above 127 can be negative, and the shift would then index outside kHex. As
      // unsigned, 0xE9 gives 14 and 9, so "%e9".
      auto byte = static_cast<unsigned char>(c);
      text.push_back('%');
      text.push_back(kHex[byte >> 4]);
      text.push_back(kHex[byte & 15]);
    }
  }
}

std::string ExtractFileName(std::string_view path) {
  // For "a/b//" end stops at 3 and start at 2, which leaves "b"; a path of separators alone gives
  // "".
  size_t end = path.size();
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  if (end == 0) return {};
  size_t start = end;
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  return std::string(path.substr(start, end - start));
}

std::string ExtractFileExtension(std::string_view path) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return {};
  // A dot with a separator after it belongs to a folder: "v1.2/readme" has no extension.
  if (path.find_first_of("\\/", dot) != std::string_view::npos) return {};
  return std::string(path.substr(dot + 1));
}

std::wstring CombinePath(const std::wstring& folder, const std::wstring& name) {
  wchar_t combined[MAX_PATH] = {};
  if (PathCombineW(combined, folder.c_str(), name.c_str()) == nullptr) return {};
  wchar_t canonical[MAX_PATH] = {};
  if (!PathCanonicalizeW(canonical, combined)) return {};
  return canonical;
}

std::string CombinePathNarrow(const std::string& folder, const std::string& name) {
  char combined[MAX_PATH] = {};
  if (PathCombineA(combined, folder.c_str(), name.c_str()) == nullptr) return {};
  char canonical[MAX_PATH] = {};
  if (!PathCanonicalizeA(canonical, combined)) return {};
  return canonical;
}

std::wstring GetParentPath(const std::wstring& path) {
  // PathRemoveFileSpecW shortens the text in place, so it works on a copy whose length is then
  // taken from the new terminator.
  std::wstring copy(path.c_str());
  PathRemoveFileSpecW(copy.data());
  copy.resize(wcslen(copy.c_str()));
  return copy;
}

std::string GetParentPathNarrow(const std::string& path) {
  std::string copy(path.c_str());
  PathRemoveFileSpecA(copy.data());
  copy.resize(strlen(copy.c_str()));
  return copy;
}

bool IsSafeSubPath(std::string_view path) {
  for (size_t at = path.find(".."); at != std::string_view::npos; at = path.find("..", at + 1)) {
    bool afterSeparator = at > 0 && IsSeparator(path[at - 1]);
    bool beforeSeparatorOrEnd = at + 2 == path.size() || IsSeparator(path[at + 2]);
    if (afterSeparator && beforeSeparatorOrEnd) return false;
  }
  return true;
}

// The result points into the caller's characters and is valid only as long as they are.
std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = "\r\n\t ";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

void MakeLower(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

void SplitString(std::string_view text, std::string_view separator, std::vector<std::string>& list) {
  if (text.empty()) return;
  if (separator.empty()) {
    list.emplace_back(text);
    return;
  }
  size_t start = 0;
  // start may equal the size: after the last separator of "a,b," it is 4, and the final empty
  // piece is still added.
  while (start <= text.size()) {
    size_t found = text.find(separator, start);
    if (found == std::string_view::npos) {
      list.emplace_back(text.substr(start));
      break;
    }
    list.emplace_back(text.substr(start, found - start));
    start = found + separator.size();
  }
}

std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
  std::vector<std::string> list;
  SplitString(text, separator, list);
  return list;
}

uint64_t ParseNumber(std::string_view text, bool* overflow) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  if (overflow != nullptr) *overflow = false;
  size_t at = 0;
  while (at < text.size() && (text[at] < '0' || text[at] > '9')) ++at;
  uint64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    unsigned digit = static_cast<unsigned>(text[at] - '0');
    // Tested before multiplying, since the product would wrap unnoticed. After 1844674407370955161
    // a digit 5 is accepted and gives exactly the maximum; a digit 6 lowers the bound to
    // 1844674407370955160 and counts as overflow.
    if (value > (kMax - digit) / 10) {
      if (overflow != nullptr) *overflow = true;
      return kMax;
    }
    value = value * 10 + digit;
  }
  return value;
}

std::string GroupDigits(std::string_view text, size_t groupSize) {
  if (groupSize == 0) return std::string(text);
  std::string result;
  size_t end = text.size();
  // Strictly greater, so a full leading group gets no comma before it: "123456" by 3 becomes
  // "123,456".
  while (end > groupSize) {
    result.insert(0, text.substr(end - groupSize, groupSize));
    result.insert(0, 1, ',');
    end -= groupSize;
  }
  result.insert(0, text.substr(0, end));
  return result;
}

bool IsValidBase64(std::string_view text) {
  if (text.size() % 4 != 0) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=') {
      // Padding may stand only in the last two places, and once it starts it must run to the end:
      // "ab==" passes, "ab=c" does not.
      if (i + 2 < text.size()) return false;
      return text.back() == '=';
    }
    if (Base64Value(text[i]) < 0) return false;
  }
  return true;
}

std::string Base64Decode(std::string_view text) {
  if (!IsValidBase64(text)) return {};
  std::string result;
  result.reserve(text.size() / 4 * 3);
  for (size_t group = 0; group < text.size(); group += 4) {
    // Each character adds six bits from the right, so four of them fill 24. In "TQ==" the values
    // 19 and 16 make 1232; without the four spare bits that is 77, the byte "M".
    unsigned bits = 0;
    size_t characters = 0;
    while (characters < 4 && text[group + characters] != '=') {
      bits = (bits << 6) | static_cast<unsigned>(Base64Value(text[group + characters]));
      ++characters;
    }
    if (characters == 4) {
      result.push_back(static_cast<char>(bits >> 16));
      result.push_back(static_cast<char>(bits >> 8));
      result.push_back(static_cast<char>(bits));
      continue;
    }
    // Padding: two characters carry one byte, three carry two.
    if (characters == 2) result.push_back(static_cast<char>(bits >> 4));
    if (characters == 3) {
      result.push_back(static_cast<char>(bits >> 10));
      result.push_back(static_cast<char>(bits >> 2));
    }
    break;
  }
  return result;
}

}  // namespace Oxlet
