// The panel's trees: filled from the start list's two roots, kept in step
// with it by the groups' listeners (every group in a tree has its own,
// tagged with the group's node), and painted by the panel: captions,
// second lines, separators, the notes in their colours, and the text of an
// empty tree.
#include "orbisk/app/main_forms.h"

#include "orbisk/app/application_settings.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/library/color_utils.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

// ---------------------------------------------------------------- texts

std::wstring ItemInfoText(const TStartItem* item, int32_t mode, const std::wstring& baseFolder,
                          const std::wstring& oneItem, const std::wstring& nItemsFormat) {
  // The mode matters for files only. A group shows its number of entries in every mode, while
  // notes and separators have no info text.
  if (const auto* file = dynamic_cast<const TStartFile*>(item)) {
    switch (mode) {
      case 1:
        return ExtractFileName(file->Path());
      case 2:
        return file->Path();
      case 3:
        return file->GetParameters(baseFolder);
      case 4:
        return AnsiToWide(file->GetHotKeyText());
      case 5:
        return PathFolder(file->Path());
      case 6:
        return file->GetFullPath(baseFolder);
      case 7:
        return file->Description;
      case 8:
        return file->Website();
      // An unknown mode gives an empty text, and PaintItemRow then draws no second line.
      default:
        return L"";
    }
  }
  if (const auto* group = dynamic_cast<const TStartFolder*>(item)) {
    int count = group->GetCount();
    // Only exactly 1 uses the singular text. An empty group goes through the format like the
    // larger ones and shows 0.
    return count == 1 ? oneItem : WideFormat(nItemsFormat, {std::to_wstring(count)});
  }
  return L"";
}

// Puts one fact on each line: the caption, then for files the full path, the parameters if there
// are any, and the working directory in brackets. The other kinds show their caption alone.
std::wstring ItemHintText(const TStartItem* item, const std::wstring& baseFolder) {
  std::wstring hint = item->Caption();
  if (const auto* file = dynamic_cast<const TStartFile*>(item)) {
    hint += L"\r\n" + file->GetFullPath(baseFolder);
    if (!file->Parameters.empty()) hint += L"\r\n" + file->Parameters;
    hint += L"\r\n(" + file->GetWorkingDirectory(baseFolder) + L")";
  }
  return hint;
}

// A note stores its style shifted by one, so that 0 can mean "as in the general settings". With a
// general style of 1, a stored 0 gives 1, a stored 1 gives 0 and a stored 2 gives 1.
int32_t EffectiveNoteStyle(int32_t noteStyle, int32_t generalStyle) {
  return noteStyle >= 1 ? noteStyle - 1 : generalStyle;
}

// Uses the same shift as the style: a stored 2 gives 1, which breaks lines, and a stored 1 gives 0
// whatever the general setting says.
int32_t EffectiveNoteWordBreak(int32_t noteWordBreak, int32_t generalWordBreak) {
  return noteWordBreak >= 1 ? noteWordBreak - 1 : generalWordBreak;
}

// Without a line break find_first_of gives npos and the whole text is kept. A text that begins
// with a break gives an empty line.
std::wstring FirstLineOf(const std::wstring& text) { return text.substr(0, text.find_first_of(L"\r\n")); }

// ---------------------------------------------------------------- filling and mirroring

void TMainForm::SetUpTree(TVirtualStringTree* tree) {
  // Each node gets room for its data when it is created, so the size must be set before the first
  // node is added.
  tree->SetNodeDataSize(sizeof(TPanelNodeData));
  // The tree would otherwise draw its own default text for each node, beneath the captions the
  // panel paints itself.
  tree->DefaultText.clear();
  tree->SelectionOptions = {toFullRowSelect, toRightClickSelect};
  tree->MiscOptions = {toToggleOnDblClick};
  tree->ShowHint = true;
  tree->OnGetImageIndex = MakeMethod<&TMainForm::FileStringTreeGetImageIndex>(this);
  tree->OnAfterPaint = MakeMethod<&TMainForm::FileStringTreeAfterPaint>(this);
  // The items tree's and the search list's own events; the notes tree
  // replaces some of them.
  tree->OnInitNode = MakeMethod<&TMainForm::FileStringTreeInitNode>(this);
  tree->OnAfterCellPaint = MakeMethod<&TMainForm::FileStringTreeAfterCellPaint>(this);
  tree->OnGetHint = MakeMethod<&TMainForm::FileStringTreeGetHint>(this);
  tree->OnKeyDown = MakeMethod<&TMainForm::FileStringTreeKeyDown>(this);
  tree->OnDblClick = MakeMethod<&TMainForm::FileStringTreeDblClick>(this);
  tree->OnMouseDown = MakeMethod<&TMainForm::FileStringTreeMouseDown>(this);
  tree->OnMouseMove = MakeMethod<&TMainForm::FileStringTreeMouseMove>(this);
  tree->OnMouseUp = MakeMethod<&TMainForm::FileStringTreeMouseUp>(this);
}

