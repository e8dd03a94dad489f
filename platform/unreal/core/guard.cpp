/*
 * Keeps a per-thread stack of function names that guard scopes push on entry and pop on exit, and
 * joins it into text when an error is raised.
 */
#include "unreal/core/guard.h"

namespace {

constexpr INT MaxGuardDepth = 128;

struct FGuardStack {
  const TCHAR* Names[MaxGuardDepth];
  INT Depth = 0;
};

FGuardStack& ThreadGuardStack() {
  thread_local FGuardStack Stack;
  return Stack;
}

}  // namespace

FGuardScope::FGuardScope(const TCHAR* Name) {
  FGuardStack& Stack = ThreadGuardStack();
  // Depth still grows past 128, so the destructor's decrement stays matched; at depth 130 the
  // history holds the 128 outermost names.
  if (Stack.Depth < MaxGuardDepth) Stack.Names[Stack.Depth] = Name;
  Stack.Depth++;
}

FGuardScope::~FGuardScope() { ThreadGuardStack().Depth--; }

FString appGuardHistory() {
  FGuardStack& Stack = ThreadGuardStack();
  FString Result;
  INT Top = Stack.Depth < MaxGuardDepth ? Stack.Depth : MaxGuardDepth;
  for (INT i = Top - 1; i >= 0; i--) {
    if (Result.Len()) Result += TEXT(" <- ");
    Result += Stack.Names[i];
  }
  return Result;
}

void appThrowf(const TCHAR* Fmt, ...) {
  FORMAT_VARARGS(Message, Fmt);
  // The history is built before unwinding starts to pop the names.
  throw FThrownError{Message, appGuardHistory()};
}
