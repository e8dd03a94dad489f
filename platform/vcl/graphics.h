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
