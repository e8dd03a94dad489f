/*
 * Checks that a bitmap holds its own picture after an assignment, that a bitmap can be drawn right
 * after its own canvas painted it, and that a BMP file comes back pixel for pixel. The tests use
 * real GDI bitmaps, and the picture test writes to the temporary folder and deletes its file
 * before it tries the failing load.
 */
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
  // GDI lets a bitmap be selected into only one device context at a time, so the source's own
  // canvas must not stand in the way of this draw.
  target.Canvas()->Draw(0, 0, &source);
  EXPECT_EQ(target.Canvas()->Pixels(4, 4), clRed);
  // The source's canvas draws on it again afterwards.
  source.Canvas()->Brush()->SetColor(clBlue);
  source.Canvas()->FillRect({0, 0, 8, 8});
  EXPECT_EQ(source.Canvas()->Pixels(4, 4), clBlue);
}

}  // namespace

#include "vcl/pictures.h"

namespace {

TEST(Picture, LoadsAFileIntoABitmapOrRaisesAndKeepsIt) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  std::wstring file = std::wstring(folder) + L"vcl_picture_test.bmp";
  TBitmap drawn;
  drawn.SetSize(6, 4);
  drawn.Canvas()->Brush()->SetColor(clRed);
  drawn.Canvas()->FillRect({0, 0, 6, 4});
  drawn.Canvas()->SetPixel(5, 3, clBlue);
  drawn.SaveToFile(file);

  TBitmap loaded;
  LoadPictureFromFile(file, &loaded);
  EXPECT_EQ(loaded.Width(), 6);
  EXPECT_EQ(loaded.Height(), 4);
  ASSERT_NE(loaded.Pixels(), nullptr);
  // A COLORREF keeps red in its low byte and a 32-bit pixel keeps it in the third, so clRed reads
  // as 0xFF0000 here. The mask drops the top byte.
  EXPECT_EQ(loaded.Pixels()[0] & 0xFFFFFF, 0xFF0000u);       // red, as a pixel
  // Index 23 is 3 * 6 + 5, the pixel at (5, 3), so the rows run from the top down.
  EXPECT_EQ(loaded.Pixels()[4 * 6 - 1] & 0xFFFFFF, 0x0000FFu);  // blue, the last one
  DeleteFileW(file.c_str());

  // The file is gone by now; the width of 6 afterwards shows that a failed load leaves the old
  // picture in place.
  EXPECT_THROW(LoadPictureFromFile(file, &loaded), EInvalidGraphic);
  EXPECT_EQ(loaded.Width(), 6);
}

}  // namespace
