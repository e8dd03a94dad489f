/*
 * Spreads icon lookups over separate calls through a queue of item pointers it does not own.
 * Watchers made by Follow call Remove for items leaving their tree, so the queue drops those
 * pointers.
 */
#include "orbisk/app/icon_reader.h"

#include <algorithm>
#include <unordered_set>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/shared_image_lists.h"

TIconReader::TIconReader() : BaseFolder(Settings ? Settings->SettingsFolder : std::wstring()) {}

TIconReader::~TIconReader() {
  Clear();
  watchers_.clear();
}

void TIconReader::Add(TStartItem* item) {
  std::erase(queue_, item);
  queue_.push_back(item);
}

void TIconReader::Remove(TStartItem* item) {
  std::unordered_set<TStartItem*> leaving;
  item->ForEach([&](TStartItem* each) { leaving.insert(each); });
  std::erase_if(queue_, [&](TStartItem* queued) { return leaving.count(queued) != 0; });
}

void TIconReader::Clear() { queue_.clear(); }

bool TIconReader::ReadNext() {
  if (queue_.empty()) return false;
  TStartItem* item = queue_.front();
  // The entry goes before the lookup, so an item queued again during the lookup keeps its new
  // place.
  queue_.erase(queue_.begin());
  item->GetImageIndex(Images ? Images : SmallSystemImages(), BaseFolder);
  return !queue_.empty();
}

void TIconReader::Follow(TStartFolder* root) {
  TStartListWatcherEvents events;
  events.Removing = [this](TStartItem* item) { Remove(item); };
  watchers_.emplace_back(TStartListWatcher::Create(root, events));
}
