/*
 * Opens real system dialogs and operates them from within. Execute blocks in the dialog's own
 * message loop, so a TDialogScript is set up first and its action runs from a timer once the
 * dialog is visible. The action gathers what can be seen only while the dialog is open, then ends
 * it, and the checks follow after Execute returns. Scripts share static state, so one has to be
 * destroyed before the next is made.
 */
#include "orbisk/library/file_dialogs.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "orbisk/library/tests/dialog_script.h"
#include "orbisk/library/tests/test_files.h"
#include "orbisk/library/wave_file_dialogs.h"
#include "window_capture.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

// googletest builds a new fixture for a test, so the folder is made before and removed after its
// body.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTestFolder(L"FileDialogs"); }
  void TearDown() override { RemoveTestFolder(folder_); }
  std::wstring folder_;
};

// Reads the file-name box when the user confirms, keeps the dialog open
// and closes it as cancelled.
struct TConfirmationReader {
  TVelmarCustomFileDialog* Dialog;
  // Stays in place if confirmation never reached the handler, which tells that failure apart from
  // an empty file-name box.
  std::wstring Shown = L"(not confirmed)";
  // The text has to be read here, as the controls are gone once Execute returns. Refusing the
  // close and then closing the dialog makes Execute answer false, so no file needs to exist.
  void CanClose(TObject*, bool& canClose) {
    Shown = Dialog->GetControlText(vfcFileNameEdit);
    canClose = false;
    Dialog->CloseDialog();
  }
};

struct TSpecialAnswer {
  int Result;
  void Click(TObject*, int& result) { result = Result; }
};

// Confirms Name in a dialog of that filter and answers what the file-name
// box then holds.
std::wstring ConfirmedName(TVelmarCustomFileDialog* dialog, const std::wstring& name) {
  // The handler points into this local reader, so it is taken off the dialog again before the
  // function returns. The script may capture by reference because Execute doesn't return until the
  // dialog has ended.
  TConfirmationReader reader{dialog};
  dialog->OnCanClose = MakeMethod<&TConfirmationReader::CanClose>(&reader);
  TDialogScript script(dialog, [&] {
    dialog->SetControlText(vfcFileNameEdit, name);
    // Presses the real OK button, so the name takes the path of a user's confirmation, including
    // the appended extension.
    SendMessageW(dialog->GetControlHandle(vfcOkButton), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(dialog->Execute());
  dialog->OnCanClose = nullptr;
  return reader.Shown;
}

TEST_F(FileDialogTest, FindsTheStandardControlsAndAppendsTheFiltersExtension) {
  TObjectPtr<TVelmarCustomFileDialog> dialog(TVelmarCustomFileDialog::Create(nullptr));
  dialog->InitialDir = folder_;
  dialog->Filter = L"Wave files (*.wav)|*.wav";
  bool present[kFileDialogControlCount] = {};
  {
    TDialogScript script(dialog.get(), [&] {
      // Handles are recorded during the run and checked later; after Execute the same call returns
      // nullptr.
      for (int slot = 0; slot < kFileDialogControlCount; ++slot) present[slot] = dialog->GetControlHandle(slot) != nullptr;
      dialog->CloseDialog();
    });
    EXPECT_FALSE(dialog->Execute());
  }
  // Wine's dialog has the file-name combo box (1148) in slot 4.
  for (int slot : {vfcFileList, vfcFileNameEdit, vfcFileTypeComboBox, vfcOkButton, vfcCancelButton}) {
    EXPECT_TRUE(present[slot]) << slot;
  }
  EXPECT_FALSE(dialog->Shown());
  EXPECT_EQ(dialog->GetControlHandle(vfcOkButton), nullptr);

  // The same dialog object runs again with the folder still set. The second filter, *.*, has no
  // extension to append.
  EXPECT_EQ(ConfirmedName(dialog.get(), L"ding"), L"ding.wav");
  dialog->Filter = L"All files (*.*)|*.*";
  EXPECT_EQ(ConfirmedName(dialog.get(), L"ding"), L"ding");
}

TEST_F(FileDialogTest, TheExtendedDialogGrowsAroundItsCentreForItsStrip) {
  TObjectPtr<TVelmarCustomExtendedFileDialog> dialog(TVelmarCustomExtendedFileDialog::Create(nullptr));
  dialog->InitialDir = folder_;
  // A sizeable dialog takes the size the last one of the process had.
  dialog->Options.Exclude(ofEnableSizing);
  TRect shown, now, container;
  HWND containerParent = nullptr;
  {
    TDialogScript script(dialog.get(), [&] {
      // The rectangle from before the strip was added, to be set against the window's present one.
      shown = dialog->ShownWindowRect();
      RECT rect;
      GetWindowRect(dialog->DialogWindow(), &rect);
      now = {rect.left, rect.top, rect.right, rect.bottom};
      container = dialog->Container()->BoundsRect();
      containerParent = GetParent(dialog->Container()->Handle());
      dialog->CloseDialog();
    });
    EXPECT_FALSE(dialog->Execute());
  }
  // 24 for the strip and 8 for the gap, with half of the growth, 16, going above the old top edge.
  EXPECT_EQ(now.Height(), shown.Height() + 32);
  EXPECT_EQ(now.Top, shown.Top - 16);
  EXPECT_EQ(now.Width(), shown.Width());
  EXPECT_EQ(container.Top, dialog->ShownClientRect().Bottom);
  EXPECT_EQ(container.Height(), 24);
  EXPECT_NE(containerParent, nullptr);
}

TEST_F(FileDialogTest, TheSoundDialogsExtraButtonEndsItWithItsResult) {
  TObjectPtr<TVelmarWaveOpenDialog> dialog(TVelmarWaveOpenDialog::Create(nullptr));
  dialog->InitialDir = folder_;
  {
    // Closing without the extra button returns 2, the value of IDCANCEL.
    TDialogScript script(dialog.get(), [&] { dialog->CloseDialog(); });
    EXPECT_EQ(dialog->ExecuteWithButton(L"None"), 2);
  }
  // 7 differs from the 2 of a cancelled dialog, so the result can only have come through the
  // handler.
  TSpecialAnswer answer{7};
  dialog->OnSpecialClick = MakeMethod<&TSpecialAnswer::Click>(&answer);
  bool extraShown = false;
  {
    TDialogScript script(dialog.get(), [&] {
      RunPendingMessages();
      extraShown = IsWindowVisible(dialog->ExtraButton()->Handle()) != FALSE;
      SaveWindowScreenshot(dialog->DialogWindow(), kShots, L"sound_open_dialog");
      // The script doesn't close the dialog itself: the click has to end it, with the result the
      // handler stored.
      dialog->ExtraButton()->Click();
    });
    EXPECT_EQ(dialog->ExecuteWithButton(L"None"), 7);
  }
  EXPECT_TRUE(extraShown);
  EXPECT_EQ(dialog->ExtraButton()->Caption(), L"None");
  // The test selected no sound file, so there is nothing to play.
  EXPECT_FALSE(dialog->PlayButton()->Enabled());
}

}  // namespace
