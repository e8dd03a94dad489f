/*
 * Drives a virtual string tree inside a real form and checks its node order, row layout, keyboard,
 * mouse, scrolling, painting, hints, sorting and drags. A shared fixture owns the form, answers
 * the tree's events from item pointers kept in the node data, and logs what it hears. Input
 * arrives as window messages, posted and then pumped, or sent directly where the state between two
 * steps matters. Expected coordinates follow from a default row height of 18 pixels, so a change
 * to that default or to the sample items shifts many of the numbers.
 */
#include "vcl/virtual_trees.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "drop_files.h"
#include "vcl/drop_targets.h"
#include "vcl/forms.h"
#include "vcl/hint_windows.h"
#include "window_capture.h"

namespace {

// The macro has to be a string literal, because the two parts are joined at compile time.
const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

struct TItem {
  const wchar_t* Caption;
  int Height;  // 0: the default
};

// A shown form with a tree whose nodes carry a pointer to a caption and
// a height; records what the tree tells.
class TTreeForm {
 public:
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TVirtualStringTree* tree;
  std::vector<std::wstring> events;
  // Counts the initialisations of a node, which shows both that a hidden node was left alone and
  // that a shown one was not initialised twice.
  std::map<TVirtualNode*, int> inits;

  TTreeForm() {
    form->SetBounds(100, 100, 260, 220);
    tree = TVirtualStringTree::Create(form.get());
    tree->SetParent(form.get());
    tree->SetAlign(alClient);
    // The data size has to be settled before the first node is added; the tree throws
    // EInvalidOperation when it is changed while nodes exist.
    tree->SetNodeDataSize(sizeof(TItem*));
    tree->OnInitNode = MakeMethod<&TTreeForm::InitNode>(this);
    tree->OnGetText = MakeMethod<&TTreeForm::GetText>(this);
    tree->OnChange = MakeMethod<&TTreeForm::Changed>(this);
    tree->OnFocusChanged = MakeMethod<&TTreeForm::FocusChanged>(this);
    tree->OnGetHint = MakeMethod<&TTreeForm::GetHint>(this);
    tree->OnCompareNodes = MakeMethod<&TTreeForm::Compare>(this);
    tree->ShowHint = true;
  }

