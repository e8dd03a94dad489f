#include "window/program_services.h"

#include "foundation/string_utils.h"
#include "server/skin_pages.h"

namespace Oxlet {

std::wstring CrashReportTitle() { return FormatWide(260, L"Quindle Nimbrel  (Revision %d)", kServerRevision); }

std::wstring CrashReportPrefix() { return FormatWide(260, L"Nimbrel%d", kServerRevision); }

// ---------------------------------------------------------------------------
// NOT YET CONNECTED. The crash reporter, the firewall exception, the
// clipboard copy and the plugin unload are not in the foundation and the
// server yet; these four calls are where they plug in:
//   InstallCrashHandler(CrashReportTitle(), L"Error", CrashReportPrefix());
//   AddFirewallApplication("Quindle Nimbrel", WideToUtf8(programPath));
//   CopyTextToClipboard(text);
//   PluginManager::GetInstance().UnloadAll();
// Until then they do nothing.
// ---------------------------------------------------------------------------

void InstallProgramCrashHandler() {}

void AuthorizeProgramInFirewall(const std::wstring&) {}

bool CopyToClipboard(const std::wstring&) { return false; }

void UnloadAllPlugins() {}

}  // namespace Oxlet
