#include "orbisk/library/wide_string_utils.h"

#include <windows.h>

std::wstring WideUpperCase(const std::wstring& text) {
  std::wstring upper = text;
  if (!upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  return upper;
}

std::wstring WideStringReplace(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement,
                               unsigned flags) {
  if (pattern.empty()) return text;
  const bool ignoreCase = flags & vrfIgnoreCase;
  const std::wstring searched = ignoreCase ? WideUpperCase(text) : text;
  const std::wstring sought = ignoreCase ? WideUpperCase(pattern) : pattern;
  std::wstring result;
  size_t from = 0;
  for (;;) {
    const size_t match = searched.find(sought, from);
    if (match == std::wstring::npos) break;
    result.append(text, from, match - from);
    result += replacement;
    from = match + sought.size();
    if (!(flags & vrfReplaceAll)) break;
  }
  result.append(text, from, std::wstring::npos);
  return result;
}

void WideTextOut(TCanvas* canvas, int x, int y, const std::wstring& text) {
  canvas->TextOut(x, y, text);
  canvas->MoveTo(canvas->PenPos().X, y);
}

TSize GetTextExtentW(HDC dc, const std::wstring& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

TSize GetCanvasTextExtentW(TCanvas* canvas, const std::wstring& text) { return canvas->TextExtent(text); }

int WideTextWidth(TCanvas* canvas, const std::wstring& text) { return canvas->TextWidth(text); }
