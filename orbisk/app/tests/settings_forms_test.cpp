/*
 * Tests of the settings dialog, run in process over a settings object of their own. LoadToDialog
 * carries the values from the settings to the controls and StoreFromDialog carries them back, so
 * most tests fill the one side, act on the controls and look at the other. Whole settings are
 * compared as XML text through SettingsText and LoadText. The dialog gets the settings by pointer,
 * so the fixture makes them first and frees them last. Autostart tests run inside a registry
 * sandbox, and file dialogs are answered by a runner function or by a script.
 */
#include "orbisk/app/settings_forms.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "orbisk/app/settings_file_name.h"
#include "orbisk/library/settings_xml.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/tests/dialog_script.h"
#include "orbisk/library/tests/registry_sandbox.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/streams.h"
#include "window_capture.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";
const wchar_t kProgram[] = L"C:\\Program Files\\Velmar\\Orbisk\\Orbisk.exe";

// Two settings objects count as equal here when their saved texts match, so parts that change by
// themselves are cut out first. The execution pattern is greedy and crosses line breaks:
// everything from the first opening tag to the last closing one goes, which is right for a single
// such element only.
std::string SettingsText(TApplicationSettings* settings) {
  TMemoryStream stream;
  settings->SaveTo(TVelmarSettingsXmlStreamWriter::Create(&stream, 0, kSettingsRootName));
  // The run's statistics and the alarm clock are not the dialog's (a load
  // counts a start).
  static const std::regex execution("<execution>[^]*</execution>");
  // This pattern stops at the next tag, so with several such elements each goes by itself and the
  // text between them stays.
  static const std::regex recent("<recenttime>[^<]*</recenttime>");
  std::string text = std::regex_replace(stream.AsString(), execution, "");
  return std::regex_replace(text, recent, "");
}

void LoadText(TApplicationSettings* settings, const std::string& text) {
  TMemoryStream stream;
  stream.WriteString(text);
  // Writing leaves the position behind the text. The reader starts at the current position, so
  // without this step it would find nothing to read.
  stream.SetPosition(0);
  settings->LoadFrom(TVelmarSettingsXmlStreamReader::Create(&stream, kSettingsRootName));
}

std::wstring RunValue() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_READ, &key)) {
    return L"<no key>";
  }
  wchar_t value[512] = {};
  // The registry need not end a string with a zero. Of the 1024 bytes only 1022 are offered, so
  // the last character of the cleared buffer stays zero whatever is read.
  DWORD size = sizeof value - sizeof(wchar_t);
  LONG result = RegQueryValueExW(key, kAutostartValueName, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? value : L"<none>";
}

// What a user's choice in a drop-down list sends.
void ChooseEntry(TCustomComboBox* combo, int index) {
  // Selecting an entry from code sends no CBN_SELCHANGE, so the notification has to go to the
  // parent by hand, after the new index is in place for the handler to read.
  combo->SetItemIndex(index);
  SendMessageW(GetParent(combo->Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo->Handle()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo->Handle()));
}

class SettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = GetTempFolder() + L"orbisk_settings_form\\";
    ForceDirectories(folder_);
    SettingsFileName = folder_ + L"Orbisk.xml";
    settings_.reset(TApplicationSettings::Create(nullptr));
  }
  void TearDown() override {
    // The dialog goes before the settings it was given a pointer to.
    form_.reset();
    settings_.reset();
    // RemoveDirectoryW takes away an empty folder only. The tests keep their XML in memory, so
    // nothing is left in it; a test that writes a file here must delete it itself.
    RemoveDirectoryW(folder_.c_str());
    // The name is global. Left set, it would carry this test's path into other fixtures of the
    // same process.
    SettingsFileName.clear();
  }
  // A second call replaces the dialog over the same settings, as if the user opened it anew.
  // Pointers from the first call are dead from then on.
  TSettingsForm* MakeForm(TVelmarInstallationMode mode) {
    form_.reset(TSettingsForm::Create(nullptr, settings_.get(), TSettingsFormEnvironment{mode, kProgram}));
    return form_.get();
  }

  std::wstring folder_;
  TObjectPtr<TApplicationSettings> settings_;
  TObjectPtr<TSettingsForm> form_;
};

