/*
 * Keeps one process-wide set of callbacks behind a lock; setting replaces the whole set and
 * getting hands out a copy, so the hooks run without the lock held.
 */
#include "foundation/resource_hooks.h"

#include "foundation/critical_section.h"

namespace Oxlet {

namespace {

struct InstalledHooks {
  CriticalSection lock;
  ResourceHooks hooks;
};

InstalledHooks& Installed() {
  // Built on the first call, so code that runs during static initialisation can already use it.
  static InstalledHooks installed;
  return installed;
}

}  // namespace

void SetResourceHooks(ResourceHooks hooks) {
  InstalledHooks& installed = Installed();
  ScopedLock lock(installed.lock);
  installed.hooks = std::move(hooks);
}

ResourceHooks GetResourceHooks() {
  InstalledHooks& installed = Installed();
  ScopedLock lock(installed.lock);
  return installed.hooks;
}

void RegisterSystemFileThroughHooks(const std::string& name, const char* bytes, size_t length) {
  ResourceHooks hooks = GetResourceHooks();
  if (hooks.registerSystemFile) hooks.registerSystemFile(name, bytes, length);
}

}  // namespace Oxlet
