#include "vcl/com_objects.h"

#include <objbase.h>

namespace {

struct TThreadCom {
  bool Initialized = false;  // this code owes the thread one release
  bool Usable = false;
  bool Tried = false;
  ~TThreadCom() {
    if (Initialized) CoUninitialize();
  }
};

}  // namespace

bool InitializeComOnThisThread() {
  thread_local TThreadCom com;
  if (!com.Tried) {
    com.Tried = true;
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: already initialised here; still one more to release.
    com.Initialized = SUCCEEDED(result);
    // Initialised before in the other threading model: usable all the same.
    com.Usable = com.Initialized || result == RPC_E_CHANGED_MODE;
  }
  return com.Usable;
}
