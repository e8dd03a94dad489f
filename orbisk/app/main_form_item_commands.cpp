// The panel's item commands of its menus: run as another user, open the
// folder, the web site and the properties, add files, folders, groups,
// notes and separators, edit, sort, cut, copy and paste; and drag and drop
// within the items and notes trees and from the shell.
#include "orbisk/app/main_forms.h"

#include "orbisk/app/application_settings.h"
#include "orbisk/app/file_edit_forms.h"
#include "orbisk/app/folder_edit_forms.h"
#include "orbisk/app/item_commands.h"
#include "orbisk/app/item_paths.h"
#include "orbisk/app/note_edit_forms.h"
#include "orbisk/app/run_as_dialogs.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/app/tray_applications.h"
#include "orbisk/library/shell_dialogs.h"
#include "vcl/drop_targets.h"

namespace {

const std::wstring& BaseFolder() { return Settings->SettingsFolder; }

// The window the items' hot keys are registered on.
HWND HotKeyWindow() {
  TVelmarTrayApplication* tray = TrayApplication();
  // Without a tray application there is no window, and the dialogs' SaveTo gets null.
  return tray ? tray->Window() : nullptr;
}

TItemDropMode ItemDropModeOf(TDropMode mode) {
  switch (mode) {
    case dmAbove:
      return DropModeOf(idpAbove);
    case dmBelow:
      return DropModeOf(idpBelow);
    // On a node and nowhere both become into; with no target the mode is not looked at and the
    // item goes to the end of the root.
    default:
      return DropModeOf(idpOnNode);
  }
}

TItemDropPlace ItemDropPlaceOf(TDropMode mode) {
  switch (mode) {
    case dmAbove:
      return idpAbove;
    case dmOnNode:
      return idpOnNode;
    case dmBelow:
      return idpBelow;
    default:
      // Nowhere stays apart from on-node here, because ItemDropAccepted demands a group only for a
      // drop on a node.
      return idpNowhere;
  }
}

}  // namespace

void TMainForm::ConnectItemCommands() {
  auto connect = [&](std::initializer_list<const wchar_t*> names, TNotifyEvent handler) {
    // Entries that offer the same command share one handler. The entry found is used directly, so
    // each name must match an existing menu entry.
    for (const wchar_t* name : names) MenuEntry(name)->OnClick = handler;
  };
  connect({L"Runas1", L"Runas2", L"Runas3"}, MakeMethod<&TMainForm::Runas1Click>(this));
  connect({L"Openfolder1", L"Opencontainingfolder1", L"Opencontainingfolder2"},
          MakeMethod<&TMainForm::Openfolder1Click>(this));
  connect({L"Visitwebsite1", L"Visitwebsite2"}, MakeMethod<&TMainForm::Visitwebsite1Click>(this));
  connect({L"Fileproperties1", L"Properties1", L"Properties2"}, MakeMethod<&TMainForm::Fileproperties1Click>(this));
  connect({L"Addfile1", L"Addfile2"}, MakeMethod<&TMainForm::Addfile1Click>(this));
  connect({L"Addfolder1", L"Addfolder2"}, MakeMethod<&TMainForm::Addfolder1Click>(this));
  connect({L"Addgroup1", L"Addgroup2", L"Addgroup3"}, MakeMethod<&TMainForm::Addgroup1Click>(this));
  connect({L"Addnote1", L"Addnote2"}, MakeMethod<&TMainForm::Addnote1Click>(this));
  connect({L"Addseparator1", L"Addseparator2", L"Addseparator3"}, MakeMethod<&TMainForm::Addseparator1Click>(this));
  connect({L"Sort1", L"Sort2"}, MakeMethod<&TMainForm::Sort1Click>(this));
  connect({L"Cut1", L"Cut2"}, MakeMethod<&TMainForm::Cut1Click>(this));
  connect({L"Copy1", L"Copy2"}, MakeMethod<&TMainForm::Copy1Click>(this));
  connect({L"Paste1", L"Paste2"}, MakeMethod<&TMainForm::Paste1Click>(this));
}

TStartFolder* TMainForm::RootOf(TBaseVirtualTree* tree) const {
  // Any tree other than the notes tree is taken to show the items.
  return tree == noteTree_ ? static_cast<TStartFolder*>(Settings->Notes) : Settings->Items;
}

TStartFolder* TMainForm::PageRoot() const {
  switch (ActivePanelPage()) {
    case ppItems:
      return Settings->Items;
    case ppNotes:
      return Settings->Notes;
    default:
      // Pages other than items and notes have no list, so callers must be ready for null.
      return nullptr;
  }
}

// ---------------------------------------------------------------- edit dialogs