  // The node keeps the item's address and no copy, so the item must stay where it is while the
  // tree may still ask for its caption or height. The address is written right after the node is
  // made, before the tree initialises it, because InitNode reads through it.
  TVirtualNode* Add(TVirtualNode* parent, TItem* item) {
    TVirtualNode* node = tree->AddChild(parent);
    *tree->GetNodeData<TItem*>(node) = item;
    return node;
  }
  std::wstring CaptionOf(TVirtualNode* node) const {
    // A null node gives "(none)", so a missing focus or selection can be compared as text. A node
    // whose data is still null must not come here, since the item is read without a check.
    return node ? (*tree->GetNodeData<TItem*>(node))->Caption : L"(none)";
  }
  std::vector<std::wstring> Rows() {
    std::vector<std::wstring> rows;
    // Walks the rows as shown, so children of a collapsed node are left out, unlike a walk with
    // GetFirst and GetNext.
    for (TVirtualNode* node = tree->GetFirstVisible(); node; node = tree->GetNextVisible(node)) {
      rows.push_back(CaptionOf(node));
    }
    return rows;
  }
  void Show() {
    form->Show();
    RunPendingMessages();
  }
  void Key(WORD key) {
    // The 1 is the repeat count in the low word of LParam. Posting and then pumping takes the key
    // through the application's message loop before the method returns.
    PostMessageW(tree->Handle(), WM_KEYDOWN, key, 1);
    RunPendingMessages();
  }
  // A press (WM_LBUTTONDOWN, WM_LBUTTONDBLCLK or WM_RBUTTONDOWN) and its
  // release.
  void Mouse(UINT msg, int x, int y) {
    // The button decides both the key state of the press and which release follows; the release
    // itself carries no button, as it is already up.
    bool right = msg == WM_RBUTTONDOWN;
    PostMessageW(tree->Handle(), msg, right ? MK_RBUTTON : MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(tree->Handle(), right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    RunPendingMessages();
  }
  // The middle of the node's row, right of its indent.
  POINT On(TVirtualNode* node) {
    TRect rect = tree->GetDisplayRect(node);
    // The point is only good for the present layout: expanding, collapsing or scrolling moves the
    // rows, so ask again afterwards.
    return {tree->NodeIndentX(node) + 30, rect.Top + rect.Height() / 2};
  }

 private:
  void InitNode(TBaseVirtualTree* sender, TVirtualNode*, TVirtualNode* node, TVirtualNodeInitStates&) {
    ++inits[node];
    TItem* item = *sender->GetNodeData<TItem*>(node);
    // A height of 0 leaves the node at the tree's default. Since the height is set during
    // initialisation, a layout that needs it has to initialise the node first.
    if (item->Height) sender->SetNodeHeight(node, item->Height);
  }
  void GetText(TBaseVirtualTree*, TVirtualNode* node, int, TVSTTextType, std::wstring& text) { text = CaptionOf(node); }
  void Changed(TBaseVirtualTree*, TVirtualNode* node) { events.push_back(L"change " + CaptionOf(node)); }
  void FocusChanged(TBaseVirtualTree*, TVirtualNode* node, int) { events.push_back(L"focus " + CaptionOf(node)); }
  void GetHint(TBaseVirtualTree*, TVirtualNode* node, int, std::wstring& text) {
    // An empty text means the node has no hint, and the tree then refuses to show one.
    text = CaptionOf(node) == L"Silent" ? L"" : L"Hint of " + CaptionOf(node);
  }
  // A positive result puts the first node after the second when sorting upwards: "b1" against "a1"
  // gives 98 - 97 = 1, and "b1" against "b2" gives 0.
  void Compare(TBaseVirtualTree*, TVirtualNode* a, TVirtualNode* b, int, int& result) {
    // By the first letter only, so equal ones show the sort is stable.
    result = CaptionOf(a)[0] - CaptionOf(b)[0];
  }
};

// Line and Probe have heights of their own, so that a layout that used the default throughout
// would put the rows below Line in the wrong place.
TItem kTools{L"Tools", 0}, kEditor{L"Editor", 0}, kLine{L"Line", 9}, kShell{L"Shell", 0}, kOld{L"Old", 0},
    kInner{L"Inner", 0}, kProbe{L"Probe", 40};

// Tools (expanded) with Editor, Line and Shell; Old (collapsed) with Inner;
// Probe.
struct TSampleTree : TTreeForm {
  TVirtualNode *tools, *editor, *line, *shell, *old, *inner, *probe;
  TSampleTree() {
    tools = Add(nullptr, &kTools);
    editor = Add(tools, &kEditor);
    line = Add(tools, &kLine);
    shell = Add(tools, &kShell);
    old = Add(nullptr, &kOld);
    inner = Add(old, &kInner);
    probe = Add(nullptr, &kProbe);
    tree->SetExpanded(tools, true);
  }
};

TEST(VirtualTree, KeepsItsNodesInOrderWithTheirDataAndPositions) {
  TSampleTree t;
  // The count covers hidden nodes but not the root: three at the top, three in Tools and one in
  // Old. A null parent stands for the top level.
  EXPECT_EQ(t.tree->TotalCount(), 7);
  EXPECT_EQ(t.tree->ChildCount(nullptr), 3u);
  EXPECT_EQ(t.tree->GetChild(nullptr, 2), t.probe);
  EXPECT_EQ(t.tree->GetChild(t.tools, 1), t.line);
  EXPECT_EQ(t.tree->GetChild(t.tools, 3), nullptr);
  EXPECT_EQ(t.tree->GetNodeLevel(t.probe), 0);
  EXPECT_EQ(t.tree->GetNodeLevel(t.inner), 1);
  EXPECT_TRUE(t.tree->HasAsParent(t.inner, t.old));
  EXPECT_EQ(t.tree->GetNodeData(t.tree->RootNode()), nullptr);

  std::vector<std::wstring> order;
  // This walk goes through collapsed groups as well, which is why Inner turns up between Old and
  // Probe.
  for (TVirtualNode* node = t.tree->GetFirst(); node; node = t.tree->GetNext(node)) order.push_back(t.CaptionOf(node));
  EXPECT_EQ(order, (std::vector<std::wstring>{L"Tools", L"Editor", L"Line", L"Shell", L"Old", L"Inner", L"Probe"}));

  // The four places a node can join; the indexes follow.
  TItem first{L"First", 0}, before{L"Before", 0}, after{L"After", 0}, childFirst{L"ChildFirst", 0};
  // The mode decides what the given node means: a sibling for the insert modes, the parent for the
  // child modes. The item is filled in at once, as the list below reads captions.
  auto put = [&](TVirtualNode* at, TVTNodeAttachMode mode, TItem* item) {
    TVirtualNode* node = t.tree->InsertNode(at, mode);
    *t.tree->GetNodeData<TItem*>(node) = item;
    return node;
  };
  EXPECT_EQ(*t.tree->GetNodeData<TItem*>(t.tree->InsertNode(t.old, amAddChildLast)), nullptr);  // zeroed data
  // This node never got an item, so it has to go before a caption is read from it. It came after
  // Inner and therefore has index 1.
  t.tree->DeleteNode(t.tree->GetChild(t.old, 1));
  put(t.tools, amInsertBefore, &first);
  put(t.line, amInsertBefore, &before);
  put(t.line, amInsertAfter, &after);
  put(t.tools, amAddChildFirst, &childFirst);
  auto children = [&](TVirtualNode* parent) {
    std::vector<std::wstring> list;
    for (TVirtualNode* n = t.tree->GetFirstChild(parent); n; n = t.tree->GetNextSibling(n)) {
      list.push_back(t.CaptionOf(n) + L"@" + std::to_wstring(n->Index));
    }
    return list;
  };
  EXPECT_EQ(children(nullptr), (std::vector<std::wstring>{L"First@0", L"Tools@1", L"Old@2", L"Probe@3"}));
  EXPECT_EQ(children(t.tools),
            (std::vector<std::wstring>{L"ChildFirst@0", L"Editor@1", L"Before@2", L"Line@3", L"After@4", L"Shell@5"}));

  // Exchanges of neighbours, of distant nodes and of the ends.
  t.tree->ExchangeNodes(t.editor, t.tree->GetChild(t.tools, 2));
  // Together the three exchanges turn ChildFirst, Editor, Before, Line, After, Shell into Shell,
  // Before, Editor, After, Line, ChildFirst. The second swaps the first and last child, so the
  // parent's end links have to change as well.
  t.tree->ExchangeNodes(t.tree->GetChild(t.tools, 0), t.shell);
  t.tree->ExchangeNodes(t.line, t.tree->GetChild(t.tools, 4));
  EXPECT_EQ(children(t.tools),
            (std::vector<std::wstring>{L"Shell@0", L"Before@1", L"Editor@2", L"After@3", L"Line@4", L"ChildFirst@5"}));
  // The ends are checked separately, because a list walked forwards by index would not reveal a
  // stale link beyond either end.
  EXPECT_EQ(t.tree->GetFirstChild(t.tools)->PrevSibling, nullptr);
  EXPECT_EQ(t.tools->LastChild->NextSibling, nullptr);
  EXPECT_EQ(t.tools->LastChild, t.tree->GetChild(t.tools, 5));

  // A group that goes takes its children, the focus and the selection.
  t.tree->SetFocusedNode(t.editor);
  t.tree->SetSelected(t.editor, true);
  t.tree->DeleteNode(t.tools);
  EXPECT_EQ(t.tree->FocusedNode(), nullptr);
  EXPECT_EQ(t.tree->GetFirstSelected(), nullptr);
  // First, Old, Inner and Probe are left; the six children of Tools went with it.
  EXPECT_EQ(t.tree->TotalCount(), 4);
  EXPECT_THROW(t.tree->SetNodeDataSize(16), EInvalidOperation);
  t.tree->Clear();
  EXPECT_EQ(t.tree->TotalCount(), 0);
  t.tree->SetNodeDataSize(16);
  EXPECT_EQ(t.tree->NodeDataSize(), 16);
}

TEST(VirtualTree, LaysOutTheShownRowsWithTheHeightsOfTheirInitialisation) {
  TSampleTree t;
  t.Show();
  EXPECT_EQ(t.Rows(), (std::vector<std::wstring>{L"Tools", L"Editor", L"Line", L"Shell", L"Old", L"Probe"}));
  // Inner waits inside its collapsed group.
  EXPECT_EQ(t.inits.count(t.inner), 0u);
  // Showing the form and walking the rows both need the node, yet it is initialised once.
  EXPECT_EQ(t.inits[t.editor], 1);
  // A row's top is the sum of the heights above it: Line starts at 18 + 18 = 36 and is 9 high, so
  // Shell starts at 45, and Probe ends at 81 + 40 = 121.
  struct TRow {
    TVirtualNode* Node;
    int Top, Height;
  } rows[] = {{t.tools, 0, 18}, {t.editor, 18, 18}, {t.line, 36, 9}, {t.shell, 45, 18}, {t.old, 63, 18}, {t.probe, 81, 40}};
  for (const TRow& row : rows) {
    TRect rect = t.tree->GetDisplayRect(row.Node);
    EXPECT_EQ(rect.Top, row.Top) << t.CaptionOf(row.Node);
    EXPECT_EQ(rect.Height(), row.Height) << t.CaptionOf(row.Node);
    EXPECT_EQ(rect.Width(), t.tree->ClientWidth());
  }
  EXPECT_EQ(t.tree->TotalHeight(), 121);
  // A node inside a collapsed group has no row, which shows as an empty rectangle.
  EXPECT_TRUE(t.tree->GetDisplayRect(t.inner).Empty());
  // 40 lies within Line's 36 to 45. The lower edge is exclusive, so 121, the total height, is
  // already below the last row.
  EXPECT_EQ(t.tree->GetNodeAt(5, 40), t.line);
  EXPECT_EQ(t.tree->GetNodeAt(5, 121), nullptr);

  t.tree->SetExpanded(t.old, true);
  // Expanding initialises the children that come into view. Inner then takes 81 to 99 and pushes
  // Probe down by 18.
  EXPECT_EQ(t.inits[t.inner], 1);
  EXPECT_EQ(t.tree->GetDisplayRect(t.probe).Top, 99);
  t.tree->SetExpanded(t.tools, false);
  EXPECT_EQ(t.Rows(), (std::vector<std::wstring>{L"Tools", L"Old", L"Inner", L"Probe"}));

  // A new initialisation starts from the default height again.
  t.tree->SetDefaultNodeHeight(34);
  // A new default leaves nodes that are already initialised as they are; they take it up when
  // initialised again.
  EXPECT_EQ(t.tree->NodeHeight(t.old), 18);
  t.tree->ReinitNode(nullptr, true);
  EXPECT_EQ(t.tree->NodeHeight(t.old), 34);
  // Probe's height comes from InitNode, which runs again and puts 40 back over the new default.
  EXPECT_EQ(t.tree->NodeHeight(t.probe), 40);
  EXPECT_EQ(t.inits[t.old], 2);
  EXPECT_EQ(t.tree->NodeHeight(t.line), 9);  // asked for, so initialised
}

// Updates nest: layout and initialisation wait until as many EndUpdate calls as BeginUpdate calls
// were made.
TEST(VirtualTree, WaitsWithTheLayoutUntilTheLastUpdateEnds) {
  TTreeForm t;
  t.Show();
  t.tree->BeginUpdate();
  t.tree->BeginUpdate();
  // The vector gets its full size at once, because growing it later could move the items whose
  // addresses the nodes hold.
  std::vector<TItem> items(50, TItem{L"Item", 0});
  for (TItem& item : items) t.Add(nullptr, &item);
  t.tree->EndUpdate();
  EXPECT_TRUE(t.inits.empty());
  t.tree->EndUpdate();
  EXPECT_EQ(t.inits.size(), 50u);
  SCROLLINFO info{sizeof info, SIF_ALL};
  GetScrollInfo(t.tree->Handle(), SB_VERT, &info);
  // A scroll bar's range includes its last position, so 50 rows of 18 pixels give 0 to 899.
  EXPECT_EQ(info.nMax, 50 * 18 - 1);
  EXPECT_EQ(static_cast<int>(info.nPage), t.tree->ClientHeight());
}

TEST(VirtualTree, MovesTheFocusAndTheOneSelectionByKeys) {
  TSampleTree t;
  t.Show();
  t.tree->SetFocus();
  // The steps build on one another. Up from Probe reaches Old because Inner is hidden; Right first
  // expands Old and then enters it, and Left goes back to the parent before it collapses it. The
  // 121 pixels of rows fit on one page, so Page Down goes straight to the last row. The final Left
  // collapses Tools without moving the focus.
  struct TStep {
    WORD Key;
    const wchar_t* Focused;
  } steps[] = {
      {VK_DOWN, L"Tools"},  // nothing focused: the first row
      {VK_DOWN, L"Editor"}, {VK_END, L"Probe"},  {VK_UP, L"Old"},     {VK_RIGHT, L"Old"},  // expands
      {VK_RIGHT, L"Inner"}, {VK_LEFT, L"Old"},   {VK_LEFT, L"Old"},   // collapses
      {VK_HOME, L"Tools"},  {VK_NEXT, L"Probe"}, {VK_PRIOR, L"Tools"}, {VK_LEFT, L"Tools"},
  };
  for (const TStep& step : steps) {
    t.Key(step.Key);
    EXPECT_EQ(t.CaptionOf(t.tree->FocusedNode()), step.Focused) << step.Key;
    // Moving by keys takes the selection along, so it has to name the same single node as the
    // focus.
    EXPECT_EQ(t.CaptionOf(t.tree->GetFirstSelected()), step.Focused) << step.Key;
    EXPECT_EQ(t.tree->SelectedCount(), 1);
  }
  EXPECT_FALSE(t.tree->Expanded(t.tools));
  EXPECT_FALSE(t.tree->Expanded(t.old));
  // The focus event comes before the selection event for the same key, and handlers may see that
  // order.
  EXPECT_EQ(t.events.front(), L"focus Tools");
  EXPECT_EQ(t.events[1], L"change Tools");

  // A key the program takes does not move anything.
  class TTaker {
   public:
    // A handler takes a key by setting it to 0, which keeps the tree from acting on it. Without
    // that, Down would go from the collapsed Tools to Old.
    void KeyDown(TObject*, WORD& key, TShiftState) {
      if (key == VK_DOWN) key = 0;
    }
  } taker;
  t.tree->OnKeyDown = MakeMethod<&TTaker::KeyDown>(&taker);
  t.Key(VK_DOWN);
  EXPECT_EQ(t.CaptionOf(t.tree->FocusedNode()), L"Tools");

  // Collapsing a group that holds the focus moves it to the group.
  t.tree->SetExpanded(t.tools, true);
  t.tree->SetFocusedNode(t.shell);
  t.tree->SetExpanded(t.tools, false);
  EXPECT_EQ(t.tree->FocusedNode(), t.tools);
  EXPECT_TRUE(t.tree->Selected(t.tools));
}

TEST(VirtualTree, AnswersTheMouseOnRowsAndButtons) {
  TSampleTree t;
  t.Show();
  // The points follow the sample layout: 5 is in Tools, 27 in Editor, 70 in Old, and 200 is below
  // the last row, which ends at 121.
  struct TCase {
    int X, Y;
    TVTHitPosition Expected;
  } hits[] = {
      {3, 5, hiOnItemButton},    // Tools' button column
      {3, 70, hiOnItemButton},   // Old's
      {40, 5, hiOnItemLabel},
      {22, 27, hiOnItemIndent},  // Editor (level 1) has no button
      {40, 200, hiBelow},
  };
  for (const TCase& c : hits) {
    THitInfo info;
    t.tree->GetHitTestInfoAt(c.X, c.Y, info);
    // A hit can hold several positions at once, so the expected one is looked for in the set and
    // not compared with the whole.
    EXPECT_TRUE(info.HitPositions.Contains(c.Expected)) << c.X << "," << c.Y;
  }

  POINT editor = t.On(t.editor);
  t.Mouse(WM_LBUTTONDOWN, editor.x, editor.y);
  EXPECT_EQ(t.tree->FocusedNode(), t.editor);
  EXPECT_TRUE(t.tree->Focused());
  // A click on the button toggles without moving the selection.
  t.Mouse(WM_LBUTTONDOWN, 3, 5);
  EXPECT_FALSE(t.tree->Expanded(t.tools));
  EXPECT_EQ(t.tree->FocusedNode(), t.tools);  // it held the focused node

  // A double click on a group toggles it when asked to, and the program
  // hears it after the focus moved.
  class TClicks {
   public:
    TBaseVirtualTree* tree;
    TVirtualNode* focusedAtDoubleClick = nullptr;
    // Notes the focus during the event itself; reading it after the click would not tell whether
    // it had moved before or after the handler ran.
    void DblClick(TObject*) { focusedAtDoubleClick = tree->FocusedNode(); }
  } clicks{t.tree};
  t.tree->OnDblClick = MakeMethod<&TClicks::DblClick>(&clicks);
  // The point is asked for after Tools collapsed, since Old's row has moved from 63 up to 18.
  POINT old = t.On(t.old);
  t.Mouse(WM_LBUTTONDBLCLK, old.x, old.y);
  EXPECT_FALSE(t.tree->Expanded(t.old));
  EXPECT_EQ(clicks.focusedAtDoubleClick, t.old);
  t.tree->MiscOptions = {toToggleOnDblClick};
  t.Mouse(WM_LBUTTONDBLCLK, old.x, old.y);
  EXPECT_TRUE(t.tree->Expanded(t.old));

  // The right button selects only when asked to.
  POINT probe = t.On(t.probe);
  t.Mouse(WM_RBUTTONDOWN, probe.x, probe.y);
  // Old still has the focus from the double clicks, so the plain right press changed nothing.
  EXPECT_EQ(t.tree->FocusedNode(), t.old);
  t.tree->SelectionOptions = {toRightClickSelect};
  t.Mouse(WM_RBUTTONDOWN, probe.x, probe.y);
  EXPECT_EQ(t.tree->FocusedNode(), t.probe);
  EXPECT_TRUE(t.tree->Selected(t.probe));
  EXPECT_FALSE(t.tree->Selected(t.old));
}

TEST(VirtualTree, ScrollsByTheBarTheWheelAndTheFocus) {
  TTreeForm t;
  std::vector<TItem> items(100, TItem{L"Item", 0});
  for (TItem& item : items) t.Add(nullptr, &item);
  t.Show();
  const int page = t.tree->ClientHeight();
  // The largest offset puts the last row at the bottom edge: 1800 pixels of rows less one page.
  const int max = 100 * 18 - page;
  HWND window = t.tree->Handle();
  auto scroll = [&](int code) {
    // The message is sent, not posted, so the tree has scrolled by the time the offset is read.
    SendMessageW(window, WM_VSCROLL, code, 0);
    return t.tree->OffsetY();
  };
  EXPECT_EQ(scroll(SB_LINEDOWN), 18);
  EXPECT_EQ(scroll(SB_PAGEDOWN), 18 + page);
  EXPECT_EQ(scroll(SB_BOTTOM), max);
  // Paging past the end stops at the limit, and the next page up counts from there.
  EXPECT_EQ(scroll(SB_PAGEDOWN), max);
  EXPECT_EQ(scroll(SB_PAGEUP), max - page);
  EXPECT_EQ(scroll(SB_TOP), 0);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);
  // The wheel's turn sits in the high word as a signed 16-bit number, and a negative one scrolls
  // down. One notch is three rows, 54 pixels, which makes the node with index 3 the top one.
  SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(t.tree->OffsetY(), 3 * 18);
  EXPECT_EQ(t.tree->TopNode(), t.tree->GetChild(nullptr, 3));

  t.tree->SetFocus();
  t.Key(VK_END);
  EXPECT_EQ(t.tree->OffsetY(), max);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), max);
  // Centring leaves half of the remaining page above the row: with a page of 180, row 50 at 900
  // would give 900 - 81 = 819.
  t.tree->ScrollIntoView(t.tree->GetChild(nullptr, 50), true);
  EXPECT_EQ(t.tree->OffsetY(), 50 * 18 - (page - 18) / 2);