TEST(SettingsFormFunctions, LanguageEntriesPageOrderAndAutostartCommand) {
  // The lookup ignores case, so "GERMAN" finds entry 2, while an unknown or empty language falls
  // back to entry 0, "auto".
  struct Case {
    const char* Language;
    int Entry;
  } cases[] = {{"auto", 0}, {"english", 1}, {"GERMAN", 2}, {"chinese", 3}, {"klingon", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(LanguageEntryIndex(c.Language), c.Entry) << c.Language;
  // The way back is just as tolerant: -1, the index of a list without a selection, and 4, one past
  // Chinese, both give "auto".
  EXPECT_EQ(LanguageEntryValue(2), "german");
  EXPECT_EQ(LanguageEntryValue(-1), "auto");
  EXPECT_EQ(LanguageEntryValue(4), "auto");

  std::vector<int> pages;
  for (const TSettingsPageEntry& entry : kSettingsPageEntries) pages.push_back(entry.PageIndex);
  // Tree order and page numbers differ: the fourth and fifth entries open pages 4 and 3, and the
  // last entry opens page 5.
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 4, 3, 6, 7, 5}));
  // The path holds a space. Without the quotes Windows could take "C:\Program" for the program and
  // the rest for its arguments.
  EXPECT_EQ(AutostartCommand(kProgram), L"\"C:\\Program Files\\Velmar\\Orbisk\\Orbisk.exe\"");
}

TEST_F(SettingsFormTest, LoadingAndStoringEverySettingOffItsDefaultGivesTheSameFile) {
  // Taken before the other file is loaded, because the settings are put back to exactly this text
  // between filling the dialog and storing from it.
  std::string defaults = SettingsText(settings_.get());
  LoadText(settings_.get(), ReadAll(std::wstring(L"" TEST_SOURCE_DIR "/") + L"options_off_defaults.xml"));
  std::string loaded = SettingsText(settings_.get());
  TSettingsForm* form = MakeForm(vimPortable);
  form->LoadToDialog();
  EXPECT_EQ(form->LanguageComboBox->ItemIndex(), 2);
  EXPECT_EQ(form->CornerSizeEdit->Value(), 35);
  EXPECT_EQ(form->ImageFileLabel->Caption(), L"pictures\\back.png");
  EXPECT_FALSE(form->ItemInfoModeComboBox->Enabled());  // small icons
  EXPECT_FALSE(form->SearchOrbiskColorBox->Enabled());  // not colorized
  EXPECT_TRUE(form->HotKeyModifierComboBox->Enabled());
  // Every value comes back from the controls, none from what the settings
  // held before the store.
  LoadText(settings_.get(), defaults);
  // Guards the last comparison: were the two texts equal already, it would pass even if the store
  // did nothing.
  ASSERT_NE(SettingsText(settings_.get()), loaded);
  form->StoreFromDialog();
  EXPECT_EQ(SettingsText(settings_.get()), loaded);
}

// The two kinds of unknown value end differently. Close mode 7 has no entry, so the list shows
// none (-1) and the store leaves the 7 alone. The language "klingon" shows as entry 0 and is
// therefore stored as "auto".
TEST_F(SettingsFormTest, AValueOutsideTheEntriesSelectsNoneAndIsKeptAndAnUnknownLanguageStoresAuto) {
  settings_->Panel->CloseMode = 7;
  settings_->General->Language = "klingon";
  settings_->Mouse->Sensors->CornerSize = 0;
  TSettingsForm* form = MakeForm(vimPlain);
  form->LoadToDialog();
  EXPECT_EQ(form->CloseModeComboBox->ItemIndex(), -1);
  EXPECT_EQ(form->LanguageComboBox->ItemIndex(), 0);
  // A corner size of 0 leaves no corner to point at, so every corner choice is disabled, while the
  // edge choice checked below stays usable.
  for (auto& row : form->CornerComboBoxes) {
    for (TVelmarComboBox* combo : row) EXPECT_FALSE(combo->Enabled());
  }
  EXPECT_TRUE(form->EdgeComboBoxes[0][0]->Enabled());
  form->StoreFromDialog();
  EXPECT_EQ(settings_->Panel->CloseMode, 7);
  EXPECT_EQ(settings_->General->Language, "auto");
}

