/*
 * Decides whether a relative path may be used below a folder, in two stages that ResolveBelow
 * joins. The text is first checked segment by segment, without asking the system; then the
 * system's full forms of folder and path are compared as prefixes. A refusal or a failed system
 * call gives an empty string, which callers must test for.
 */
#include "foundation/safe_path.h"

#include <windows.h>

#include <vector>

namespace Oxlet {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Folds ASCII letters only; other letters must match exactly, so a difference in their case makes
// IsPathBelow answer false.
wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

std::wstring WithoutTrailingSeparators(const std::wstring& folder) {
  size_t end = folder.size();
  while (end > 0 && IsSeparator(folder[end - 1])) --end;
  return folder.substr(0, end);
}

}  // namespace

bool IsDeviceName(std::wstring_view segment) {
  // The stem ends at the first dot, so "Nul.tar.gz" gives "Nul"; without a dot, find returns npos
  // and the whole segment is taken.
  std::wstring_view stem = segment.substr(0, segment.find(L'.'));
  // The system also ignores blanks before the extension ("CON .txt").
  while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
  for (const wchar_t* name : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
    if (EqualsNoCase(stem, name)) return true;
  }
  if (stem.size() == 4 && (EqualsNoCase(stem.substr(0, 3), L"COM") || EqualsNoCase(stem.substr(0, 3), L"LPT"))) {
    wchar_t digit = stem[3];
    // The superscript digits 1, 2 and 3 name the same ports.
    return (digit >= L'0' && digit <= L'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
  }
  return false;
}

bool IsAcceptableSegment(std::wstring_view segment) {
  if (segment.empty()) return true;
  bool onlyDotsOrBlanks = true;
  for (wchar_t c : segment) {
    if (IsControl(c) || c == L':') return false;
    if (c != L'.' && c != L' ') onlyDotsOrBlanks = false;
  }
  // This is what refuses ".." and so any step up to a parent folder.
  if (onlyDotsOrBlanks) return false;
  if (segment.back() == L'.' || segment.back() == L' ') return false;
  return !IsDeviceName(segment);
}

bool IsAcceptableRelativePath(std::wstring_view path) {
  if (!path.empty() && IsSeparator(path.front())) return false;
  size_t start = 0;
  // The bound includes size() so that the segment after a trailing separator is checked too: for
  // "a/" start goes 0, 2, 3, and at 2 the segment is empty.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (!IsAcceptableSegment(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

std::wstring FullPathOf(const std::wstring& path) {
  if (path.empty()) return {};
  DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::vector<wchar_t> buffer(needed + 1);
  DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  // On success the length excludes the terminator; a value that reaches the buffer size means the
  // path no longer fitted, as when the current directory changed between the calls.
  if (length == 0 || length >= buffer.size()) return {};
  return std::wstring(buffer.data(), length);
}

bool IsPathBelow(const std::wstring& folder, const std::wstring& path) {
  // The closing backslash makes the prefix end at a folder boundary: "C:\skin2\a" does not start
  // with "C:\skin\", though it does start with "C:\skin".
  std::wstring root = FullPathOf(WithoutTrailingSeparators(folder) + L"\\");
  std::wstring full = FullPathOf(path);
  if (root.empty() || full.empty()) return false;
  if (root.back() != L'\\') root += L'\\';
  return full.size() >= root.size() && EqualsNoCase(std::wstring_view(full).substr(0, root.size()), root);
}

std::wstring ResolveBelow(const std::wstring& folder, const std::wstring& relative) {
  if (!IsAcceptableRelativePath(relative)) return {};
  std::wstring path = WithoutTrailingSeparators(folder) + L"\\" + relative;
  if (!IsPathBelow(folder, path)) return {};
  return path;
}

}  // namespace Oxlet
