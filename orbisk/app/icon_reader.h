// The icon reader: start-list items waiting for the shell to load their
// icons. The tray menu queues the items inside its sub-menus instead of
// looking their icons up while it is built; the message loop's idle step
// reads one per turn, so input and painting wait for at most one lookup.
// Only the program's thread touches the queue.
#pragma once

#include <string>
#include <vector>

#include "orbisk/app/start_list_watcher.h"
#include "orbisk/app/start_lists.h"
#include "orbisk/library/system_images.h"
#include "vcl/object.h"

class TIconReader : public TObject {
  VCL_CLASS(TIconReader, TObject)
 public:
  // BaseFolder starts as the settings folder of the program's settings.
  TIconReader();
  // Empties the queue.
  ~TIconReader() override;

  // The folder that relative icon paths are taken from.
  std::wstring BaseFolder;
  // The list the icons are loaded into; the shared small system icons when
  // none is set.
  TVelmarSystemImages* Images = nullptr;

  // Takes out any earlier entry of the item and appends it.
  void Add(TStartItem* item);
  // Takes out the item and every item below it.
  void Remove(TStartItem* item);
  void Clear();
  // Takes the first item out and asks it for its image index (which makes
  // the shell load the icon). True when more items are waiting.
  bool ReadNext();

  int Count() const { return static_cast<int>(queue_.size()); }
  const std::vector<TStartItem*>& Queue() const { return queue_; }

  // Follows the tree under Root from now on: an item that leaves it (also
  // with the group that holds it, or through clearing a group) leaves the
  // queue before it can be freed.
  void Follow(TStartFolder* root);

 private:
  std::vector<TStartItem*> queue_;  // not owned
  std::vector<TObjectPtr<TStartListWatcher>> watchers_;
};
