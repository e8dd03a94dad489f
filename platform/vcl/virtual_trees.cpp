/*
 * Keeps a tree of nodes as linked siblings under a hidden root and shows the expanded part of it
 * as a scrolled list of rows. Changes to the structure go through StructureChanged, which marks
 * the row table stale; ValidateRows then walks the tree, initialises nodes on first sight and
 * records each row's node and top position. Hit testing, scrolling, keyboard moves and painting
 * read that table, so they validate it before use. BeginUpdate and EndUpdate put off the layout
 * and repaint after a change. Painting goes into an off-screen bitmap that is copied to the
 * window, and the string tree adds text to each row.
 */
#include "vcl/virtual_trees.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "vcl/exceptions.h"
#include "vcl/forms.h"
#include "vcl/hint_windows.h"

namespace {

// The node header, rounded up so the data block after it is aligned.
constexpr size_t kNodeHeader = (sizeof(TVirtualNode) + 7) & ~static_cast<size_t>(7);
// An odd size gives the plus sign a true centre pixel: 9 / 2 = 4 leaves four pixels on either
// side.
constexpr int kButtonSize = 9;
// Rows of default height scrolled for one full wheel notch.
constexpr int kWheelLines = 3;

// Swaps the outer two bytes and keeps green: the display colour 0xC08040 becomes the pixel
// 0x4080C0.
uint32_t PixelOf(TColor color) {
  // Display colours keep red in the low byte, pixels blue.
  uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

// ---------------------------------------------------------------- nodes

TBaseVirtualTree::TBaseVirtualTree(TComponent* owner)
    : TCustomControl(owner),
      imageLink_(TChangeLink::Create()),
      background_(TBitmap::Create()),
      buffer_(TBitmap::Create()) {
  // NewNode sees a null root_ here and so allocates no data block; GetNodeData relies on this and
  // answers nullptr for the root.
  root_ = NewNode();
  root_->States.Include(vsExpanded);
  // Marked as initialised so that InitNode returns early and OnInitNode is not raised for the
  // hidden root.
  root_->States.Include(vsInitialized);
  imageLink_->OnChange = MakeMethod<&TBaseVirtualTree::ImagesChanged>(this);
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  StoreBounds(0, 0, 200, 100);
  SetColor(clWindow);
  SetTabStop(true);
}

TBaseVirtualTree::~TBaseVirtualTree() {
  // Deletes the drop target first, since its callbacks point into this object.
  SetAcceptOleDrops(false);
  // DeleteSubtree is used instead of Clear because it triggers no layout and no repaint of a tree
  // that is going away.
  DeleteSubtree(root_);
  FreeNode(root_);
  imageLink_->Free();
  background_->Free();
  buffer_->Free();
}

// Header and user data share one allocation, with the data at kNodeHeader: a 92-byte header would
// put it at offset 96. The data starts zeroed. FreeNode must release the block, as it pairs the
// placement new with an explicit destructor call and the raw operator delete.
TVirtualNode* TBaseVirtualTree::NewNode() {
  size_t dataSize = root_ ? static_cast<size_t>(nodeDataSize_) : 0;
  void* memory = ::operator new(kNodeHeader + dataSize);
  std::memset(static_cast<char*>(memory) + kNodeHeader, 0, dataSize);
  auto* node = new (memory) TVirtualNode();
  node->NodeHeight = defaultNodeHeight_;
  return node;
}

// Takes care of dropTarget_ alone; callers unlink the node and clear focused_ and selected_
// themselves. User data is released as plain bytes, with no destructor run on it.
void TBaseVirtualTree::FreeNode(TVirtualNode* node) {
  if (node == dropTarget_) dropTarget_ = nullptr;
  node->~TVirtualNode();
  ::operator delete(node);
}

void TBaseVirtualTree::SetNodeDataSize(int size) {
  if (size == nodeDataSize_) return;
  // Existing nodes were allocated with the old size, so a larger one would let callers write past
  // the end of their blocks.
  if (totalCount_ > 0) throw EInvalidOperation("The node data size cannot change while the tree has nodes");
  nodeDataSize_ = std::max(size, 0);
}

void* TBaseVirtualTree::GetNodeData(TVirtualNode* node) const {
  if (!node || node == root_ || nodeDataSize_ == 0) return nullptr;
  return reinterpret_cast<char*>(node) + kNodeHeader;
}

// Renumbers from the given node to the end of its sibling list, trusting the Index of the node
// before it. If a node is inserted before the one with Index 2, it becomes 2 and the old one 3.
// Null does nothing.
void TBaseVirtualTree::Reindex(TVirtualNode* from) {
  uint32_t index = from && from->PrevSibling ? from->PrevSibling->Index + 1 : 0;
  for (TVirtualNode* node = from; node; node = node->NextSibling) node->Index = index++;
}

// Inserts the node ahead of before, which must be a child of parent; null appends. The previous
// sibling is read from before, or from LastChild, ahead of the lines that overwrite those links. A
// missing neighbour on either side means the parent's FirstChild or LastChild has to change
// instead.
void TBaseVirtualTree::Link(TVirtualNode* node, TVirtualNode* parent, TVirtualNode* before) {
  node->Parent = parent;
  node->NextSibling = before;
  node->PrevSibling = before ? before->PrevSibling : parent->LastChild;
  if (node->PrevSibling) {
    node->PrevSibling->NextSibling = node;
  } else {
    parent->FirstChild = node;
  }
  if (before) {
    before->PrevSibling = node;
  } else {
    parent->LastChild = node;
  }
  ++parent->ChildCount;
  Reindex(node);
}

// Takes the node out of its sibling list but leaves its own children attached and its memory
// alive. The following sibling is remembered because the node's links are cleared before the
// renumbering starts from there.
void TBaseVirtualTree::Unlink(TVirtualNode* node) {
  TVirtualNode* parent = node->Parent;
  TVirtualNode* next = node->NextSibling;
  if (node->PrevSibling) {
    node->PrevSibling->NextSibling = next;
  } else {
    parent->FirstChild = next;
  }
  if (next) {
    next->PrevSibling = node->PrevSibling;
  } else {
    parent->LastChild = node->PrevSibling;
  }
  --parent->ChildCount;
  node->Parent = node->PrevSibling = node->NextSibling = nullptr;
  if (next) Reindex(next);
}

TVirtualNode* TBaseVirtualTree::AddChild(TVirtualNode* parent) {
  return InsertNode(parent ? parent : root_, amAddChildLast);
}

TVirtualNode* TBaseVirtualTree::InsertNode(TVirtualNode* node, TVTNodeAttachMode mode) {
  if (!node) node = root_;
  // The root has no siblings and no parent, so inserting beside it turns into adding a last child.
  if (node == root_ && (mode == amInsertBefore || mode == amInsertAfter)) mode = amAddChildLast;
  TVirtualNode* created = NewNode();
  switch (mode) {
    case amInsertBefore:
      Link(created, node->Parent, node);
      break;
    case amInsertAfter:
      Link(created, node->Parent, node->NextSibling);
      break;
    case amAddChildFirst:
      Link(created, node, node->FirstChild);
      break;
    case amAddChildLast:
      Link(created, node, nullptr);
      break;
  }
  ++totalCount_;
  // With a window and no update in progress this lays the rows out at once, so OnInitNode can run
  // for the new node before the caller has its pointer. To fill in the node data first, add nodes
  // between BeginUpdate and EndUpdate.
  StructureChanged();
  return created;
}

// Frees the descendants of the node but not the node itself, children before their parent. Taking
// the last child first means Unlink has no later siblings to renumber. Focus and selection are
// dropped without raising OnFocusChanged or OnChange, and the caller has to call StructureChanged.
// The recursion goes as deep as the tree.
void TBaseVirtualTree::DeleteSubtree(TVirtualNode* node) {
  while (TVirtualNode* child = node->LastChild) {
    DeleteSubtree(child);
    Unlink(child);
    if (child == focused_) focused_ = nullptr;
    if (child == selected_) selected_ = nullptr;
    FreeNode(child);
    --totalCount_;
  }
}

void TBaseVirtualTree::DeleteChildren(TVirtualNode* node) {
  if (!node) node = root_;
  if (!node->FirstChild) return;
  DeleteSubtree(node);
  StructureChanged();
}

void TBaseVirtualTree::DeleteNode(TVirtualNode* node) {
  if (!node || node == root_) return;
  DeleteSubtree(node);
  Unlink(node);
  if (node == focused_) focused_ = nullptr;
  if (node == selected_) selected_ = nullptr;
  FreeNode(node);
  --totalCount_;
  // Until this call rows_ still lists the freed nodes; marking the table stale makes the next
  // reader rebuild it instead of following them.
  StructureChanged();
}

void TBaseVirtualTree::Clear() {
  // Reset before the deletion so that the layout it causes already starts at the top.
  offsetY_ = 0;
  DeleteChildren(root_);
}

// Swaps two siblings by relinking them, so pointers to the nodes, their data and their subtrees
// stay valid. Nodes with different parents are left alone.
void TBaseVirtualTree::ExchangeNodes(TVirtualNode* a, TVirtualNode* b) {
  if (!a || !b || a == b || a->Parent != b->Parent) return;
  // From here a is the earlier one, which leaves a single adjacent case to handle: b directly
  // after a.
  if (b->Index < a->Index) std::swap(a, b);
  TVirtualNode* parent = a->Parent;
  TVirtualNode* aPrev = a->PrevSibling;
  TVirtualNode* aNext = a->NextSibling;
  TVirtualNode* bPrev = b->PrevSibling;
  TVirtualNode* bNext = b->NextSibling;
  // Neighbours need their own branch: the general one would make b its own next sibling, because
  // aNext is b. P, a, b, N becomes P, b, a, N.
  if (aNext == b) {
    b->PrevSibling = aPrev;
    b->NextSibling = a;
    a->PrevSibling = b;
  } else {
    b->PrevSibling = aPrev;
    b->NextSibling = aNext;
    aNext->PrevSibling = b;
    bPrev->NextSibling = a;
    a->PrevSibling = bPrev;
  }
  a->NextSibling = bNext;
  if (aPrev) {
    aPrev->NextSibling = b;
  } else {
    parent->FirstChild = b;
  }
  if (bNext) {
    bNext->PrevSibling = a;
  } else {
    parent->LastChild = a;
  }
  // The nodes between the two keep their places, so exchanging two numbers is enough and no
  // renumbering is needed.
  std::swap(a->Index, b->Index);
  StructureChanged();
}

// Walks from the nearer end. With 10 children, index 8 is above 10 / 2 and is reached by one step
// back from the last. An index past the end, or a parent without children, gives nullptr.
TVirtualNode* TBaseVirtualTree::GetChild(TVirtualNode* parent, uint32_t index) const {
  if (!parent) parent = root_;
  if (index >= parent->ChildCount) return nullptr;
  if (index > parent->ChildCount / 2) {
    TVirtualNode* node = parent->LastChild;
    for (uint32_t i = parent->ChildCount - 1; i > index; --i) node = node->PrevSibling;
    return node;
  }
  TVirtualNode* node = parent->FirstChild;
  for (uint32_t i = 0; i < index; ++i) node = node->NextSibling;
  return node;
}

// Goes to the next node in depth-first order, collapsed parts included: first child, else next
// sibling, else the next sibling of the closest ancestor that has one. Starting at the root yields
// the first top-level node; climbing back to the root ends the walk.
TVirtualNode* TBaseVirtualTree::GetNext(TVirtualNode* node) const {
  if (!node) return nullptr;
  if (node->FirstChild) return node->FirstChild;
  while (node && node != root_) {
    if (node->NextSibling) return node->NextSibling;
    node = node->Parent;
  }
  return nullptr;
}

// Top-level nodes are level 0; the root and nullptr give -1.
int TBaseVirtualTree::GetNodeLevel(TVirtualNode* node) const {
  int level = -1;
  for (; node && node != root_; node = node->Parent) ++level;
  return level;
}

// Tests for an ancestor at any depth, not just the direct parent. A node is not its own ancestor,
// while the root counts as one for the nodes below it.
bool TBaseVirtualTree::HasAsParent(TVirtualNode* node, TVirtualNode* parent) const {
  if (!node || !parent) return false;
  for (TVirtualNode* up = node->Parent; up; up = up->Parent) {
    if (up == parent) return true;
  }
  return false;
}

// Asks whether the ancestors are expanded, not whether the row is scrolled into the window.
bool TBaseVirtualTree::IsVisible(TVirtualNode* node) const {
  if (!node || node == root_) return false;
  for (TVirtualNode* up = node->Parent; up && up != root_; up = up->Parent) {
    if (!up->States.Contains(vsExpanded)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- rows

void TBaseVirtualTree::InitNode(TVirtualNode* node) {
  if (!node || node->States.Contains(vsInitialized)) return;
  // Set before the event, so that a handler which leads back here for the same node does not start
  // over.
  node->States.Include(vsInitialized);
  // A height given to the node before its initialisation is overwritten here; a handler that wants
  // another height sets it in OnInitNode.
  node->NodeHeight = defaultNodeHeight_;
  // The event starts from the node's current flags, so ReinitNode keeps a node expanded unless the
  // handler decides otherwise.
  TVirtualNodeInitStates states;
  if (node->States.Contains(vsHasChildren)) states.Include(ivsHasChildren);
  if (node->States.Contains(vsExpanded)) states.Include(ivsExpanded);
  if (node->States.Contains(vsMultiline)) states.Include(ivsMultiline);
  if (OnInitNode) OnInitNode(this, node->Parent == root_ ? nullptr : node->Parent, node, states);
  // Copies in both directions, so a handler can clear a flag as well as set it.
  auto apply = [&](TVirtualNodeInitState from, TVirtualNodeState to) {
    if (states.Contains(from)) {
      node->States.Include(to);
    } else {
      node->States.Exclude(to);
    }
  };
  apply(ivsHasChildren, vsHasChildren);
  apply(ivsExpanded, vsExpanded);
  apply(ivsMultiline, vsMultiline);
}

// To be called after a change that affects which rows exist, their order or their heights. The
// stale mark is set in any case; the layout itself waits during an update or without a window, and
// is done by EndUpdate or the next ValidateRows. The layingOut_ test keeps changes made inside
// OnInitNode from starting a nested layout.
void TBaseVirtualTree::StructureChanged() {
  rowsValid_ = false;
  if (layingOut_ || updateCount_ > 0 || !HandleAllocated()) return;
  ValidateRows();
  Invalidate();
}

void TBaseVirtualTree::ValidateRows() {
  if (rowsValid_ || layingOut_) return;
  layingOut_ = true;
  // Reached nodes are stamped with the new number, hidden ones keep an older one. Comparing
  // RowGeneration with rowGeneration_ thus tells whether a node has a row, without resetting the
  // nodes that lost theirs.
  ++rowGeneration_;
  rows_.clear();
  tops_.clear();
  int y = 0;
  TVirtualNode* node = root_->FirstChild;
  while (node) {
    // Comes before the height and the expanded flag are read, because OnInitNode may set both.
    InitNode(node);
    node->Row = static_cast<int>(rows_.size());
    node->RowGeneration = rowGeneration_;
    rows_.push_back(node);
    tops_.push_back(y);
    y += node->NodeHeight;
    if (node->FirstChild && node->States.Contains(vsExpanded)) {
      node = node->FirstChild;
      continue;
    }
    while (node && node != root_ && !node->NextSibling) node = node->Parent;
    // The climb above stopped at a node with a next sibling, or at the root when the last row is
    // done.
    node = node && node != root_ ? node->NextSibling : nullptr;
  }
  // One entry more than rows_, holding the total height: rows of 18, 30 and 18 give 0, 18, 48, 66.
  tops_.push_back(y);
  layingOut_ = false;
  // Must be set before UpdateScrollBar, which does nothing while the rows are marked stale.
  rowsValid_ = true;
  // Collapsing or deleting can leave the old offset beyond the new end.
  offsetY_ = std::clamp(offsetY_, 0, MaxOffsetY());
  UpdateScrollBar();
}

int TBaseVirtualTree::TotalHeight() {
  ValidateRows();
  return tops_.back();
}

// The largest offset that still fills the window: 66 of rows in a client height of 40 gives 26,
// and 0 when they fit. It does not validate the rows itself because ValidateRows calls it.
int TBaseVirtualTree::MaxOffsetY() {
  int total = tops_.empty() ? 0 : tops_.back();
  return std::max(0, total - ClientHeight());
}

// Takes a position in the whole list, not in the window, and gives -1 outside the rows. With tops
// 0, 18, 48, 66 and y = 20 the search finds 48 at index 2, so the answer is row 1. The final total
// is kept out of the search, and a row of height 0 is passed over in favour of the one that
// follows it.
int TBaseVirtualTree::RowAt(int y) {
  ValidateRows();
  if (y < 0 || rows_.empty() || y >= tops_.back()) return -1;
  auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
  return static_cast<int>(it - tops_.begin()) - 1;
}

int TBaseVirtualTree::VisibleCount() {
  ValidateRows();
  return static_cast<int>(rows_.size());
}

TVirtualNode* TBaseVirtualTree::GetFirstVisible() {
  ValidateRows();
  return rows_.empty() ? nullptr : rows_.front();
}

TVirtualNode* TBaseVirtualTree::GetLastVisible() {
  ValidateRows();
  return rows_.empty() ? nullptr : rows_.back();
}

TVirtualNode* TBaseVirtualTree::GetNextVisible(TVirtualNode* node) {
  ValidateRows();
  if (!node) return nullptr;
  // A node that has a row is answered straight from the table. From a hidden node the loop below
  // walks the tree onwards until it meets one with a current stamp.
  if (node->RowGeneration == rowGeneration_) {
    size_t next = static_cast<size_t>(node->Row) + 1;
    return next < rows_.size() ? rows_[next] : nullptr;
  }
  for (TVirtualNode* n = GetNext(node); n; n = GetNext(n)) {
    if (n->RowGeneration == rowGeneration_) return n;
  }
  return nullptr;
}

TVirtualNode* TBaseVirtualTree::GetPreviousVisible(TVirtualNode* node) {
  ValidateRows();
  if (!node) return nullptr;
  if (node->RowGeneration == rowGeneration_) return node->Row > 0 ? rows_[static_cast<size_t>(node->Row) - 1] : nullptr;
  // A hidden node lies inside a collapsed one: that is the row before it.
  for (TVirtualNode* up = node->Parent; up && up != root_; up = up->Parent) {
    if (up->RowGeneration == rowGeneration_) return up;
  }
  return nullptr;
}

// Does not lay out anew: nodes that are already initialised keep their height until ReinitNode
// sends them through InitNode again.
void TBaseVirtualTree::SetDefaultNodeHeight(int height) {
  if (height < 1 || height == defaultNodeHeight_) return;
  defaultNodeHeight_ = height;
}

// Can raise OnInitNode, since the height is not settled before that. The node must not be null.
int TBaseVirtualTree::NodeHeight(TVirtualNode* node) {
  InitNode(node);
  return node->NodeHeight;
}

// Height 0 is allowed and makes a row that takes no space.
void TBaseVirtualTree::SetNodeHeight(TVirtualNode* node, int height) {
  if (!node || node == root_ || height < 0 || node->NodeHeight == height) return;
  node->NodeHeight = height;
  StructureChanged();
}

void TBaseVirtualTree::SetMultiline(TVirtualNode* node, bool multiline) {
  if (!node) return;
  if (multiline) {
    node->States.Include(vsMultiline);
  } else {
    node->States.Exclude(vsMultiline);
  }
  // A repaint is enough because row heights come from NodeHeight and do not depend on this flag.
  InvalidateNode(node);
}

// Clears the initialised mark so that the next layout raises OnInitNode again. Null stands for the
// root, which keeps its mark, so without recursive it just causes a layout. Each level ends in
// StructureChanged; an update around a recursive call reduces that to one layout.
void TBaseVirtualTree::ReinitNode(TVirtualNode* node, bool recursive) {
  if (!node) node = root_;
  if (node != root_) node->States.Exclude(vsInitialized);
  if (recursive) {
    for (TVirtualNode* n = node->FirstChild; n; n = n->NextSibling) ReinitNode(n, true);
  }
  StructureChanged();
}

void TBaseVirtualTree::SetExpanded(TVirtualNode* node, bool expanded) {
  if (!node || node == root_ || node->States.Contains(vsExpanded) == expanded) return;
  if (expanded) {
    node->States.Include(vsExpanded);
  } else {
    node->States.Exclude(vsExpanded);
    // Focus must not stay on a node without a row, so it moves up to the collapsed node, and the
    // selection follows it.
    if (HasAsParent(focused_, node)) MoveFocus(node);
  }
  StructureChanged();
}

void TBaseVirtualTree::FullExpand(TVirtualNode* node) {
  BeginUpdate();
  TVirtualNode* top = node ? node : root_;
  for (TVirtualNode* n = top; n; n = GetNext(n)) {
    // GetNext runs on past the end of the subtree; the first node that is not below top ends the
    // loop. With the root as top the whole tree is covered.
    if (n != top && !HasAsParent(n, top)) break;
    if (n->FirstChild) SetExpanded(n, true);
  }
  EndUpdate();
}

void TBaseVirtualTree::FullCollapse(TVirtualNode* node) {
  BeginUpdate();
  TVirtualNode* top = node ? node : root_;
  // Goes from the outside in, so focus deep inside moves straight to the outermost collapsed node.
  for (TVirtualNode* n = top; n; n = GetNext(n)) {
    if (n != top && !HasAsParent(n, top)) break;
    if (n != root_) SetExpanded(n, false);
  }
  EndUpdate();
}

// ---------------------------------------------------------------- focus and selection

void TBaseVirtualTree::SetFocusedNode(TVirtualNode* node) {
  if (node == root_) node = nullptr;
  if (node == focused_) return;
  // Both the old and the new node are repainted, since the focus rectangle moves from one row to
  // the other.
  InvalidateNode(focused_);
  focused_ = node;
  InvalidateNode(node);
  if (OnFocusChanged) OnFocusChanged(this, node, 0);
}

// One node at most is selected, and selected_ and the vsSelected flag change together. OnChange
// comes last, with the new node, or with nullptr after a deselection. Replacing a selection raises
// it once, and deselecting a node that is not selected does nothing.
void TBaseVirtualTree::SetSelected(TVirtualNode* node, bool selected) {
  if (!node || node == root_) return;
  if (selected) {
    if (selected_ == node) return;
    if (selected_) {
      selected_->States.Exclude(vsSelected);
      InvalidateNode(selected_);
    }
    node->States.Include(vsSelected);
    selected_ = node;
    InvalidateNode(node);
    if (OnChange) OnChange(this, node);
  } else if (selected_ == node) {
    node->States.Exclude(vsSelected);
    selected_ = nullptr;
    InvalidateNode(node);
    if (OnChange) OnChange(this, nullptr);
  }
}

void TBaseVirtualTree::ClearSelection() {
  if (selected_) SetSelected(selected_, false);
}

// The common path for mouse and keyboard: focus, selection and scrolling together. Both events can
// be raised before the node is scrolled into view.
void TBaseVirtualTree::MoveFocus(TVirtualNode* node) {
  if (!node) return;
  SetFocusedNode(node);
  SetSelected(node, true);
  ScrollIntoView(node, false);
}

// ---------------------------------------------------------------- updates and scrolling

void TBaseVirtualTree::BeginUpdate() { ++updateCount_; }

void TBaseVirtualTree::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, and in nested updates the outermost one does
  // the work.
  if (updateCount_ == 0) return;
  if (--updateCount_ > 0) return;
  if (!HandleAllocated()) return;
  ValidateRows();
  // Called explicitly because the rows may have been validated during the update, when
  // UpdateScrollBar refuses to run; ValidateRows then returns early.
  UpdateScrollBar();
  Invalidate();
}

void TBaseVirtualTree::InvalidateNode(TVirtualNode* node) {
  if (!node || updateCount_ > 0 || !HandleAllocated()) return;
  // Without valid rows the node's place is unknown, and finding it would force a layout, so the
  // whole window is repainted instead.
  if (!rowsValid_) {
    Invalidate();
    return;
  }
  TRect rect = GetDisplayRect(node);
  // A node without a row has an empty rectangle.
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  InvalidateRect(handle_, &r, FALSE);
}

void TBaseVirtualTree::RepaintNode(TVirtualNode* node) {
  InvalidateNode(node);
  Update();
}

void TBaseVirtualTree::UpdateScrollBar() {
  // The updatingScrollBar_ test matters because changing the bar can resize the client area, which
  // comes back here through Resize.
  if (!HandleAllocated() || updateCount_ > 0 || updatingScrollBar_ || !rowsValid_) return;
  updatingScrollBar_ = true;
  // Showing or hiding the bar changes the client area, which may lay the
  // rows out anew: a second round settles it.
  for (int round = 0; round < 2; ++round) {
    ValidateRows();
    offsetY_ = std::clamp(offsetY_, 0, MaxOffsetY());
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (scrollBarAlwaysVisible_ ? SIF_DISABLENOSCROLL : 0);
    int total = tops_.back();
    // A bar that must stay is shown first: disabling keeps only a shown one.
    if (scrollBarAlwaysVisible_ && !(GetWindowLongW(handle_, GWL_STYLE) & WS_VSCROLL)) {
      ShowScrollBar(handle_, SB_VERT, TRUE);
    }
    int page = ClientHeight();
    // When the rows fit, the range stays 0 to 0, which hides the bar or, with SIF_DISABLENOSCROLL,
    // greys it. nMax is inclusive: with a total of 66 and a page of 40 the last position is 65 -
    // 40 + 1 = 26, the same as MaxOffsetY.
    if (total > page) {
      info.nMax = total - 1;
      info.nPage = static_cast<UINT>(page);
      info.nPos = offsetY_;
    }
    SetScrollInfo(handle_, SB_VERT, &info, TRUE);
    // The second round is needed just when the bar changed the client height or made the rows
    // stale.
    if (rowsValid_ && page == ClientHeight()) break;
  }
  updatingScrollBar_ = false;
}

void TBaseVirtualTree::SetOffsetY(int offset) {
  ValidateRows();
  offset = std::clamp(offset, 0, MaxOffsetY());
  if (offset == offsetY_) return;
  offsetY_ = offset;
  // A hint on display belongs to the row that was under the pointer before the scroll.
  Application.CancelHint();
  if (!HandleAllocated()) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS | (scrollBarAlwaysVisible_ ? SIF_DISABLENOSCROLL : 0);
  info.nPos = offsetY_;
  SetScrollInfo(handle_, SB_VERT, &info, TRUE);
  Invalidate();
}

// Gives false for a node without a row. Without center it scrolls no further than needed, and not
// at all if the node is already in full view.
bool TBaseVirtualTree::ScrollIntoView(TVirtualNode* node, bool center) {
  ValidateRows();
  if (!node || node->RowGeneration != rowGeneration_) return false;
  int top = tops_[static_cast<size_t>(node->Row)];
  int bottom = top + node->NodeHeight;
  int height = ClientHeight();
  if (center) {
    // A node at 180, 18 high, in a client height of 100 gives 180 - 41 = 139; SetOffsetY clamps
    // the result near the ends of the list.
    SetOffsetY(top - (height - node->NodeHeight) / 2);
  } else if (top < offsetY_) {
    SetOffsetY(top);
  } else if (bottom > offsetY_ + height) {
    // The minimum keeps the top of a node taller than the window in view: top 100, height 60 and
    // client 40 give 100 instead of 120.
    SetOffsetY(std::min(top, bottom - height));
  }
  return true;
}

TVirtualNode* TBaseVirtualTree::TopNode() {
  int row = RowAt(offsetY_);
  return row >= 0 ? rows_[static_cast<size_t>(row)] : nullptr;
}

// In client coordinates and over the full width. The result is not clipped, so it can lie above or
// below the window; a node without a row gives an empty rectangle.
TRect TBaseVirtualTree::GetDisplayRect(TVirtualNode* node) {
  ValidateRows();
  if (!node || node->RowGeneration != rowGeneration_) return {};
  int top = tops_[static_cast<size_t>(node->Row)] - offsetY_;
  return {0, top, ClientWidth(), top + node->NodeHeight};
}

TVirtualNode* TBaseVirtualTree::GetNodeAt(int x, int y) {
  (void)x;
  int row = RowAt(y + offsetY_);
  return row >= 0 ? rows_[static_cast<size_t>(row)] : nullptr;
}

// Where the node's content begins. With an indent of 18 and toShowRoot, level 1 starts at (1 + 1)
// * 18 = 36; without toShowRoot top-level nodes start at 0 and have no column for a button.
int TBaseVirtualTree::NodeIndentX(TVirtualNode* node) const {
  return (GetNodeLevel(node) + (paintOptions_.Contains(toShowRoot) ? 1 : 0)) * indent_;
}

int TBaseVirtualTree::ImageX(TVirtualNode* node) const { return NodeIndentX(node) + margin_; }

void TBaseVirtualTree::GetHitTestInfoAt(int x, int y, THitInfo& info) {
  info = THitInfo();
  if (y < 0) {
    info.HitPositions.Include(hiAbove);
    return;
  }
  TVirtualNode* node = GetNodeAt(x, y);
  if (!node) {
    info.HitPositions.Include(y >= TotalHeight() - offsetY_ ? hiBelow : hiNowhere);
    return;
  }
  info.HitNode = node;
  int content = NodeIndentX(node);
  // The button sits in the column just left of the content, the one PaintTreeLines draws it in.
  // With content at 36 and an indent of 18 that is 18 to 35.
  int button = content - indent_;
  if (x < content) {
    if (x >= button && paintOptions_.Contains(toShowButtons) && HasChildren(node)) {
      info.HitPositions.Include(hiOnItemButton);
    } else {
      info.HitPositions.Include(hiOnItemIndent);
    }
    return;
  }
  info.HitPositions.Include(hiOnItem);
  int imageX = ImageX(node);
  int imageWidth = images_ ? images_->Width() : 0;
  if (images_ && x >= imageX && x < imageX + imageWidth) {
    info.HitPositions.Include(hiOnNormalIcon);
  } else if (x >= imageX + imageWidth) {
    // The margin before the image counts as hiOnItem alone. Without images the label begins right
    // at ImageX.
    info.HitPositions.Include(hiOnItemLabel);
  }
}

// ---------------------------------------------------------------- sorting

int TBaseVirtualTree::DoCompare(TVirtualNode* a, TVirtualNode* b, int column) {
  // Without a handler nodes compare as equal, so sorting leaves their order as it was.
  int result = 0;
  if (OnCompareNodes) OnCompareNodes(this, a, b, column, result);
  return result;
}

// Sorts the direct children of one node. Pointers are sorted and the links rebuilt from them, so
// subtrees and data move along with their nodes. The handler must give a consistent order, as
// std::stable_sort requires, and must not change the tree meanwhile.
void TBaseVirtualTree::Sort(TVirtualNode* node, int column, TSortDirection direction) {
  if (!node) node = root_;
  if (node->ChildCount < 2) return;
  std::vector<TVirtualNode*> children;
  children.reserve(node->ChildCount);
  for (TVirtualNode* child = node->FirstChild; child; child = child->NextSibling) children.push_back(child);
  std::stable_sort(children.begin(), children.end(), [&](TVirtualNode* a, TVirtualNode* b) {
    int result = DoCompare(a, b, column);
    // Descending order tests for a positive result instead of reversing the list, so equal nodes
    // keep their order in both directions.
    return direction == sdAscending ? result < 0 : result > 0;
  });
  node->FirstChild = children.front();
  node->LastChild = children.back();
  for (size_t i = 0; i < children.size(); ++i) {
    children[i]->PrevSibling = i > 0 ? children[i - 1] : nullptr;
    children[i]->NextSibling = i + 1 < children.size() ? children[i + 1] : nullptr;
    children[i]->Index = static_cast<uint32_t>(i);
  }
  StructureChanged();
}

void TBaseVirtualTree::SortTree(int column, TSortDirection direction) {
  BeginUpdate();
  // A node's children are sorted before GetNext steps down to them, so the walk follows the new
  // order and skips nothing.
  for (TVirtualNode* node = root_; node; node = GetNext(node)) Sort(node, column, direction);
  EndUpdate();
}

// ---------------------------------------------------------------- looks

void TBaseVirtualTree::SetIndent(int indent) {
  if (indent < 0 || indent == indent_) return;
  indent_ = indent;
  Invalidate();
}

void TBaseVirtualTree::SetImages(TCustomImageList* images) {
  if (images == images_) return;
  if (images_) images_->UnRegisterChanges(imageLink_);
  images_ = images;
  if (images_) {
    images_->RegisterChanges(imageLink_);
    // Asks for a Notification when the list is destroyed, where images_ is cleared so that
    // painting does not use a dead list.
    images_->FreeNotification(this);
  }
  Invalidate();
}

void TBaseVirtualTree::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == images_) {
    images_ = nullptr;
    Invalidate();
  }
}

void TBaseVirtualTree::SetPaintOptions(TVTPaintOptions options) {
  if (options == paintOptions_) return;
  paintOptions_ = options;
  Invalidate();
}

void TBaseVirtualTree::SetScrollBarAlwaysVisible(bool visible) {
  if (visible == scrollBarAlwaysVisible_) return;
  scrollBarAlwaysVisible_ = visible;
  // Hides the bar first; UpdateScrollBar then brings it back if the rows need it.
  if (HandleAllocated() && !visible) ShowScrollBar(handle_, SB_VERT, FALSE);
  UpdateScrollBar();
}

void TBaseVirtualTree::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  params.ExStyle |= WS_EX_CLIENTEDGE;
  if (scrollBarAlwaysVisible_) params.Style |= WS_VSCROLL;
}

// ---------------------------------------------------------------- painting

void TBaseVirtualTree::PaintBackground(TCanvas* canvas, const TRect& area) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  if (!paintOptions_.Contains(toShowBackground) || background_->Empty()) {
    canvas->FillRect(area);
    return;
  }
  int w = background_->Width();
  int h = background_->Height();
  // A height of 0 would divide by zero in the remainder below.
  if (w <= 0 || h <= 0) {
    canvas->FillRect(area);
    return;
  }
  // The picture scrolls with the rows.
  int startY = -(offsetY_ % h);
  while (startY + h <= area.Top) startY += h;
  // With an offset of 130 and a picture height of 50 the first tile lies at -30; for an area
  // starting at 60 it moves to 20, the tile that covers the area's top edge.
  for (int y = startY; y < area.Bottom; y += h) {
    for (int x = 0; x < area.Right; x += w) {
      if (x + w <= area.Left) continue;
      canvas->Draw(x, y, background_);
    }
  }
}

