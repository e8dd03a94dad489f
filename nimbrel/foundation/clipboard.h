// The clipboard of the main window's commands (copying the server's
// address). Window thread only.
#pragma once

#include <string>

namespace Oxlet {

// Puts the text on the clipboard as Unicode text (an empty text too) and
// leaves the clipboard closed; false when it cannot be opened (another
// program holds it), the memory cannot be had or the clipboard refuses it.
bool CopyTextToClipboard(const std::wstring& text);

}  // namespace Oxlet
