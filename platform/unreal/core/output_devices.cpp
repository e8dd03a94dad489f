/*
 * Carries log text to the process's global devices and turns a fatal error into the end of the
 * process or an exception. The Log, Logf and debugf overloads end in a device's Serialize, with
 * NAME_Log where the caller gives no category. A failed check goes through appFailAssert and
 * appErrorf to RaiseFatal, which hands the text to GError and throws if that device returns. The
 * global pointers start on the null devices and the exiting error device, so they can be used
 * before start-up installs others.
 */
#include "unreal/core/output_devices.h"

#include <windows.h>

#include <cstdio>

#include "unreal/core/guard.h"

namespace {

FOutputDeviceNull NullDevice;
FFeedbackContextNull NullFeedback;
FOutputDeviceErrorExit ExitErrorDevice;

// Through the C runtime, so that a parent that captures the stream sees it.
void WriteToStandardError(const FString& Line) {
  // The first call measures, the second converts. With an explicit length instead of -1 no
  // terminator is counted, so no zero byte reaches the stream.
  int Bytes = WideCharToMultiByte(CP_UTF8, 0, *Line, Line.Len(), nullptr, 0, nullptr, nullptr);
  TArray<char> Utf8(Bytes);
  WideCharToMultiByte(CP_UTF8, 0, *Line, Line.Len(), Utf8.GetData(), Bytes, nullptr, nullptr);
  fwrite(Utf8.GetData(), 1, Bytes, stderr);
  fflush(stderr);
}

}  // namespace

FOutputDevice* GLog = &NullDevice;
FOutputDevice* GNull = &NullDevice;
FOutputDeviceError* GError = &ExitErrorDevice;
FFeedbackContext* GWarn = &NullFeedback;

void FOutputDevice::Log(const TCHAR* Text) { Serialize(Text, NAME_Log); }
void FOutputDevice::Log(EName Event, const TCHAR* Text) { Serialize(Text, Event); }
void FOutputDevice::Log(const FString& Text) { Serialize(*Text, NAME_Log); }
void FOutputDevice::Log(EName Event, const FString& Text) { Serialize(*Text, Event); }

void FOutputDevice::Logf(const TCHAR* Fmt, ...) {
  FORMAT_VARARGS(Text, Fmt);
  Serialize(*Text, NAME_Log);
}

void FOutputDevice::Logf(EName Event, const TCHAR* Fmt, ...) {
  FORMAT_VARARGS(Text, Fmt);
  Serialize(*Text, Event);
}

UBOOL FFeedbackContext::YesNo(const TCHAR*) { return 0; }

void FOutputDeviceErrorExit::Serialize(const TCHAR* Text, EName Event) {
  FString History = appGuardHistory();
  GLog->Serialize(Text, Event);
  if (History.Len()) GLog->Serialize(*(FString(TEXT("History: ")) + History), Event);
  // ExitProcess below does not return, so text the log still holds has to go out now.
  GLog->Flush();
  FString Line = FString::Printf(TEXT("%s: %s\n"), *FName(Event), Text);
  if (History.Len()) Line += FString::Printf(TEXT("History: %s\n"), *History);
  WriteToStandardError(Line);
  ExitProcess(ExitCode);
}

void FOutputDeviceErrorThrow::Serialize(const TCHAR* Text, EName Event) {
  throw FFatalError{FString(Text), Event, appGuardHistory()};
}

void debugf(const TCHAR* Fmt, ...) {
  FORMAT_VARARGS(Text, Fmt);
  GLog->Serialize(*Text, NAME_Log);
}

void debugf(EName Event, const TCHAR* Fmt, ...) {
  FORMAT_VARARGS(Text, Fmt);
  GLog->Serialize(*Text, Event);
}

namespace {

[[noreturn]] void RaiseFatal(const FString& Text, EName Event) {
  GError->Serialize(*Text, Event);
  // The device returned: abandon the failing call all the same.
  throw FFatalError{Text, Event, appGuardHistory()};
}

}  // namespace

void appErrorf(const TCHAR* Fmt, ...) {
  FORMAT_VARARGS(Text, Fmt);
  RaiseFatal(Text, NAME_Critical);
}

void appErrorf(EName Event, const TCHAR* Fmt, ...) {
  FORMAT_VARARGS(Text, Fmt);
  RaiseFatal(Text, Event);
}

void appFailAssert(const ANSICHAR* Expr, const ANSICHAR* File, INT Line) {
  appErrorf(TEXT("Assertion failed: %s [File:%s] [Line: %i]"), *appAnsiToString(Expr), *appAnsiToString(File), Line);
}
