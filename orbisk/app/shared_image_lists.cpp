/*
 * Hands callers of each function the same image list, held by a function-local static, so the
 * returned pointer is borrowed and must not be freed.
 */
#include "orbisk/app/shared_image_lists.h"

namespace {

TVelmarSystemImages* MakeSystemImages(TVelmarSystemImageSize size) {
  TVelmarSystemImages* images = TVelmarSystemImages::Create(nullptr);
  images->SetImageSize(size);
  return images;
}

}  // namespace

TVelmarSystemImages* SmallSystemImages() {
  static TObjectPtr<TVelmarSystemImages> images(MakeSystemImages(visSmallIcons));
  return images.get();
}

TVelmarSystemImages* LargeSystemImages() {
  static TObjectPtr<TVelmarSystemImages> images(MakeSystemImages(visLargeIcons));
  return images.get();
}
