#include "vcl/graphics.h"

const TTypeInfo* TTypeInfoOf<TColor>::Get() {
  static const TTypeInfo info{tkInteger, "TColor", {}, nullptr, nullptr};
  return &info;
}
