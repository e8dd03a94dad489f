/*
 * Turns plugin libraries into callable objects and keeps the loaded ones in a map by id behind a
 * slim reader/writer lock. A path passes through LoadLibraryExW, Bind and Initialize before the
 * manager enters the plugin; Attach joins that route at Initialize with ready-made functions.
 * Changes to the map take the lock exclusively, while requests share it. Has and Find take no lock
 * themselves, so a caller keeps a UseLock for as long as it uses the Plugin reference it got.
 */
#include "server/plugin_manager.h"

#include <utility>

#include "foundation/safe_path.h"
#include "foundation/text_conversion.h"
#include "server/plugin_request_processor.h"

namespace Oxlet {

extern "C" const char* __cdecl DefaultGetRequiredAuthority() { return "LD"; }

namespace {

// Stores null in the pointer when the export is missing, so a failed binding leaves that entry
// testable against nullptr. The step through void* allows the cast from FARPROC to an unrelated
// function type.
template <typename Function>
bool BindExport(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function != nullptr;
}

// The text after the last "\".
std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

Plugin::~Plugin() {
  // Neither loaded nor attached: there is nothing to finalise or free.
  if (module_ == nullptr && id_.empty()) return;
  // Must come before FreeLibrary, because the code of "Finalize" lives in the library.
  if (entries_.finalize != nullptr) entries_.finalize();
  if (module_ != nullptr) FreeLibrary(module_);
}

bool Plugin::Load(const std::wstring& path) {
  // By its full path, so that neither the program's nor the system's search
  // order picks another library; its own folder is searched for the
  // libraries it needs.
  const std::wstring full = FullPathOf(path);
  if (full.empty()) return false;
  module_ = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module_ == nullptr || !Bind()) return false;
  const std::wstring name = FileNameOf(path);
  // Cuts the last four characters without looking at them: "thumbs.dll" gives "thumbs". A shorter
  // name gives an empty id.
  const std::wstring id = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::wstring();
  return Initialize(full.substr(0, full.rfind(L'\\')), WideToUtf8(id));
}

bool Plugin::Bind() {
  // In this order: the first one missing ends the binding.
  if (!BindExport(module_, "GetPlugInAuthor", entries_.getAuthor) ||
      !BindExport(module_, "GetPlugInName", entries_.getName) ||
      !BindExport(module_, "GetPlugInVersion", entries_.getVersion) ||
      !BindExport(module_, "GetPlugInType", entries_.getType) ||
      !BindExport(module_, "Initialize", entries_.initialize) ||
      !BindExport(module_, "Finalize", entries_.finalize) ||
      !BindExport(module_, "OnRequest", entries_.onRequest)) {
    return false;
  }
  if (!BindExport(module_, "GetRequiredAuthority", entries_.getRequiredAuthority)) {
    // With the default in place, HasAuthority can call the entry without testing it for null.
    entries_.getRequiredAuthority = &DefaultGetRequiredAuthority;
  }
  return true;
}

bool Plugin::Attach(const PluginEntryPoints& entries, const std::string& id, const std::wstring& folder) {
  entries_ = entries;
  if (entries_.getRequiredAuthority == nullptr) entries_.getRequiredAuthority = &DefaultGetRequiredAuthority;
  if (entries_.getName == nullptr || entries_.getType == nullptr || entries_.initialize == nullptr ||
      entries_.finalize == nullptr || entries_.onRequest == nullptr) {
    // Clearing the entries keeps the destructor from calling the "Finalize" of a plugin that was
    // never initialised.
    entries_ = {};
    return false;
  }
  return Initialize(folder, id);
}

bool Plugin::Initialize(const std::wstring& folder, const std::string& id) {
  id_ = id;
  folder_ = folder;
  // Id and folder are set before this call. The table is a static object, so the plugin may keep
  // its address.
  entries_.initialize(&GetPluginHostApi());
  return true;
}

std::string Plugin::GetName() const {
  const wchar_t* name = entries_.getName();
  return name != nullptr ? WideToUtf8(name) : std::string();
}

int32_t Plugin::GetType() const { return entries_.getType(); }

bool Plugin::HasAuthority(Authority rights) const {
  const char* letters = entries_.getRequiredAuthority();
  const Authority needed = ParseAuthorityLetters(letters != nullptr ? letters : "");
  return rights.Has(needed.bits);
}

void Plugin::OnRequest(void* context) const { entries_.onRequest(context); }

PluginManager::PluginManager() { InitializeSRWLock(&lock_); }

PluginManager::~PluginManager() { UnloadAll(); }

PluginManager& PluginManager::GetInstance() {
  static PluginManager manager;
  return manager;
}

// Shared mode lets requests run side by side but holds back Load, Add and UnloadAll. The lock is
// not recursive, so a thread holding it must not call those three.
PluginManager::UseLock::UseLock(PluginManager& manager) : manager_(manager) {
  AcquireSRWLockShared(&manager_.lock_);
}

PluginManager::UseLock::~UseLock() { ReleaseSRWLockShared(&manager_.lock_); }

bool PluginManager::Load(const std::wstring& path) {
  auto plugin = std::make_unique<Plugin>();
  AcquireSRWLockExclusive(&lock_);
  // The id is known only after loading, so a duplicate is found once its "Initialize" has already
  // run.
  const bool loaded = plugin->Load(path) && plugins_.count(plugin->GetId()) == 0;
  // std::move only casts here, and the id string lives in the Plugin object on the heap, so the
  // reference stays valid while the key is copied.
  if (loaded) plugins_.emplace(plugin->GetId(), std::move(plugin));
  // A plugin that did not make it is released here, under the lock.
  plugin.reset();
  ReleaseSRWLockExclusive(&lock_);
  return loaded;
}

bool PluginManager::Add(std::unique_ptr<Plugin> plugin) {
  AcquireSRWLockExclusive(&lock_);
  // A null plugin is refused like a taken id.
  const bool added = plugin != nullptr && plugins_.count(plugin->GetId()) == 0;
  if (added) plugins_.emplace(plugin->GetId(), std::move(plugin));
  ReleaseSRWLockExclusive(&lock_);
  return added;
}

void PluginManager::UnloadAll() {
  AcquireSRWLockExclusive(&lock_);
  // Runs each plugin's destructor, and so its "Finalize", while the exclusive lock keeps requests
  // out.
  plugins_.clear();
  ReleaseSRWLockExclusive(&lock_);
}

bool PluginManager::Has(const std::string& id) const { return plugins_.count(id) != 0; }

// at() throws std::out_of_range for an unknown id, hence the need to ask Has first under the same
// lock.
Plugin& PluginManager::Find(const std::string& id) const { return *plugins_.at(id); }

// Must not be called by a thread that already holds a UseLock: a second shared acquisition can
// deadlock when a writer is waiting between the two.
void PluginManager::GetPluginList(std::vector<PluginInfo>& list, Authority rights) {
  list.clear();
  UseLock use(*this);
  for (const auto& [id, plugin] : plugins_) {
    if (plugin->HasAuthority(rights)) list.push_back({id, plugin->GetName(), plugin->GetType()});
  }
}

}  // namespace Oxlet
