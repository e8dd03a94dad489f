// The virtual tree: a tree control that draws every row itself. Its nodes
// carry a block of data of the program's own (NodeDataSize bytes, zeroed)
// and nothing else; the program fills rows through events: a node is
// initialised (OnInitNode: its height, whether it is multi-line) when it
// first shows, its image comes from OnGetImageIndex, and the program paints
// what it wants over the row in OnAfterCellPaint. Rows may differ in
// height; the tree keeps one selected node at most, the focused one.
//
// There is one column, as wide as the client area, and no header. Node
// levels count from 0 for the children of the (invisible) root node.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <oleidl.h>

#include "vcl/bitmap.h"
#include "vcl/controls.h"
#include "vcl/image_lists.h"

VCL_ENUM(TVirtualNodeState, vsInitialized, vsHasChildren, vsExpanded, vsSelected, vsMultiline);
using TVirtualNodeStates = TSet<TVirtualNodeState>;
// What OnInitNode may set for a node.
VCL_ENUM(TVirtualNodeInitState, ivsHasChildren, ivsExpanded, ivsMultiline);
using TVirtualNodeInitStates = TSet<TVirtualNodeInitState>;

struct TVirtualNode {
  TVirtualNode* Parent = nullptr;
  TVirtualNode* PrevSibling = nullptr;
  TVirtualNode* NextSibling = nullptr;
  TVirtualNode* FirstChild = nullptr;
  TVirtualNode* LastChild = nullptr;
  uint32_t Index = 0;       // position among its siblings
  uint32_t ChildCount = 0;
  int NodeHeight = 0;
  TVirtualNodeStates States;
  // Where the node stands among the shown rows (valid while RowGeneration
  // is the tree's).
  uint32_t RowGeneration = 0;
  int Row = 0;
  // The program's data follows.
};
using PVirtualNode = TVirtualNode*;

VCL_ENUM(TVTNodeAttachMode, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast);
VCL_ENUM(TVTImageKind, ikNormal, ikSelected, ikState, ikOverlay);
VCL_ENUM(TItemEraseAction, eaColor, eaDefault, eaNone);
VCL_ENUM(TSortDirection, sdAscending, sdDescending);

VCL_ENUM(TVTPaintOption, toShowButtons, toShowRoot, toShowTreeLines, toShowHorzGridLines, toShowBackground,
         toHideSelection, toAlwaysHideSelection, toUseBlendedSelection, toHideFocusRect);
using TVTPaintOptions = TSet<TVTPaintOption>;
VCL_ENUM(TVTSelectionOption, toFullRowSelect, toRightClickSelect);
using TVTSelectionOptions = TSet<TVTSelectionOption>;
VCL_ENUM(TVTMiscOption, toToggleOnDblClick);
using TVTMiscOptions = TSet<TVTMiscOption>;

// Where a point lies on a row.
VCL_ENUM(TVTHitPosition, hiNowhere, hiOnItem, hiOnItemButton, hiOnItemIndent, hiOnNormalIcon, hiOnItemLabel,
         hiAbove, hiBelow);
using TVTHitPositions = TSet<TVTHitPosition>;
struct THitInfo {
  TVirtualNode* HitNode = nullptr;
  TVTHitPositions HitPositions;
};

class TBaseVirtualTree;
class TWindowDropTarget;

// Where a drag points: at no node, the upper quarter of a node's row, the
// middle of it, its lower quarter.
VCL_ENUM(TDropMode, dmNowhere, dmAbove, dmOnNode, dmBelow);

using TVTInitNodeEvent = TMethodPointer<void(TBaseVirtualTree* sender, TVirtualNode* parentNode, TVirtualNode* node,
                                             TVirtualNodeInitStates& initialStates)>;
using TVTGetImageEvent = TMethodPointer<void(TBaseVirtualTree* sender, TVirtualNode* node, TVTImageKind kind,
                                             int column, bool& ghosted, int& imageIndex)>;
using TVTBeforeItemEraseEvent = TMethodPointer<void(TBaseVirtualTree* sender, TCanvas* canvas, TVirtualNode* node,
                                                    TRect itemRect, TColor& itemColor, TItemEraseAction& eraseAction)>;
using TVTAfterCellPaintEvent =
    TMethodPointer<void(TBaseVirtualTree* sender, TCanvas* canvas, TVirtualNode* node, int column, TRect cellRect)>;
using TVTPaintEvent = TMethodPointer<void(TBaseVirtualTree* sender, TCanvas* canvas)>;
using TVTGetHintEvent =
    TMethodPointer<void(TBaseVirtualTree* sender, TVirtualNode* node, int column, std::wstring& hintText)>;
