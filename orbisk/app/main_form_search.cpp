// The panel's search page: the words of the search edit are taken over
// 400 ms after the last keystroke, and the search over the start list and
// the two start menus runs five files per idle step, its results sorted as
// they come.
#include "orbisk/app/main_forms.h"

#include <algorithm>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/start_list_scans.h"
#include "orbisk/library/shell_utils.h"
#include "vcl/file_utils.h"

void TMainForm::CreateSearch() {
  // The start menus are read once; later changes reach the search at the
  // next start of the program.
  const uint8_t folders[] = {5, 15};
  for (int i = 0; i < 2; ++i) {
    startMenus_[i] = TStartFileFolder::Create(nullptr, L"");
    std::wstring folder = WideGetSpecialFolder(folders[i]);
    if (!folder.empty()) ScanStartMenuFolder(startMenus_[i], IncludeTrailingPathDelimiter(folder));
  }
  search_.SetRoots(Settings ? Settings->Items : nullptr, startMenus_[0], startMenus_[1]);
  searchEdit_->OnChange = MakeMethod<&TMainForm::SearchEditChange>(this);
  searchEdit_->OnKeyPress = MakeMethod<&TMainForm::SearchEditKeyPress>(this);
  searchTree_->OnEnter = MakeMethod<&TMainForm::SearchStringTreeEnter>(this);
  searchTree_->OnCompareNodes = MakeMethod<&TMainForm::SearchStringTreeCompareNodes>(this);
}

uint8_t TMainForm::EnabledSearchSources() const {
  const TSearchSettings* search = Settings->Search;
  return SearchSourcesOf(search->Orbisk, search->CurrentUserStartMenu, search->AllUsersStartMenu);
}

void TMainForm::SearchEditChange(TObject*) {
  KillTimer(Handle(), kSearchTimer);
  SetTimer(Handle(), kSearchTimer, kSearchDelay, nullptr);
}

void TMainForm::SearchEditKeyPress(TObject*, wchar_t& key) {
  if (key != L'\r') return;
  key = 0;
  if (searchTree_->GetFirst() && searchTree_->CanFocus()) searchTree_->SetFocus();
}

void TMainForm::SearchStringTreeEnter(TObject*) {
  if (searchTree_->FocusedNode() || !searchTree_->GetFirst()) return;
  searchTree_->SetFocusedNode(searchTree_->GetFirst());
  searchTree_->SetSelected(searchTree_->GetFirst(), true);
}

void TMainForm::SearchStringTreeCompareNodes(TBaseVirtualTree*, TVirtualNode* node1, TVirtualNode* node2, int,
                                             int& result) {
  TStartItem* a = ItemOf(node1);
  TStartItem* b = ItemOf(node2);
  if (!a || !b) return;
  result = CompareSearchResults(a->Caption(), search_.SourceOf(a), b->Caption(), search_.SourceOf(b),
                                Settings->Search->Sort);
}

void TMainForm::TakeSearchWords() {
  if (HandleAllocated()) KillTimer(Handle(), kSearchTimer);
  // A panel made before the settings root takes its start list now.
  if (search_.Root(vssStartList) != Settings->Items) search_.SetRoots(Settings->Items, startMenus_[0], startMenus_[1]);
  if (!search_.TakeWords(SplitSearchText(searchEdit_->Text()), EnabledSearchSources())) return;
  searchTree_->Clear();
}

void TMainForm::RestartSearch() {
  searchTree_->Clear();
  search_.Restart(EnabledSearchSources());
}

void TMainForm::SearchStep(bool& done) {
  done = search_.Idle();
  if (!done) {
    // Each result goes where sorting the list would put it: after the
    // results it does not sort before (a stable sort keeps the earlier
    // ones of equal rank first), found by halving over the list.
    std::vector<TVirtualNode*> results;
    bool listed = false;
    const int32_t sort = Settings->Search->Sort;
    search_.Step(Settings->Search->IncludeMode, [&](TStartFile* file) {
      if (!listed) {
        for (TVirtualNode* n = searchTree_->GetFirst(); n; n = searchTree_->GetNextSibling(n)) results.push_back(n);
        listed = true;
      }
      const int source = search_.SourceOf(file);
      auto at = std::upper_bound(results.begin(), results.end(), file, [&](TStartFile* found, TVirtualNode* node) {
        TStartItem* item = ItemOf(node);
        return CompareSearchResults(found->Caption(), source, item->Caption(), search_.SourceOf(item), sort) < 0;
      });
      TVirtualNode* node = at == results.begin() ? searchTree_->InsertNode(nullptr, amAddChildFirst)
                                                 : searchTree_->InsertNode(*(at - 1), amInsertAfter);
      *searchTree_->GetNodeData<TPanelNodeData>(node) = {file, kImageNotAsked};
      results.insert(at, node);
    });
  }
  // The rest of the time slice goes to the other programs.
  Sleep(0);
}