  // Without enough rows the bar goes, unless it always shows.
  t.tree->DeleteChildren(nullptr);
  EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL);
  t.tree->SetScrollBarAlwaysVisible(true);
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL);
  // Emptying the tree also takes the offset back to 0; a kept one would point past the end of the
  // rows.
  EXPECT_EQ(t.tree->OffsetY(), 0);
}

TEST(VirtualTree, LetsTheProgramPaintOverEachRow) {
  TSampleTree t;
  class TPainter {
   public:
    std::vector<std::wstring> cells;
    TTreeForm* form;
    // The colour counts together with the action: eaColor has the tree fill Probe's row with it,
    // while the other rows keep what they were given.
    void Erase(TBaseVirtualTree*, TCanvas*, TVirtualNode* node, TRect, TColor& color, TItemEraseAction& action) {
      if (form->CaptionOf(node) == L"Probe") {
        color = clYellow;
        action = eaColor;
      }
    }
    void Cell(TBaseVirtualTree*, TCanvas* canvas, TVirtualNode* node, int, TRect rect) {
      // Notes the row's top and bottom, which shows both the order of painting and the place
      // handed to the handler.
      cells.push_back(form->CaptionOf(node) + L" " + std::to_wstring(rect.Top) + L"-" + std::to_wstring(rect.Bottom));
      if (form->CaptionOf(node) == L"Shell") {
        canvas->Brush()->SetColor(clRed);
        // Covers the last 20 pixels of Shell's row, where a pixel is read back later to show that
        // the program's painting stays on top.
        canvas->FillRect({rect.Right - 20, rect.Top, rect.Right, rect.Bottom});
      }
    }
    void After(TBaseVirtualTree*, TCanvas* canvas) { canvas->TextOut(100, 150, L"after"); }
  } painter;
  painter.form = &t;
  t.tree->OnBeforeItemErase = MakeMethod<&TPainter::Erase>(&painter);
  t.tree->OnAfterCellPaint = MakeMethod<&TPainter::Cell>(&painter);
  t.tree->OnAfterPaint = MakeMethod<&TPainter::After>(&painter);
  t.tree->SetPaintOptions(t.tree->PaintOptions() + TVTPaintOptions{toUseBlendedSelection});
  // The factor runs to 255, so 128 mixes about half of the highlight into the row.
  t.tree->SelectionBlendFactor = 128;
  t.Show();
  t.tree->SetFocus();
  t.tree->SetFocusedNode(t.probe);
  t.tree->SetSelected(t.probe, true);
  // Drops the rows painted while the form was being shown, so that the list holds just the repaint
  // made for the screenshot.
  painter.cells.clear();
  SaveWindowScreenshot(t.form->Handle(), kShots, L"virtual_tree");
  EXPECT_EQ(painter.cells, (std::vector<std::wstring>{L"Tools 0-18", L"Editor 18-36", L"Line 36-45", L"Shell 45-63",
                                                      L"Old 63-81", L"Probe 81-121"}));
  HWND window = t.tree->Handle();
  int right = t.tree->ClientWidth();
  // 50 lies in Shell, 45 to 63, and five pixels from the right edge is inside the red strip.
  EXPECT_EQ(WindowPixel(window, right - 5, 50), RGB(255, 0, 0));
  // The selection mixes the highlight into the row's yellow.
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF mixed = WindowPixel(window, right - 5, 110);
  // The weights 127 and 128 add up to 255. Yellow has full red and no blue, so a highlight with
  // red 0 and blue 215 gives red 127 and blue 107; the tolerance of 2 allows for rounding.
  EXPECT_NEAR(GetRValue(mixed), (255 * 127 + GetRValue(highlight) * 128) / 255, 2);
  EXPECT_NEAR(GetBValue(mixed), (0 * 127 + GetBValue(highlight) * 128) / 255, 2);
  EXPECT_EQ(WindowPixel(window, right - 5, 130), GetSysColor(COLOR_WINDOW));

  // A background picture is tiled behind rows that erase nothing.
  TBitmap* picture = t.tree->Background();
  // The picture is smaller than a row, so the far-off points read below turn green only when it is
  // repeated.
  picture->SetSize(8, 8);
  picture->Canvas()->Brush()->SetColor(clLime);
  picture->Canvas()->FillRect({0, 0, 8, 8});
  t.tree->SetPaintOptions(t.tree->PaintOptions() + TVTPaintOptions{toShowBackground});
  // 150 is below the last row and 30 is in Editor, so both the empty area and a row that is not
  // erased are covered.
  EXPECT_EQ(WindowPixel(window, right - 5, 150), RGB(0, 255, 0));
  EXPECT_EQ(WindowPixel(window, right - 30, 30), RGB(0, 255, 0));
}

