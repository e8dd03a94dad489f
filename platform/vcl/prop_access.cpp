/*
 * Reads and writes properties through the accessors in their table entry, moving values as one
 * variant type. The typed functions pick the alternative they expect, and every access goes
 * through ReadValue or WriteValue, where a missing accessor raises. Enumerations and sets travel
 * as ordinals and are turned to and from names here.
 */
#include "vcl/prop_access.h"

#include "vcl/exceptions.h"
#include "vcl/text_utils.h"

namespace {

TPropValue ReadValue(const TObject* instance, const TPropInfo* prop) {
  if (!prop->Read) throw EPropertyError("Property " + prop->Name + " cannot be read");
  return prop->Read(instance, prop->Index);
}

void WriteValue(TObject* instance, const TPropInfo* prop, const TPropValue& value) {
  if (!prop->Write) throw EPropertyError("Property " + prop->Name + " is read-only");
  prop->Write(instance, prop->Index, value);
}

[[noreturn]] void InvalidElement(const std::string& name) {
  throw EPropertyConvertError("Invalid property element: " + name);
}

}  // namespace

int64_t GetOrdProp(const TObject* instance, const TPropInfo* prop) {
  // std::get raises std::bad_variant_access when the property holds another kind of value; the
  // other typed readers do the same.
  return std::get<int64_t>(ReadValue(instance, prop));
}
void SetOrdProp(TObject* instance, const TPropInfo* prop, int64_t value) { WriteValue(instance, prop, value); }
// Ordinals are carried as int64_t already, so both forms share one path.
int64_t GetInt64Prop(const TObject* instance, const TPropInfo* prop) { return GetOrdProp(instance, prop); }
void SetInt64Prop(TObject* instance, const TPropInfo* prop, int64_t value) { WriteValue(instance, prop, value); }
double GetFloatProp(const TObject* instance, const TPropInfo* prop) {
  return std::get<double>(ReadValue(instance, prop));
}
void SetFloatProp(TObject* instance, const TPropInfo* prop, double value) { WriteValue(instance, prop, value); }
std::string GetStrProp(const TObject* instance, const TPropInfo* prop) {
  return std::get<std::string>(ReadValue(instance, prop));
}
void SetStrProp(TObject* instance, const TPropInfo* prop, const std::string& value) {
  WriteValue(instance, prop, value);
}
std::wstring GetWideStrPropValue(const TObject* instance, const TPropInfo* prop) {
  return std::get<std::wstring>(ReadValue(instance, prop));
}
void SetWideStrPropValue(TObject* instance, const TPropInfo* prop, const std::wstring& value) {
  WriteValue(instance, prop, value);
}
TObject* GetObjectProp(const TObject* instance, const TPropInfo* prop) {
  return std::get<TObject*>(ReadValue(instance, prop));
}
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value) { WriteValue(instance, prop, value); }

std::string GetEnumProp(const TObject* instance, const TPropInfo* prop) {
  return GetEnumName(prop->PropType, static_cast<int>(GetOrdProp(instance, prop)));
}

void SetEnumProp(TObject* instance, const TPropInfo* prop, const std::string& name) {
  int value = GetEnumValue(prop->PropType, name);
  // A negative result means the name is unknown; nothing has been written at this point.
  if (value < 0) InvalidElement(name);
  SetOrdProp(instance, prop, value);
}

// Bit i stands for the member with ordinal i, and names come out in ordinal order. Bits 5 (binary
// 101) give the names of members 0 and 2 joined by a comma.
std::string SetToString(const TTypeInfo* setType, uint32_t bits, bool brackets) {
  std::string text;
  const TTypeInfo* member = setType->CompType;
  for (int i = 0; i < 32; ++i) {
    if (!(bits & (1u << i))) continue;
    if (!text.empty()) text += ',';
    text += GetEnumName(member, i);
  }
  return brackets ? "[" + text + "]" : text;
}

// The reverse of SetToString. The names of members 0 and 2 set bits 1 and 4, giving 5. Each
// bracket is optional on its own, a repeated name changes nothing, and text without names gives
// the empty set.
uint32_t StringToSet(const TTypeInfo* setType, const std::string& text) {
  std::string body = Trim(text);
  if (!body.empty() && body.front() == '[') body.erase(body.begin());
  if (!body.empty() && body.back() == ']') body.pop_back();
  uint32_t bits = 0;
  size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && (body[i] == ' ' || body[i] == ',')) ++i;
    size_t start = i;
    while (i < body.size() && body[i] != ' ' && body[i] != ',') ++i;
    // Only separators were left at the end of the text.
    if (start == i) break;
    std::string name = body.substr(start, i - start);
    int value = GetEnumValue(setType->CompType, name);
    // The set is held in 32 bits, so a higher ordinal has no bit and a shift by it would be
    // undefined.
    if (value < 0 || value > 31) InvalidElement(name);
    bits |= 1u << value;
  }
  return bits;
}

std::string GetSetProp(const TObject* instance, const TPropInfo* prop) {
  return SetToString(prop->PropType, static_cast<uint32_t>(GetOrdProp(instance, prop)));
}

void SetSetProp(TObject* instance, const TPropInfo* prop, const std::string& text) {
  // The text is parsed in full before the write, so an unknown name leaves the property as it was.
  SetOrdProp(instance, prop, StringToSet(prop->PropType, text));
}
