#include "vcl/image_lists.h"

TCustomImageList::~TCustomImageList() { SetHandle(nullptr); }

void TCustomImageList::SetHandle(HIMAGELIST handle) {
  if (handle == handle_) return;
  if (handle_ && !shareImages_) ImageList_Destroy(handle_);
  handle_ = handle;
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
