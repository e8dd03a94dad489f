// The foundation's and the server's services that the window calls at its
// edges: the crash reporter, the firewall exception, the clipboard copy of
// the address and the unload of every plugin.
#pragma once

#include <string>

namespace Oxlet {

// The crash reporter with the program's title, folder "Error" and file
// prefix (title "Quindle Nimbrel  (Revision 1157)", prefix "Nimbrel1157").
void InstallProgramCrashHandler();
std::wstring CrashReportTitle();
std::wstring CrashReportPrefix();

// Registers the program with the firewall as "Quindle Nimbrel"; the answer
// is not used.
void AuthorizeProgramInFirewall(const std::wstring& programPath);

bool CopyToClipboard(const std::wstring& text);

void UnloadAllPlugins();

}  // namespace Oxlet
