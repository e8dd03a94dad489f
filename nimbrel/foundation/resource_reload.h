// ReloadResources: reads every resource that the server serves from files
// and program resources again, in a fixed order, each step to its end
// whatever the previous one achieved:
//   1. the system-file table is emptied             (hook clearSystemFiles)
//   2. LoadSystemFiles: "robots.txt" (resource 219) and "favicon.ico" (218)
//      are registered, then the sub-folder template is parsed
//                                                   (hook loadSubdirTemplate)
//   3. LoadMimeTable
//   4. LoadBuiltInSkin
//   5. LoadFolderSkins
//   6. LoadPlugins: every plugin is unloaded, then "plugin\N\N.dll" of each
//      folder N of "plugin" is loaded               (hooks unloadAllPlugins,
//                                                    loadPlugin)
//   7. the IP filter rules are rebuilt              (hook reloadIPFilterRules)
// The hooks are the server's (resource_hooks.h). The server runs this when
// it is built, the window on Ctrl+F5; request threads keep serving, since
// every table and template is swapped in whole.
#pragma once

#include <string>

namespace Oxlet {

void ReloadResources();
void LoadSystemFiles();
void LoadPlugins();

// "plugin\" + name + "\" + name + ".dll".
std::wstring PluginModulePath(const std::wstring& name);

}  // namespace Oxlet