// Mixes a colour into the pixels of buffer_ itself, so it suits just the painting done there.
// Factor 0 keeps the old pixel and 255 replaces it. The rectangle is clipped to the bitmap,
// because rows can reach beyond the window.
void TBaseVirtualTree::BlendRect(const TRect& rect, TColor color, int factor) {
  uint32_t* pixels = buffer_->Pixels();
  if (!pixels) return;
  int width = buffer_->Width();
  int height = buffer_->Height();
  uint32_t pixel = PixelOf(color);
  int f = std::clamp(factor, 0, 255);
  for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, height); ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, width); ++x) {
      uint32_t p = row[x];
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((p >> shift) & 0xFF);
        int b = static_cast<int>((pixel >> shift) & 0xFF);
        // Channel 200 mixed with 100 at factor 128 gives (200 * 127 + 100 * 128) / 255 = 149.
        out |= static_cast<uint32_t>((a * (255 - f) + b * f) / 255) << shift;
      }
      row[x] = out;
    }
  }
}

void TBaseVirtualTree::PaintTreeLines(TCanvas* canvas, TVirtualNode* node, const TRect& row) {
  const int level = GetNodeLevel(node);
  const int shift = paintOptions_.Contains(toShowRoot) ? 0 : -1;
  const int own = level + shift;  // the node's own column
  // Without toShowRoot a top-level node has no column of its own, so neither lines nor a button
  // are drawn for it.
  if (own < 0) return;
  const int middle = row.Top + row.Height() / 2;
  uint32_t* pixels = buffer_->Pixels();
  const int width = buffer_->Width();
  const int height = buffer_->Height();
  const uint32_t line = PixelOf(clBtnShadow);
  auto dot = [&](int x, int y) {
    // Every second pixel is set. Adding offsetY_ ties the pattern to the list instead of the
    // window, so the dots join up after scrolling by an odd amount.
    if (pixels && x >= 0 && x < width && y >= 0 && y < height && ((x + y + offsetY_) & 1) == 0) {
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = line;
    }
  };
  if (paintOptions_.Contains(toShowTreeLines)) {
    // Through the columns of the ancestors that have siblings below.
    TVirtualNode* up = node->Parent;
    for (int column = own - 1; column >= 0 && up && up != root_; --column, up = up->Parent) {
      // An ancestor that is the last of its siblings has no line running on below it.
      if (!up->NextSibling) continue;
      int x = column * indent_ + indent_ / 2;
      for (int y = row.Top; y < row.Bottom; ++y) dot(x, y);
    }
    int x = own * indent_ + indent_ / 2;
    // Nothing lies above the very first node, so its line begins at the middle of the row. A last
    // sibling's line ends there and forms a corner.
    bool first = node->Parent == root_ && !node->PrevSibling;
    int from = first ? middle : row.Top;
    int to = node->NextSibling ? row.Bottom : middle + 1;
    for (int y = from; y < to; ++y) dot(x, y);
    for (int xx = x; xx < (own + 1) * indent_; ++xx) dot(xx, middle);
  }
  // Drawn after the lines, so that the filled box covers the dots behind it.
  if (paintOptions_.Contains(toShowButtons) && HasChildren(node)) {
    int x = own * indent_ + (indent_ - kButtonSize) / 2;
    int y = middle - kButtonSize / 2;
    TRect box = Bounds(x, y, kButtonSize, kButtonSize);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(box);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(box);
    canvas->Brush()->SetColor(clWindowText);
    canvas->FillRect({x + 2, middle, x + kButtonSize - 2, middle + 1});
    // The upright stroke turns the minus into a plus for a collapsed node.
    if (!Expanded(node)) canvas->FillRect({x + kButtonSize / 2, y + 2, x + kButtonSize / 2 + 1, y + kButtonSize - 2});
  }
}

