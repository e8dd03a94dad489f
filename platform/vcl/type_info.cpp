#include "vcl/type_info.h"

#include <cctype>

namespace {

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool SameAsciiText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

const TTypeInfo* Simple(TTypeKind kind, const char* name) {
  // Leaked on purpose: type information lives as long as the process.
  return new TTypeInfo{kind, name, {}, nullptr, nullptr};
}

}  // namespace

TTypeInfo MakeEnumTypeInfo(const char* name, const char* commaSeparatedNames) {
  TTypeInfo info;
  info.Kind = tkEnumeration;
  info.Name = name;
  std::string names = commaSeparatedNames;
  size_t start = 0;
  while (start <= names.size()) {
    size_t comma = names.find(',', start);
    if (comma == std::string::npos) comma = names.size();
    std::string item = Trimmed(names.substr(start, comma - start));
    if (!item.empty()) info.EnumNames.push_back(item);
    start = comma + 1;
  }
  return info;
}

const TTypeInfo* BooleanTypeInfo() {
  static const TTypeInfo info = MakeEnumTypeInfo("Boolean", "False, True");
  return &info;
}
const TTypeInfo* IntegerTypeInfo() {
  static const TTypeInfo* info = Simple(tkInteger, "Integer");
  return info;
}
const TTypeInfo* ByteTypeInfo() {
  static const TTypeInfo* info = Simple(tkInteger, "Byte");
  return info;
}
const TTypeInfo* CharTypeInfo() {
  static const TTypeInfo* info = Simple(tkChar, "Char");
  return info;
}
const TTypeInfo* WideCharTypeInfo() {
  static const TTypeInfo* info = Simple(tkWChar, "WideChar");
  return info;
}
const TTypeInfo* Int64TypeInfo() {
  static const TTypeInfo* info = Simple(tkInt64, "Int64");
  return info;
}
const TTypeInfo* DoubleTypeInfo() {
  static const TTypeInfo* info = Simple(tkFloat, "Double");
  return info;
}
const TTypeInfo* StringTypeInfo() {
  static const TTypeInfo* info = Simple(tkLString, "string");
  return info;
}
const TTypeInfo* WideStringTypeInfo() {
  static const TTypeInfo* info = Simple(tkWString, "WideString");
  return info;
}

const TTypeInfo* MakeSetTypeInfo(const TTypeInfo* member) {
  return new TTypeInfo{tkSet, "set of " + member->Name, {}, member, nullptr};
}

std::string GetEnumName(const TTypeInfo* type, int value) {
  if (!type || value < 0 || value >= static_cast<int>(type->EnumNames.size())) return std::to_string(value);
  return type->EnumNames[value];
}

int GetEnumValue(const TTypeInfo* type, const std::string& name) {
  if (!type) return -1;
  for (size_t i = 0; i < type->EnumNames.size(); ++i) {
    if (SameAsciiText(type->EnumNames[i], name)) return static_cast<int>(i);
  }
  return -1;
}