TEST_F(SettingsFormTest, LocalInstallationSwitchesTheRunValueAndReportsAFailure) {
  // Made before the dialog, because LoadToDialog already looks up the Run value to set the check
  // box.
  TRegistrySandbox sandbox;
  TMessageBoxRecorder boxes;
  TSettingsForm* form = MakeForm(vimLocal);
  form->LoadToDialog();
  EXPECT_TRUE(form->AutostartCheckBox->Enabled());
  EXPECT_FALSE(form->AutostartCheckBox->Checked());
  EXPECT_FALSE(form->InfoPageVisibleCheckBox->Enabled());
  EXPECT_EQ(form->AutostartCheckBox->Caption(), L"Start Orbisk with Windows");
  EXPECT_EQ(form->InfoPageVisibleCheckBox->Caption(), L"Show the info page (portable installation only)");

  form->AutostartCheckBox->SetChecked(true);
  form->StoreFromDialog();
  EXPECT_EQ(RunValue(), L"\"C:\\Program Files\\Velmar\\Orbisk\\Orbisk.exe\"");
  EXPECT_TRUE(form->AutostartRemembered());

  form->AutostartCheckBox->SetChecked(false);
  form->StoreFromDialog();
  // Not "<no key>": switching off deletes the value and leaves the key.
  EXPECT_EQ(RunValue(), L"<none>");
  EXPECT_FALSE(form->AutostartRemembered());

  // A new dialog sees the value; then someone else deletes it.
  form->AutostartCheckBox->SetChecked(true);
  form->StoreFromDialog();
  form = MakeForm(vimLocal);
  form->LoadToDialog();
  EXPECT_TRUE(form->AutostartCheckBox->Checked());
  // Deleted behind the dialog's back. The dialog still remembers autostart as on, so unchecking
  // the box is a change to it, and deleting a value that is no longer there fails.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", kAutostartValueName);
  // None of the stores so far may have reported anything, so the single box counted below belongs
  // to the failed one.
  ASSERT_TRUE(boxes.Calls().empty());
  form->AutostartCheckBox->SetChecked(false);
  form->StoreFromDialog();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Owner, nullptr);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error setting autostart options");
  EXPECT_EQ(boxes.Calls()[0].Text,
            L"Autostart option could not be set. Probably you need more privileges to change this option or changes "
            L"are disallowed by some other reason.");
  EXPECT_EQ(boxes.Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  // After a failure the remembered state stays on while the check box keeps the user's choice, so
  // the two differ.
  EXPECT_TRUE(form->AutostartRemembered());
  EXPECT_FALSE(form->AutostartCheckBox->Checked());
}

TEST_F(SettingsFormTest, PortableInstallationLeavesTheRunValueAlone) {
  TRegistrySandbox sandbox;
  TSettingsForm* form = MakeForm(vimPortable);
  form->LoadToDialog();
  EXPECT_FALSE(form->AutostartCheckBox->Enabled());
  EXPECT_EQ(form->AutostartCheckBox->Caption(), L"Start Orbisk with Windows (local installation only)");
  EXPECT_TRUE(form->InfoPageVisibleCheckBox->Enabled());
  EXPECT_EQ(form->InfoPageVisibleCheckBox->Caption(), L"Show the info page");
  // Set from code although the box is disabled, so the store itself has to heed the installation
  // mode. The "<no key>" below shows that not even the Run key was made.
  form->AutostartCheckBox->SetChecked(true);
  form->StoreFromDialog();
  EXPECT_EQ(RunValue(), L"<no key>");
}

