// The search of the panel over the start list and the two Windows start
// menus: the words of a search text, a search that examines a few files at
// a time (so it can run in the idle turns of the message loop), which
// source an item comes from, and the order of the results.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "orbisk/app/start_lists.h"

// The sources in their search order.
enum TSearchSource : int { vssStartList = 0, vssCurrentUserStartMenu = 1, vssAllUsersStartMenu = 2 };
constexpr int kSearchSourceCount = 3;
// Flags of the pending sources.
constexpr uint8_t kSearchStartList = 1;
constexpr uint8_t kSearchCurrentUserStartMenu = 2;
constexpr uint8_t kSearchAllUsersStartMenu = 4;

constexpr int kSearchWordLimit = 8;
// Files examined by one step.
constexpr int kSearchStepFiles = 5;

// The words of Text in lower case: characters up to code 32 separate them,
// empty ones are dropped, the ninth and later are ignored.
TStartSearchTexts SplitSearchText(const std::wstring& text);

// The flags of the sources whose settings are on.
uint8_t SearchSourcesOf(bool startList, bool currentUserStartMenu, bool allUsersStartMenu);

// The order of two results: with Sort 1 by source, then by caption; else
// by caption, then by source. Captions compare case-insensitively in the
// user's locale.
int CompareSearchResults(const std::wstring& captionA, int sourceA, const std::wstring& captionB, int sourceB,
                         int32_t sort);

class TStartSearch {
 public:
  // The roots of the three sources; a missing one gives nothing.
  void SetRoots(TStartFolder* startList, TStartFolder* currentUserStartMenu, TStartFolder* allUsersStartMenu);
  TStartFolder* Root(int source) const { return roots_[source]; }

  const TStartSearchTexts& Words() const { return words_; }
  // The next item to examine; none between sources and when idle.
  TStartItem* Position() const { return position_; }
  uint8_t PendingSources() const { return pending_; }
  // Neither a position nor a pending source: nothing to do.
  bool Idle() const { return !position_ && !pending_; }

  // Takes new words and starts over (the given sources pending when there
  // is a word, none otherwise). False, and nothing changes, when they are
  // the current words.
  bool TakeWords(const TStartSearchTexts& words, uint8_t sources);
  // Starts the current words over.
  void Restart(uint8_t sources);
  // Examines up to kSearchStepFiles files from the position on, in
  // pre-order (entering the first pending source when there is no
  // position); Found receives every file that matches the words. Answers
  // the number of files examined.
  int Step(int32_t includeMode, const std::function<void(TStartFile* file)>& found);

  // The source of an item, by its root (0 for an item of none of them).
  int SourceOf(TStartItem* item) const;

 private:
  TStartFolder* roots_[kSearchSourceCount] = {};
  TStartSearchTexts words_;
  TStartItem* position_ = nullptr;
  uint8_t pending_ = 0;
};
