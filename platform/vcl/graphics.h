// Colours of the class library: TColor holds red in the low byte
// (0x00BBGGRR); values with the high bit set name system colours.
#pragma once

#include <cstdint>

#include "vcl/type_info.h"

using TColor = TTypedNumber<int32_t, struct TColorTag>;

template <>
struct TTypeInfoOf<TColor> {
  static const TTypeInfo* Get();
};

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: the flag in the top byte and the system's colour index.
constexpr TColor clSystemColor = static_cast<int32_t>(0xFF000000u);
constexpr TColor clWindow = clSystemColor | 5;      // COLOR_WINDOW
constexpr TColor clWindowText = clSystemColor | 8;  // COLOR_WINDOWTEXT
constexpr TColor clBtnFace = clSystemColor | 15;    // COLOR_BTNFACE

// The RGB value of a colour: a system colour becomes its current value,
// any other colour stays as it is.
int32_t ColorToRGB(TColor color);
