// The panel's item commands at the keys and the mouse: Enter runs a file,
// Delete removes the selected item, Enter and a double click edit a note,
// a double click runs a file, and with General.SingleClick a click does.
#include "orbisk/app/main_forms.h"

#include <cstdlib>

#include "orbisk/app/application_settings.h"

TStartItem* TMainForm::FocusedItemOf(TBaseVirtualTree* tree) const { return tree ? ItemOf(tree->FocusedNode()) : nullptr; }

void TMainForm::DeleteSelected() { DeleteFocusedOf(CurrentTree()); }

void TMainForm::DeleteFocusedOf(TBaseVirtualTree* tree) {
  if (!tree) return;
  TVirtualNode* node = tree->FocusedNode();
  TStartItem* item = ItemOf(node);
  if (!item) return;
  // The neighbour is picked while the node still exists: the next sibling, else the previous one.
  // An only child has neither, and the focus is then not set here.
  TVirtualNode* beside = node->NextSibling ? node->NextSibling : node->PrevSibling;
  // The change notification takes the node out of the tree.
  item->Detach();
  // The item is freed only after Detach, since until then its group and the tree's node still
  // refer to it.
  item->Free();
  if (beside) {
    tree->SetFocusedNode(beside);
    tree->SetSelected(beside, true);
  }
}

void TMainForm::FileStringTreeKeyDown(TObject* sender, WORD& key, TShiftState) {
  auto* tree = static_cast<TBaseVirtualTree*>(sender);
  if (key == VK_RETURN) {
    if (auto* file = dynamic_cast<TStartFile*>(FocusedItemOf(tree))) {
      // A zero key marks the key as handled. It is cleared only for a file, so Enter on a group is
      // left to the tree.
      key = 0;
      RunItem(file, false);
    }
  } else if (key == VK_DELETE && tree == fileTree_) {
    key = 0;
    DeleteFocusedOf(tree);
  }
}

void TMainForm::NoteStringTreeKeyDown(TObject* sender, WORD& key, TShiftState) {
  // Only Delete is handled here; Enter on a note goes through NoteStringTreeKeyPress.
  if (key != VK_DELETE) return;
  key = 0;
  DeleteFocusedOf(static_cast<TBaseVirtualTree*>(sender));
}

void TMainForm::NoteStringTreeKeyPress(TObject* sender, wchar_t& key) {
  if (key != L'\r') return;
  if (auto* note = dynamic_cast<TStartNote*>(FocusedItemOf(static_cast<TBaseVirtualTree*>(sender)))) {
    key = 0;
    EditItem(note);
  }
}

void TMainForm::NoteStringTreeDblClick(TObject* sender) {
  if (auto* note = dynamic_cast<TStartNote*>(FocusedItemOf(static_cast<TBaseVirtualTree*>(sender)))) EditItem(note);
}

void TMainForm::FileStringTreeDblClick(TObject* sender) {
  auto* tree = static_cast<TBaseVirtualTree*>(sender);
  TPoint at = tree->LastClickPos();
  TVirtualNode* node = tree->GetNodeAt(at.X, at.Y);
  // The node must lie under the click and have the focus, so a double click on empty space does
  // not run the focused item.
  if (node && node == tree->FocusedNode()) RunItem(ItemOf(node), false);
}

void TMainForm::FileStringTreeMouseDown(TObject* sender, TMouseButton button, TShiftState, int x, int y) {
  if (button == mbLeft) {
    // The press is remembered so that the release can tell a click from a drag; another button
    // cancels it.
    pressedTree_ = static_cast<TBaseVirtualTree*>(sender);
    pressedX_ = x;
    pressedY_ = y;
  } else {
    pressedTree_ = nullptr;
  }
}

void TMainForm::FileStringTreeMouseMove(TObject* sender, TShiftState, int x, int y) {
  // A press at x 100 survives from 98 to 102. Going further forgets it for good, even if the
  // pointer comes back.
  if (pressedTree_ != sender || std::abs(x - pressedX_) > 2 || std::abs(y - pressedY_) > 2) pressedTree_ = nullptr;
}

void TMainForm::FileStringTreeMouseUp(TObject* sender, TMouseButton button, TShiftState, int x, int y) {
  auto* tree = static_cast<TBaseVirtualTree*>(sender);
  // This is worked out before pressedTree_ is cleared, and the clearing happens on each release so
  // that no old press carries over.
  bool run = button == mbLeft && pressedTree_ == tree && Settings->General->SingleClick;
  pressedTree_ = nullptr;
  if (!run) return;
  TVirtualNode* node = tree->GetNodeAt(x, y);
  if (node && node == tree->FocusedNode()) RunItem(ItemOf(node), false);
}
