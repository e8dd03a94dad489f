// The virtual tree's drag and drop: a node dragged by the mouse within the
// tree, and the shell's drops through the tree's OLE drop target.
#include "vcl/virtual_trees.h"

#include <algorithm>
#include <cstdlib>

#include "vcl/drop_targets.h"

// The flag changes before the window is recreated because CreateWnd reads it to decide whether to
// build a target.
void TBaseVirtualTree::SetAcceptOleDrops(bool accept) {
  if (accept == acceptOleDrops_) return;
  acceptOleDrops_ = accept;
  delete oleTarget_;
  oleTarget_ = nullptr;
  // A window that exists gets its target anew.
  if (accept && HandleAllocated()) RecreateWnd();
}

IDropTarget* TBaseVirtualTree::OleDropTarget() const { return oleTarget_; }

void TBaseVirtualTree::CreateWnd() {
  inherited::CreateWnd();
  // The target is built on handle_, so the inherited call must have created the window first. Its
  // callbacks capture this, so it must not outlive the tree.
  if (!acceptOleDrops_ || oleTarget_) return;
  TDropTargetEvents events;
  events.Over = [this](IDataObject*, POINT client, DWORD keys) {
    oleDragging_ = true;
    return UpdateDropTarget(nullptr, {client.x, client.y}, MouseShiftState(keys));
  };
  events.Leave = [this] {
    oleDragging_ = false;
    dropTarget_ = nullptr;
    Invalidate();
  };
  events.Drop = [this](IDataObject* data, POINT client, DWORD keys) {
    TShiftState shift = MouseShiftState(keys);
    // Worked out again at the release point, so that dropMode_ and dropTarget_ match the spot
    // where the data landed.
    bool accepted = UpdateDropTarget(nullptr, {client.x, client.y}, shift);
    oleDragging_ = false;
    Invalidate();
    if (accepted && OnDragDrop) OnDragDrop(this, nullptr, data, shift, {client.x, client.y}, dropMode_);
    return accepted;
  };
  oleTarget_ = new TWindowDropTarget(handle_, std::move(events));
}

void TBaseVirtualTree::DestroyWnd() {
  delete oleTarget_;
  oleTarget_ = nullptr;
  if (dragging_) EndDrag(false, {}, {});
  inherited::DestroyWnd();
}

// The top and bottom quarters of a row mean above and below, the rest means on the node. A row 18
// high has quarters of 4: offsets 0 to 3 are above, 4 to 13 on, 14 to 17 below.
TDropMode TBaseVirtualTree::DropModeAt(int x, int y, TVirtualNode*& node) {
  node = GetNodeAt(x, y);
  if (!node) return dmNowhere;
  TRect row = GetDisplayRect(node);
  int quarter = std::max(row.Height() / 4, 1);
  if (y < row.Top + quarter) return dmAbove;
  if (y >= row.Bottom - quarter) return dmBelow;
  return dmOnNode;
}

bool TBaseVirtualTree::UpdateDropTarget(TObject* source, TPoint point, TShiftState shift) {
  TVirtualNode* node = nullptr;
  TDropMode mode = DropModeAt(point.X, point.Y, node);
  bool moved = node != dropTarget_ || mode != dropMode_;
  dropTarget_ = node;
  dropMode_ = mode;
  // Without an OnDragOver handler the answer stays false, so drops are refused by default.
  bool accept = false;
  if (OnDragOver) OnDragOver(this, source, shift, point, mode, accept);
  if (moved || accept != dropAccepted_) Invalidate();
  dropAccepted_ = accept;
  return accept;
}

void TBaseVirtualTree::DragMouseMove(TMessage& message) {
  // The casts to short keep the sign: under mouse capture the pointer can be left of or above the
  // client area.
  TPoint point{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
  TShiftState shift = MouseShiftState(message.WParam);
  if (!dragging_) {
    if (!pressed_ || !(message.WParam & MK_LBUTTON)) {
      pressed_ = false;
      return;
    }
    // Small movements still count as a click; reaching the system drag distance on either axis
    // starts the drag.
    if (std::abs(point.X - pressPos_.X) < GetSystemMetrics(SM_CXDRAG) &&
        std::abs(point.Y - pressPos_.Y) < GetSystemMetrics(SM_CYDRAG)) {
      return;
    }
    pressed_ = false;
    bool allowed = focused_ != nullptr;
    if (allowed && OnDragAllowed) OnDragAllowed(this, focused_, 0, allowed);
    if (!allowed) return;
    dragging_ = true;
    SetCapture(handle_);
  }
  bool accept = UpdateDropTarget(this, point, shift);
  ::SetCursor(LoadCursorW(nullptr, accept ? IDC_ARROW : IDC_NO));
}

void TBaseVirtualTree::EndDrag(bool drop, TPoint point, TShiftState shift) {
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; WndProc would otherwise
  // end the drag a second time.
  dragging_ = false;
  if (GetCapture() == handle_) ReleaseCapture();
  Invalidate();
  // The tree as source and no data object mark an internal drag; a shell drop passes the reverse.
  if (drop && OnDragDrop) OnDragDrop(this, this, nullptr, shift, point, dropMode_);
}

void TBaseVirtualTree::PaintDropMark(TCanvas* canvas, TVirtualNode* node, const TRect& row) {
  if (!(dragging_ || oleDragging_) || node != dropTarget_ || !dropAccepted_) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clHighlight);
  switch (dropMode_) {
    case dmAbove:
      canvas->FillRect({row.Left, row.Top, row.Right, row.Top + 2});
      break;
    case dmBelow:
      canvas->FillRect({row.Left, row.Bottom - 2, row.Right, row.Bottom});
      break;
    case dmOnNode:
      canvas->FrameRect(row);
      break;
    default:
      break;
  }
}
