/*
 * Carries out the item commands on the start list itself, without touching a tree control. Small
 * functions first turn the selection or the pointer's place into a folder, an index or a drop
 * mode. CreateFileItem makes the items for file names, and PlaceBeside positions new and moved
 * items alike through a callback that supplies the item. The clipboard functions build on these
 * between opening and closing the clipboard.
 */
#include "orbisk/app/item_commands.h"

#include "orbisk/app/item_paths.h"
#include "orbisk/app/start_list_clipboard.h"
#include "orbisk/library/file_version_info.h"
#include "orbisk/library/shell_links.h"
#include "orbisk/library/system_utils.h"
#include "vcl/drop_targets.h"
#include "vcl/exceptions.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

TItemDropMode DropModeOf(TItemDropPlace place) {
  switch (place) {
    case idpAbove:
      return idmBefore;
    case idpBelow:
      return idmAfter;
    default:
      return idmInto;
  }
}

TStartFolder* InsertionFolder(TStartItem* selected) {
  if (auto* folder = dynamic_cast<TStartFolder*>(selected)) return folder;
  if (dynamic_cast<TStartFile*>(selected)) return selected->Folder();
  return nullptr;
}

TStartFolder* SortFolder(TStartItem* selected, TStartFolder* pageRoot) {
  if ((dynamic_cast<TStartFolder*>(selected) || dynamic_cast<TStartFile*>(selected)) && selected->Folder()) {
    return selected->Folder();
  }
  return pageRoot;
}

TItemPlace PastePlace(TStartItem* selected, TStartFolder* itemsRoot) {
  if (!selected) return {itemsRoot, -1};
  if (auto* folder = dynamic_cast<TStartFolder*>(selected)) return {folder, -1};
  if (!selected->Folder()) return {itemsRoot, -1};
  return {selected->Folder(), selected->GetIndex()};
}

bool ItemIsBelow(const TStartItem* item, const TStartItem* group) {
  // The walk starts at the item's own group, so an item does not count as below itself, and a null
  // item is below nothing.
  for (const TStartItem* above = item ? item->Folder() : nullptr; above; above = above->Folder()) {
    if (above == group) return true;
  }
  return false;
}

bool ItemDropAccepted(bool readOnly, bool sameTree, bool overItemsTree, const TStartItem* dragged,
                      const TStartItem* target, TItemDropPlace place) {
  if (readOnly) return false;
  if (!sameTree) return overItemsTree;
  // MoveDroppedItem detaches the dragged item first, so a target inside it would leave the list
  // together with it. With no target under the pointer this is true for a dragged item.
  bool apart = target != dragged && !ItemIsBelow(target, dragged);
  if (place == idpOnNode) return target && dynamic_cast<const TStartFolder*>(target) && apart;
  return !target || apart;
}

TStartFile* CreateFileItem(TStartFolder* folder, const std::wstring& path, const std::wstring& settingsFolder,
                           bool portable) {
  std::wstring target = path;
  TVelmarShellLink link;
  bool isLink = WideLowerCase(ExtractFileExt(path)) == L".lnk" && ReadShellLink(path, link, false);
  if (isLink) target = link.Path;
  std::wstring caption;
  {
    TObjectPtr<TVelmarFileVersionInfo> version(TVelmarFileVersionInfo::Create(target));
    if (version->HasVersionInfo()) caption = version->GetValue(vvFileDescription);
  }
  if (caption.empty() && isLink) caption = link.Description;
  // This takes the name of the given path, not of the link's target: "Editor.lnk" pointing to
  // "C:\Tools\ed.exe" becomes "Editor" when neither description is there.
  if (caption.empty()) caption = ChangeFileExt(ExtractFileName(path), L"");
  TStartFile* file = TStartFile::Create(folder, caption);
  file->SetPath(ItemPathFor(target, settingsFolder, portable));
  if (isLink) {
    file->Parameters = link.Arguments;
    file->Directory = link.WorkingFolder;
  }
  return file;
}

