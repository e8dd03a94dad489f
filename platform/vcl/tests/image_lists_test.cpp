/*
 * Checks that an image list wrapper reports the size and count of its native list without
 * destroying a shared one, and that COM can be initialised repeatedly on a thread.
 */
#include "vcl/image_lists.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include "vcl/com_objects.h"

namespace {

TEST(ImageList, ReportsItsSizeAndLeavesSharedImagesAlone) {
  HIMAGELIST handle = ImageList_Create(16, 12, ILC_COLOR32, 3, 1);
  // The strip is 32 pixels wide and the images are 16, so adding it yields two images.
  HBITMAP strip = CreateBitmap(32, 12, 1, 32, nullptr);
  ImageList_Add(handle, strip, nullptr);
  DeleteObject(strip);
  {
    TObjectPtr<TCustomImageList> list(TCustomImageList::Create(nullptr));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Width(), 0);
    // Tells the wrapper that it does not own the handle, so the native list outlives the block.
    list->SetShareImages(true);
    list->SetHandle(handle);
    EXPECT_EQ(list->Width(), 16);
    EXPECT_EQ(list->Height(), 12);
    EXPECT_EQ(list->Count(), 2);
  }
  EXPECT_EQ(ImageList_GetImageCount(handle), 2);  // still there
  ImageList_Destroy(handle);
}

TEST(ComObjects, InitialiseOncePerThread) {
  EXPECT_TRUE(InitializeComOnThisThread());
  EXPECT_TRUE(InitializeComOnThisThread());
  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  if (object) object->Release();
}

}  // namespace
