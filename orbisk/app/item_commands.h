// What the panel's item commands do to the start list, apart from the
// trees that show it: where new and pasted items go, the items made for
// dropped or pasted file names, moves by drag and drop and when a drag is
// accepted, and the clipboard (the path as text and the start-list block).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/app/start_lists.h"

// Where a drop lands beside its target item: before it, after it, as the
// target group's first child, or at the target group's end. Into or first
// child on an item that is no group becomes before.
enum TItemDropMode { idmBefore, idmAfter, idmFirstChild, idmInto };
// Where the pointer is over a tree: over no item, in the upper part of an
// item, on the item, in its lower part.
enum TItemDropPlace { idpNowhere, idpAbove, idpOnNode, idpBelow };
// Above is before, below is after, anything else into.
TItemDropMode DropModeOf(TItemDropPlace place);

// A group and an index in it; -1 appends.
struct TItemPlace {
  TStartFolder* Folder = nullptr;
  int Index = -1;
};

// The group new items go to: the selected group itself, the group of a
// selected file; none otherwise (each command then takes a root).
TStartFolder* InsertionFolder(TStartItem* selected);
// The group Sort sorts: the group holding a selected group or file, else
// the page's root.
TStartFolder* SortFolder(TStartItem* selected, TStartFolder* pageRoot);
// Where Paste puts the items: at the end of a selected group; at the index
// of any other selected item in its own group; at the end of the root when
// nothing is selected.
TItemPlace PastePlace(TStartItem* selected, TStartFolder* itemsRoot);

// Whether Item lies inside Group (at any depth).
bool ItemIsBelow(const TStartItem* item, const TStartItem* group);
// Whether a drag over a tree may drop: never with read-only settings; from
// the same tree on an item only on a group that is neither the dragged item
// nor inside it, elsewhere unless the item under the pointer is the dragged
// one or inside it; from outside only over the items tree.
bool ItemDropAccepted(bool readOnly, bool sameTree, bool overItemsTree, const TStartItem* dragged,
                      const TStartItem* target, TItemDropPlace place);

// A new file item in Folder (not yet added) for a path: a shortcut is read
// without resolving it (its target, arguments, working folder and
// description; an unreadable one stands for itself). The caption is the
// version description of the file, else the shortcut's description, else
// the given file name without extension. The stored path is made relative
// to the settings folder once, as ItemPathFor does.
TStartFile* CreateFileItem(TStartFolder* folder, const std::wstring& path, const std::wstring& settingsFolder,
                           bool portable);
// One item per non-empty name (one trailing zero character dropped), in the
// list's order: without a target at the end of Root, else placed by Mode
// beside Target, the target's index taken anew for each name (so names
// dropped after an item end up in reverse order behind it).
void AddDroppedFiles(TStartFolder* root, TStartItem* target, TItemDropMode mode,
                     const std::vector<std::wstring>& names, const std::wstring& settingsFolder, bool portable);
// Moves Dragged within its tree: out of its group first, then placed by
// Mode beside Target (the index taken after it left), or at the end of
// Root without a target.
void MoveDroppedItem(TStartFolder* root, TStartItem* dragged, TStartItem* target, TItemDropMode mode);

// The text Copy puts for a file: its full path, in double quotes when it
// holds a blank, then a blank and the expanded parameters when there are
// any.
std::wstring StartFileClipboardText(TStartFile* file, const std::wstring& baseFolder);
// Copy: empties the clipboard and puts the text of a file (8-bit and
// Unicode) and the start-list block of any item. False when the clipboard
// cannot be opened.
bool CopyStartItemToClipboard(HWND owner, TStartItem* item, const std::wstring& baseFolder);
// Paste: the clipboard's start-list block into Place (a block whose root is
// not "data" adds nothing and tells nothing), else its file drop list
// beside Selected (into, so before an item that is no group) or at the end
// of Root. Nothing when the clipboard cannot be opened.
void PasteStartItemsFromClipboard(HWND owner, TStartFolder* root, TStartItem* selected,
                                  const std::wstring& settingsFolder, bool portable);
