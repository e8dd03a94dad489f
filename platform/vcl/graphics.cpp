#include "vcl/graphics.h"

#include <windows.h>

const TTypeInfo* TTypeInfoOf<TColor>::Get() {
  static const TTypeInfo info{tkInteger, "TColor", {}, nullptr, nullptr};
  return &info;
}

int32_t ColorToRGB(TColor color) {
  if (color.Value < 0) return static_cast<int32_t>(GetSysColor(color.Value & 0xFF));
  return color.Value;
}
