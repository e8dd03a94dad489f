// Wide-string property access: reads and writes a wide-string property
// through its field, its accessor or its virtual accessor, passing the
// property's index when it has one.
#pragma once

#include <string>

#include "vcl/prop_access.h"

inline std::wstring GetWideStrProp(const TObject* instance, const TPropInfo* prop) {
  return GetWideStrPropValue(instance, prop);
}

inline void SetWideStrProp(TObject* instance, const TPropInfo* prop, const std::wstring& value) {
  SetWideStrPropValue(instance, prop, value);
}