void TBaseVirtualTree::PaintNodeContent(TCanvas* canvas, TVirtualNode* node, const TRect& row) {
  if (!images_) return;
  bool ghosted = false;
  // The index stays negative, and no image is drawn, unless the handler supplies one.
  int index = -1;
  if (OnGetImageIndex) OnGetImageIndex(this, node, Selected(node) ? ikSelected : ikNormal, 0, ghosted, index);
  if (index < 0) return;
  int y = row.Top + (row.Height() - images_->Height()) / 2;
  images_->Draw(canvas, ImageX(node), y, index, !ghosted);
}

void TBaseVirtualTree::PaintRow(TCanvas* canvas, TVirtualNode* node, const TRect& row, bool focusedTree) {
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsSolid);
  TColor itemColor = Color();
  // With a background picture the row is not filled by default, since that would cover the
  // picture. OnBeforeItemErase can override this; its colour is used just when it also chooses
  // eaColor.
  TItemEraseAction erase = paintOptions_.Contains(toShowBackground) && !background_->Empty() ? eaNone : eaDefault;
  if (OnBeforeItemErase) OnBeforeItemErase(this, canvas, node, row, itemColor, erase);
  if (erase == eaColor || erase == eaDefault) {
    canvas->Brush()->SetColor(erase == eaColor ? itemColor : Color());
    canvas->FillRect(row);
  }
  if (paintOptions_.Contains(toShowHorzGridLines)) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect({row.Left, row.Bottom - 1, row.Right, row.Bottom});
  }
  PaintTreeLines(canvas, node, row);

  // Starts two pixels left of the image; toFullRowSelect widens it to where the content begins,
  // still leaving the indent free.
  TRect selection{ImageX(node) - 2, row.Top, row.Right, row.Bottom};
  if (SelectionOptions.Contains(toFullRowSelect)) selection.Left = NodeIndentX(node);
  bool showSelection = Selected(node) && !paintOptions_.Contains(toAlwaysHideSelection) &&
                       (focusedTree || !paintOptions_.Contains(toHideSelection));
  if (showSelection) {
    TColor color = focusedTree ? clHighlight : clBtnFace;
    // Blending changes the pixels already painted, so it has to come after the erase and the lines
    // and before the image and text.
    if (paintOptions_.Contains(toUseBlendedSelection)) {
      BlendRect(selection, color, SelectionBlendFactor);
      canvas->Brush()->SetColor(color);
      canvas->FrameRect(selection);
    } else {
      canvas->Brush()->SetColor(color);
      canvas->FillRect(selection);
    }
  }
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  PaintNodeContent(canvas, node, row);
  PaintDropMark(canvas, node, row);
  if (node == focused_ && focusedTree && !paintOptions_.Contains(toHideFocusRect)) {
    canvas->Font()->SetColor(clWindowText);
    canvas->Brush()->SetColor(Color());
    canvas->DrawFocusRect(selection);
  }
  // Node content may have changed the font colour and the brush style, so OnAfterCellPaint gets
  // them in a known state.
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(clWindowText);
  if (OnAfterCellPaint) OnAfterCellPaint(this, canvas, node, 0, row);
}

