// The guard/unguard convention: every function body of the platform and of
// the modules built on it runs inside guard(Class::Function) ... unguard, so
// a failure can name the functions it happened in. Errors are thrown as
// FThrownError within a module and caught before they leave it: exceptions
// do not cross module borders here.
#pragma once

#include "unreal/core/fstring.h"

// Keeps Name on the calling thread's list of running guarded functions for
// its lifetime.
class CORE_API FGuardScope {
 public:
  explicit FGuardScope(const TCHAR* Name);
  ~FGuardScope();
  FGuardScope(const FGuardScope&) = delete;
  FGuardScope& operator=(const FGuardScope&) = delete;
};

// The running guarded functions, innermost first: "Inner <- Outer".
CORE_API FString appGuardHistory();

#define guard(func)                                          \
  {                                                          \
    static const TCHAR GuardFunctionName[] = TEXT(#func);    \
    FGuardScope GuardScopeObject(GuardFunctionName);
#define unguard }

// An error text raised with appThrowf, with the guarded functions that were
// running where it was raised.
struct FThrownError {
  FString Message;
  FString History;
};

[[noreturn]] CORE_API void appThrowf(const TCHAR* Fmt, ...);
