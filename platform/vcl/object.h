// The root class of the class library with its class information: class
// name, parent class, the virtual constructor and the table of published
// properties that code can walk at run time.
//
// A class takes part with one macro line and, when it publishes properties,
// one static function with one line per property:
//
//   class TPanelSettings : public TVelmarSettings {
//     VCL_CLASS(TPanelSettings, TVelmarSettings)
//    public:
//     using inherited::inherited;
//     std::wstring Title;
//     bool ShowOnStartup = false;
//     static void DeclareProperties(TPropertyBuilder<TPanelSettings>& p) {
//       p.Property("Title", &TPanelSettings::Title);
//       p.Property("ShowOnStartup", &TPanelSettings::ShowOnStartup).Default(true);
//       p.Property("Image", &TPanelSettings::GetImage, &TPanelSettings::SetImage).Stored(false);
//     }
//   };
//
// Objects are made with Class::Create(...), which runs the after-construction
// step once the whole constructor chain has run, and are freed with Free()
// (or held in a TObjectPtr), which runs the before-destruction step while
// the object is still whole.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vcl/type_info.h"

class TObject;

// A property value on its way through the type-erased accessors: ordinal
// kinds (integer, character, enumeration, set bits) as int64_t, floats as
// double, 8-bit and wide strings, objects.
using TPropValue = std::variant<int64_t, double, std::string, std::wstring, TObject*>;

constexpr int kNoPropIndex = INT_MIN;
constexpr int64_t kNoDefault = INT64_MIN;

struct TPropInfo {
  std::string Name;
  const TTypeInfo* PropType = nullptr;
  int Index = kNoPropIndex;
  int64_t Default = kNoDefault;  // ordinal kinds only
  std::function<TPropValue(const TObject*, int index)> Read;    // empty: write-only
  std::function<void(TObject*, int index, const TPropValue&)> Write;  // empty: read-only
  bool StoredAlways = true;
  std::function<bool(const TObject*)> StoredProc;  // set: decides instead of StoredAlways

  TTypeKind Kind() const { return PropType ? PropType->Kind : tkUnknown; }
  bool HasDefault() const { return Default != kNoDefault; }
  bool IsStored(const TObject* instance) const { return StoredProc ? StoredProc(instance) : StoredAlways; }
  // The declared class of an object property; nullptr for other kinds.
  const TClassInfo* ObjectClass() const {
    return PropType && PropType->Kind == tkClass && PropType->ClassType ? PropType->ClassType() : nullptr;
  }
};

class TClassInfo {
 public:
  using TCreator = TObject* (*)(TObject* argument);

  TClassInfo(std::string name, const TClassInfo* parent, TCreator creator, std::vector<TPropInfo> ownProperties);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const std::string& Name() const { return name_; }
  const TClassInfo* Parent() const { return parent_; }
  bool InheritsFrom(const TClassInfo* other) const;
  // Runs the class's virtual constructor with its one argument (the owner,
  // the parent, or nothing); nullptr when the class cannot be created.
  TObject* CreateInstance(TObject* argument = nullptr) const { return creator_ ? creator_(argument) : nullptr; }
  bool CanCreate() const { return creator_ != nullptr; }

  // Every published property, inherited ones included (a redeclared name
  // replaces the inherited entry), ordered by name compared
  // case-insensitively with letters folded to upper case.
  const std::vector<const TPropInfo*>& Properties() const { return sorted_; }
  // Case-insensitive lookup; nullptr when the class has no such property.
  const TPropInfo* FindProperty(const std::string& name) const;

 private:
  std::string name_;
  const TClassInfo* parent_;
  TCreator creator_;
  std::vector<TPropInfo> own_;
  void BuildSortedProperties();

  std::vector<const TPropInfo*> sorted_;
};

// Class-name ordering of the property tables (letters folded to upper case).
int ComparePropertyNames(const std::string& a, const std::string& b);

template <class T, class... A>
T* NewObject(A&&... args);

class TObject {
 public:
  virtual ~TObject() = default;
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static const TClassInfo* StaticClass();
  virtual const TClassInfo* ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType()->Name(); }
  bool InheritsFrom(const TClassInfo* cls) const { return ClassType()->InheritsFrom(cls); }

  // Runs once the whole constructor chain has run (through Create).
  virtual void AfterConstruction() {}
  // Runs before the destructor chain, while the object is whole (Free).
  virtual void BeforeDestruction() {}
  // Frees the object: the before-destruction step, then the destructors.
  void Free();
};

