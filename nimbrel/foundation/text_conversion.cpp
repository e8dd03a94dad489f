/*
 * Converts between UTF-8 and UTF-16 by hand and between UTF-16 and code pages through the Windows
 * calls. The two buffer functions rely on the caller for room; the string functions allocate the
 * worst case, convert and cut the result to the units or bytes written. Broken input becomes a
 * replacement character in the UTF-8 pair, while a failed system call gives an empty string.
 */
#include "foundation/text_conversion.h"

#include <windows.h>

#include <vector>

namespace Oxlet {

namespace {

constexpr wchar_t kReplacement = L'?';

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Valid range of the second byte after a lead byte (Unicode's table of
// well-formed sequences); false for bytes that cannot lead.
bool SecondByteRange(unsigned char lead, unsigned char& low, unsigned char& high, size_t& length) {
  // The full continuation range, narrowed below for four leads: 0xE0 and 0xF0 would otherwise
  // admit overlong forms, 0xED surrogates, and 0xF4 values above U+10FFFF.
  low = 0x80;
  high = 0xBF;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so two-byte leads begin at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    // 0xED 0xA0..0xBF would be a surrogate; those are handled apart.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  return true;
}

// The surrogate that the three bytes at bytes[i] encode, or 0.
unsigned EncodedSurrogate(const unsigned char* bytes, size_t i, size_t count) {
  // Checks the bounds itself, so callers may pass an index past the end. No surrogate is 0, which
  // leaves 0 free to mean none.
  if (i + 2 >= count || bytes[i] != 0xED) return 0;
  unsigned char second = bytes[i + 1];
  if (second < 0xA0 || second > 0xBF || !IsContinuation(bytes[i + 2])) return 0;
  // ED A0 BD gives 0xD000 | 0x800 | 0x3D = 0xD83D.
  return 0xD000u | ((second & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
}

}  // namespace

// No step writes more units than it reads bytes (four bytes give at most two units), which is why
// count units are enough.
size_t Utf8Decode(wchar_t* destination, const char* text, size_t count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t out = 0;
  size_t i = 0;
  while (i < count) {
    unsigned char lead = bytes[i];
    if (lead < 0x80) {
      destination[out++] = lead;
      ++i;
      continue;
    }
    if (unsigned high = EncodedSurrogate(bytes, i, count); high != 0) {
      unsigned low = EncodedSurrogate(bytes, i + 3, count);
      // The first half must be a high surrogate and the second a low one. Otherwise only the first
      // three bytes are consumed, so the next three can still begin a pair of their own.
      if (high <= 0xDBFF && low >= 0xDC00) {
        destination[out++] = static_cast<wchar_t>(high);
        destination[out++] = static_cast<wchar_t>(low);
        i += 6;
      } else {
        destination[out++] = kReplacement;
        i += 3;
      }
      continue;
    }
    unsigned char low = 0, high = 0;
    size_t length = 0;
    if (!SecondByteRange(lead, low, high, length)) {
      destination[out++] = kReplacement;
      ++i;
      continue;
    }
    // Take the longest well-formed prefix; a broken or cut sequence gives
    // one replacement for that prefix and decoding goes on after it.
    size_t taken = 1;
    // Only the second byte has a range that depends on the lead; later ones need just be
    // continuations. E2 82 before "A" gives one "?" and then "A", but E0 80 gives two, since 80 is
    // out of range and cannot lead either.
    if (i + 1 < count && bytes[i + 1] >= low && bytes[i + 1] <= high) {
      taken = 2;
      while (taken < length && i + taken < count && IsContinuation(bytes[i + taken])) ++taken;
    }
    if (taken < length) {
      destination[out++] = kReplacement;
      i += taken;
      continue;
    }
    // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    unsigned codePoint = lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) codePoint = (codePoint << 6) | (bytes[i + k] & 0x3Fu);
    if (codePoint >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give the pair D83D
      // DE00.
      codePoint -= 0x10000;
      destination[out++] = static_cast<wchar_t>(0xD800 + (codePoint >> 10));
      destination[out++] = static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
      destination[out++] = static_cast<wchar_t>(codePoint);
    }
    i += length;
  }
  return out;
}

// A single unit gives at most three bytes and a pair four for its two units, so 3 * count is
// enough.
size_t Utf8Encode(char* destination, const wchar_t* units, size_t count) {
  auto* out = reinterpret_cast<unsigned char*>(destination);
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) {
    unsigned unit = static_cast<unsigned short>(units[i]);
    if (unit < 0x80) {
      out[n++] = static_cast<unsigned char>(unit);
    } else if (unit < 0x800) {
      out[n++] = static_cast<unsigned char>(0xC0 | (unit >> 6));
      out[n++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // At the end of the text 0 stands in for the next unit, so a high surrogate there counts as
      // lone.
      unsigned next = i + 1 < count ? static_cast<unsigned short>(units[i + 1]) : 0;
      if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        unsigned codePoint = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        out[n++] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
        out[n++] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
        out[n++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[n++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        // The low half is already encoded; without this step it would come out again as "?".
        ++i;
      } else {
        out[n++] = '?';
      }
    } else {
      out[n++] = static_cast<unsigned char>(0xE0 | (unit >> 12));
      out[n++] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
      out[n++] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
  }
  return n;
}

std::wstring Utf8ToWide(std::string_view text) {
  // One unit per byte is the worst case, reached by plain ASCII.
  std::wstring result(text.size(), L'\0');
  result.resize(Utf8Decode(result.data(), text.data(), text.size()));
  size_t zero = result.find(L'\0');
  if (zero != std::wstring::npos) result.resize(zero);
  return result;
}

std::string WideToUtf8(std::wstring_view text) {
  std::string result(3 * text.size(), '\0');
  result.resize(Utf8Encode(result.data(), text.data(), text.size()));
  size_t zero = result.find('\0');
  if (zero != std::string::npos) result.resize(zero);
  return result;
}

std::string WideToCodePage(std::wstring_view text, unsigned codePage) {
  // Without a zero, find answers npos and substr keeps the whole text.
  text = text.substr(0, text.find(L'\0'));
  // The system calls reject a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  // The UTF code pages take no default character.
  bool takesDefault = codePage != CP_UTF8 && codePage != CP_UTF7;
  const char* defaultChar = takesDefault ? "_" : nullptr;
  int length = static_cast<int>(text.size());
  // With no buffer the call only measures. The length is explicit, so the size includes no
  // terminator.
  int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, defaultChar, nullptr);
  if (size <= 0) return {};
  std::string result(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(codePage, 0, text.data(), length, result.data(), size, defaultChar, nullptr) != size) {
    return {};
  }
  return result;
}

// Measures and converts as WideToCodePage does, with the same cut at the first zero and the same
// empty string on failure.
std::wstring CodePageToWide(std::string_view text, unsigned codePage) {
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return {};
  int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring result(static_cast<size_t>(size), L'\0');
  if (MultiByteToWideChar(codePage, 0, text.data(), length, result.data(), size) != size) return {};
  return result;
}

}  // namespace Oxlet
