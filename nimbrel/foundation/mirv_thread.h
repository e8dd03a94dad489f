// MirvThread, the thread base class: a virtual Run, a stop event and optional
// self-deletion after Run.
#pragma once

#include <windows.h>

#include <atomic>

#include "foundation/noncopyable.h"

namespace Oxlet {

class MirvThread : private Noncopyable {
 public:
  MirvThread() = default;
  // Stops (and waits for) a running thread. A subclass whose Run touches its
  // own members should call Stop in its own destructor.
  virtual ~MirvThread();

  // Creates the stop event and starts the thread; false when the thread is
  // running already or the system refuses.
  bool Start();
  // True while the thread has not ended.
  bool IsRunning() const;
  // Sets the stop event without waiting. A thread that also waits on
  // something else extends it to wake that wait.
  virtual void SignalStop();
  // Sets the stop event and waits for a running thread, then returns the
  // object to its created state; always true.
  virtual bool Stop();

  DWORD GetThreadId() const { return threadId_; }

 protected:
  // The thread's body; its result is the thread's exit code.
  virtual DWORD Run() = 0;
  // Set before Start for a thread object that deletes itself after Run
  // (its owner must not touch it once started).
  void SetSelfDeletion(bool on) { selfDeletion_ = on; }
  // Set before Start: the address space reserved for the thread's stack;
  // 0 (the default) takes the program's default reservation.
  void SetStackReservation(unsigned bytes) { stackReservation_ = bytes; }
  // The stop event (manual reset) that SignalStop and Stop set; null before
  // Start.
  HANDLE GetStopEvent() const { return stopEvent_; }
  // Raised by SignalStop and Stop just before they set the stop event, and
  // lowered by Start: whether a stop was asked for, known without asking
  // the system for the event's state.
  const std::atomic<bool>& GetStopFlag() const { return stopRaised_; }

 private:
  static unsigned __stdcall ThreadRoutine(void* argument);
  void CloseHandles();

  DWORD threadId_ = 0;
  HANDLE thread_ = nullptr;
  HANDLE stopEvent_ = nullptr;
  bool selfDeletion_ = false;
  unsigned stackReservation_ = 0;
  std::atomic<bool> stopRaised_{false};
  volatile bool waitOnStop_ = true;
};

}  // namespace Oxlet