TEST(VirtualTree, GivesEachNodeItsOwnHint) {
  TSampleTree t;
  TItem silent{L"Silent", 0};
  t.Add(nullptr, &silent);
  t.Show();
  // Asks the way the application does, by a CM_HINTSHOW message with a fresh record. An answer of
  // 0 lets the hint show and anything else refuses it.
  auto ask = [&](int x, int y, THintInfo& info) {
    info = THintInfo();
    info.HintControl = t.tree;
    info.CursorPos = {x, y};
    return t.tree->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  };
  THintInfo info;
  EXPECT_EQ(ask(40, 40, info), 0);
  EXPECT_EQ(info.HintStr, L"Hint of Line");
  // The rectangle is the row's own, so moving to another row ends this hint.
  EXPECT_EQ(info.CursorRect.Top, 36);
  EXPECT_EQ(info.CursorRect.Bottom, 45);
  EXPECT_NE(ask(40, 130, info), 0);  // Silent says nothing
  EXPECT_NE(ask(40, 190, info), 0);  // below every row

  // The application shows it once the mouse rested, keeps it while the
  // mouse stays on the row and drops it elsewhere.
  HWND window = t.tree->Handle();
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
  RunPendingMessages();
  EXPECT_FALSE(Application.HintShown());
  // The first move found the usual pause still running. With no pause, a second move to another
  // point starts the hint, which needs a short wait and another round of messages to appear.
  Application.HintPause = 0;
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(41, 40));
  RunPendingMessages();
  Sleep(50);
  RunPendingMessages();
  ASSERT_TRUE(Application.HintShown());
  HWND hint = Application.HintWindow()->Handle();
  EXPECT_TRUE(IsWindowVisible(hint));
  wchar_t text[64] = {};
  GetWindowTextW(hint, text, 64);
  EXPECT_STREQ(text, L"Hint of Line");
  SaveWindowScreenshot(hint, kShots, L"hint_window");
  // 42 is still within Line's row, 36 to 45, so the hint stays although the mouse moved.
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(60, 42));
  RunPendingMessages();
  EXPECT_TRUE(Application.HintShown());
  // The pause goes up again before the mouse enters Shell's row; otherwise Shell's own hint could
  // appear at once and hide that Line's was dropped.
  Application.HintPause = 500;
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(60, 60));
  RunPendingMessages();
  EXPECT_FALSE(IsWindowVisible(hint));
  // The application object outlives the form, so a hint still waiting for Shell is cancelled here.
  Application.CancelHint();
}