// Builds the same event each time, so that RemoveFolderListeners names the very listener that
// AddFolderNodes registered.
TStartListNotifyEvent TMainForm::ListListener() { return MakeMethod<&TMainForm::StartListChanged>(this); }

// Adds the nodes of a folder and, by recursion, those of the groups inside it. For a start list's
// root, parent must be the tree's root node: with a null tag TreeOfNode finds no tree, and
// StartListChanged would drop every change.
void TMainForm::AddFolderNodes(TVirtualStringTree* tree, TStartFolder* folder, TVirtualNode* parent) {
  folder->AddListener(parent, ListListener());
  for (TStartItem* item : folder->Items()) {
    TVirtualNode* node = tree->AddChild(parent);
    *tree->GetNodeData<TPanelNodeData>(node) = {item, kImageNotAsked};
    if (auto* group = dynamic_cast<TStartFolder*>(item)) {
      AddFolderNodes(tree, group, node);
      // Expanding waits until the group's children are in the tree.
      if (group->AutoExpand) tree->SetExpanded(node, true);
    }
  }
}

// Undoes the listeners of AddFolderNodes. It walks the nodes instead of the folder's items,
// because each listener is identified by its node, so it has to run while the nodes still exist.
void TMainForm::RemoveFolderListeners(TVirtualStringTree* tree, TStartFolder* folder, TVirtualNode* parent) {
  folder->RemoveListener(parent, ListListener());
  for (TVirtualNode* node = tree->GetFirstChild(parent); node; node = tree->GetNextSibling(node)) {
    if (auto* group = dynamic_cast<TStartFolder*>(ItemOf(node))) RemoveFolderListeners(tree, group, node);
  }
}

TVirtualStringTree* TMainForm::TreeOfNode(TVirtualNode* node) const {
  while (node && node->Parent) node = node->Parent;
  // The climb ends at the node without a parent, which is a tree's root node and so tells the
  // tree. A null node matches none of them.
  if (node == fileTree_->RootNode()) return fileTree_;
  if (node == noteTree_->RootNode()) return noteTree_;
  if (node == searchTree_->RootNode()) return searchTree_;
  return nullptr;
}

