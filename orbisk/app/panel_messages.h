// Messages the panel takes from the program's other windows.
#pragma once

#include <windows.h>

// Show the panel and edit the note whose id is the first parameter (the
// reminder pop-up's note links post it). WM_APP + 0x50, not 0x50 itself:
// that one the system sends on a keyboard-layout switch with a layout
// handle where the panel would read a note id.
constexpr UINT WM_EDITNOTE = WM_APP + 0x50;
