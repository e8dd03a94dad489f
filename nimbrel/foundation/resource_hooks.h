// The services of the HTTP server that the resource loaders of this layer
// call: the system-file table, the sub-folder list template, the plugins
// and the IP filter rules. The server installs them once at start-up:
//
//   ResourceHooks hooks;
//   hooks.clearSystemFiles = [] { ClearSystemFiles(); };
//   hooks.registerSystemFile = [](const std::string& name, const char* bytes, size_t length) {
//     RegisterSystemFile(name, bytes, length);
//   };
//   ...
//   SetResourceHooks(std::move(hooks));
//
// A hook that is not set does nothing (loadPlugin then answers false).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Oxlet {

struct ResourceHooks {
  // Empties the system-file table.
  std::function<void()> clearSystemFiles;
  // Stores a copy of the bytes under the name, replacing an entry of it.
  std::function<void(const std::string& name, const char* bytes, size_t length)> registerSystemFile;
  // Parses the sub-folder list template (resource 246) again.
  std::function<void()> loadSubdirTemplate;
  // Finalises and unloads every loaded plugin.
  std::function<void()> unloadAllPlugins;
  // Loads one plugin module; false when it cannot be loaded.
  std::function<bool(const std::wstring& modulePath)> loadPlugin;
  // Rebuilds the IP filter rules from the configuration.
  std::function<void()> reloadIPFilterRules;
};

// Replaces the installed hooks (any thread; the loaders take a copy).
void SetResourceHooks(ResourceHooks hooks);
ResourceHooks GetResourceHooks();

// Calls the installed registerSystemFile when there is one.
void RegisterSystemFileThroughHooks(const std::string& name, const char* bytes, size_t length);

}  // namespace Oxlet