namespace {

// Places a new item by Mode beside Target (which is in a group), Target's
// index taken now; Mode becomes before for good when Target is no group.
void PlaceBeside(TStartItem* target, TItemDropMode& mode, TStartItem* (*make)(TStartFolder*, void*), void* data) {
  auto* group = dynamic_cast<TStartFolder*>(target);
  if ((mode == idmFirstChild || mode == idmInto) && !group) mode = idmBefore;
  // Taking the index for each item decides the order of several. With the target at 2, names a and
  // b placed before it go to 2 and 3, giving a, b, target. Placed after it, both go to 3, giving
  // target, b, a.
  int index = target->GetIndex();
  switch (mode) {
    case idmBefore:
      target->Folder()->Insert(index, make(target->Folder(), data));
      break;
    case idmAfter:
      target->Folder()->Insert(index + 1, make(target->Folder(), data));
      break;
    case idmFirstChild:
      group->Insert(0, make(group, data));
      break;
    case idmInto:
      group->Add(make(group, data));
      break;
  }
}

}  // namespace

void AddDroppedFiles(TStartFolder* root, TStartItem* target, TItemDropMode mode,
                     const std::vector<std::wstring>& names, const std::wstring& settingsFolder, bool portable) {
  struct TMake {
    std::wstring name;
    const std::wstring* settingsFolder;
    bool portable;
  };
  auto make = [](TStartFolder* folder, void* data) -> TStartItem* {
    auto* m = static_cast<TMake*>(data);
    return CreateFileItem(folder, m->name, *m->settingsFolder, m->portable);
  };
  // The name is a copy, so dropping its trailing zero leaves the caller's list unchanged.
  for (std::wstring name : names) {
    if (!name.empty() && name.back() == L'\0') name.pop_back();
    if (name.empty()) continue;
    TMake data{name, &settingsFolder, portable};
    // An item without a group has no siblings to be placed among, so it is treated like no target.
    if (!target || !target->Folder()) {
      root->Add(make(root, &data));
    } else {
      PlaceBeside(target, mode, make, &data);
    }
  }
}

void MoveDroppedItem(TStartFolder* root, TStartItem* dragged, TStartItem* target, TItemDropMode mode) {
  // The item must leave before the target's index is read. Dragged from 1 to after a target at 3
  // in the same group, it leaves the target at 2 and is inserted at 3, right behind it.
  dragged->Detach();
  // PlaceBeside expects a maker; this one ignores the folder and hands back the item that already
  // exists.
  auto take = [](TStartFolder*, void* data) -> TStartItem* { return static_cast<TStartItem*>(data); };
  if (!target || !target->Folder()) {
    root->Add(dragged);
  } else {
    PlaceBeside(target, mode, take, dragged);
  }
}

std::wstring StartFileClipboardText(TStartFile* file, const std::wstring& baseFolder) {
  std::wstring path = file->GetFullPath(baseFolder);
  std::wstring text = path.find(L' ') == std::wstring::npos ? path : L"\"" + path + L"\"";
  std::wstring parameters = file->GetParameters(baseFolder);
  if (!parameters.empty()) text += L" " + parameters;
  return text;
}

bool CopyStartItemToClipboard(HWND owner, TStartItem* item, const std::wstring& baseFolder) {
  if (!OpenClipboard(owner)) return false;
  bool done = true;
  try {
    EmptyClipboard();
    if (auto* file = dynamic_cast<TStartFile*>(item)) {
      std::wstring text = StartFileClipboardText(file, baseFolder);
      SetClipboardText(CF_TEXT, WideToAnsi(text));
      SetClipboardWideText(CF_UNICODETEXT, text);
    }
    SetStartItemClipboardData(item);
  } catch (const Exception&) {
    // A failed write also gives false, which keeps a cut from deleting an item that did not reach
    // the clipboard.
    done = false;
  }
  CloseClipboard();
  return done;
}

void PasteStartItemsFromClipboard(HWND owner, TStartFolder* root, TStartItem* selected,
                                  const std::wstring& settingsFolder, bool portable) {
  if (!OpenClipboard(owner)) return;
  try {
    // The start-list block goes first because it can hold whole items; file names are used only
    // when it is absent, not when it fails to parse.
    if (HasStartItemClipboardData()) {
      TItemPlace place = PastePlace(selected, root);
      try {
        PasteStartItemClipboardData(place.Folder, place.Index);
      } catch (const EVelmarSettingsFileParseError&) {
        // Not a block of ours: nothing to paste.
      }
    } else if (HANDLE drop = GetClipboardData(CF_HDROP)) {
      // The handle belongs to the clipboard, so the names are read while it is open and the handle
      // is not freed here.
      AddDroppedFiles(root, selected, idmInto, DropFileNames(static_cast<HDROP>(drop)), settingsFolder, portable);
    }
  } catch (...) {
    CloseClipboard();
    throw;
  }
  CloseClipboard();
}