TEST_F(SettingsFormTest, PictureAndSoundDialogsFillOrEmptyTheirLabels) {
  settings_->Style->BackgroundImage = "back.png";
  TSettingsForm* form = MakeForm(vimPortable);
  form->LoadToDialog();
  EXPECT_TRUE(form->FileCaptionColorBox->Enabled());

  struct Call {
    TSettingsFileKind Kind;
    std::wstring Button;
    std::wstring Preset;
  };
  std::vector<Call> calls;
  int answer = mrCancel;
  std::wstring chosen;
  // Takes the place of the modal dialogs. The file name comes in as the preset and goes out as the
  // choice, and the return value is the modal result. "answer" and "chosen" are captured by
  // reference, so setting them before a click decides what that click gets.
  form->FileDialogRunner = [&](TSettingsFileKind kind, const std::wstring& button, std::wstring& fileName) {
    calls.push_back({kind, button, fileName});
    if (answer == mrOk) fileName = chosen;
    return answer;
  };

  // Cancelled: nothing changes; the preset is the held file made absolute.
  form->ImageFileButtonClick(form->ImageFileLabel);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Kind, sfkPicture);
  EXPECT_EQ(calls[0].Button, L"None");
  EXPECT_EQ(calls[0].Preset, settings_->SettingsFolder + L"back.png");
  EXPECT_EQ(form->ImageFileLabel->Caption(), L"back.png");

  // A file chosen in portable mode is kept relative to the settings folder.
  answer = mrOk;
  chosen = settings_->SettingsFolder + L"pictures\\sky.png";
  form->ImageFileButtonClick(form->ImageFileLabel);
  EXPECT_EQ(form->ImageFileLabel->Caption(), L"pictures\\sky.png");

  // The extra button: no picture, the caption colours off.
  answer = 7;
  form->ImageFileButtonClick(form->ImageFileLabel);
  EXPECT_EQ(form->ImageFileLabel->Caption(), L"None");
  EXPECT_FALSE(form->FileCaptionColorBox->Enabled());
  EXPECT_FALSE(form->AdditionalTextColorBox->Enabled());
  form->StoreFromDialog();
  // "None" is only what the label shows; the stored value is empty.
  EXPECT_EQ(settings_->Style->BackgroundImage, "");

  // The sound: no file held gives no preset; a chosen one is stored.
  answer = mrOk;
  // This file lies outside the settings folder, so it is stored with its full path even in
  // portable mode.
  chosen = L"D:\\Media\\ding.wav";
  form->AlarmSoundFileLabelClick(form->AlarmSoundFileLabel);
  EXPECT_EQ(calls.back().Kind, sfkSound);
  // With no file held the preset stays empty and does not become the bare settings folder.
  EXPECT_EQ(calls.back().Preset, L"");
  form->StoreFromDialog();
  EXPECT_EQ(settings_->Note->Alarm->Notify->Sound, "D:\\Media\\ding.wav");
}

TEST_F(SettingsFormTest, ThePictureAndSoundButtonsOpenTheirDialogsWithANoneButton) {
  settings_->Style->BackgroundImage = "back.png";
  settings_->Note->Alarm->Notify->Sound = "ding.wav";
  TSettingsForm* form = MakeForm(vimPlain);
  form->LoadToDialog();
  std::wstring caption, preset;
  {
    // The script must stand before the click, which returns only after the dialog has closed, so
    // its action has to end by closing the dialog. The braces limit each script to one opening.
    TDialogScript script(form->GraphicOpenDialog, [&] {
      caption = form->GraphicOpenDialog->ExtraButton()->Caption();
      preset = form->GraphicOpenDialog->FileName;
      form->GraphicOpenDialog->ExtraButton()->Click();
    });
    form->ImageFileButtonClick(form->ImageFileLabel);
  }
  EXPECT_EQ(caption, L"None");
  EXPECT_EQ(preset, settings_->SettingsFolder + L"back.png");
  EXPECT_EQ(form->ImageFileLabel->Caption(), L"None");
  EXPECT_FALSE(form->FileCaptionColorBox->Enabled());
  {
    TDialogScript script(form->WaveOpenDialog, [&] { form->WaveOpenDialog->CloseDialog(); });
    form->AlarmSoundFileLabelClick(form->AlarmSoundFileLabel);
  }
  EXPECT_EQ(form->AlarmSoundFileLabel->Caption(), L"ding.wav");  // cancelled: kept
  {
    TDialogScript script(form->WaveOpenDialog, [&] { form->WaveOpenDialog->ExtraButton()->Click(); });
    form->AlarmSoundFileLabelClick(form->AlarmSoundFileLabel);
  }
  form->StoreFromDialog();
  EXPECT_EQ(settings_->Style->BackgroundImage, "");
  EXPECT_EQ(settings_->Note->Alarm->Notify->Sound, "");
}

