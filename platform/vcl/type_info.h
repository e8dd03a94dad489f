// Run-time type information of the class library: type kinds, enumeration
// and set types with their value names, and the trait that maps a C++ type
// to the type information a published property of that type carries.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class TObject;
class TClassInfo;

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkInt64,
};

// Type information of one declared type. Enumerations carry their value
// names, sets the enumeration of their members, class types their class.
struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  std::string Name;
  std::vector<std::string> EnumNames;       // tkEnumeration
  const TTypeInfo* CompType = nullptr;      // tkSet: the member enumeration
  const TClassInfo* (*ClassType)() = nullptr;  // tkClass (resolved lazily)
};

// Builds an enumeration type from the names as the VCL_ENUM macro
// stringizes them ("vbmNone, vbmTemporary, vbmKeepRecent").
TTypeInfo MakeEnumTypeInfo(const char* name, const char* commaSeparatedNames);

// Declares an enumeration whose value names are known at run time:
//   VCL_ENUM(TVelmarSettingsBackupMode, vbmNone, vbmTemporary, vbmKeepRecent);
// The values count from 0 upwards, as in the class library.
#define VCL_ENUM(Name, ...)                                                       \
  enum Name { __VA_ARGS__ };                                                      \
  inline const ::TTypeInfo* EnumTypeInfo(Name*) {                                 \
    static const ::TTypeInfo info = ::MakeEnumTypeInfo(#Name, #__VA_ARGS__);      \
    return &info;                                                                 \
  }

// A set of up to 32 members of an enumeration, held as a bit mask
// (bit n = member with ordinal n), as the class library stores sets.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static constexpr TSet FromBits(uint32_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr uint32_t Bits() const { return bits_; }
  constexpr bool Contains(E m) const { return (bits_ >> static_cast<int>(m)) & 1u; }
  constexpr TSet& Include(E m) {
    bits_ |= 1u << static_cast<int>(m);
    return *this;
  }
  constexpr TSet& Exclude(E m) {
    bits_ &= ~(1u << static_cast<int>(m));
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.bits_ & ~b.bits_); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr bool operator==(TSet a, TSet b) { return a.bits_ == b.bits_; }

 private:
  uint32_t bits_ = 0;
};

// A type of its own over a number that still reads and writes as that
// number (TDateTime over a double, TColor over an integer), so that property
// tables can tell it apart by its type name.
template <class T, class Tag>
struct TTypedNumber {
  using Underlying = T;
  T Value{};
  constexpr TTypedNumber() = default;
  constexpr TTypedNumber(T value) : Value(value) {}
  constexpr operator T() const { return Value; }
};

// The type information of a property type. Specialised beside the types
// (TDateTime, TColor); enumerations declared with VCL_ENUM, sets of them,
// the built-in types and pointers to classes are covered here.
template <class T, class Enable = void>
struct TTypeInfoOf;

const TTypeInfo* BooleanTypeInfo();
const TTypeInfo* IntegerTypeInfo();
const TTypeInfo* ByteTypeInfo();
const TTypeInfo* CharTypeInfo();
const TTypeInfo* WideCharTypeInfo();
const TTypeInfo* Int64TypeInfo();
const TTypeInfo* DoubleTypeInfo();
const TTypeInfo* StringTypeInfo();
const TTypeInfo* WideStringTypeInfo();
const TTypeInfo* MakeSetTypeInfo(const TTypeInfo* member);

template <>
struct TTypeInfoOf<bool> {
  static const TTypeInfo* Get() { return BooleanTypeInfo(); }
};
template <>
struct TTypeInfoOf<char> {
  static const TTypeInfo* Get() { return CharTypeInfo(); }
};
template <>
struct TTypeInfoOf<wchar_t> {
  static const TTypeInfo* Get() { return WideCharTypeInfo(); }
};
template <>
struct TTypeInfoOf<uint8_t> {
  static const TTypeInfo* Get() { return ByteTypeInfo(); }
};
template <class T>
struct TTypeInfoOf<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                       !std::is_same_v<T, wchar_t> && !std::is_same_v<T, uint8_t> &&
                                       (sizeof(T) <= 4)>> {
  static const TTypeInfo* Get() { return IntegerTypeInfo(); }
};
template <>
struct TTypeInfoOf<int64_t> {
  static const TTypeInfo* Get() { return Int64TypeInfo(); }
};
template <>
struct TTypeInfoOf<double> {
  static const TTypeInfo* Get() { return DoubleTypeInfo(); }
};
template <>
struct TTypeInfoOf<std::string> {
  static const TTypeInfo* Get() { return StringTypeInfo(); }
};
template <>
struct TTypeInfoOf<std::wstring> {
  static const TTypeInfo* Get() { return WideStringTypeInfo(); }
};
template <class E>
struct TTypeInfoOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TTypeInfo* Get() { return EnumTypeInfo(static_cast<E*>(nullptr)); }
};
template <class E>
struct TTypeInfoOf<TSet<E>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo* info = MakeSetTypeInfo(TTypeInfoOf<E>::Get());
    return info;
  }
};

// Ordinal value names of enumeration types.
std::string GetEnumName(const TTypeInfo* type, int value);
// The value of a name compared case-insensitively; -1 when unknown.
int GetEnumValue(const TTypeInfo* type, const std::string& name);
