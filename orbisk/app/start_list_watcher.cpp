/*
 * Keeps a listener on every group of a tree and turns their index-based notices into calls that
 * name the item. An arriving subtree is watched before Placed is called, so changes made inside
 * that handler are already noticed.
 */
#include "orbisk/app/start_list_watcher.h"

TStartListWatcher::TStartListWatcher(TStartFolder* root, TStartListWatcherEvents events)
    : root_(root), events_(std::move(events)) {
  Watch(root_);
}

TStartListWatcher::~TStartListWatcher() {
  TStartListNotifyEvent method = Method();
  root_->ForEach([&](TStartItem* item) {
    if (auto* folder = dynamic_cast<TStartFolder*>(item)) folder->RemoveListener(nullptr, method);
  });
}

TStartListNotifyEvent TStartListWatcher::Method() { return MakeMethod<&TStartListWatcher::Listen>(this); }

void TStartListWatcher::Watch(TStartItem* item) {
  TStartListNotifyEvent method = Method();
  item->ForEach([&](TStartItem* each) {
    if (auto* folder = dynamic_cast<TStartFolder*>(each)) {
      // Removing first keeps the listener single when a group is watched again; a second one would
      // report each change twice.
      folder->RemoveListener(nullptr, method);
      folder->AddListener(nullptr, method);
    }
  });
}

void TStartListWatcher::Listen(TStartFolder* sender, TStartListAction action, int index, int, void*) {
  // An exchange concerns two places, and an index outside the list names no child, so neither has
  // a single item to report.
  if (action == slaExchanged || index < 0 || index >= sender->GetCount()) return;
  TStartItem* item = sender->GetItem(index);
  switch (action) {
    case slaAdded:
    case slaInserted:
      Watch(item);
      if (events_.Placed) events_.Placed(item);
      break;
    case slaRemoving:
      // The item's own groups lost their listeners already (Detach).
      if (events_.Removing) events_.Removing(item);
      break;
    default:
      if (events_.Changed) events_.Changed(item, action);
      break;
  }
}