using TVTCompareEvent = TMethodPointer<void(TBaseVirtualTree* sender, TVirtualNode* node1, TVirtualNode* node2,
                                            int column, int& result)>;
using TVTChangeEvent = TMethodPointer<void(TBaseVirtualTree* sender, TVirtualNode* node)>;
using TVTFocusChangeEvent = TMethodPointer<void(TBaseVirtualTree* sender, TVirtualNode* node, int column)>;
using TVTDragAllowedEvent =
    TMethodPointer<void(TBaseVirtualTree* sender, TVirtualNode* node, int column, bool& allowed)>;
// Source: the tree a node is dragged from, nullptr for a shell drop.
using TVTDragOverEvent = TMethodPointer<void(TBaseVirtualTree* sender, TObject* source, TShiftState shift,
                                             TPoint point, TDropMode mode, bool& accept)>;
// Data: the shell's data object (nullptr for a node of a tree).
using TVTDragDropEvent = TMethodPointer<void(TBaseVirtualTree* sender, TObject* source, IDataObject* data,
                                             TShiftState shift, TPoint point, TDropMode mode)>;

class TBaseVirtualTree : public TCustomControl {
  VCL_CLASS(TBaseVirtualTree, TCustomControl)
 public:
  // 200 x 100, window colour, a tab stop, buttons, root and tree lines,
  // rows of 18 pixels, an indent of 18.
  explicit TBaseVirtualTree(TComponent* owner);
  ~TBaseVirtualTree() override;

  // The size of every node's data block; set it before the first node.
  int NodeDataSize() const { return nodeDataSize_; }
  void SetNodeDataSize(int size);
  // The node's data block (nullptr for the root node or without data).
  void* GetNodeData(TVirtualNode* node) const;
  template <class T>
  T* GetNodeData(TVirtualNode* node) const {
    return static_cast<T*>(GetNodeData(node));
  }

  // The invisible node above all others.
  TVirtualNode* RootNode() const { return root_; }
  // A new last child of Parent (the root node for nullptr).
  TVirtualNode* AddChild(TVirtualNode* parent);
  // A new node beside Node (before or after it) or in it (first or last
  // child).
  TVirtualNode* InsertNode(TVirtualNode* node, TVTNodeAttachMode mode);
  // Removes the node with its subtree; the focus and selection go with it.
  void DeleteNode(TVirtualNode* node);
  void DeleteChildren(TVirtualNode* node);
  // Every node goes.
  void Clear();
  // Node A and node B of one parent trade places.
  void ExchangeNodes(TVirtualNode* a, TVirtualNode* b);

  // Counting and walking.
  uint32_t ChildCount(TVirtualNode* node) const { return (node ? node : root_)->ChildCount; }
  // The child at that position; nullptr outside.
  TVirtualNode* GetChild(TVirtualNode* parent, uint32_t index) const;
  TVirtualNode* GetFirst() const { return root_->FirstChild; }
  // Pre-order: children before siblings.
  TVirtualNode* GetNext(TVirtualNode* node) const;
  TVirtualNode* GetFirstChild(TVirtualNode* node) const { return (node ? node : root_)->FirstChild; }
  TVirtualNode* GetNextSibling(TVirtualNode* node) const { return node ? node->NextSibling : nullptr; }
  TVirtualNode* GetPreviousSibling(TVirtualNode* node) const { return node ? node->PrevSibling : nullptr; }
  // The shown rows: nodes whose parents are all expanded.
  TVirtualNode* GetFirstVisible();
  TVirtualNode* GetLastVisible();
  TVirtualNode* GetNextVisible(TVirtualNode* node);
  TVirtualNode* GetPreviousVisible(TVirtualNode* node);
  int VisibleCount();
  bool IsVisible(TVirtualNode* node) const;
  int GetNodeLevel(TVirtualNode* node) const;
  bool HasAsParent(TVirtualNode* node, TVirtualNode* parent) const;
  int TotalCount() const { return totalCount_; }

  // Expanding; collapsing a node that holds the focused one moves the
  // focus (and selection) to it.
  bool Expanded(TVirtualNode* node) const { return node->States.Contains(vsExpanded); }
  void SetExpanded(TVirtualNode* node, bool expanded);
  void ToggleNode(TVirtualNode* node) { SetExpanded(node, !Expanded(node)); }
  void FullExpand(TVirtualNode* node = nullptr);
  void FullCollapse(TVirtualNode* node = nullptr);
  bool HasChildren(TVirtualNode* node) const { return node->ChildCount > 0 || node->States.Contains(vsHasChildren); }

