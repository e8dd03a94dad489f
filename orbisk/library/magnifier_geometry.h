// The arithmetic of the desktop magnifier: how many screen pixels its view
// holds and where they land, the texts of its corner indicators, and where
// its window goes beside an anchor point without covering the cursor.
#pragma once

#include <string>

#include "vcl/geometry.h"
#include "vcl/graphics.h"
#include "vcl/type_info.h"

VCL_ENUM(TVelmarDesktopMagnifierIndicator, vmiNone, vmiCaption, vmiCursorPos, vmiHexCode, vmiZoom);

// The magnifier's target lies on the magnifier itself.
constexpr TColor NoColor = 0x1FFFFFFF;

struct TMagnifierView {
  TRect Source;   // screen pixels shown, the target in the middle
  TRect Destination;  // where they are drawn, Zoom x Zoom each
};
// The odd number of screen pixels that fit across Extent inside the
// border, the target in the middle; the destination centred (its offset
// may be negative).
TMagnifierView MagnifierViewOf(TPoint target, int clientWidth, int clientHeight, int zoom, int borderWidth);

// A corner's text: the caption, the target as "x / y", the target colour
// as RRGGBB (empty for NoColor), or the zoom with "x".
std::wstring MagnifierIndicatorText(TVelmarDesktopMagnifierIndicator indicator, const std::wstring& caption,
                                    TPoint target, TColor targetColor, int zoom);

// The window's new top-left beside Anchor: 16 pixels off it (First places
// it anew), on the far side when the cursor comes within 10 pixels, kept
// 8 pixels inside the work area.
TPoint PlaceMagnifierNear(const TRect& window, TPoint anchor, TPoint cursor, bool first, const TRect& workArea);