// The tag is the node of the group that changed. The code relies on the children of that node
// standing in the same order as the group's items, so that an index in the list is also the index
// of the node. Each case has to keep this true.
void TMainForm::StartListChanged(TStartFolder* sender, TStartListAction action, int index, int secondIndex, void* tag) {
  // Set before anything is looked up, so the changes that touch no node, such as those of alarm
  // and visibility, count as well.
  listChanged_ = true;
  auto* parent = static_cast<TVirtualNode*>(tag);
  TVirtualStringTree* tree = TreeOfNode(parent);
  if (!tree) return;
  switch (action) {
    case slaAdded:
    case slaInserted: {
      TVirtualNode* node = nullptr;
      if (action == slaAdded) {
        node = tree->AddChild(parent);
      } else if (TVirtualNode* before = index > 0 ? tree->GetChild(parent, static_cast<uint32_t>(index - 1)) : nullptr) {
        // An item inserted at index 3 goes after the child at index 2. At index 0 there is no such
        // child, and the node becomes the first one.
        node = tree->InsertNode(before, amInsertAfter);
      } else {
        node = tree->InsertNode(parent, amAddChildFirst);
      }
      TStartItem* item = sender->GetItem(index);
      *tree->GetNodeData<TPanelNodeData>(node) = {item, kImageNotAsked};
      if (auto* group = dynamic_cast<TStartFolder*>(item)) {
        // A group can arrive with its contents already in it, so its nodes and listeners are made
        // here at once.
        AddFolderNodes(tree, group, node);
        if (group->AutoExpand) tree->SetExpanded(node, true);
      }
      // The newest item takes the focus and the selection, so after several additions the last one
      // is selected.
      tree->SetFocusedNode(node);
      tree->SetSelected(node, true);
      break;
    }
    case slaRemoving:
      // The index must still count the item that is leaving, or the wrong node would be deleted.
      tree->DeleteNode(tree->GetChild(parent, static_cast<uint32_t>(index)));
      // The results or the search position may hold the item that goes.
      if (tree == fileTree_ && (searchTree_->ChildCount(nullptr) > 0 || search_.Position())) RestartSearch();
      break;
    case slaCaptionChanged:
    case slaImageChanged:
    case slaColorChanged:
    case slaContentChanged: {
      TVirtualNode* node = tree->GetChild(parent, static_cast<uint32_t>(index));
      if (!node) break;
      TPanelNodeData* data = tree->GetNodeData<TPanelNodeData>(node);
      data->Item = sender->GetItem(index);
      // Only an image change throws the remembered icon away; the other changes keep it and save
      // asking for it again.
      if (action == slaImageChanged) data->ImageIndex = kImageNotAsked;
      if (action == slaContentChanged) {
        // New contents can change a note's height, so the node goes through its init event again.
        // A new caption, image or colour needs only a repaint.
        tree->ReinitNode(node, false);
      } else {
        tree->InvalidateNode(node);
      }
      break;
    }
    case slaExchanged:
      tree->BeginUpdate();
      tree->ExchangeNodes(tree->GetChild(parent, static_cast<uint32_t>(index)),
                          tree->GetChild(parent, static_cast<uint32_t>(secondIndex)));
      tree->EndUpdate();
      break;
    case slaAlarmChanged:
    case slaVisibilityChanged:
      break;
  }
}

// Gives null for a null node and for one that belongs to none of the three trees, so callers can
// pass on what they have and test only the result.
TStartItem* TMainForm::ItemOf(TVirtualNode* node) const {
  if (!node) return nullptr;
  TVirtualStringTree* tree = TreeOfNode(node);
  TPanelNodeData* data = tree ? tree->GetNodeData<TPanelNodeData>(node) : nullptr;
  return data ? data->Item : nullptr;
}

// Goes through the nodes one by one until the item turns up, so the cost grows with the tree. Null
// means that the tree does not show the item.
TVirtualNode* TMainForm::NodeOf(TBaseVirtualTree* tree, const TStartItem* item) const {
  for (TVirtualNode* node = tree->GetFirst(); node; node = tree->GetNext(node)) {
    if (tree->GetNodeData<TPanelNodeData>(node)->Item == item) return node;
  }
  return nullptr;
}

// Only forgets the icons. Each is asked for again when the tree next needs it, and repainting is
// up to the caller.
void TMainForm::ResetImageIndexes(TBaseVirtualTree* tree) {
  for (TVirtualNode* node = tree->GetFirst(); node; node = tree->GetNext(node)) {
    tree->GetNodeData<TPanelNodeData>(node)->ImageIndex = kImageNotAsked;
  }
}

// ---------------------------------------------------------------- heights and images

void TMainForm::FileStringTreeInitNode(TBaseVirtualTree* sender, TVirtualNode*, TVirtualNode* node,
                                       TVirtualNodeInitStates&) {
  if (dynamic_cast<TStartSeparator*>(ItemOf(node))) sender->SetNodeHeight(node, kSeparatorHeight);
}

// Leaves room for the scroll bar even while it is hidden, so its appearance does not change where
// lines break. With a client width of 300, a scroll bar of 17, level 1 and an indent of 18, the
// text gets 300 - 17 - 18 - 12 = 253 pixels. Measuring and painting both use this width.
int TMainForm::NoteTextWidth(TBaseVirtualTree* tree, TVirtualNode* node) {
  return tree->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - tree->GetNodeLevel(node) * tree->Indent() - 12;
}

