// A named mutex with a lock counter, shared with other processes by its
// name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "vcl/exceptions.h"
#include "vcl/object.h"

VCL_EXCEPTION(EVelmarMutexError, Exception);

class TVelmarMutexSection : public TObject {
  VCL_CLASS(TVelmarMutexSection, TObject)
 public:
  // Creates or opens the named mutex, asking for ownership when
  // InitialOwner is set (the system grants it only to a new mutex). Raises
  // EVelmarMutexError "Mutex could not be created.".
  TVelmarMutexSection(const std::wstring& name, bool initialOwner);
  // Closes the handle; a failure is reported to the debugger output, never
  // raised (see Close).
  ~TVelmarMutexSection() override;

  const std::wstring& Name() const { return name_; }
  HANDLE Handle() const { return handle_; }
  int32_t LockCount() const { return lockCount_; }
  // This call created the mutex.
  bool Created() const { return created_; }

  // Waits without time limit; the wait result.
  DWORD Lock();
  // Waits at most Milliseconds; the wait result. Only a taken mutex
  // (WAIT_OBJECT_0, or WAIT_ABANDONED: its owner ended holding it) counts
  // as a lock.
  DWORD Lock(DWORD milliseconds);
  // Releases once; whether the system accepted the release.
  bool Unlock();
  // Closes the handle at once; false when the system refused ("Mutex could
  // not be closed."). The handle is gone afterwards either way.
  bool Close();

 private:
  std::wstring name_;
  HANDLE handle_ = nullptr;
  int32_t lockCount_ = 0;
  bool created_ = false;
};
