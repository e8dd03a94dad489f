#include "vcl/bitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(Bitmap, AssignCopiesThePictureAndMissingResourcesRaise) {
  TBitmap original;
  EXPECT_TRUE(original.Empty());
  original.SetHandle(CreateBitmap(7, 5, 1, 32, nullptr));
  EXPECT_EQ(original.Width(), 7);
  EXPECT_EQ(original.Height(), 5);

  TBitmap copy;
  copy.Assign(&original);
  EXPECT_FALSE(copy.Empty());
  EXPECT_NE(copy.Handle(), original.Handle());
  EXPECT_EQ(copy.Width(), 7);
  EXPECT_EQ(copy.Height(), 5);
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());

  try {
    copy.LoadFromResourceName(GetModuleHandleW(nullptr), L"NOSUCHBITMAP");
    ADD_FAILURE() << "no error";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), L"Resource NOSUCHBITMAP not found");
  }
}

TEST(Bitmap, IsDrawnOnAnotherCanvasRightAfterItsOwnCanvasDrewOnIt) {
  TBitmap source;
  source.SetSize(8, 8);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect({0, 0, 8, 8});
  TBitmap target;
  target.SetSize(8, 8);
  target.Canvas()->Draw(0, 0, &source);
  EXPECT_EQ(target.Canvas()->Pixels(4, 4), clRed);
  // The source's canvas draws on it again afterwards.
  source.Canvas()->Brush()->SetColor(clBlue);
  source.Canvas()->FillRect({0, 0, 8, 8});
  EXPECT_EQ(source.Canvas()->Pixels(4, 4), clBlue);
}

}  // namespace