void TBaseVirtualTree::Paint() {
  ValidateRows();
  TRect client = ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  if (buffer_->Width() != client.Width() || buffer_->Height() != client.Height()) {
    buffer_->SetSize(client.Width(), client.Height());
  }
  HDC target = Canvas()->Handle();
  RECT clip;
  if (GetClipBox(target, &clip) == NULLREGION) return;
  // Only the part of the window that needs repainting is filled and copied; the bitmap keeps the
  // size of the whole client area, so coordinates are the same in both.
  TRect area{std::max(0, static_cast<int>(clip.left)), std::max(0, static_cast<int>(clip.top)),
             std::min(client.Right, static_cast<int>(clip.right)),
             std::min(client.Bottom, static_cast<int>(clip.bottom))};
  TCanvas* canvas = buffer_->Canvas();
  canvas->Font()->Assign(Font());
  PaintBackground(canvas, area);
  bool focusedTree = Focused();
  int row = RowAt(area.Top + offsetY_);
  // Starts at the row under the top of the area. If there is none, the index starts past the end
  // and the loop does not run.
  for (size_t i = row < 0 ? rows_.size() : static_cast<size_t>(row); i < rows_.size(); ++i) {
    int top = tops_[i] - offsetY_;
    if (top >= area.Bottom) break;
    TRect rect{0, top, client.Right, top + rows_[i]->NodeHeight};
    PaintRow(canvas, rows_[i], rect, focusedTree);
  }
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  if (OnAfterPaint) OnAfterPaint(this, canvas);
  BitBlt(target, area.Left, area.Top, area.Width(), area.Height(), canvas->Handle(), area.Left, area.Top, SRCCOPY);
}

