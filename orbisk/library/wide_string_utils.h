// Wide-text helpers: upper-casing and replacing in wide strings, and
// drawing and measuring them on a canvas or a device context.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/graphics.h"

// The system's wide upper-casing over the whole text.
std::wstring WideUpperCase(const std::wstring& text);

enum : unsigned {
  vrfReplaceAll = 1,  // every occurrence, else the first only
  vrfIgnoreCase = 2,  // matches found on upper-case copies
};
// The text with Pattern replaced; the text's own characters are kept
// outside the matches. An empty pattern or no match leaves it unchanged.
std::wstring WideStringReplace(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement,
                               unsigned flags);

// The text at (x, y) in the canvas's font and brush, without clipping; the
// pen position ends at the text's right end.
void WideTextOut(TCanvas* canvas, int x, int y, const std::wstring& text);
TSize GetTextExtentW(HDC dc, const std::wstring& text);
TSize GetCanvasTextExtentW(TCanvas* canvas, const std::wstring& text);
int WideTextWidth(TCanvas* canvas, const std::wstring& text);
