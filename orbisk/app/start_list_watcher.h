// Follows a start-list tree as a whole. A group tells only its own
// listeners of changes among its children, so the watcher listens on the
// root and on every group below it, also on groups that arrive later, and
// reports items placed, items about to leave (with everything below them)
// and changes of single items.
#pragma once

#include <functional>

#include "orbisk/app/start_lists.h"
#include "vcl/object.h"

struct TStartListWatcherEvents {
  // An item was added or inserted, with whatever lies below it.
  std::function<void(TStartItem* item)> Placed;
  // An item is about to leave its group; it and its subtree are still whole.
  std::function<void(TStartItem* item)> Removing;
  // Caption, image, colour, content, alarm or visibility of an item changed.
  std::function<void(TStartItem* item, TStartListAction action)> Changed;
};

class TStartListWatcher : public TObject {
  VCL_CLASS(TStartListWatcher, TObject)
 public:
  TStartListWatcher(TStartFolder* root, TStartListWatcherEvents events);
  // Takes its listeners off the groups still in the tree; free the watcher
  // before the tree.
  ~TStartListWatcher() override;

  TStartFolder* Root() const { return root_; }

 private:
  void Listen(TStartFolder* sender, TStartListAction action, int index, int secondIndex, void* tag);
  // Listens on every group of the subtree (once each).
  void Watch(TStartItem* item);
  TStartListNotifyEvent Method();

  TStartFolder* root_;
  TStartListWatcherEvents events_;
};