void TMainForm::EditItem(TStartItem* item) {
  if (!item) return;
  // A connected handler replaces the dialogs altogether. Otherwise the item's type picks the
  // dialog, and an item of none of the three types opens nothing.
  if (OnEditItem) {
    OnEditItem(this, item);
  } else if (auto* file = dynamic_cast<TStartFile*>(item)) {
    EditFile(file);
  } else if (auto* note = dynamic_cast<TStartNote*>(item)) {
    EditNote(note);
  } else if (auto* folder = dynamic_cast<TStartFolder*>(item)) {
    EditFolder(folder);
  }
}

void TMainForm::EditFile(TStartFile* file) {
  TObjectPtr<TFileEditForm> dialog(TFileEditForm::Create(this));
  dialog->LoadFrom(file);
  // With read-only settings the dialog still opens for viewing, but OK stores nothing; EditNote
  // and EditFolder keep the same rule. Only files are given the hot-key window.
  if (dialog->ShowModal() == mrOk && !Settings->ReadOnly) dialog->SaveTo(file, HotKeyWindow());
}

void TMainForm::EditNote(TStartNote* note) {
  TObjectPtr<TNoteEditForm> dialog(TNoteEditForm::Create(this));
  dialog->LoadFrom(note);
  if (dialog->ShowModal() == mrOk && !Settings->ReadOnly) dialog->SaveTo(note);
}

void TMainForm::EditFolder(TStartFolder* folder) {
  TObjectPtr<TFolderEditForm> dialog(TFolderEditForm::Create(this));
  dialog->LoadFrom(folder);
  if (dialog->ShowModal() == mrOk && !Settings->ReadOnly) dialog->SaveTo(folder);
}

// ---------------------------------------------------------------- running and opening

void TMainForm::RunItemAs(TStartItem* item) {
  auto* file = dynamic_cast<TStartFile*>(item);
  if (!file) return;
  // The item's own action and the general one are settled before the start, and the result is
  // applied only when RunStartFileAs returns true.
  TExecutionAction action = EffectiveExecutionAction(file->ExecutionAction, Settings->General->ExecutionAction);
  TStartErrorTexts texts{GetText("StartErrorTitle"), GetText("StartErrorText")};
  if (RunStartFileAs(this, file, BaseFolder(), Settings->History->UserNames, texts)) ApplyExecutionAction(action);
}

void TMainForm::Runas1Click(TObject*) { RunItemAs(SelectedItem()); }

void TMainForm::Openfolder1Click(TObject*) {
  if (auto* file = dynamic_cast<TStartFile*>(SelectedItem())) file->OpenFolder(BaseFolder());
}

void TMainForm::Visitwebsite1Click(TObject*) {
  auto* leaf = dynamic_cast<TStartLeaf*>(SelectedItem());
  if (leaf && !leaf->Website().empty()) OpenWebsite(leaf->Website(), Handle());
}

void TMainForm::Fileproperties1Click(TObject*) {
  if (auto* file = dynamic_cast<TStartFile*>(SelectedItem())) ShowFileProperties(Handle(), file->GetFullPath(BaseFolder()));
}

// ---------------------------------------------------------------- adding, sorting

TStartFile* TMainForm::CreateFileItem(TStartFolder* folder, const std::wstring& path) {
  // The leading :: reaches the free function of item_commands.h, which the member of the same name
  // hides here.
  return ::CreateFileItem(folder, path, BaseFolder(), PortableMode());
}

void TMainForm::AddFileOrFolder(bool folder) {
  TStartFolder* target = InsertionFolder(SelectedItem());
  // Without a selected group or file the new item goes to the items list whatever page is shown,
  // unlike groups and separators, which follow the page.
  if (!target) target = Settings->Items;
  TObjectPtr<TFileEditForm> dialog(TFileEditForm::Create(this));
  // Cancelling the first choice ends the command before the edit dialog is shown.
  if (!(folder ? dialog->SelectFolder() : dialog->SelectApplication())) return;
  if (dialog->ShowModal() != mrOk) return;
  // The item is made only after OK, so cancelling leaves nothing to free. It is filled by SaveTo
  // before Add, so it joins the list complete.
  TStartFile* file = TStartFile::Create(target, L"");
  dialog->SaveTo(file, HotKeyWindow());
  target->Add(file);
}

void TMainForm::Addgroup1Click(TObject*) {
  TStartFolder* target = InsertionFolder(SelectedItem());
  if (!target) target = PageRoot();
  if (!target) return;
  // The new group takes its kind from the group it goes into: a note group inside a note group, a
  // file group elsewhere.
  TStartFolder* group = dynamic_cast<TStartNoteFolder*>(target)
                            ? static_cast<TStartFolder*>(TStartNoteFolder::Create(target, L""))
                            : TStartFileFolder::Create(target, L"");
  // Until it is added the group belongs to this pointer, which frees it when the dialog is
  // cancelled or something throws.
  TObjectPtr<TStartFolder> owned(group);
  TObjectPtr<TFolderEditForm> dialog(TFolderEditForm::Create(this));
  dialog->LoadFrom(group);
  if (dialog->ShowModal() != mrOk) return;
  dialog->SaveTo(group);
  // Ownership passes to the target here; without the release the group would be freed while still
  // in the list.
  target->Add(owned.release());
}