// ---------------------------------------------------------------- input

void TBaseVirtualTree::HandleMouseDown(TMessage& message, bool right, bool doubleClick) {
  if (CanFocus() && !Focused()) SetFocus();
  int x = GET_X_LPARAM(message.LParam);
  int y = GET_Y_LPARAM(message.LParam);
  lastClick_ = {x, y};
  THitInfo hit;
  GetHitTestInfoAt(x, y, hit);
  // A click outside the rows changes neither focused node nor selection, though the control has
  // taken the keyboard focus.
  if (!hit.HitNode) return;
  if (right) {
    if (SelectionOptions.Contains(toRightClickSelect)) MoveFocus(hit.HitNode);
    return;
  }
  // A click on the button expands or collapses without moving the focus to that node.
  if (hit.HitPositions.Contains(hiOnItemButton)) {
    ToggleNode(hit.HitNode);
    return;
  }
  MoveFocus(hit.HitNode);
  if (doubleClick && MiscOptions.Contains(toToggleOnDblClick) && HasChildren(hit.HitNode)) ToggleNode(hit.HitNode);
}

void TBaseVirtualTree::KeyDown(WORD& key, TShiftState shift) {
  inherited::KeyDown(key, shift);
  // The inherited handling sets key to 0 when it has used the key up.
  if (key == 0) return;
  TVirtualNode* node = focused_;
  TVirtualNode* target = nullptr;
  switch (key) {
    case VK_UP:
      target = node ? GetPreviousVisible(node) : GetFirstVisible();
      break;
    case VK_DOWN:
      target = node ? GetNextVisible(node) : GetFirstVisible();
      break;
    case VK_HOME:
      target = GetFirstVisible();
      break;
    case VK_END:
      target = GetLastVisible();
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      ValidateRows();
      if (rows_.empty()) break;
      // Paging counts from the focused row, or from the scroll position if that node has no row.
      // With tops 0, 18, 48, 66, a client height of 40 and focus at 18, page down looks up 58 and
      // lands on row 2.
      int from = node && node->RowGeneration == rowGeneration_ ? tops_[static_cast<size_t>(node->Row)] : offsetY_;
      int y = key == VK_NEXT ? from + ClientHeight() : from - ClientHeight();
      int row = RowAt(std::clamp(y, 0, tops_.back() - 1));
      target = row >= 0 ? rows_[static_cast<size_t>(row)] : nullptr;
      break;
    }
    case VK_LEFT:
      if (!node) break;
      // The first press collapses an expanded node, the next goes to its parent; VK_RIGHT mirrors
      // this by expanding first and then entering the first child.
      if (Expanded(node) && HasChildren(node)) {
        SetExpanded(node, false);
      } else if (node->Parent != root_) {
        target = node->Parent;
      }
      break;
    case VK_RIGHT:
      if (!node || !HasChildren(node)) break;
      if (!Expanded(node)) {
        SetExpanded(node, true);
      } else {
        target = node->FirstChild;
      }
      break;
    default:
      return;
  }
  if (target) MoveFocus(target);
  // The handled keys are used up even if there was nowhere to go; the default branch leaves others
  // untouched.
  key = 0;
}

