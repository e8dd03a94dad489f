/*
 * Checks the pure rules behind the file dialogs on plain strings and rectangles, with no dialog
 * open. One half covers filter strings: finding an entry's pattern, finding the entry for an
 * extension, and adjusting a typed name. The other half covers geometry: how a dialog grows to
 * make room for a strip, and where labels, thumbnails and buttons sit inside it. Strip placements
 * are in the dialog's client coordinates, while the layouts inside a strip count from the strip's
 * own corner.
 */
#include "orbisk/library/file_dialog_rules.h"

#include <gtest/gtest.h>

namespace {

// Descriptions and patterns alternate between the bars, and entries are counted from 1, so index 0
// and index 3 both yield an empty pattern here.
const wchar_t kWave[] = L"Wave files (*.wav)|*.wav|All files (*.*)|*.*";
const wchar_t kPictures[] = L"All pictures|*.*;*.dib;*.JPG|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|JPEG|*.jpg;*.jpeg";

TEST(FileDialogFilters, PatternsAndTheEntryOfAnExtension) {
  EXPECT_EQ(FilterPattern(kWave, 1), L"*.wav");
  EXPECT_EQ(FilterPattern(kWave, 2), L"*.*");
  EXPECT_EQ(FilterPattern(kWave, 3), L"");
  EXPECT_EQ(FilterPattern(kWave, 0), L"");
  EXPECT_EQ(FilterPattern(L"no patterns", 1), L"");

  EXPECT_EQ(FirstExtensionPattern(L"*.*;*.dib;*.JPG"), L"*.dib");
  EXPECT_EQ(FirstExtensionPattern(L"*.*"), L"");
  // Patterns with a wildcard in the extension are passed over, because they name no single
  // extension to append.
  EXPECT_EQ(FirstExtensionPattern(L"*.t?t;data.*;*.txt"), L"*.txt");
  EXPECT_EQ(FirstExtensionPattern(L""), L"");

  // Only the first real extension of an entry counts, without regard to case: *.dib, *.bmp and
  // *.jpg for the three entries. So .jpg finds entry 3 although entry 1 lists *.JPG too, and .jpeg
  // finds nothing. The leading dot is required.
  struct Case {
    const wchar_t* Extension;
    int Index;
  } cases[] = {{L".dib", 1}, {L".BMP", 2}, {L".jpg", 3}, {L".jpeg", 0}, {L"jpg", 0}, {L"", 0}};
  for (const Case& c : cases) EXPECT_EQ(FindFilterIndex(kPictures, c.Extension), c.Index) << c.Extension;
}

TEST(FileDialogFilters, TheExtensionOfATypedName) {
  struct Case {
    const wchar_t* Name;
    int Index;
    const wchar_t* Confirmed;
    const wchar_t* TypeChanged;
  } cases[] = {
      {L"ding", 1, L"ding.wav", L"ding"},           // no extension: appended on confirmation only
      {L"ding", 2, L"ding", L"ding"},               // "*.*" appends nothing
      {L"ding.mp3", 1, L"ding.mp3", L"ding.wav"},   // an extension stays, or follows the filter
      {L"ding.mp3", 2, L"ding.mp3", L"ding.mp3"},
      {L"", 1, L"", L""},
      {L"C:\\Sounds\\ding", 1, L"C:\\Sounds\\ding.wav", L"C:\\Sounds\\ding"},
  };
  // The same name and filter go through both rules, since confirming may add an extension while a
  // change of type may only swap an existing one.
  for (const Case& c : cases) {
    EXPECT_EQ(NameOnConfirmation(c.Name, kWave, c.Index), c.Confirmed) << c.Name << " " << c.Index;
    EXPECT_EQ(NameOnTypeChange(c.Name, kWave, c.Index), c.TypeChanged) << c.Name << " " << c.Index;
  }
}

TEST(ExtendedFileDialog, TheStripGrowsTheDialogAroundItsCentre) {
  // The window exceeds its client by 6 in width and 29 in height; the strip lengths below subtract
  // these borders.
  const TRect window{100, 200, 663, 619};  // 563 x 419
  const TRect client{0, 0, 557, 390};
  // The strip of 24 and a gap of 8 make the growth of 32. Its length is 557 - 14 = 543.
  TExtendedPlacement bottom = PlaceExtendedStrip(window, client, 24, kStripBottom);
  EXPECT_EQ(bottom.Container, (TRect{8, 390, 551, 414}));
  EXPECT_EQ(bottom.Window, (TRect{100, 184, 663, 635}));  // 32 higher, 16 up
  TExtendedPlacement right = PlaceExtendedStrip(window, client, 160, kStripRight);
  EXPECT_EQ(right.Container, (TRect{557, 8, 717, 382}));
  EXPECT_EQ(right.Window, (TRect{16, 200, 747, 619}));  // 168 wider, 84 left

  // Resized to 600 x 500: the strip follows the new inner size.
  const TRect resized{0, 0, 600, 500};
  // The new size is that of the whole window. With the original width the sum gives 563 - 6 - 14 =
  // 543, the length of the strip as first placed.
  EXPECT_EQ(ExtendedStripLength(window, client, resized, kStripBottom), 600 - 6 - 14);
  EXPECT_EQ(ExtendedStripLength(window, client, resized, kStripRight), 500 - 29 - 16);
}

TEST(ExtendedFileDialog, PictureAndSoundStripsLineUpWithTheDialogsButtons) {
  const TRect container{8, 390, 551, 550};  // a strip of 160
  const TRect cancel{470, 360, 545, 383};
  // The extra button takes the size and column of Cancel, moved into strip coordinates: 470 - 8 =
  // 462.
  TGraphicDialogLayout plain = LayOutGraphicDialog(container, cancel, false);
  EXPECT_EQ(plain.Label, (TRect{0, 0, 543, 24}));
  EXPECT_EQ(plain.Thumbnail, (TRect{0, 24, 543, 160}));
  EXPECT_TRUE(plain.ControlPanel.Empty());
  EXPECT_EQ(plain.ExtraButton, (TRect{462, 0, 537, 23}));
  // With a control panel, label and thumbnail end 8 before the button column, at 454, and the
  // panel fills that column below the label row.
  TGraphicDialogLayout panel = LayOutGraphicDialog(container, cancel, true);
  EXPECT_EQ(panel.Label, (TRect{0, 0, 454, 24}));
  EXPECT_EQ(panel.Thumbnail, (TRect{0, 24, 454, 160}));
  EXPECT_EQ(panel.ControlPanel, (TRect{462, 24, 537, 160}));

  const TRect strip{8, 390, 551, 454};  // 32, and 32 more for the extra button
  const TRect ok{390, 360, 465, 383};
  // The buttons stand under OK, 390 - 8 = 382, and the extra button starts 32 below the play
  // button.
  TWaveDialogLayout wave = LayOutWaveDialog(strip, ok);
  EXPECT_EQ(wave.Label, (TRect{0, 0, 458, 64}));
  EXPECT_EQ(wave.PlayButton, (TRect{382, 0, 457, 23}));
  EXPECT_EQ(wave.ExtraButton, (TRect{382, 32, 457, 55}));
}

}  // namespace