void TMainForm::Addnote1Click(TObject*) {
  TStartFolder* target = InsertionFolder(SelectedItem());
  if (!target) target = Settings->Notes;
  TObjectPtr<TStartNote> note(TStartNote::Create(target, L""));
  // The default colour is set before LoadFrom, so the dialog starts out with it.
  note->SetColor(static_cast<int32_t>(Settings->Note->DefaultColor.Value));
  TObjectPtr<TNoteEditForm> dialog(TNoteEditForm::Create(this));
  dialog->LoadFrom(note.get());
  if (dialog->ShowModal() != mrOk) return;
  dialog->SaveTo(note.get());
  target->Add(note.release());
}

void TMainForm::Addseparator1Click(TObject*) {
  TStartFolder* target = InsertionFolder(SelectedItem());
  if (!target) target = PageRoot();
  // A separator has nothing to edit, so it is added at once, without a dialog.
  if (target) target->Add(TStartSeparator::Create(target, L"-"));
}

void TMainForm::Sort1Click(TObject*) {
  TStartFolder* root = PageRoot();
  if (!root) return;
  TStartFolder* group = SortFolder(SelectedItem(), root);
  fileTree_->BeginUpdate();
  try {
    group->Sort();
  } catch (...) {
    // BeginUpdate and EndUpdate must balance, also when Sort throws, or the tree would stay locked
    // against repainting.
    fileTree_->EndUpdate();
    throw;
  }
  fileTree_->EndUpdate();
}

// ---------------------------------------------------------------- the clipboard

bool TMainForm::CopyToClipboard() {
  TVirtualStringTree* tree = CurrentTree();
  TStartItem* item = SelectedItem();
  // Only the items tree can be copied from. In the notes tree this is false, so Cut removes
  // nothing there.
  if (tree != fileTree_ || !item) return false;
  return CopyStartItemToClipboard(Handle(), item, BaseFolder());
}

void TMainForm::Cut1Click(TObject*) {
  // The item is deleted only once its copy is on the clipboard.
  if (CopyToClipboard()) DeleteSelected();
}

void TMainForm::Paste1Click(TObject*) {
  // Pasting works in the items tree alone, which is why the root passed on is Settings->Items.
  if (CurrentTree() != fileTree_) return;
  PasteStartItemsFromClipboard(Handle(), Settings->Items, SelectedItem(), BaseFolder(), PortableMode());
}

// ---------------------------------------------------------------- drag and drop

void TMainForm::AddDroppedFiles(TBaseVirtualTree* tree, TVirtualNode* target, TDropMode mode,
                                const std::vector<std::wstring>& names) {
  ::AddDroppedFiles(RootOf(tree), ItemOf(target), ItemDropModeOf(mode), names, BaseFolder(), PortableMode());
}

void TMainForm::FileStringTreeDragAllowed(TBaseVirtualTree*, TVirtualNode*, int, bool& allowed) {
  allowed = !Settings->ReadOnly;
}

void TMainForm::FileStringTreeDragOver(TBaseVirtualTree* sender, TObject* source, TShiftState, TPoint,
                                       TDropMode mode, bool& accept) {
  // Within one tree the dragged item is the focused one. For any other source it is null, and
  // ItemDropAccepted then decides by the tree under the pointer without looking at it.
  TStartItem* dragged = source == sender ? ItemOf(sender->FocusedNode()) : nullptr;
  accept = ItemDropAccepted(Settings->ReadOnly, source == sender, sender == fileTree_, dragged,
                            ItemOf(sender->DropTargetNode()), ItemDropPlaceOf(mode));
}

void TMainForm::FileStringTreeDragDrop(TBaseVirtualTree* sender, TObject* source, IDataObject* data, TShiftState,
                                       TPoint, TDropMode mode) {
  // The setting is tested here as well as while dragging, because this is the step that changes
  // the list.
  if (Settings->ReadOnly) return;
  TStartItem* target = ItemOf(sender->DropTargetNode());
  if (source == sender) {
    if (TStartItem* dragged = ItemOf(sender->FocusedNode())) {
      // This relies on FileStringTreeDragOver having refused a target that is the dragged item or
      // lies inside it, since the move detaches the item first.
      MoveDroppedItem(RootOf(sender), dragged, target, ItemDropModeOf(mode));
    }
  } else if (sender == fileTree_ && data) {
    // File names from outside become items only in the items tree; a drop on the notes tree from
    // elsewhere does nothing.
    AddDroppedFiles(sender, sender->DropTargetNode(), mode, DataObjectFileNames(data));
  }
}
