/*
 * Wraps a common-controls image list handle and tells registered links when another handle is set.
 * A list and its links point at each other without owning each other, so whichever goes first
 * clears the pointer the other holds.
 */
#include "vcl/image_lists.h"

#include <algorithm>

TChangeLink::~TChangeLink() {
  if (Sender) Sender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(Sender);
}

TCustomImageList::~TCustomImageList() {
  for (TChangeLink* link : links_) link->Sender = nullptr;
  links_.clear();
  if (handle_ && !shareImages_) ImageList_Destroy(handle_);
}

void TCustomImageList::SetHandle(HIMAGELIST handle) {
  // Without this test, setting the same handle again would destroy the very images being kept.
  if (handle == handle_) return;
  if (handle_ && !shareImages_) ImageList_Destroy(handle_);
  handle_ = handle;
  Change();
}

int TCustomImageList::Width() const {
  int width = 0, height = 0;
  return handle_ && ImageList_GetIconSize(handle_, &width, &height) ? width : 0;
}

int TCustomImageList::Height() const {
  int width = 0, height = 0;
  return handle_ && ImageList_GetIconSize(handle_, &width, &height) ? height : 0;
}

int TCustomImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

TColor TCustomImageList::BkColor() const {
  if (!handle_) return clNone;
  COLORREF color = ImageList_GetBkColor(handle_);
  return color == CLR_NONE ? clNone : TColor(static_cast<int32_t>(color));
}

void TCustomImageList::SetBkColor(TColor color) {
  if (!handle_) return;
  ImageList_SetBkColor(handle_, color == clNone ? CLR_NONE : static_cast<COLORREF>(ColorToRGB(color)));
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  if (!handle_ || index < 0 || index >= Count()) return;
  // A disabled image is mixed half and half with the blend colour given in the call.
  UINT style = enabled ? ILD_NORMAL : ILD_BLEND50;
  ImageList_DrawEx(handle_, index, canvas->Handle(), x, y, 0, 0, CLR_DEFAULT,
                   enabled ? CLR_DEFAULT : static_cast<COLORREF>(ColorToRGB(clHighlight)), style);
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  if (!link) return;
  // A link belongs to one list at a time and leaves the old one first. Registering twice with the
  // same list keeps a single entry.
  if (link->Sender && link->Sender != this) link->Sender->UnRegisterChanges(link);
  link->Sender = this;
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  if (!link) return;
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  if (link->Sender == this) link->Sender = nullptr;
}

void TCustomImageList::Change() {
  // A handler may register or unregister links, which would upset a walk over links_ itself. The
  // copy is walked, and a link is called only if still registered, so one freed by an earlier
  // handler is not touched.
  std::vector<TChangeLink*> links = links_;
  for (TChangeLink* link : links) {
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->Change();
  }
}