void TMainForm::NoteStringTreeInitNode(TBaseVirtualTree* sender, TVirtualNode*, TVirtualNode* node,
                                       TVirtualNodeInitStates& states) {
  TStartItem* item = ItemOf(node);
  if (dynamic_cast<TStartSeparator*>(item)) {
    sender->SetNodeHeight(node, kSeparatorHeight);
    return;
  }
  auto* note = dynamic_cast<TStartNote*>(item);
  if (!note) return;
  // Only style 1 shows the whole text and needs measuring; the other styles have one fixed height.
  if (EffectiveNoteStyle(note->Style(), Settings->Note->Style) != 1) {
    sender->SetNodeHeight(node, kNoteHeight);
    return;
  }
  states.Include(ivsMultiline);
  bool wordBreak = EffectiveNoteWordBreak(note->WordBreak(), Settings->Note->WordBreak) == 1;
  HDC dc = GetDC(nullptr);
  // The text is measured in the tree's own font, the one it is painted with, as another font would
  // give a wrong height.
  HGDIOBJ old = SelectObject(dc, sender->Font()->Handle());
  RECT rect{0, 0, NoteTextWidth(sender, node), 0};
  const std::wstring& text = note->Text();
  // DT_CALCRECT draws nothing and only stretches the rectangle to the height the text needs.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_NOPREFIX | (wordBreak ? DT_WORDBREAK : 0));
  // The previous font has to go back into the device context before it is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The 20 extra pixels hold the caption, as the body is painted 16 below the top: a text 39 high
  // makes a row of 59, with 4 left at the bottom.
  sender->SetNodeHeight(node, static_cast<int>(rect.bottom - rect.top) + 20);
}

// Another width breaks the lines elsewhere, so all the notes are measured again.
void TMainForm::NoteStringTreeResize(TObject*) { noteTree_->ReinitNode(nullptr, true); }

void TMainForm::FileStringTreeGetImageIndex(TBaseVirtualTree* sender, TVirtualNode* node, TVTImageKind kind, int,
                                            bool&, int& imageIndex) {
  if (kind != ikNormal && kind != ikSelected) return;
  TPanelNodeData* data = sender->GetNodeData<TPanelNodeData>(node);
  if (!data || !data->Item) return;
  // The icon is looked up at the first request and remembered in the node until it is reset to
  // kImageNotAsked.
  if (data->ImageIndex == kImageNotAsked) data->ImageIndex = data->Item->GetImageIndex(images_, Settings->SettingsFolder);
  imageIndex = data->ImageIndex;
}

// ---------------------------------------------------------------- painting

std::wstring TMainForm::EmptyText(TBaseVirtualTree* tree) {
  if (tree->TotalCount() > 0) return L"";
  // An empty result list means either that nothing was typed yet or that nothing matched, and the
  // search edit tells which.
  if (tree == searchTree_) return GetText(searchEdit_->Text().empty() ? "EnterSearchMask" : "NoItemsFound");
  return GetText(Settings->ReadOnly ? "NoItemsDefined" : "RightclickToAddItems");
}

std::wstring TMainForm::InfoText(TVirtualNode* node) {
  if (Settings->Style->IconSize == 1) return L"";
  TStartItem* item = ItemOf(node);
  if (!item) return L"";
  return ItemInfoText(item, Settings->Style->ItemInfoMode, Settings->SettingsFolder, GetText("OneItem"),
                      GetText("NItems"));
}

