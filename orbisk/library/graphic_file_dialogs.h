// What the picture open dialog shows beside its preview: the size line of
// the selected picture.
#pragma once

#include <string>

#include "vcl/format_settings.h"

// The size line's initial caption.
constexpr wchar_t kGraphicLabelCaption[] = L"<width> x <height> (<megapixels> MP)";

// Caption with every "<width>" and "<height>" (letter case ignored) the
// picture's size and "<megapixels>" width x height / 1,000,000 with two
// decimals and the settings' decimal separator.
std::wstring GraphicSizeLine(const std::wstring& caption, int width, int height,
                             const TFormatSettings& settings = FormatSettings);
