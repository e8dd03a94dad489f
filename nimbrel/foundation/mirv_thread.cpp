#include "foundation/mirv_thread.h"

#include <process.h>

#include "foundation/crash_reporter.h"

namespace Oxlet {

MirvThread::~MirvThread() { Stop(); }

bool MirvThread::Start() {
  if (IsRunning()) return false;
  CloseHandles();
  stopRaised_ = false;
  stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stopEvent_ == nullptr) return false;
  // Created suspended so that handle and id are stored before Run can
  // begin: a self-deleting object may be gone as soon as the thread runs.
  unsigned id = 0;
  unsigned flags = CREATE_SUSPENDED | (stackReservation_ != 0 ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0);
  uintptr_t handle = _beginthreadex(nullptr, stackReservation_, &MirvThread::ThreadRoutine, this, flags, &id);
  if (handle == 0) {
    CloseHandle(stopEvent_);
    stopEvent_ = nullptr;
    return false;
  }
  thread_ = reinterpret_cast<HANDLE>(handle);
  threadId_ = id;
  ResumeThread(thread_);
  return true;
}

bool MirvThread::IsRunning() const {
  DWORD code = 0;
  if (thread_ == nullptr || !GetExitCodeThread(thread_, &code)) return false;
  return code == STILL_ACTIVE;
}

void MirvThread::SignalStop() {
  if (stopEvent_ == nullptr) return;
  stopRaised_ = true;
  SetEvent(stopEvent_);
}

bool MirvThread::Stop() {
  if (waitOnStop_ && IsRunning()) {
    SignalStop();
    WaitForSingleObject(thread_, INFINITE);
  }
  CloseHandles();
  return true;
}

void MirvThread::CloseHandles() {
  // Nobody else holds the stop event: closing it is enough.
  if (stopEvent_ != nullptr) CloseHandle(stopEvent_);
  if (thread_ != nullptr) CloseHandle(thread_);
  stopEvent_ = nullptr;
  thread_ = nullptr;
  threadId_ = 0;
}

unsigned __stdcall MirvThread::ThreadRoutine(void* argument) {
  auto* self = static_cast<MirvThread*>(argument);
  DWORD code = 0;
  bool escaped = false;
  try {
    code = self->Run();
  } catch (...) {
    escaped = true;
  }
  // An exception that escaped the body is raised as the system exception of
  // a C++ exception, so that the crash reporter sees it.
  if (escaped) RaiseException(kCppExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  if (self->selfDeletion_) {
    self->waitOnStop_ = false;
    delete self;
  }
  return code;
}

}  // namespace Oxlet
