/*
 * Checks that MakeMethod joins a member function fixed at compile time with an object given at run
 * time into a callable that can be compared.
 */
#include <gtest/gtest.h>

#include "vcl/method.h"

namespace {

class TListener {
 public:
  virtual ~TListener() = default;
  virtual int Changed(int value) { return value + base; }
  int Other(int value) { return value * 2; }
  int Peek(int value) const { return value - base; }
  int base = 10;
};

class TLoudListener : public TListener {
 public:
  int Changed(int value) override { return value + 1000; }
};

TEST(MethodPointer, CallsTheBoundMemberAndDispatchesVirtually) {
  TListener plain;
  TLoudListener loud;
  auto a = MakeMethod<&TListener::Changed>(&plain);
  // Though named through TListener, the call is virtual: b(1) gives 1001 from the override, not
  // 11.
  auto b = MakeMethod<&TListener::Changed>(&loud);
  auto c = MakeMethod<&TListener::Peek>(&plain);
  EXPECT_EQ(a(1), 11);
  EXPECT_EQ(b(1), 1001);
  EXPECT_EQ(c(1), -9);
}

TEST(MethodPointer, IdentityIsTheObjectAndTheMemberFunction) {
  TListener one;
  TListener two;
  auto a = MakeMethod<&TListener::Changed>(&one);
  EXPECT_TRUE(a == MakeMethod<&TListener::Changed>(&one));
  EXPECT_FALSE(a == MakeMethod<&TListener::Changed>(&two));
  // The object is the same here, so the difference has to come from the member function.
  EXPECT_FALSE(a.Method() == MakeMethod<&TListener::Other>(&one).Method());
  EXPECT_EQ(a.Method().Data, static_cast<void*>(&one));
  EXPECT_TRUE(a.Method().Assigned());
  TMethodPointer<int(int)> none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.Method().Assigned());
}

}  // namespace
