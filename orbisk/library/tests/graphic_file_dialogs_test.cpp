/*
 * Tests the line that describes a picture's size and the open dialog that previews pictures.
 * WritePng makes the sample files, so the pixel sizes are known. The size line is checked first on
 * plain numbers, then on a loaded PNG, and at last in the label of the running dialog. The dialog
 * blocks its caller, so a script object acts inside it while the test waits for the result.
 */
#include "orbisk/library/graphic_file_dialogs.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "orbisk/library/tests/dialog_script.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/bitmap.h"
#include "vcl/file_utils.h"
#include "vcl/pictures.h"
#include "window_capture.h"

namespace {

// Writes a Width x Height PNG through the system's picture encoders.
bool WritePng(const std::wstring& fileName, int width, int height) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  // The chain stops at the first failure, so each call can rely on the pointers made before it.
  // Pointers not reached stay null, which the release loop below counts on.
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(&factory))) &&
            SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromFilename(fileName.c_str(), GENERIC_WRITE)) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
            SUCCEEDED(frame->SetSize(width, height));
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (ok) ok = SUCCEEDED(frame->SetPixelFormat(&format));
  if (ok) {
    // Three bytes per pixel, all 0x80, give a plain grey picture. At 1024 x 768 a row takes 3072
    // bytes and the buffer 2,359,296.
    std::vector<BYTE> pixels(static_cast<size_t>(width) * 3 * height, 0x80);
    // The frame has to be committed before the encoder, which then finishes the file.
    ok = SUCCEEDED(frame->WritePixels(height, width * 3, static_cast<UINT>(pixels.size()), pixels.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  // Releases in the reverse order of creation and runs after a failure too, skipping what was not
  // made.
  for (IUnknown* object : std::initializer_list<IUnknown*>{frame, encoder, stream, factory}) {
    if (object) object->Release();
  }
  return ok;
}

// Megapixels are width times height divided by a million, with two decimals: 1024 x 768 = 786,432
// gives 0.79, and 10 x 10 rounds down to 0.00. The decimal sign comes from the settings passed in.
// A caption without placeholders comes back unchanged.
TEST(GraphicSizeLine, ReplacesEveryPlaceholderInAnyCase) {
  TFormatSettings comma;
  comma.DecimalSeparator = L',';
  struct Case {
    const wchar_t* Caption;
    int Width, Height;
    const TFormatSettings* Settings;
    const wchar_t* Line;
  } cases[] = {
      {kGraphicLabelCaption, 1024, 768, &FormatSettings, L"1024 x 768 (0.79 MP)"},
      {kGraphicLabelCaption, 1024, 768, &comma, L"1024 x 768 (0,79 MP)"},
      {kGraphicLabelCaption, 4000, 3000, &FormatSettings, L"4000 x 3000 (12.00 MP)"},
      {L"<WIDTH>/<Width> <megaPIXELS>", 10, 10, &FormatSettings, L"10/10 0.00"},
      {L"no size", 1, 1, &FormatSettings, L"no size"},
  };
  for (const Case& c : cases) EXPECT_EQ(GraphicSizeLine(c.Caption, c.Width, c.Height, *c.Settings), c.Line) << c.Caption;
}

TEST(GraphicSizeLine, OfAPngMadeHere) {
  std::wstring folder = MakeTestFolder(L"GraphicSizeLine");
  std::wstring file = folder + L"picture.png";
  ASSERT_TRUE(WritePng(file, 1024, 768));
  TObjectPtr<TBitmap> bitmap(TBitmap::Create());
  LoadPictureFromFile(file, bitmap.get());
  EXPECT_EQ(GraphicSizeLine(kGraphicLabelCaption, bitmap->Width(), bitmap->Height()), L"1024 x 768 (0.79 MP)");
  RemoveTestFolder(folder);
}

// Stands in for the handler of the extra button and answers with a fixed number.
struct TSpecialAnswer {
  int Result;
  void Click(TObject*, int& result) { result = Result; }
};

TEST(GraphicOpenDialog, PreviewsTheSelectedPictureAndEndsWithTheExtraButtonsResult) {
  std::wstring folder = MakeTestFolder(L"GraphicOpenDialog");
  ASSERT_TRUE(WritePng(folder + L"picture.png", 1024, 768));
  TObjectPtr<TVelmarGraphicOpenDialog> dialog(TVelmarGraphicOpenDialog::Create(nullptr));
  // The dialog opens in the picture's folder (Wine takes a folder name with
  // points in it for a file name when it is the initial folder).
  dialog->FileName = folder + L"picture.png";
  dialog->SetPreviewQuality(vtqResampling4x);
  {
    // The script runs its function while ExecuteWithButton is waiting. The block ends the script's
    // life with this run, before the next one is set up.
    TDialogScript script(dialog.get(), [&] { dialog->CloseDialog(); });
    // Closing the dialog without a choice gives 2, the value of IDCANCEL.
    EXPECT_EQ(dialog->ExecuteWithButton(L"None"), 2);
  }
  TSpecialAnswer answer{7};
  // The dialog now holds the address of answer, so answer must stay alive through the run below.
  dialog->OnSpecialClick = MakeMethod<&TSpecialAnswer::Click>(&answer);
  std::wstring line;
  int previewWidth = 0;
  {
    TDialogScript script(dialog.get(), [&] {
      // The picture's name in the box and the notice of a new selection, as
      // the system sends it when the user picks the file.
      dialog->SetControlText(vfcFileNameEdit, L"picture.png");
      // Only the sender and the code are filled in, and the rest of the notice stays zero.
      // SendMessage returns after the dialog has handled it, and the message run that follows lets
      // posted work finish before the label is read.
      OFNOTIFYW notice{};
      notice.hdr.hwndFrom = dialog->DialogWindow();
      notice.hdr.code = CDN_SELCHANGE;
      SendMessageW(dialog->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
      RunPendingMessages();
      line = dialog->SizeLabel()->Caption();
      previewWidth = dialog->Thumbnail()->Graphic()->Width();
      SaveWindowScreenshot(dialog->DialogWindow(), TEST_BINARY_DIR L"/screenshots", L"picture_open_dialog");
      // The click reaches TSpecialAnswer, whose 7 becomes the result of the whole dialog.
      dialog->ExtraButton()->Click();
    });
    EXPECT_EQ(dialog->ExecuteWithButton(L"None"), 7);
  }
  EXPECT_EQ(line, L"1024 x 768 (0.79 MP)");
  EXPECT_GT(previewWidth, 0);
  // The preview holds a picture scaled down from the original's 1024 pixels.
  EXPECT_LT(previewWidth, 1024);
  RemoveTestFolder(folder);
}

}  // namespace