  // Focus and the one selection.
  TVirtualNode* FocusedNode() const { return focused_; }
  void SetFocusedNode(TVirtualNode* node);
  bool Selected(TVirtualNode* node) const { return node && node->States.Contains(vsSelected); }
  // Selecting a node unselects the one selected before.
  void SetSelected(TVirtualNode* node, bool selected);
  void ClearSelection();
  TVirtualNode* GetFirstSelected() const { return selected_; }
  int SelectedCount() const { return selected_ ? 1 : 0; }

  // Heights: a node starts with DefaultNodeHeight (again when it is
  // initialised anew); OnInitNode may change it.
  int DefaultNodeHeight() const { return defaultNodeHeight_; }
  void SetDefaultNodeHeight(int height);
  int NodeHeight(TVirtualNode* node);
  void SetNodeHeight(TVirtualNode* node, int height);
  bool MultiLine(TVirtualNode* node) const { return node->States.Contains(vsMultiline); }
  void SetMultiline(TVirtualNode* node, bool multiline);
  // The height of every shown row together.
  int TotalHeight();
  // The node is initialised again when it next shows (with its subtree).
  void ReinitNode(TVirtualNode* node, bool recursive);

  // Painting and scrolling.
  void InvalidateNode(TVirtualNode* node);
  void RepaintNode(TVirtualNode* node);
  // Painting, scroll bar and row layout wait until the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  // Pixels scrolled down from the top (0 to TotalHeight - client height).
  int OffsetY() const { return offsetY_; }
  void SetOffsetY(int offset);
  // Scrolls so the whole row shows (centred when asked); false when the
  // node is not shown.
  bool ScrollIntoView(TVirtualNode* node, bool center);
  // The first row at the top of the client area.
  TVirtualNode* TopNode();
  // The node's row in client coordinates; empty when it is not shown.
  TRect GetDisplayRect(TVirtualNode* node);
  TVirtualNode* GetNodeAt(int x, int y);
  void GetHitTestInfoAt(int x, int y, THitInfo& info);
  // Where the last button was pressed (client coordinates), so a program
  // can tell the node of a click or double click.
  TPoint LastClickPos() const { return lastClick_; }

  // Sorting: the children of Node by OnCompareNodes (a stable sort).
  void Sort(TVirtualNode* node, int column, TSortDirection direction);
  void SortTree(int column, TSortDirection direction);