struct TObjectDeleter {
  void operator()(TObject* object) const { object->Free(); }
};
template <class T>
using TObjectPtr = std::unique_ptr<T, TObjectDeleter>;

template <class T>
void FreeAndNil(T*& object) {
  T* held = object;
  object = nullptr;
  if (held) held->Free();
}

template <class T, class... A>
T* NewObject(A&&... args) {
  T* object = new T(std::forward<A>(args)...);
  try {
    object->AfterConstruction();
  } catch (...) {
    delete object;
    throw;
  }
  return object;
}

template <class T>
struct TTypeInfoOf<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo info{tkClass, T::StaticClass()->Name(), {}, nullptr, &T::StaticClass};
    return &info;
  }
};

namespace vcl_detail {

template <class T>
TPropValue ToPropValue(const T& value) {
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::wstring>) {
    return value;
  } else if constexpr (std::is_pointer_v<T>) {
    return static_cast<TObject*>(value);
  } else if constexpr (requires { value.Bits(); }) {
    return static_cast<int64_t>(value.Bits());
  } else if constexpr (requires { typename T::Underlying; }) {
    return ToPropValue<typename T::Underlying>(static_cast<typename T::Underlying>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return value;
  } else {
    return static_cast<int64_t>(value);
  }
}

template <class T>
T FromPropValue(const TPropValue& v) {
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::wstring>) {
    return std::get<T>(v);
  } else if constexpr (std::is_pointer_v<T>) {
    return dynamic_cast<T>(std::get<TObject*>(v));
  } else if constexpr (requires { T::FromBits(0u); }) {
    return T::FromBits(static_cast<uint32_t>(std::get<int64_t>(v)));
  } else if constexpr (requires { typename T::Underlying; }) {
    return T(FromPropValue<typename T::Underlying>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(std::get<double>(v));
  } else if constexpr (std::is_same_v<T, bool>) {
    return std::get<int64_t>(v) != 0;
  } else {
    return static_cast<T>(std::get<int64_t>(v));
  }
}

// The value type behind a field, a getter or a setter.
template <class A>
struct TAccessorTraits;
template <class C, class T>
struct TAccessorTraits<T C::*> {
  using Value = std::remove_cv_t<T>;
};
template <class C, class T>
struct TAccessorTraits<T (C::*)() const> {
  using Value = std::decay_t<T>;
};
template <class C, class T>
struct TAccessorTraits<T (C::*)(int) const> {
  using Value = std::decay_t<T>;
};
template <class C, class T>
struct TAccessorTraits<void (C::*)(T)> {
  using Value = std::decay_t<T>;
};
template <class C, class T>
struct TAccessorTraits<void (C::*)(int, T)> {
  using Value = std::decay_t<T>;
};

template <class C, class V, class R>
std::function<TPropValue(const TObject*, int)> MakeReader(R read) {
  if constexpr (std::is_null_pointer_v<R>) {
    return {};
  } else if constexpr (std::is_member_object_pointer_v<R>) {
    return [read](const TObject* o, int) { return ToPropValue<V>(static_cast<const C*>(o)->*read); };
  } else if constexpr (std::is_invocable_v<R, const C*, int>) {
    return [read](const TObject* o, int index) { return ToPropValue<V>((static_cast<const C*>(o)->*read)(index)); };
  } else {
    return [read](const TObject* o, int) { return ToPropValue<V>((static_cast<const C*>(o)->*read)()); };
  }
}

template <class C, class V, class W>
std::function<void(TObject*, int, const TPropValue&)> MakeWriter(W write) {
  if constexpr (std::is_null_pointer_v<W>) {
    return {};
  } else if constexpr (std::is_member_object_pointer_v<W>) {
    return [write](TObject* o, int, const TPropValue& v) { static_cast<C*>(o)->*write = FromPropValue<V>(v); };
  } else if constexpr (std::is_invocable_v<W, C*, int, V>) {
    return [write](TObject* o, int index, const TPropValue& v) {
      (static_cast<C*>(o)->*write)(index, FromPropValue<V>(v));
    };
  } else {
    return [write](TObject* o, int, const TPropValue& v) { (static_cast<C*>(o)->*write)(FromPropValue<V>(v)); };
  }
}

template <class R, class W>
struct TPropertyValueType {
  using Value = typename TAccessorTraits<std::conditional_t<std::is_null_pointer_v<R>, W, R>>::Value;
};

template <class C>
TObject* CreateInstance(TObject* argument) {
  if constexpr (std::is_abstract_v<C>) {
    return nullptr;
  } else if constexpr (requires { typename C::TCreateArgument; }) {
    using A = typename C::TCreateArgument;
    if constexpr (std::is_constructible_v<C, A>) {
      return NewObject<C>(dynamic_cast<A>(argument));
    } else {
      return nullptr;
    }
  } else if constexpr (std::is_default_constructible_v<C>) {
    return NewObject<C>();
  } else {
    return nullptr;
  }
}

}  // namespace vcl_detail

