/*
 * Sends tray icon calls and key state reads to an installed replacement, or to the system when
 * there is none. One lock guards both replacements, and each setter hands back the previous one so
 * that the caller can restore it.
 */
#include "window/window_seams.h"

#include <utility>

#include "foundation/critical_section.h"

namespace Oxlet {

namespace {

struct Seams {
  CriticalSection lock;
  TrayNotifier tray;
  KeyStateReader keys;
};

Seams& Installed() {
  static Seams seams;
  return seams;
}

}  // namespace

TrayNotifier SetTrayNotifier(TrayNotifier notifier) {
  Seams& seams = Installed();
  ScopedLock guard(seams.lock);
  return std::exchange(seams.tray, std::move(notifier));
}

BOOL NotifyTray(DWORD message, NOTIFYICONDATAW& data) {
  TrayNotifier notifier;
  {
    Seams& seams = Installed();
    ScopedLock guard(seams.lock);
    // Copied under the lock but called after its release: the notifier may install another one
    // itself, and a swap on another thread cannot destroy it while it runs.
    notifier = seams.tray;
  }
  if (notifier) return notifier(message, data);
  return ::Shell_NotifyIconW(message, &data);
}

KeyStateReader SetKeyStateReader(KeyStateReader reader) {
  Seams& seams = Installed();
  ScopedLock guard(seams.lock);
  return std::exchange(seams.keys, std::move(reader));
}

bool IsKeyDown(int virtualKey) {
  KeyStateReader reader;
  {
    Seams& seams = Installed();
    ScopedLock guard(seams.lock);
    reader = seams.keys;
  }
  if (reader) return reader(virtualKey);
  // The high bit tells that the key is down at this moment; the other bits are masked out.
  return (::GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

}  // namespace Oxlet
