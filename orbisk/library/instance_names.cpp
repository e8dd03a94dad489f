/*
 * Builds a comparable instance name by passing the settings path through three steps, full path,
 * long form and upper case, and putting the product word in front.
 */
#include "orbisk/library/instance_names.h"

#include <windows.h>

#include "orbisk/library/system_utils.h"

namespace {

std::wstring FullPath(const std::wstring& path) {
  std::wstring full =
      AskSystemText([&](wchar_t* b, DWORD n) { return GetFullPathNameW(path.c_str(), n, b, nullptr); });
  return full.empty() ? path : full;
}

std::wstring LongPath(const std::wstring& path) {
  return AskSystemText([&](wchar_t* b, DWORD n) { return GetLongPathNameW(path.c_str(), b, n); });
}

// The long form of the deepest existing part, the rest as written.
std::wstring LongFormOfExistingPart(const std::wstring& path) {
  std::wstring head = path;
  std::wstring tail;
  for (;;) {
    // For "C:\PROGRA~1\New\a.ini" with "New" missing, two cuts move "\New\a.ini" into the tail,
    // and the long form of "C:\PROGRA~1" goes before it.
    std::wstring longHead = LongPath(head);
    if (!longHead.empty()) return longHead + tail;
    size_t cut = head.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut == 0) return path;
    tail = head.substr(cut) + tail;
    head = head.substr(0, cut);
    // Stops before a bare "C:" is looked up, which would mean the drive's current folder.
    if (head.size() == 2 && head[1] == L':') return head + tail;  // a drive that does not answer
  }
}

std::wstring UpperCase(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

std::wstring NormalizeInstancePath(const std::wstring& path) {
  if (path.empty()) return path;
  return UpperCase(LongFormOfExistingPart(FullPath(path)));
}

std::wstring SingleInstanceName(const std::wstring& product, const std::wstring& settingsPath) {
  return product + L":" + NormalizeInstancePath(settingsPath);
}
