/*
 * Runs the language dialog, the translation of a dialog's texts and the message box with a check
 * box as real windows, and checks what they return and show. A modal call blocks its thread, so
 * two threads take part: the language dialog runs on the test's thread while a driver thread
 * presses its buttons, and the message box runs on a helper thread while the test presses. The
 * loaded translations outlive a single test, so the fixture empties them when it goes.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/language_files.h"
#include "foundation/localization_table.h"
#include "frame_fixture.h"
#include "screenshot.h"
#include "window/init_dialog.h"
#include "window/message_dialogs.h"
#include "window_probe.h"
#include "wtl/controls.h"

namespace Oxlet::WindowTesting {
namespace {

// The four header lines of a language file, then its pairs.
void WriteLanguageFile(const std::wstring& path, const std::string& name, const std::string& pairs) {
  // Starts with the UTF-8 byte order mark. The Q after \xBF is no hexadecimal digit and so ends
  // the escape; a title starting with A to F would be read into it.
  Testing::WriteWholeFile(path, "\xEF\xBB\xBFQuindle Nimbrel UI Language File\r\n1\r\n" + name + "\r\nLanguage: " + name +
                                    "\r\n" + pairs);
}

class DialogTest : public FrameTest {
 protected:
  DialogTest() {
    ::CreateDirectoryW(folder_.File(L"Language").c_str(), nullptr);
    WriteLanguageFile(folder_.File(L"Language\\en.wul"), "English", "");
  }
  // Runs before the base destructor, while the configuration and the current directory still point
  // at the folder that holds en.wul.
  ~DialogTest() override {
    // The built-in texts again: a file without pairs empties the table.
    LoadLanguageFile(L"en.wul");
  }

  // Runs the language dialog with the action on its window.
  INT_PTR RunInitDialog(CInitDlg& dialog, const std::function<void(HWND)>& action) {
    // The driver must exist before DoModal, which returns only once the dialog has ended. It is
    // joined on leaving, so what the action captured by reference is complete when the caller
    // reads it.
    DialogDriver driver(L"Quindle Nimbrel", action);
    return dialog.DoModal(nullptr);
  }
};

TEST_F(DialogTest, TheLanguageDialogOffersTheBuiltInTextsFirstAndStoresTheChoice) {
  struct Case {
    int select;  // -1: leave the selection
    UINT button;
    INT_PTR result;
    std::string chosen;
  } cases[] = {{1, IDOK, IDOK, "en.wul"}, {-1, IDOK, IDOK, ""}, {1, IDCANCEL, IDCANCEL, ""}};
  for (const Case& c : cases) {
    CInitDlg dialog;
    std::vector<std::wstring> entries;
    // GetCurSel gives -1 or an index, so -2 left here means that the action never saw the dialog.
    int selected = -2;
    const INT_PTR result = RunInitDialog(dialog, [&](HWND window) {
      if (window == nullptr) return;
      wtl::CComboBox combo(::GetDlgItem(window, IDC_LANGUAGE));
      for (int entry = 0; entry < combo.GetCount(); ++entry) entries.push_back(combo.GetLBText(entry));
      selected = combo.GetCurSel();
      if (c.select >= 0) combo.SetCurSel(c.select);
      SaveScreenshot(window, L"language_dialog");
      ::PostMessageW(window, WM_COMMAND, c.button, 0);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"언어: 한국어 (default)", L"Language: English"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(dialog.chosenFile, c.chosen);
  }
}

TEST_F(DialogTest, TranslateDialogReplacesTheTextsThatHaveATranslation) {
  WriteLanguageFile(folder_.File(L"Language\\yes.wul"), "Yes", "\"예\"=\"Yes\"\r\n\"아니오\"=\"No\"\r\n");
  ASSERT_TRUE(LoadLanguageFile(L"yes.wul"));
  CCheckMessageBox box;
  box.message = L"untranslated";
  ASSERT_NE(box.Create(nullptr), nullptr);
  TranslateDialog(box);
  EXPECT_EQ(box.GetDlgItemText(IDOK), L"Yes");
  EXPECT_EQ(box.GetDlgItemText(IDCANCEL), L"No");
  EXPECT_EQ(box.GetDlgItemText(IDC_CHECK_MESSAGE), L"untranslated");
  EXPECT_EQ(box.GetDlgItemText(IDC_CHECK_BOX), L"");
  box.EndDialog(0);
}

TEST(CheckMessageBoxTest, AnswersYesOrNoAndReportsTheCheckBoxEitherWay) {
  struct Case {
    UINT button;
    bool tick;
    int result;
  } cases[] = {{IDOK, true, IDYES}, {IDCANCEL, true, IDNO}, {IDOK, false, IDYES}};
  for (const Case& c : cases) {
    int result = 0;
    // Starts as the opposite of the expected state, so the check below fails unless the box writes
    // the flag, also when the answer is no.
    bool ticked = !c.tick;
    std::thread shown([&] { result = ShowCheckMessageBox(L"Question?", L"Tick me", L"Check caption", &ticked); });
    HWND box = WaitForDialog(L"Check caption", 10000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogItemText(box, IDC_CHECK_MESSAGE), L"Question?");
    EXPECT_EQ(DialogItemText(box, IDC_CHECK_BOX), L"Tick me");
    if (c.tick) ::SendMessageW(::GetDlgItem(box, IDC_CHECK_BOX), BM_SETCHECK, BST_CHECKED, 0);
    ::PostMessageW(box, WM_COMMAND, c.button, 0);
    // The helper thread writes result and ticked; they may be read only after the join.
    shown.join();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ticked, c.tick);
  }
}

}  // namespace
}  // namespace Oxlet::WindowTesting
