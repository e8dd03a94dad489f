#include "vcl/utf7.h"

#include <cstdint>
#include <cstring>

#include "vcl/exceptions.h"

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsDirect(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9')) return true;
  return c != 0 && std::wcschr(L"'(),-./:? \t\r\n", c) != nullptr;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void Invalid() { throw EConvertError("Invalid UTF7"); }

}  // namespace

std::string WideStringToUTF7(const std::wstring& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    wchar_t c = text[i];
    if (IsDirect(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c == L'+') {
      out += "+-";
      ++i;
      continue;
    }
    out += '+';
    uint32_t bits = 0;
    int count = 0;
    while (i < text.size() && !IsDirect(text[i]) && text[i] != L'+') {
      bits = (bits << 16) | static_cast<uint16_t>(text[i]);
      count += 16;
      while (count >= 6) {
        count -= 6;
        out += kBase64[(bits >> count) & 0x3F];
      }
      ++i;
    }
    if (count > 0) out += kBase64[(bits << (6 - count)) & 0x3F];
    out += '-';
  }
  return out;
}

std::wstring UTF7ToWideString(const std::string& text) {
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c > 0x7F) Invalid();
    ++i;
    if (c != '+') {
      out += static_cast<wchar_t>(c);
      continue;
    }
    if (i < text.size() && text[i] == '-') {
      out += L'+';
      ++i;
      continue;
    }
    uint32_t bits = 0;
    int count = 0;
    while (i < text.size()) {
      if (static_cast<unsigned char>(text[i]) > 0x7F) Invalid();
      int value = Base64Value(text[i]);
      if (value < 0) break;
      bits = (bits << 6) | static_cast<uint32_t>(value);
      count += 6;
      if (count >= 16) {
        count -= 16;
        out += static_cast<wchar_t>((bits >> count) & 0xFFFF);
      }
      ++i;
    }
    if (count >= 6 || (bits & ((1u << count) - 1)) != 0) Invalid();
    if (i < text.size() && text[i] == '-') ++i;
  }
  return out;
}
