// Output devices: the log with its categories, the fatal-error device and
// the feedback device for warnings and questions.
#pragma once

#include "unreal/core/names.h"

class CORE_API FOutputDevice {
 public:
  virtual ~FOutputDevice() = default;
  virtual void Serialize(const TCHAR* Text, EName Event) = 0;
  virtual void Flush() {}

  void Log(const TCHAR* Text);
  void Log(EName Event, const TCHAR* Text);
  void Log(const FString& Text);
  void Log(EName Event, const FString& Text);
  void Logf(const TCHAR* Fmt, ...);
  void Logf(EName Event, const TCHAR* Fmt, ...);
};

// A fatal error. The device reports it and ends the program; it does not
// return to the code that failed.
class CORE_API FOutputDeviceError : public FOutputDevice {
 public:
  virtual void HandleError() = 0;
};

class CORE_API FFeedbackContext : public FOutputDevice {
 public:
  // Asks the user; the answer is no unless a device says otherwise.
  virtual UBOOL YesNo(const TCHAR* Question);
};

class CORE_API FOutputDeviceNull : public FOutputDevice {
 public:
  void Serialize(const TCHAR*, EName) override {}
};

class CORE_API FFeedbackContextNull : public FFeedbackContext {
 public:
  void Serialize(const TCHAR*, EName) override {}
};

// The fatal-error device of a process: writes "Category: text" and the
// guarded functions that were running to the log and to the standard error
// stream, then ends the process with ExitCode.
class CORE_API FOutputDeviceErrorExit : public FOutputDeviceError {
 public:
  enum { ExitCode = 1 };
  void Serialize(const TCHAR* Text, EName Event) override;
  void HandleError() override {}
};

// What FOutputDeviceErrorThrow throws. Only code in the module that raised
// it can catch it: exceptions do not cross module borders here.
struct FFatalError {
  FString Message;
  EName Event;
  FString History;
};

class CORE_API FOutputDeviceErrorThrow : public FOutputDeviceError {
 public:
  void Serialize(const TCHAR* Text, EName Event) override;
  void HandleError() override {}
};

CORE_API extern FOutputDevice* GLog;
CORE_API extern FOutputDevice* GNull;
CORE_API extern FOutputDeviceError* GError;
CORE_API extern FFeedbackContext* GWarn;

// Logs to GLog.
CORE_API void debugf(const TCHAR* Fmt, ...);
CORE_API void debugf(EName Event, const TCHAR* Fmt, ...);

// Reports a fatal error through GError (category Critical unless given).
// Never returns: when the device does, FFatalError is thrown, which the
// module's exported entry points catch.
[[noreturn]] CORE_API void appErrorf(const TCHAR* Fmt, ...);
[[noreturn]] CORE_API void appErrorf(EName Event, const TCHAR* Fmt, ...);
[[noreturn]] CORE_API void appFailAssert(const ANSICHAR* Expr, const ANSICHAR* File, INT Line);

#define check(expr)                                          \
  do {                                                       \
    if (!(expr)) appFailAssert(#expr, __FILE__, __LINE__);   \
  } while (0)