// The new offset may fall outside the range here, as SetOffsetY clamps it.
void TBaseVirtualTree::HandleScroll(int code) {
  ValidateRows();
  int offset = offsetY_;
  switch (code) {
    case SB_LINEUP:
      offset -= defaultNodeHeight_;
      break;
    case SB_LINEDOWN:
      offset += defaultNodeHeight_;
      break;
    case SB_PAGEUP:
      offset -= ClientHeight();
      break;
    case SB_PAGEDOWN:
      offset += ClientHeight();
      break;
    case SB_TOP:
      offset = 0;
      break;
    case SB_BOTTOM:
      offset = MaxOffsetY();
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      // The position is asked from the bar because the message carries just 16 bits of it, too few
      // for long lists.
      info.fMask = SIF_TRACKPOS;
      if (GetScrollInfo(handle_, SB_VERT, &info)) offset = info.nTrackPos;
      break;
    }
    default:
      return;
  }
  SetOffsetY(offset);
}

void TBaseVirtualTree::Resize() {
  inherited::Resize();
  if (!HandleAllocated()) return;
  ValidateRows();
  // A new height changes the page size and the largest offset even when the rows themselves are
  // still valid.
  UpdateScrollBar();
  Invalidate();
}

std::wstring TBaseVirtualTree::GetHintText(TVirtualNode* node) {
  std::wstring text;
  if (OnGetHint) OnGetHint(this, node, 0, text);
  return text;
}

