/*
 * Searches up to three item trees in small portions. TakeWords or Restart marks sources as
 * pending, and repeated calls of Step walk one root after the other and report matches through the
 * callback. Between calls only the next item and the flags of the sources not yet entered are
 * kept; Idle, not a low count from Step, tells the end.
 */
#include "orbisk/app/start_search.h"

#include "vcl/text_utils.h"

TStartSearchTexts SplitSearchText(const std::wstring& text) {
  TStartSearchTexts words;
  std::wstring lower = WideLowerCase(text);
  std::wstring word;
  // The extra turn at i == size acts as a closing separator, so the last word is stored too.
  for (size_t i = 0; i <= lower.size() && static_cast<int>(words.size()) < kSearchWordLimit; ++i) {
    if (i == lower.size() || lower[i] <= 32) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += lower[i];
    }
  }
  return words;
}

uint8_t SearchSourcesOf(bool startList, bool currentUserStartMenu, bool allUsersStartMenu) {
  return (startList ? kSearchStartList : 0) | (currentUserStartMenu ? kSearchCurrentUserStartMenu : 0) |
         (allUsersStartMenu ? kSearchAllUsersStartMenu : 0);
}

int CompareSearchResults(const std::wstring& captionA, int sourceA, const std::wstring& captionB, int sourceB,
                         int32_t sort) {
  int bySource = sourceA - sourceB;
  int byCaption = WideCompareText(captionA, captionB);
  if (sort == 1) return bySource != 0 ? bySource : byCaption;
  return byCaption != 0 ? byCaption : bySource;
}

void TStartSearch::SetRoots(TStartFolder* startList, TStartFolder* currentUserStartMenu,
                            TStartFolder* allUsersStartMenu) {
  roots_[vssStartList] = startList;
  roots_[vssCurrentUserStartMenu] = currentUserStartMenu;
  roots_[vssAllUsersStartMenu] = allUsersStartMenu;
  // The old position may lie in a tree that is no longer a root.
  position_ = nullptr;
}

bool TStartSearch::TakeWords(const TStartSearchTexts& words, uint8_t sources) {
  if (words == words_) return false;
  words_ = words;
  Restart(sources);
  return true;
}

void TStartSearch::Restart(uint8_t sources) {
  position_ = nullptr;
  pending_ = words_.empty() ? 0 : sources;
}

int TStartSearch::Step(int32_t includeMode, const std::function<void(TStartFile* file)>& found) {
  if (!position_) {
    for (int source = 0; source < kSearchSourceCount && !position_ && pending_; ++source) {
      uint8_t flag = static_cast<uint8_t>(1 << source);
      if (!(pending_ & flag)) continue;
      // The flag is cleared before the root is looked at, so a missing root is passed over: 6
      // becomes 4, and without root 1 the loop goes on to source 2.
      pending_ &= static_cast<uint8_t>(~flag);
      position_ = roots_[source];
      if (position_) break;
    }
  }
  int examined = 0;
  while (position_ && examined < kSearchStepFiles) {
    TStartItem* item = position_;
    // Moving on before the callback lets it call Restart, whose cleared position ends this loop.
    position_ = item->GetNext();
    if (auto* file = dynamic_cast<TStartFile*>(item)) {
      ++examined;
      if (MatchesSearch(file, words_, includeMode) && found) found(file);
    }
  }
  return examined;
}

int TStartSearch::SourceOf(TStartItem* item) const {
  TStartItem* root = item ? item->GetRoot() : nullptr;
  for (int source = 0; source < kSearchSourceCount; ++source) {
    if (root && root == roots_[source]) return source;
  }
  return vssStartList;
}