  // Looks.
  int Indent() const { return indent_; }
  void SetIndent(int indent);
  int Margin() const { return margin_; }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);
  // The picture tiled behind the rows with toShowBackground.
  TBitmap* Background() const { return background_; }
  TVTPaintOptions PaintOptions() const { return paintOptions_; }
  void SetPaintOptions(TVTPaintOptions options);
  TVTSelectionOptions SelectionOptions;
  TVTMiscOptions MiscOptions;
  // How much of the highlight colour a blended selection mixes in (of 255).
  int SelectionBlendFactor = 128;
  // The vertical scroll bar shows (disabled) also when nothing scrolls.
  bool ScrollBarAlwaysVisible() const { return scrollBarAlwaysVisible_; }
  void SetScrollBarAlwaysVisible(bool visible);
  // Where the node's content (button column, image, text) starts.
  int NodeIndentX(TVirtualNode* node) const;
  int ImageX(TVirtualNode* node) const;

  TVTInitNodeEvent OnInitNode;
  TVTGetImageEvent OnGetImageIndex;
  TVTBeforeItemEraseEvent OnBeforeItemErase;
  TVTAfterCellPaintEvent OnAfterCellPaint;
  TVTPaintEvent OnAfterPaint;
  TVTGetHintEvent OnGetHint;
  TVTCompareEvent OnCompareNodes;
  // The selection changed (Node: the newly selected one, or nullptr).
  TVTChangeEvent OnChange;
  TVTFocusChangeEvent OnFocusChanged;

  // Drag and drop. The left button drags the focused node once the
  // pointer moved the system's drag distance (when OnDragAllowed lets
  // it); with AcceptOleDrops the shell's drops arrive too. While something
  // is dragged over the tree, OnDragOver tells whether the drop at the
  // pointer would be taken (refused without a handler), and the row shows
  // where it would land; OnDragDrop takes the drop.
  bool AcceptOleDrops() const { return acceptOleDrops_; }
  void SetAcceptOleDrops(bool accept);
  // The registered drop target (while OLE drops are accepted and the
  // window exists), as the shell calls it.
  IDropTarget* OleDropTarget() const;
  // Where a drop at the client point lands: the node under it and the part
  // of its row.
  TDropMode DropModeAt(int x, int y, TVirtualNode*& node);
  bool Dragging() const { return dragging_; }
  // The node and mode of the drag going on (or of the last one).
  TVirtualNode* DropTargetNode() const { return dropTarget_; }
  TDropMode LastDropMode() const { return dropMode_; }
  bool DropAccepted() const { return dropAccepted_; }
  TVTDragAllowedEvent OnDragAllowed;
  TVTDragOverEvent OnDragOver;
  TVTDragDropEvent OnDragDrop;

  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void Resize() override;
  // Initialises the node when it was not yet: default height, OnInitNode.
  void InitNode(TVirtualNode* node);
  void CreateWnd() override;
  void DestroyWnd() override;
  // The row's content below the program's painting: the image. The text of
  // a string tree comes in its override.
  virtual void PaintNodeContent(TCanvas* canvas, TVirtualNode* node, const TRect& row);
  virtual std::wstring GetHintText(TVirtualNode* node);
  int DoCompare(TVirtualNode* a, TVirtualNode* b, int column);

 private:
  TVirtualNode* NewNode();
  void FreeNode(TVirtualNode* node);
  void Link(TVirtualNode* node, TVirtualNode* parent, TVirtualNode* before);
  void Unlink(TVirtualNode* node);
  void Reindex(TVirtualNode* parent);
  void DeleteSubtree(TVirtualNode* node);
  // The rows changed: laid out again now, or after the last EndUpdate.
  void StructureChanged();
  void ValidateRows();
  void UpdateScrollBar();
  int MaxOffsetY();
  int RowAt(int y);
  void HandleMouseDown(TMessage& message, bool right, bool doubleClick);
  void HandleScroll(int code);
  // Focus (and the selection with it) by the keyboard or the mouse.
  void MoveFocus(TVirtualNode* node);
  void PaintRow(TCanvas* canvas, TVirtualNode* node, const TRect& row, bool focusedTree);
  void PaintTreeLines(TCanvas* canvas, TVirtualNode* node, const TRect& row);
  void PaintBackground(TCanvas* canvas, const TRect& area);
  void BlendRect(const TRect& rect, TColor color, int factor);
  void HintShow(TMessage& message);
  void ImagesChanged(TObject* sender) { Invalidate(); }
  // virtual_tree_drops.cpp: the drag going on.
  void DragMouseMove(TMessage& message);
  bool UpdateDropTarget(TObject* source, TPoint point, TShiftState shift);
  void EndDrag(bool drop, TPoint point, TShiftState shift);
  void PaintDropMark(TCanvas* canvas, TVirtualNode* node, const TRect& row);

  TVirtualNode* root_ = nullptr;
  int nodeDataSize_ = 0;
  int totalCount_ = 0;
  TVirtualNode* focused_ = nullptr;
  TVirtualNode* selected_ = nullptr;
  int defaultNodeHeight_ = 18;
  int indent_ = 18;
  int margin_ = 4;
  TCustomImageList* images_ = nullptr;
  TChangeLink* imageLink_;
  TBitmap* background_;
  TBitmap* buffer_;
  TVTPaintOptions paintOptions_{toShowButtons, toShowRoot, toShowTreeLines};
  bool scrollBarAlwaysVisible_ = false;
  int updateCount_ = 0;
  int offsetY_ = 0;
  TPoint lastClick_;
  // The shown rows and their tops (one more: the total height).
  std::vector<TVirtualNode*> rows_;
  std::vector<int> tops_;
  bool rowsValid_ = false;
  bool layingOut_ = false;
  bool updatingScrollBar_ = false;
  uint32_t rowGeneration_ = 1;
  bool acceptOleDrops_ = false;
  TWindowDropTarget* oleTarget_ = nullptr;
  bool pressed_ = false;
  TPoint pressPos_;
  bool dragging_ = false;
  bool oleDragging_ = false;
  bool dropAccepted_ = false;
  TVirtualNode* dropTarget_ = nullptr;
  TDropMode dropMode_ = dmNowhere;
};

VCL_ENUM(TVSTTextType, ttNormal, ttStatic);
using TVSTGetTextEvent = TMethodPointer<void(TBaseVirtualTree* sender, TVirtualNode* node, int column,
                                             TVSTTextType textType, std::wstring& text)>;

// The tree with a text per node: OnGetText, else DefaultText, drawn right
// of the image (nothing when empty).
class TVirtualStringTree : public TBaseVirtualTree {
  VCL_CLASS(TVirtualStringTree, TBaseVirtualTree)
 public:
  explicit TVirtualStringTree(TComponent* owner) : TBaseVirtualTree(owner) {}
  std::wstring DefaultText = L"Node";
  TVSTGetTextEvent OnGetText;
  std::wstring GetNodeText(TVirtualNode* node);

 protected:
  void PaintNodeContent(TCanvas* canvas, TVirtualNode* node, const TRect& row) override;
};
