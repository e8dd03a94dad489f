/*
 * Tests how thumbnails are sized, oversampled, drawn and mapped between window and picture
 * coordinates. The pure size functions are checked with tables of numbers. The control itself is
 * tested on a visible form with a picture that is red on the left and blue on the right, so that a
 * wrong position or colour order shows up in single pixels. A derived class records the rectangle
 * of each drawing before it lets the normal drawing go on.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "orbisk/library/thumbnails.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

TEST(ThumbnailSize, FitsThePictureIntoTheArea) {
  // A frame takes one pixel on each side and the padding comes off on each side too: 172 - 2 - 2 *
  // 5 leaves 160. The tighter side then decides, so 100 x 400 in 100 x 100 becomes 25 x 100.
  // Neither side falls below 1, even if the area is used up by the frame or the ratio gives a
  // fraction, as with 1000 x 1.
  const TVelmarThumbnailOptions constrain{vtoConstrainRatio};
  const TVelmarThumbnailOptions enlarge{vtoConstrainRatio, vtoEnlargeSmall};
  struct Case {
    int ClientWidth, ClientHeight, Padding;
    TVelmarThumbnailBorder Border;
    TVelmarThumbnailOptions Options;
    int Width, Height;
    TSize Expected;
  } cases[] = {
      {162, 122, 0, vtbImage, constrain, 4000, 3000, {160, 120}},
      {180, 140, 0, vtbNone, constrain, 4000, 3000, {180, 135}},
      {172, 132, 5, vtbControl, constrain, 4000, 3000, {160, 120}},
      {102, 102, 0, vtbImage, constrain, 100, 400, {25, 100}},
      {100, 100, 0, vtbImage, constrain, 50, 40, {50, 40}},  // fits: its own size
      {102, 102, 0, vtbImage, enlarge, 50, 40, {100, 80}},
      {102, 102, 0, vtbImage, {}, 400, 40, {100, 100}},  // no ratio kept
      {1, 1, 0, vtbImage, constrain, 400, 300, {1, 1}},
      {102, 102, 0, vtbImage, constrain, 1000, 1, {100, 1}},
  };
  for (const Case& c : cases) {
    TSize size = ThumbnailTargetSize(c.ClientWidth, c.ClientHeight, c.Padding, c.Border, c.Options, c.Width,
                                     c.Height);
    EXPECT_EQ(size, c.Expected) << c.Width << " x " << c.Height << " in " << c.ClientWidth;
  }
}

TEST(ThumbnailSize, OversamplesOnlyPicturesLargerThanTheTarget) {
  // The picture is first drawn at the target size times the factor, here 160 * 4 by 120 * 4, and
  // then reduced.
  TThumbnailPlan plan = PlanThumbnail(vtqResampling4x, {160, 120}, 4000, 3000);
  EXPECT_EQ(plan.Drawn, (TSize{640, 480}));
  EXPECT_EQ(plan.Target, (TSize{160, 120}));
  EXPECT_EQ(plan.Factor, 4);
  plan = PlanThumbnail(vtqResampling2x, {160, 120}, 4000, 3000);
  EXPECT_EQ(plan.Drawn, (TSize{320, 240}));
  plan = PlanThumbnail(vtqNearestPixel, {160, 120}, 4000, 3000);
  EXPECT_EQ(plan.Drawn, (TSize{160, 120}));
  EXPECT_EQ(plan.Factor, 1);
  // The picture is no larger than its target, so there is nothing to gain and the factor drops to
  // 1 despite the quality chosen.
  plan = PlanThumbnail(vtqResampling4x, {50, 40}, 50, 40);
  EXPECT_EQ(plan.Drawn, (TSize{50, 40}));
  EXPECT_EQ(plan.Factor, 1);
}

TEST(ThumbnailSize, JpegScaleByHowOftenTheDestinationFits) {
  struct Case {
    int DestWidth, DestHeight, Expected;
  } cases[] = {
      {500, 375, 8},  // c = 8
      {400, 300, 8},  // c = 10
      {1000, 750, 4}, {640, 480, 4},  // c = 4 and 6 (the 4x drawing of 160 x 120)
      {2000, 1500, 2}, {1334, 1000, 2},  // c = 2
      {4000, 3000, 1}, {3000, 3000, 1}, {8000, 100, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JpegScaleDenominator(4000, 3000, c.DestWidth, c.DestHeight), c.Expected) << c.DestWidth;
  }
}

// Records where the picture was drawn.
class TRecordingThumbnail : public TVelmarThumbnail {
  VCL_CLASS(TRecordingThumbnail, TVelmarThumbnail)
 public:
  using inherited::inherited;
  std::vector<TRect> Drawn;

 protected:
  void DrawPicture(TCanvas* canvas, const TRect& rect, TBitmap* picture) override {
    Drawn.push_back(rect);
    inherited::DrawPicture(canvas, rect, picture);
  }
};

class ThumbnailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.reset(TForm::Create(nullptr));
    form->SetBounds(0, 0, 240, 200);
    // The form owns the thumbnail and frees it, which is why the fixture keeps only a plain
    // pointer.
    thumbnail = TRecordingThumbnail::Create(form.get());
    thumbnail->SetParent(form.get());
    // With the one-pixel frame on each side this leaves 160 x 120 for the image, the size that the
    // tests below count on.
    thumbnail->SetBounds(10, 10, 162, 122);
    thumbnail->SetColor(clWhite);
    // The form must be visible, as some tests read pixels back from the control's window.
    form->Show();
  }
  // Left half red, right half blue.
  static TObjectPtr<TBitmap> Picture(int width, int height) {
    TObjectPtr<TBitmap> picture(TBitmap::Create());
    picture->SetSize(width, height);
    picture->Canvas()->Brush()->SetColor(clRed);
    picture->Canvas()->FillRect({0, 0, width / 2, height});
    picture->Canvas()->Brush()->SetColor(clBlue);
    picture->Canvas()->FillRect({width / 2, 0, width, height});
    return picture;
  }

  TObjectPtr<TForm> form;
  TRecordingThumbnail* thumbnail = nullptr;
};

TEST_F(ThumbnailTest, ALargePictureIsDrawnFourTimesLargerAndReduced) {
  thumbnail->SetQuality(vtqResampling4x);
  TObjectPtr<TBitmap> picture = Picture(400, 300);
  thumbnail->SetGraphic(picture.get());
  ASSERT_EQ(thumbnail->Drawn.size(), 1u);
  // 400 x 300 is reduced to 160 x 120, so the oversampled drawing is four times that.
  EXPECT_EQ(thumbnail->Drawn[0], (TRect{0, 0, 640, 480}));
  EXPECT_EQ(thumbnail->Graphic()->Width(), 160);
  EXPECT_EQ(thumbnail->Graphic()->Height(), 120);
  EXPECT_EQ(thumbnail->PictureWidth(), 400);
  // The index is row times width plus column, so this is row 5, column 10, in the left half. The
  // mask drops the unused high byte.
  EXPECT_EQ(thumbnail->Graphic()->Pixels()[5 * 160 + 10] & 0xFFFFFF, 0xFF0000u);   // red: blue byte low
  EXPECT_EQ(thumbnail->Graphic()->Pixels()[5 * 160 + 150] & 0xFFFFFF, 0x0000FFu);  // blue

  thumbnail->Repaint();
  // The image is centred: (162 - 160) / 2 leaves 1 pixel at the left, and the same at the top.
  EXPECT_EQ(thumbnail->ImageRect(), (TRect{1, 1, 161, 121}));
  EXPECT_EQ(WindowPixel(thumbnail->Handle(), 20, 60), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(thumbnail->Handle(), 150, 60), RGB(0, 0, 255));
  EXPECT_TRUE(thumbnail->IsInImage(1, 1));
  EXPECT_FALSE(thumbnail->IsInImage(0, 0));
  TPoint point;
  thumbnail->ClientToImage(1, 1, point);
  EXPECT_EQ(point, (TPoint{2, 2}));
  // Points outside the image are held at its edge, so the answer is a valid pixel: 399 is the last
  // column of 400.
  thumbnail->ClientToImage(500, -20, point);
  EXPECT_EQ(point, (TPoint{399, 0}));
  // The way back scales first and then adds the frame: 200 * 160 / 400 is 80, plus 1 is 81.
  thumbnail->ImageToClient(200, 150, point);
  EXPECT_EQ(point, (TPoint{81, 61}));
}

TEST_F(ThumbnailTest, APictureThatFitsKeepsItsSizeCentredInTheBackground) {
  thumbnail->SetQuality(vtqResampling4x);
  TObjectPtr<TBitmap> picture = Picture(20, 10);
  thumbnail->SetGraphic(picture.get());
  ASSERT_EQ(thumbnail->Drawn.size(), 1u);
  EXPECT_EQ(thumbnail->Drawn[0], (TRect{0, 0, 20, 10}));
  thumbnail->Repaint();
  // Centred without enlarging: (162 - 20) / 2 is 71 and (122 - 10) / 2 is 56.
  EXPECT_EQ(thumbnail->ImageRect(), (TRect{71, 56, 91, 66}));
  EXPECT_EQ(WindowPixel(thumbnail->Handle(), 72, 57), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(thumbnail->Handle(), 10, 10), RGB(255, 255, 255));
  // One pixel up and left of the image, where the frame encloses the picture and not the whole
  // control.
  EXPECT_EQ(WindowPixel(thumbnail->Handle(), 70, 55), RGB(0, 0, 0));  // the frame
}

TEST_F(ThumbnailTest, NoPictureShowsTheBackgroundAndAnswersTheOrigin) {
  TObjectPtr<TBitmap> empty(TBitmap::Create());
  for (TBitmap* none : {static_cast<TBitmap*>(nullptr), empty.get()}) {
    TObjectPtr<TBitmap> picture = Picture(20, 10);
    // A real picture goes in first, so the checks show that a null or empty one clears what was
    // there before.
    thumbnail->SetGraphic(picture.get());
    thumbnail->SetGraphic(none);
    EXPECT_TRUE(thumbnail->Graphic()->Empty());
    EXPECT_EQ(thumbnail->PictureWidth(), 0);
    thumbnail->Repaint();
    EXPECT_EQ(thumbnail->ImageRect(), TRect{});
    EXPECT_EQ(WindowPixel(thumbnail->Handle(), 80, 60), RGB(255, 255, 255));
    EXPECT_FALSE(thumbnail->IsInImage(80, 60));
    // Starts away from the origin, so that the expected zeros must have been written by the call.
    TPoint point{5, 5};
    thumbnail->ClientToImage(80, 60, point);
    EXPECT_EQ(point, TPoint{});
  }
}

TEST_F(ThumbnailTest, KeepsPaddingInRangeAndCopiesAnotherThumbnail) {
  // Padding is held between 0 and 10, so values beyond either end are taken as the nearest limit.
  thumbnail->SetPadding(15);
  EXPECT_EQ(thumbnail->Padding(), 10);
  thumbnail->SetPadding(-3);
  EXPECT_EQ(thumbnail->Padding(), 0);
  TObjectPtr<TBitmap> picture = Picture(20, 10);
  thumbnail->SetGraphic(picture.get());
  TVelmarThumbnail* copy = TVelmarThumbnail::Create(form.get());
  // The copy takes over the size of the original picture as well as the reduced image.
  copy->Assign(thumbnail);
  EXPECT_EQ(copy->PictureWidth(), 20);
  EXPECT_EQ(copy->Graphic()->Width(), 20);
}

}  // namespace