TEST(VirtualTree, SortsChildrenStablyByTheProgramsComparison) {
  TTreeForm t;
  TItem b1{L"b1", 0}, a1{L"a1", 0}, b2{L"b2", 0}, c1{L"c1", 0}, a2{L"a2", 0};
  TVirtualNode* group = t.Add(nullptr, &c1);
  for (TItem* item : {&b1, &a1, &b2, &a2}) t.Add(nullptr, item);
  for (TItem* item : {&b2, &a1}) t.Add(group, item);
  t.tree->SetExpanded(group, true);
  // Sort orders the direct children of one node, here the top level; the group's b2 and a1 move
  // along with c1 but keep their order.
  t.tree->Sort(nullptr, 0, sdAscending);
  EXPECT_EQ(t.Rows(), (std::vector<std::wstring>{L"a1", L"a2", L"b1", L"b2", L"c1", L"b2", L"a1"}));
  // SortTree goes into the groups too. Downwards, equal first letters still keep their earlier
  // order, so b1 stays before b2 and a1 before a2.
  t.tree->SortTree(0, sdDescending);
  EXPECT_EQ(t.Rows(), (std::vector<std::wstring>{L"c1", L"b2", L"a1", L"b1", L"b2", L"a1", L"a2"}));
  // Sorting relinks the nodes, and their indexes have to be renewed to match the new order.
  for (TVirtualNode* n = t.tree->GetFirst(); n; n = t.tree->GetNextSibling(n)) {
    EXPECT_EQ(t.tree->GetChild(nullptr, n->Index), n);
  }
}