void TBaseVirtualTree::HintShow(TMessage& message) {
  auto* info = reinterpret_cast<THintInfo*>(message.LParam);
  TVirtualNode* node = GetNodeAt(info->CursorPos.X, info->CursorPos.Y);
  // Nonzero suppresses the hint, so the early returns below show none; 0 at the end lets it
  // appear.
  message.Result = 1;
  if (!node) return;
  std::wstring text = GetHintText(node);
  if (text.empty()) return;
  info->HintStr = text;
  // Limits the hint to this row, so that another row gets its own text.
  info->CursorRect = GetDisplayRect(node);
  message.Result = 0;
}

void TBaseVirtualTree::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND:
      // Reported as erased because Paint copies a finished picture over the area; erasing first
      // would flicker.
      message.Result = 1;
      return;
    case WM_GETDLGCODE:
      // Without this a dialog would keep the arrow keys for moving between its controls.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      HandleMouseDown(message, false, message.Msg == WM_LBUTTONDBLCLK);
      // Comes after HandleMouseDown, which moves the focus to the clicked node, the one a drag
      // would carry. A double click does not prepare a drag.
      pressed_ = message.Msg == WM_LBUTTONDOWN && focused_;
      pressPos_ = {GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      break;
    case WM_MOUSEMOVE:
      DragMouseMove(message);
      break;
    case WM_LBUTTONUP:
      pressed_ = false;
      if (dragging_) {
        // Whether it counts as a drop was settled by the last mouse move, through OnDragOver.
        EndDrag(dropAccepted_, {GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)},
                MouseShiftState(message.WParam));
        message.Result = 0;
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the button release would not arrive here; the drag is
      // cancelled.
      if (dragging_ && reinterpret_cast<HWND>(message.LParam) != handle_) EndDrag(false, {}, {});
      break;
    case WM_KEYDOWN:
      if (dragging_ && message.WParam == VK_ESCAPE) {
        EndDrag(false, {}, {});
        message.Result = 0;
        return;
      }
      break;
    case WM_RBUTTONDOWN:
      HandleMouseDown(message, true, false);
      break;
    case WM_VSCROLL:
      // A zero LParam means the window's own scroll bar, not a separate scroll bar control.
      if (message.LParam == 0) {
        HandleScroll(LOWORD(message.WParam));
        message.Result = 0;
        return;
      }
      break;
    case WM_MOUSEWHEEL: {
      int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
      // A full notch of 120 with rows of 18 moves 120 * 3 * 18 / 120 = 54 pixels. Multiplying
      // first lets finer wheels scroll by part of that. A positive delta scrolls up.
      SetOffsetY(offsetY_ - delta * kWheelLines * defaultNodeHeight_ / WHEEL_DELTA);
      message.Result = 0;
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Runs first so that the repaint sees the new focus state, on which the selection colour and
      // the focus rectangle depend.
      inherited::WndProc(message);
      Invalidate();
      return;
    case CM_HINTSHOW:
      HintShow(message);
      return;
  }
  inherited::WndProc(message);
}

