// The crash reporter's probe (probe.exe): installs the reporter as the
// program's entry does, then crashes the way its argument names:
//   write0     writes address 0
//   read0      reads address 0
//   recursion  recurses without end
//   thread     a MirvThread whose body throws
//   uncaught   throws on the first thread without a handler
//   abort      calls abort()
// Before it crashes it writes the id of the crashing thread into probe.txt.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "foundation/crash_reporter.h"
#include "foundation/mirv_thread.h"
#include "foundation/string_utils.h"

namespace {

using namespace Oxlet;

void NoteCrashingThread() {
  FILE* file = _wfopen(L"probe.txt", L"wb");
  if (file == nullptr) return;
  fprintf(file, "%lu", GetCurrentThreadId());
  fclose(file);
}

volatile int g_sink = 0;

#pragma GCC diagnostic ignored "-Winfinite-recursion"
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + frame[0];
}

class ThrowingThread : public MirvThread {
 protected:
  DWORD Run() override {
    NoteCrashingThread();
    throw std::runtime_error("escaped the thread");
  }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring title = FormatWide(260, L"Quindle Nimbrel  (Revision %d)", 1157);
  const std::wstring prefix = FormatWide(260, L"Nimbrel%d", 1157);
  InstallCrashHandler(title.c_str(), L"Error", prefix.c_str());

  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode != L"thread") NoteCrashingThread();
  if (mode == L"write0") {
    *static_cast<volatile int*>(nullptr) = 1;
  } else if (mode == L"read0") {
    g_sink = *static_cast<volatile int*>(nullptr);
  } else if (mode == L"recursion") {
    g_sink = Recurse(0);
  } else if (mode == L"thread") {
    ThrowingThread thread;
    thread.Start();
    Sleep(30000);
  } else if (mode == L"uncaught") {
    throw std::runtime_error("nobody catches this");
  } else if (mode == L"abort") {
    abort();
  }
  return 0;
}