// Records the drag steps of a tree and accepts drops except on "Locked".
struct TDragRecorder {
  TTreeForm* form;
  bool allowDrag = true;
  std::vector<std::wstring> steps;
  // Its answer decides whether the drag begins, and the step is noted even when the drag is
  // refused.
  void Allowed(TBaseVirtualTree*, TVirtualNode* node, int, bool& allowed) {
    steps.push_back(L"drag " + form->CaptionOf(node));
    allowed = allowDrag;
  }
  static const wchar_t* ModeName(TDropMode mode) {
    // Indexed by the mode's value, so the words must stand in the order of TDropMode's values.
    const wchar_t* names[] = {L"nowhere", L"above", L"on", L"below"};
    return names[mode];
  }
  void Over(TBaseVirtualTree* sender, TObject* source, TShiftState, TPoint, TDropMode mode, bool& accept) {
    TVirtualNode* node = sender->DropTargetNode();
    // There is no target node below the last row, and a drop is accepted there too.
    accept = !node || form->CaptionOf(node) != L"Locked";
    // A drag within the tree has the tree itself as its source; anything else counts as coming
    // from the shell.
    steps.push_back(std::wstring(source == sender ? L"over " : L"shell over ") + ModeName(mode) + L" " +
                    (node ? form->CaptionOf(node) : L"-"));
  }
  void Drop(TBaseVirtualTree* sender, TObject* source, IDataObject* data, TShiftState, TPoint, TDropMode mode) {
    // The data object is read only for drops from outside, and at(0) throws when it names no file.
    std::wstring what = source == sender ? L"node" : DataObjectFileNames(data).at(0);
    steps.push_back(L"drop " + what + L" " + ModeName(mode));
  }
};