// ---------------------------------------------------------------- string tree

std::wstring TVirtualStringTree::GetNodeText(TVirtualNode* node) {
  // Stays as it is when there is no handler or the handler leaves the text alone.
  std::wstring text = DefaultText;
  if (OnGetText) OnGetText(this, node, 0, ttNormal, text);
  return text;
}

void TVirtualStringTree::PaintNodeContent(TCanvas* canvas, TVirtualNode* node, const TRect& row) {
  // Draws the image first; the text then starts four pixels to the right of it.
  inherited::PaintNodeContent(canvas, node, row);
  std::wstring text = GetNodeText(node);
  if (text.empty()) return;
  int left = ImageX(node) + (Images() ? Images()->Width() + 4 : 0);
  TRect rect{left, row.Top, row.Right - 2, row.Bottom};
  // A clear brush keeps the selection or the background picture visible behind the letters.
  canvas->Brush()->SetStyle(bsClear);
  // The light text colour is used just with focus, as PaintRow fills the selection with
  // clHighlight only then.
  bool highlighted = Selected(node) && Focused() && !PaintOptions().Contains(toAlwaysHideSelection);
  canvas->Font()->SetColor(highlighted ? clHighlightText : Font()->Color());
  // Vertical centring works for single lines only, so wrapped text starts at the top of the row.
  UINT flags = DT_NOPREFIX | DT_END_ELLIPSIS | (MultiLine(node) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  canvas->DrawText(text, rect, flags);
}
