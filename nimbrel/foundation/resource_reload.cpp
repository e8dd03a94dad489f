/*
 * Refills the server's tables from program resources and folders, reaching the server through a
 * copy of the installed hooks. The "plugin" folder is a relative path, so the current directory
 * must be the program's folder when this runs.
 */
#include "foundation/resource_reload.h"

#include "foundation/directory_iterator.h"
#include "foundation/loaders.h"
#include "foundation/localization_table.h"
#include "foundation/mime_type_table.h"
#include "foundation/resource_hooks.h"
#include "foundation/resource_ids.h"
#include "foundation/skin_manager.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"

namespace Oxlet {

namespace {

struct BuiltInFile {
  int resource;
  const char* name;
};

constexpr BuiltInFile kBuiltInFiles[] = {
    {kRobotsResource, "robots.txt"},
    {kFaviconResource, "favicon.ico"},
};

}  // namespace

std::wstring PluginModulePath(const std::wstring& name) { return L"plugin\\" + name + L"\\" + name + L".dll"; }

void LoadSystemFiles() {
  ResourceHooks hooks = GetResourceHooks();
  for (const BuiltInFile& file : kBuiltInFiles) {
    ByteBuffer bytes;
    if (ReadResource(bytes, file.resource, kResourceType) && hooks.registerSystemFile) {
      hooks.registerSystemFile(file.name, bytes.data(), bytes.size());
    }
  }
  if (hooks.loadSubdirTemplate) hooks.loadSubdirTemplate();
}

void LoadPlugins() {
  ResourceHooks hooks = GetResourceHooks();
  // Unloading comes before the scan, so a plugin whose folder has gone does not stay loaded.
  if (hooks.unloadAllPlugins) hooks.unloadAllPlugins();
  for (DirectoryIterator it(L"plugin\\*"); !it.IsEnd(); it.Next()) {
    std::wstring name = it.GetFileName();
    if (!it.IsDirectory() || name == L"." || name == L"..") continue;
    std::wstring path = PluginModulePath(name);
    std::string utf8Path = WideToUtf8(path);
    TraceLog(TraceInfo, TranslateNarrow("플러그인 로드.. : %s"), utf8Path.c_str());
    // An unset hook counts as a failed load; either way the error is logged and the next folder is
    // tried.
    if (!hooks.loadPlugin || !hooks.loadPlugin(path)) {
      TraceLog(TraceError, TranslateNarrow("플러그인 로드 실패 : %s"), utf8Path.c_str());
    }
  }
}

void ReloadResources() {
  ResourceHooks hooks = GetResourceHooks();
  if (hooks.clearSystemFiles) hooks.clearSystemFiles();
  LoadSystemFiles();
  LoadMimeTable();
  // The built-in skin makes itself the default, and LoadFolderSkins may then choose the configured
  // one; the other order would undo that choice.
  LoadBuiltInSkin();
  LoadFolderSkins();
  LoadPlugins();
  if (hooks.reloadIPFilterRules) hooks.reloadIPFilterRules();
}

}  // namespace Oxlet