TEST(VirtualTreeDrags, DragTheFocusedNodeAndTellWhereItLands) {
  TItem a{L"A", 0}, b{L"B", 0}, locked{L"Locked", 0};
  TTreeForm f;
  TDragRecorder recorder{&f};
  f.tree->OnDragAllowed = MakeMethod<&TDragRecorder::Allowed>(&recorder);
  f.tree->OnDragOver = MakeMethod<&TDragRecorder::Over>(&recorder);
  f.tree->OnDragDrop = MakeMethod<&TDragRecorder::Drop>(&recorder);
  TVirtualNode* na = f.Add(nullptr, &a);
  TVirtualNode* nb = f.Add(nullptr, &b);
  TVirtualNode* nl = f.Add(nullptr, &locked);
  f.Show();
  HWND window = f.tree->Handle();
  // Sent messages are handled before the call returns, so the drag state can be checked between
  // two moves.
  auto send = [&](UINT msg, WPARAM keys, int x, int y) { SendMessageW(window, msg, keys, MAKELPARAM(x, y)); };
  POINT from = f.On(na);
  TRect rowB = f.tree->GetDisplayRect(nb);
  send(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
  // One pixel is too little to count as a drag, so the handler is not asked yet and no step is
  // noted.
  send(WM_MOUSEMOVE, MK_LBUTTON, from.x + 1, from.y);  // within the drag distance
  EXPECT_FALSE(f.tree->Dragging());
  // The first pixels of a row mean above it, its middle means on it and its last pixels below it;
  // B is crossed in that order. This move also starts the drag, so "drag A" comes just before
  // "over above B".
  send(WM_MOUSEMOVE, MK_LBUTTON, from.x, rowB.Top + 1);
  EXPECT_TRUE(f.tree->Dragging());
  EXPECT_EQ(f.tree->DropTargetNode(), nb);
  send(WM_MOUSEMOVE, MK_LBUTTON, from.x, rowB.Top + rowB.Height() / 2);
  SaveWindowScreenshot(f.form->Handle(), kShots, L"tree_drag_on_node");
  send(WM_MOUSEMOVE, MK_LBUTTON, from.x, rowB.Bottom - 1);
  // The release drops with the mode of the last move, without asking the handler again.
  send(WM_LBUTTONUP, 0, from.x, rowB.Bottom - 1);
  EXPECT_FALSE(f.tree->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
  // Onto a refused node nothing drops; below the last row is nowhere.
  TRect rowL = f.tree->GetDisplayRect(nl);
  // The drop above was only reported and moved no node, so the press still lands on A.
  send(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
  send(WM_MOUSEMOVE, MK_LBUTTON, from.x, rowL.Top + rowL.Height() / 2);
  send(WM_LBUTTONUP, 0, from.x, rowL.Top + rowL.Height() / 2);
  send(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
  // 20 pixels below Locked there is no row, so the target is null and the mode is nowhere, but the
  // handler accepts.
  send(WM_MOUSEMOVE, MK_LBUTTON, from.x, rowL.Bottom + 20);
  send(WM_LBUTTONUP, 0, from.x, rowL.Bottom + 20);
  // A drag the handler refuses does not start.
  recorder.allowDrag = false;
  send(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
  send(WM_MOUSEMOVE, MK_LBUTTON, from.x, rowB.Top + 1);
  EXPECT_FALSE(f.tree->Dragging());
  // After a refused start the release leaves no step, which is why the list ends with "drag A".
  send(WM_LBUTTONUP, 0, from.x, rowB.Top + 1);
  EXPECT_EQ(recorder.steps,
            (std::vector<std::wstring>{L"drag A", L"over above B", L"over on B", L"over below B", L"drop node below",
                                       L"drag A", L"over on Locked", L"drag A", L"over nowhere -",
                                       L"drop node nowhere", L"drag A"}));
}

// Calls the tree's drop target directly, as the system would during a drag from another program.
TEST(VirtualTreeDrags, ShellDropsArriveThroughTheDropTarget) {
  TItem a{L"A", 0};
  TTreeForm f;
  TDragRecorder recorder{&f};
  f.tree->OnDragOver = MakeMethod<&TDragRecorder::Over>(&recorder);
  f.tree->OnDragDrop = MakeMethod<&TDragRecorder::Drop>(&recorder);
  TVirtualNode* na = f.Add(nullptr, &a);
  f.Show();
  EXPECT_EQ(f.tree->OleDropTarget(), nullptr);
  f.tree->SetAcceptOleDrops(true);
  IDropTarget* target = f.tree->OleDropTarget();
  ASSERT_NE(target, nullptr);
  POINT at = f.On(na);
  // A drop target is given screen coordinates, so the point is converted from the tree's client
  // area first.
  ClientToScreen(f.tree->Handle(), &at);
  TDropFilesDataObject data({L"C:\\dropped.txt"});
  DWORD effect = DROPEFFECT_COPY;
  target->DragEnter(&data, 0, POINTL{at.x, at.y}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  target->Drop(&data, 0, POINTL{at.x, at.y}, &effect);
  // Entering asks the handler once and dropping asks it again before the drop itself, which gives
  // two equal steps.
  EXPECT_EQ(recorder.steps, (std::vector<std::wstring>{L"shell over on A", L"shell over on A",
                                                       L"drop C:\\dropped.txt on"}));
  f.tree->SetAcceptOleDrops(false);
  EXPECT_EQ(f.tree->OleDropTarget(), nullptr);
}

}  // namespace
