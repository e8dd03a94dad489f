// The clipboard form of start-list items, "Velmar Orbisk file": the 8-bit
// text "<data>", one item element written without line structure, and
// "</data>", with no terminating zero and no length field. Any item (a
// file, a group with everything below it, a separator) can be the element.
#pragma once

#include <windows.h>

#include <string>

#include "orbisk/app/start_lists.h"

// The registered clipboard format of the block (registered on first use).
UINT StartListClipboardFormat();

// The block of one item.
std::string StartItemClipboardBlock(TStartItem* item);
// Reads the items of a block into Target: inserted from Index on, or
// appended when Index is below 0. Another root element than "data" raises
// the settings reader's parse error (a "settings" root, which the reader
// takes for any root, adds nothing), as does malformed text; the items
// read before an error stay in Target. Answers how many items were added.
int LoadStartItemClipboardBlock(TStartFolder* target, const std::string& block, int index);

// The caller opens and closes the clipboard around these.
// Puts the block of Item under the registered format.
void SetStartItemClipboardData(TStartItem* item);
// Whether the clipboard holds a block.
bool HasStartItemClipboardData();
// Reads the block on the clipboard into Target as LoadStartItemClipboardBlock
// does; 0 when there is none.
int PasteStartItemClipboardData(TStartFolder* target, int index);