TEST_F(SettingsFormTest, ChoosingGermanRelabelsTheDialogAtOnceAndLeavesTheProgramsLanguage) {
  settings_->General->Language = "english";
  TSettingsForm* form = MakeForm(vimPortable);
  form->LoadToDialog();
  form->Show();
  EXPECT_EQ(form->ShowPanelOnStartupCheckBox->Caption(), L"Show the panel on startup");
  std::string global = GlobalLanguage();

  ChooseEntry(form->LanguageComboBox, 2);
  EXPECT_EQ(form->ShowPanelOnStartupCheckBox->Caption(), L"Fenster beim Start anzeigen");
  EXPECT_EQ(form->Caption(), L"Optionen");
  EXPECT_EQ(form->AutostartCheckBox->Caption(), L"Orbisk mit Windows starten (nur bei lokaler Installation)");
  // The word for "no picture" is translated too, so code must not recognise an empty picture by
  // this caption.
  EXPECT_EQ(form->ImageFileLabel->Caption(), L"Keine");
  EXPECT_EQ(form->CloseModeComboBox->Items()->Get(0), L"in den Infobereich legen");
  EXPECT_EQ(form->PageTreeCaptions(),
            (std::vector<std::wstring>{L"Allgemein", L"Infobereich", L"Eintr\u00E4ge", L"Suche", L"Notizen", L"Maus",
                                       L"Gestaltung", L"Sonstiges"}));
  // Relabelling changes the texts in the lists as well; the selection has to survive that.
  EXPECT_EQ(form->LanguageComboBox->ItemIndex(), 2);

  // Cancel: nothing is stored, the program keeps its language.
  form->Hide();
  EXPECT_EQ(settings_->General->Language, "english");
  EXPECT_EQ(GlobalLanguage(), global);
}

TEST_F(SettingsFormTest, ADialogOpensInTheProgramsLanguage) {
  std::string before = GlobalLanguage();
  SetGlobalLanguage("chinese");
  TSettingsForm* form = MakeForm(vimLocal);
  // Checked without LoadToDialog: the texts are there as soon as the dialog is made.
  EXPECT_EQ(form->Caption(), L"\u9009\u9879");
  EXPECT_EQ(form->PageTreeCaptions()[0], L"\u5E38\u89C4");
  EXPECT_EQ(form->AutostartCheckBox->Caption(), L"\u968F Windows \u542F\u52A8 Orbisk");
  // The language is global and other tests compare English texts. The checks above are EXPECT, not
  // ASSERT, so this line is reached even when one fails.
  SetGlobalLanguage(before);
}

TEST_F(SettingsFormTest, ScreenshotsOfEveryPage) {
  LoadText(settings_.get(), ReadAll(std::wstring(L"" TEST_SOURCE_DIR "/") + L"options_off_defaults.xml"));
  settings_->General->Language = "english";
  TSettingsForm* form = MakeForm(vimLocal);
  form->LoadToDialog();
  form->Show();
  // In page order, not tree order: names[3] is "notes", although the fourth entry of the tree is
  // "Search".
  const wchar_t* const names[] = {L"general", L"tray_icon", L"items", L"notes",
                                  L"search", L"miscellaneous", L"mouse", L"design"};
  EXPECT_EQ(form->PageTreeCaptions(), (std::vector<std::wstring>{L"General", L"Tray icon", L"Items", L"Search",
                                                                  L"Notes", L"Mouse", L"Design", L"Miscellaneous"}));
  EXPECT_EQ(form->Notebook->PageIndex(), spGeneral);
  // A click on each entry shows its page: 0, 1, 2, 4, 3, 6, 7, 5.
  TVirtualStringTree* tree = form->SettingsStringTree;
  std::vector<int> shown;
  for (TVirtualNode* node = tree->GetFirst(); node; node = tree->GetNextSibling(node)) {
    TRect row = tree->GetDisplayRect(node);
    // Both halves of the click are queued before either is handled, so a handler that waits for
    // the button to come up finds it. The point is the middle of the row: top 20 and height 18
    // give 29.
    PostMessageW(tree->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, row.Top + row.Height() / 2));
    PostMessageW(tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(40, row.Top + row.Height() / 2));
    RunPendingMessages();
    shown.push_back(form->Notebook->PageIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 4, 3, 6, 7, 5}));
  for (int page = 0; page < kSettingsPageCount; ++page) {
    form->ShowPage(page);
    EXPECT_EQ(form->Notebook->PageIndex(), page);
    // Lets the newly shown page paint before it is captured.
    RunPendingMessages();
    SaveWindowScreenshot(form->Handle(), kShots, std::wstring(L"options_") + names[page]);
  }
  form->Hide();
}

}  // namespace
