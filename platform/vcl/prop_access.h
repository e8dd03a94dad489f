// Typed access to published properties through their property-table entry,
// and the text forms of enumeration and set values.
#pragma once

#include <cstdint>
#include <string>

#include "vcl/object.h"

// Reading a property without read access, or writing one without write
// access, raises EPropertyError.
int64_t GetOrdProp(const TObject* instance, const TPropInfo* prop);
void SetOrdProp(TObject* instance, const TPropInfo* prop, int64_t value);
int64_t GetInt64Prop(const TObject* instance, const TPropInfo* prop);
void SetInt64Prop(TObject* instance, const TPropInfo* prop, int64_t value);
double GetFloatProp(const TObject* instance, const TPropInfo* prop);
void SetFloatProp(TObject* instance, const TPropInfo* prop, double value);
std::string GetStrProp(const TObject* instance, const TPropInfo* prop);
void SetStrProp(TObject* instance, const TPropInfo* prop, const std::string& value);
std::wstring GetWideStrPropValue(const TObject* instance, const TPropInfo* prop);
void SetWideStrPropValue(TObject* instance, const TPropInfo* prop, const std::wstring& value);
TObject* GetObjectProp(const TObject* instance, const TPropInfo* prop);
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value);

// Enumerations by value name; an unknown name raises EPropertyConvertError
// "Invalid property element: NAME".
std::string GetEnumProp(const TObject* instance, const TPropInfo* prop);
void SetEnumProp(TObject* instance, const TPropInfo* prop, const std::string& name);

// Sets as member names joined by "," (no blanks, no brackets).
std::string SetToString(const TTypeInfo* setType, uint32_t bits, bool brackets = false);
// Member names separated by blanks or commas, optionally in "[" "]"; an
// unknown name raises EPropertyConvertError "Invalid property element: NAME".
uint32_t StringToSet(const TTypeInfo* setType, const std::string& text);
std::string GetSetProp(const TObject* instance, const TPropInfo* prop);
void SetSetProp(TObject* instance, const TPropInfo* prop, const std::string& text);