void TMainForm::PaintItemRow(TBaseVirtualTree* tree, TCanvas* canvas, TVirtualNode* node, const TRect& cellRect) {
  TStartItem* item = ItemOf(node);
  if (!item) return;
  // A clear brush keeps the text from painting a box over the selection or the background picture.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(tree->Font());
  const bool highlighted =
      tree->Focused() && tree->Selected(node) && !tree->PaintOptions().Contains(toAlwaysHideSelection);
  const bool background = tree == fileTree_ && tree->PaintOptions().Contains(toShowBackground);
  TColor caption = clWindowText;
  // The first match wins: the highlight, then the colour for a background picture, then the colour
  // of the search source. A selected row in a tree without the focus does not count as
  // highlighted.
  if (highlighted) {
    caption = clHighlightText;
  } else if (background) {
    caption = Settings->Style->CaptionColor;
  } else if (tree == searchTree_ && Settings->Search->Colorize) {
    const TSearchColorSettings* colors = Settings->Search->Colors;
    const TColor bySource[] = {colors->Orbisk, colors->CurrentUserStartMenu, colors->AllUsersStartMenu};
    // SourceOf serves as the index here, so the array must keep the order of the search sources.
    caption = bySource[search_.SourceOf(item)];
  }
  const bool showRoot = tree->PaintOptions().Contains(toShowRoot);
  // At level 1 with an indent of 18, a cell starting at 0 and icons 16 wide, the text starts at 18
  // + 16 + 29 = 63, or at 45 when no root lines are shown.
  const int textLeft = tree->GetNodeLevel(node) * tree->Indent() + cellRect.Left + iconWidth_ + 29 - (showRoot ? 0 : 18);
  TRect rect{textLeft, cellRect.Top + 2, cellRect.Right - 2, cellRect.Bottom};
  if (dynamic_cast<TStartSeparator*>(item)) {
    int y = (rect.Top + rect.Bottom) / 2 - 1;
    // Sets every second pixel for a dotted line that also runs below the icon column: a text start
    // of 63 with icons 16 wide begins it at 40.
    for (int x = textLeft - iconWidth_ - 7; x < rect.Right; x += 2) canvas->SetPixel(x, y, caption);
    return;
  }
  canvas->Font()->SetColor(caption);
  canvas->DrawText(item->Caption(), rect, DT_SINGLELINE | DT_END_ELLIPSIS);
  std::wstring second = InfoText(node);
  if (second.empty()) return;
  canvas->Font()->SetColor(background ? Settings->Style->AdditionalTextColor : highlighted ? clHighlightText : clGrayText);
  TRect line{textLeft, cellRect.Top + 16, cellRect.Right - 2, cellRect.Bottom};
  canvas->DrawText(second, line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void TMainForm::FileStringTreeAfterCellPaint(TBaseVirtualTree* sender, TCanvas* canvas, TVirtualNode* node, int,
                                             TRect cellRect) {
  PaintItemRow(sender, canvas, node, cellRect);
}

void TMainForm::NoteStringTreeBeforeItemErase(TBaseVirtualTree*, TCanvas*, TVirtualNode* node, TRect, TColor& itemColor,
                                              TItemEraseAction& eraseAction) {
  if (auto* note = dynamic_cast<TStartNote*>(ItemOf(node))) {
    // The row is filled with the note's colour before its text is drawn; the other rows keep the
    // tree's own background.
    itemColor = note->Color();
    eraseAction = eaColor;
  }
}

void TMainForm::NoteStringTreeAfterCellPaint(TBaseVirtualTree* sender, TCanvas* canvas, TVirtualNode* node, int,
                                             TRect cellRect) {
  auto* note = dynamic_cast<TStartNote*>(ItemOf(node));
  if (!note) {
    // Groups and separators among the notes look the same as in the items tree.
    PaintItemRow(sender, canvas, node, cellRect);
    return;
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(sender->Font());
  // A note can have any background, so the text colour is derived from it.
  canvas->Font()->SetColor(ContrastColor(note->Color()));
  canvas->Font()->SetStyle({fsBold});
  const int left = sender->GetNodeLevel(node) * sender->Indent() + cellRect.Left + 24;
  TRect caption{left, cellRect.Top + 2, cellRect.Right - 2, cellRect.Bottom};
  canvas->DrawText(note->Caption(), caption, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  canvas->Font()->SetStyle({});
  // Must be as wide as the rectangle measured in NoteStringTreeInitNode, or the lines would break
  // elsewhere than the row height allows for.
  TRect body{left, cellRect.Top + 16, left + NoteTextWidth(sender, node), cellRect.Bottom};
  if (EffectiveNoteStyle(note->Style(), Settings->Note->Style) == 1) {
    bool wordBreak = EffectiveNoteWordBreak(note->WordBreak(), Settings->Note->WordBreak) == 1;
    canvas->DrawText(note->Text(), body, DT_EXPANDTABS | DT_NOPREFIX | (wordBreak ? DT_WORDBREAK : 0));
  } else {
    canvas->DrawText(FirstLineOf(note->Text()), body, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
}

void TMainForm::FileStringTreeAfterPaint(TBaseVirtualTree* sender, TCanvas* canvas) {
  std::wstring text = EmptyText(sender);
  // A tree with nodes gives an empty text, so nothing is drawn over its rows.
  if (text.empty()) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(sender->Font());
  TRect rect{0, 2, sender->ClientWidth(), sender->ClientHeight()};
  canvas->DrawText(text, rect, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void TMainForm::FileStringTreeGetHint(TBaseVirtualTree*, TVirtualNode* node, int, std::wstring& hintText) {
  // Without an item the hint text stays as the tree passed it in.
  if (TStartItem* item = ItemOf(node)) hintText = ItemHintText(item, Settings->SettingsFolder);
}