// One entry of a class's property table under construction; the optional
// parts follow as chained calls.
template <class C>
class TPropertyEntry {
 public:
  explicit TPropertyEntry(TPropInfo& info) : info_(info) {}
  // The default of an ordinal property (integer, character, enumeration,
  // boolean, set); SetDefaults of a settings object writes it.
  template <class V>
  TPropertyEntry& Default(V value) {
    TPropValue v = vcl_detail::ToPropValue<V>(value);
    info_.Default = std::get<int64_t>(v);
    return *this;
  }
  TPropertyEntry& Stored(bool stored) {
    info_.StoredAlways = stored;
    info_.StoredProc = nullptr;
    return *this;
  }
  TPropertyEntry& Stored(bool (C::*predicate)() const) {
    info_.StoredProc = [predicate](const TObject* o) { return (static_cast<const C*>(o)->*predicate)(); };
    return *this;
  }
  // The index an indexed getter and setter receive.
  TPropertyEntry& Index(int index) {
    info_.Index = index;
    return *this;
  }
  // Overrides the declared type name (a type that C++ cannot tell apart).
  TPropertyEntry& Type(const TTypeInfo* type) {
    info_.PropType = type;
    return *this;
  }

 private:
  TPropInfo& info_;
};

template <class C>
class TPropertyBuilder {
 public:
  // A property read and written through one field.
  template <class T>
  TPropertyEntry<C> Property(const char* name, T C::*field) {
    return Property(name, field, field);
  }
  // A property with separate read and write access: a field, a getter
  // (optionally indexed) or nullptr for none, and a field, a setter
  // (optionally indexed) or nullptr for none.
  template <class R, class W>
  TPropertyEntry<C> Property(const char* name, R read, W write) {
    using V = typename vcl_detail::TPropertyValueType<R, W>::Value;
    TPropInfo info;
    info.Name = name;
    info.PropType = TTypeInfoOf<V>::Get();
    info.Read = vcl_detail::MakeReader<C, V>(read);
    info.Write = vcl_detail::MakeWriter<C, V>(write);
    properties_.push_back(std::move(info));
    return TPropertyEntry<C>(properties_.back());
  }
  std::vector<TPropInfo> Take() { return std::move(properties_); }

 private:
  std::vector<TPropInfo> properties_;
};

namespace vcl_detail {

template <class C>
std::vector<TPropInfo> DeclaredProperties() {
  TPropertyBuilder<C> builder;
  if constexpr (requires(TPropertyBuilder<C>& b) { C::DeclareProperties(b); }) {
    C::DeclareProperties(builder);
  }
  return builder.Take();
}

}  // namespace vcl_detail

// Declares the class information of Class (derived from Base), the alias
// `inherited` for the base and the factory Class::Create(...). The access
// after the macro is private.
#define VCL_CLASS(Class, Base)                                                                        \
 public:                                                                                              \
  using inherited = Base;                                                                             \
  static const ::TClassInfo* StaticClass() {                                                          \
    static const ::TClassInfo info(#Class, Base::StaticClass(), &::vcl_detail::CreateInstance<Class>, \
                                   ::vcl_detail::DeclaredProperties<Class>());                        \
    return &info;                                                                                     \
  }                                                                                                   \
  const ::TClassInfo* ClassType() const override { return StaticClass(); }                            \
  template <class... A>                                                                               \
  static Class* Create(A&&... args) {                                                                 \
    return ::NewObject<Class>(std::forward<A>(args)...);                                              \
  }                                                                                                   \
                                                                                                      \
 private:
