// The plugins: Plugin holds one loaded plugin library with its entry points,
// PluginManager is the process-wide registry of the loaded plugins by id.
//
// The resource reload (ReloadResources, Ctrl+F5) unloads and loads every
// plugin "plugin\N\N.dll"; the window's F6 unloads them:
//
//   PluginManager::GetInstance().UnloadAll();
//
// A plugin is never unloaded while a request uses it: requests hold the
// manager's use lock (PluginManager::UseLock) while they look plugins up
// and call them; UnloadAll, Load and Add wait until no request holds it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/account_manager.h"
#include "foundation/noncopyable.h"
#include "server/plugin_host_api.h"

namespace Oxlet {

// What a listing gets of a plugin the user may run.
struct PluginInfo {
  std::string id;
  std::string name;  // UTF-8
  int32_t type = 0;  // NIMBREL_PLUGIN_* bits
};

// The entry points of a plugin, as the library exports them.
struct PluginEntryPoints {
  FARPROC getAuthor = nullptr;   // bound, never called
  PluginGetNameFunction getName = nullptr;
  FARPROC getVersion = nullptr;  // bound, never called
  PluginGetTypeFunction getType = nullptr;
  PluginInitializeFunction initialize = nullptr;
  PluginFinalizeFunction finalize = nullptr;
  PluginOnRequestFunction onRequest = nullptr;
  PluginGetRequiredAuthorityFunction getRequiredAuthority = nullptr;
};

// "LD": the rights a plugin without "GetRequiredAuthority" needs.
extern "C" const char* __cdecl DefaultGetRequiredAuthority();

class Plugin : private Noncopyable {
 public:
  Plugin() = default;
  // Calls "Finalize" when it was bound, then frees the library.
  ~Plugin();

  // Loads the library (a relative path counts from the current folder,
  // the program folder) with its own folder searched for what it needs,
  // binds the seven required exports and the optional one, and calls
  // "Initialize" with the host table. The id is the file name without
  // ".dll", the folder the library's own. False when the library cannot
  // be loaded or lacks an export.
  bool Load(const std::wstring& path);
  // A plugin made of functions of this program (tests): the same as Load
  // without a library. The seven required entry points must be set.
  bool Attach(const PluginEntryPoints& entries, const std::string& id, const std::wstring& folder);

  const std::string& GetId() const { return id_; }
  const std::wstring& GetDirectory() const { return folder_; }
  // "GetPlugInName" in UTF-8 and "GetPlugInType".
  std::string GetName() const;
  int32_t GetType() const;
  // True when the rights hold every right letter of "GetRequiredAuthority"
  // (other characters are ignored; an empty text needs nothing).
  bool HasAuthority(Authority rights) const;
  void OnRequest(void* context) const;

 private:
  bool Bind();
  bool Initialize(const std::wstring& folder, const std::string& id);

  PluginEntryPoints entries_;
  HMODULE module_ = nullptr;
  std::string id_;
  std::wstring folder_;
};

class PluginManager : private Noncopyable {
 public:
  PluginManager();
  // Unloads every plugin.
  virtual ~PluginManager();

  // The process's manager, built on first use.
  static PluginManager& GetInstance();

  // Held by a request while it looks plugins up (Has, Find) and runs one;
  // many requests hold it at once.
  class UseLock : private Noncopyable {
   public:
    explicit UseLock(PluginManager& manager);
    ~UseLock();

   private:
    PluginManager& manager_;
  };

  // Loads the library and enters it under its id; false (nothing kept)
  // when it does not load or the id is taken.
  bool Load(const std::wstring& path);
  // Enters a plugin that is ready (tests); false when the id is taken.
  bool Add(std::unique_ptr<Plugin> plugin);
  // Finalises and frees every plugin; waits for requests that use one.
  void UnloadAll();

  // Under a UseLock.
  bool Has(const std::string& id) const;
  // Under a UseLock, for an id that Has answered true for.
  Plugin& Find(const std::string& id) const;

  // Empties the list, then {id, name, type} of every plugin the rights
  // allow, in id order. Takes the use lock itself.
  void GetPluginList(std::vector<PluginInfo>& list, Authority rights);

 private:
  SRWLOCK lock_;
  // Ordered by byte value of the id.
  std::map<std::string, std::unique_ptr<Plugin>> plugins_;
};

}  // namespace Oxlet
