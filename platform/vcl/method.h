// Method pointers of the class library: an object and one of its member
// functions, bound at compile time. Two method pointers are the same when
// they name the same member function of the same object, so they can key
// tables of listeners (TMethod is the raw pair of code and data).
//
//   TMethodPointer<void(TObject* sender)> onChange = MakeMethod<&TPanel::Changed>(panel);
//   onChange(sender);
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

struct TMethod {
  void* Code = nullptr;
  void* Data = nullptr;
  bool Assigned() const { return Code != nullptr; }
  friend bool operator==(const TMethod& a, const TMethod& b) { return a.Code == b.Code && a.Data == b.Data; }
};

template <class Signature>
class TMethodPointer;

template <class R, class... A>
class TMethodPointer<R(A...)> {
 public:
  using TThunk = R (*)(void* object, A... args);

  constexpr TMethodPointer() = default;
  constexpr TMethodPointer(std::nullptr_t) {}
  TMethodPointer(TThunk code, void* object) : code_(code), data_(object) {}

  R operator()(A... args) const { return code_(data_, std::forward<A>(args)...); }
  explicit operator bool() const { return code_ != nullptr; }
  bool Assigned() const { return code_ != nullptr; }
  TMethod Method() const { return {reinterpret_cast<void*>(code_), data_}; }
  void* Object() const { return data_; }

  friend bool operator==(const TMethodPointer& a, const TMethodPointer& b) {
    return a.code_ == b.code_ && a.data_ == b.data_;
  }

 private:
  TThunk code_ = nullptr;
  void* data_ = nullptr;
};

namespace vcl_detail {

template <auto Member>
struct TMemberTraits;

template <class C, class R, class... A, R (C::*Member)(A...)>
struct TMemberTraits<Member> {
  using Class = C;
  using Signature = R(A...);
  static R Call(void* object, A... args) { return (static_cast<C*>(object)->*Member)(std::forward<A>(args)...); }
};

template <class C, class R, class... A, R (C::*Member)(A...) const>
struct TMemberTraits<Member> {
  using Class = C;
  using Signature = R(A...);
  static R Call(void* object, A... args) {
    return (static_cast<const C*>(object)->*Member)(std::forward<A>(args)...);
  }
};

}  // namespace vcl_detail

// Binds a member function (virtual ones dispatch on the object) to an
// object. The code part is one function per member function, so the pair
// identifies the method.
template <auto Member, class Object>
auto MakeMethod(Object* object) {
  using Traits = vcl_detail::TMemberTraits<Member>;
  using Class = typename Traits::Class;
  static_assert(std::is_base_of_v<Class, Object>, "the object must have the member function");
  return TMethodPointer<typename Traits::Signature>(&Traits::Call, static_cast<Class*>(object));
}
