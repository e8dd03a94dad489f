/*
 * Checks the form that edits a start file: moving an item through its fields, its key filters and
 * buttons, the choice of programs and folders, and the table of environment variables. The form is
 * shown without a modal loop and driven from the test's own thread, so the helpers that type or
 * click let pending messages run before the result is read. How a chosen path is stored depends on
 * the installation mode, which two tests set by a TInstallationStandIn.
 */
#include "orbisk/app/file_edit_forms.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "orbisk/app/start_list_clipboard.h"
#include "vcl/control_names.h"
#include "vcl/text_utils.h"
#include "window_capture.h"
#include "window_watch.h"

#include "edit_fixture.h"
#include "installation_stand_in.h"
#include "test_times.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

class FileEditFormTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadEditFixture(); }
  // The form is destroyed before the settings tree, so that it cannot outlive the items it was
  // loaded from.
  void TearDown() override {
    form_.reset();
    UnloadEditFixture();
  }
  // The editor on screen (not modal), driven from this thread.
  TFileEditForm* Shown() {
    form_.reset(TFileEditForm::Create(nullptr));
    form_->Show();
    RunPendingMessages();
    return form_.get();
  }
  // Characters are posted as WM_CHAR so that they pass through the key filter of the control,
  // which setting the whole text at once would not test.
  static void Type(TWinControl* control, const std::wstring& text) {
    for (wchar_t c : text) PostMessageW(control->Handle(), WM_CHAR, c, 1);
    RunPendingMessages();
  }
  // Posted and not sent, so that the key goes through the message loop, as a pressed one does.
  static void Key(HWND window, WORD key) {
    PostMessageW(window, WM_KEYDOWN, key, MAKELPARAM(1, MapVirtualKeyW(key, MAPVK_VK_TO_VSC)));
    RunPendingMessages();
  }
  static void Click(TButton* button) {
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    RunPendingMessages();
  }
  static std::wstring RowText(TCustomListView* list, int row, int column) {
    return ListViewText(list->Handle(), row, column);
  }
  static int SelectedRow(TCustomListView* list) {
    return static_cast<int>(SendMessageW(list->Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  static std::string ElementOf(TStartItem* item) { return StartItemClipboardBlock(item); }

  TObjectPtr<TFileEditForm> form_;
};

TEST_F(FileEditFormTest, StoresWhatItLoadedIntoAFreshItem) {
  TObjectPtr<TStartFile> full(TStartFile::Create(nullptr, L"Full"));
  full->SetPath(L"..\\Tools\\v.exe");
  full->Parameters = L"-q \"a b\"";
  full->Directory = L"%temp%";
  full->Description = L"A tool";
  full->SetWebsite(L"example.com");
  full->SetIcon(L"%system%\\shell32.dll");
  full->Autorun = kAutorunOnStartupAndExit;
  full->HotKey = true;
  full->HotKeyModifier = 5;
  full->HotKeyCode = 30;
  full->WindowState = 2;
  full->ExecutionAction = 3;
  full->SetAlarmMode(4);
  full->SetAlarmTime(At(2024, 2, 29, 10, 5, 30));
  full->SetHideFromTray(true);
  full->Environment->Add(L"A=1");
  full->Environment->Add(L"PATH=C:\\bin;D:\\bin");

  TFileEditForm* form = Shown();
  form->LoadFrom(full.get());
  EXPECT_TRUE(form->HotKeyModifierComboBox()->Enabled());
  EXPECT_TRUE(form->OKButton()->Enabled());
  // The copy starts empty, so what the comparison finds in it came through the form.
  TObjectPtr<TStartFile> fresh(TStartFile::Create(nullptr, L""));
  form->SaveTo(fresh.get(), nullptr);
  EXPECT_EQ(ElementOf(fresh.get()), ElementOf(full.get()));
  fresh->UnregisterHotKey(nullptr);

  // And an item with nothing set stays so.
  TObjectPtr<TStartFile> bare(TStartFile::Create(nullptr, L"Bare"));
  bare->SetPath(L"b.exe");
  // The same form is loaded again, so values left over from the full item would show up in the
  // copy of the bare one.
  form->LoadFrom(bare.get());
  EXPECT_FALSE(form->HotKeyModifierComboBox()->Enabled());
  TObjectPtr<TStartFile> again(TStartFile::Create(nullptr, L""));
  form->SaveTo(again.get(), nullptr);
  EXPECT_EQ(ElementOf(again.get()), ElementOf(bare.get()));
}

TEST_F(FileEditFormTest, StoresEnvironmentRowsByName) {
  using TRows = std::vector<std::pair<std::wstring, std::wstring>>;
  struct Case {
    TRows rows;
    std::vector<std::wstring> stored;
  };
  // A row without a name is dropped. Rows of one name, compared without regard to case, end up as
  // one line with the later row's value, and an empty value takes the line away: A with 1 and then
  // A with nothing stores nothing.
  const Case cases[] = {
      {{{L"A", L"1"}, {L"", L"2"}, {L"B", L""}}, {L"A=1"}},
      {{{L"A", L"1"}, {L"A", L"2"}}, {L"A=2"}},
      {{{L"A", L"1"}, {L"a", L"3"}, {L"C", L"x=y"}}, {L"a=3", L"C=x=y"}},  // the later name
      {{{L"A", L"1"}, {L"A", L""}}, {}},
  };
  TFileEditForm* form = Shown();
  for (const Case& c : cases) {
    form->EnvListView()->Items()->Clear();
    for (const auto& [name, value] : c.rows) {
      TListItem* row = form->EnvListView()->Items()->Add();
      row->SetCaption(name);
      row->SubItems()->Add(value);
    }
    TObjectPtr<TStartFile> file(TStartFile::Create(nullptr, L"f"));
    form->SaveTo(file.get(), nullptr);
    std::vector<std::wstring> stored;
    for (int i = 0; i < file->Environment->Count(); ++i) stored.push_back(file->Environment->Get(i));
    EXPECT_EQ(stored, c.stored);
  }
  // A loaded line goes to a row at its first "=".
  EXPECT_EQ(SplitEnvironmentLine(L"C=x=y"), std::make_pair(std::wstring(L"C"), std::wstring(L"x=y")));
}

TEST_F(FileEditFormTest, RefusesQuotesAndAngleBracketsWherePathsGo) {
  TFileEditForm* form = Shown();
  for (TEdit* edit : {form->PathEdit(), form->IconEdit(), form->WebsiteEdit()}) {
    Type(edit, L"a\"<>b");
    EXPECT_EQ(edit->Text(), L"ab") << WideToAnsi(edit->Name());
  }
  // Parameters may hold quotes, which keep an argument with spaces together, so only the angle
  // brackets are dropped here.
  Type(form->ParametersEdit(), L"\"a\"<>");
  EXPECT_EQ(form->ParametersEdit()->Text(), L"\"a\"");
}

TEST_F(FileEditFormTest, EnablesOkExactlyWithANameAndAPath) {
  TFileEditForm* form = Shown();
  EXPECT_FALSE(form->OKButton()->Enabled());
  struct Case {
    const wchar_t* name;
    const wchar_t* path;
    bool ok;
  };
  // The cases follow one another on the same form, so the button goes on, off and on again; the
  // third one turns it off by taking the name away while the path stays.
  const Case cases[] = {{L"n", L"", false}, {L"n", L"p", true}, {L"", L"p", false}, {L"n", L"p", true}};
  for (const Case& c : cases) {
    form->NameEdit()->SetText(c.name);
    form->PathEdit()->SetText(c.path);
    EXPECT_EQ(form->OKButton()->Enabled(), c.ok) << c.name << "|" << c.path;
    EXPECT_EQ(IsWindowEnabled(form->OKButton()->Handle()) != FALSE, c.ok);
  }
  // The other fields that say so check again.
  form->PathEdit()->SetText(L"");
  // Switched on by force while the path is empty; only a new check, set off by the website field,
  // can switch it off.
  form->OKButton()->SetEnabled(true);
  form->WebsiteEdit()->SetText(L"x.com");
  EXPECT_FALSE(form->OKButton()->Enabled());
}

TEST_F(FileEditFormTest, ChoosesProgramsAndFoldersAsPortableItemsStoreThem) {
  TInstallationStandIn portable("PORTABLE");
  CopyEditTool();
  TFileEditForm* form = Shown();
  // Through the open dialog: the tool beside the settings folder.
  {
    // SelectApplication does not return until its dialog closes, so a script running beside it
    // finds the window, fills in the file name and presses OK.
    TWindowScript script([] {
      HWND dialog = WaitForWindow(L"Select application");
      if (!dialog) return;
      HWND field = GetDlgItem(dialog, 1148);
      // The edit control may sit directly in the field or inside a combo box in it; when neither
      // is found, the field itself takes the text.
      HWND edit = FindWindowExW(field, nullptr, L"Edit", nullptr);
      if (!edit) edit = FindWindowExW(FindWindowExW(field, nullptr, L"ComboBox", nullptr), nullptr, L"Edit", nullptr);
      SendMessageW(edit ? edit : field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kEditTool.c_str()));
      SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(form->SelectApplication());
    EXPECT_TRUE(script.Finished());
  }
  EXPECT_EQ(form->PathEdit()->Text(), L"..\\Tools\\v.exe");
  EXPECT_EQ(form->NameEdit()->Text(), kEditToolDescription);
  EXPECT_TRUE(form->OKButton()->Enabled());

  // A program on another drive stays absolute; a name given stays.
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // A path cannot be relative across drives, and the settings are on C, so this part needs the
  // test program to run from Z.
  ASSERT_EQ(self[0], L'Z');
  form->TakeApplication(self);
  EXPECT_EQ(form->PathEdit()->Text(), self);
  EXPECT_EQ(form->NameEdit()->Text(), kEditToolDescription);
  // Without a version description, the file's name.
  form->NameEdit()->SetText(L"");
  WriteAll(kEditRoot + L"Tools\\plain.cmd", "@echo off\r\n");
  form->TakeApplication(kEditRoot + L"Tools\\plain.cmd");
  EXPECT_EQ(form->NameEdit()->Text(), L"plain");

  struct Case {
    std::wstring folder;
    const wchar_t* path;
    const wchar_t* name;
  };
  const Case cases[] = {
      {L"C:\\orb\\d\\Data", L".", L"Root"},
      {L"C:\\orb\\d\\Data\\", L".", L"Root"},
      {L"C:\\orb\\d\\Tools", L"..\\Tools", L"Tools"},
      {L"Z:\\tmp", L"Z:\\tmp", L"tmp"},
      {L"Z:\\", L"Z:\\", L"Z:\\"},
  };
  for (const Case& c : cases) {
    form->NameEdit()->SetText(L"");
    form->TakeFolder(c.folder);
    EXPECT_EQ(form->PathEdit()->Text(), c.path) << c.folder;
    EXPECT_EQ(form->NameEdit()->Text(), c.name) << c.folder;
  }
}

TEST_F(FileEditFormTest, KeepsChosenPathsAsTheyAreInLocalMode) {
  TInstallationStandIn local("LOCALAPP");
  CopyEditTool();
  TFileEditForm* form = Shown();
  form->TakeApplication(kEditTool);
  EXPECT_EQ(form->PathEdit()->Text(), kEditTool);
  form->NameEdit()->SetText(L"");
  form->TakeFolder(L"C:\\orb\\d\\Data");
  EXPECT_EQ(form->PathEdit()->Text(), L"C:\\orb\\d\\Data");
  EXPECT_EQ(form->NameEdit()->Text(), L"Data");
  EXPECT_EQ(DirectoryPickerStart(L"", kEditData, false), L"");
  EXPECT_EQ(DirectoryPickerStart(L"", kEditData, true), L"C:\\");
  EXPECT_EQ(DirectoryPickerStart(L"..\\Tools\\v.exe", kEditData, true), L"C:\\orb\\d\\Tools");
  EXPECT_EQ(DirectoryPickerStart(L"C:\\v.exe", kEditData, true), L"C:\\");
}

TEST_F(FileEditFormTest, EditsEnvironmentNamesInPlace) {
  TFileEditForm* form = Shown();
  TStartFile* x = static_cast<TStartFile*>(FindItem(Settings->Items, L"x"));
  // Two lines give rows 0 and 1, so the row added later is row 2.
  x->Environment->Add(L"A=1");
  x->Environment->Add(L"B=2");
  form->LoadFrom(x);
  form->PageControl()->SetActivePageIndex(2);
  RunPendingMessages();
  TXPListView* list = form->EnvListView();
  EXPECT_FALSE(form->EnvRemoveButton()->Enabled());

  // Add: a new row, its name in edit; OK is no default meanwhile, Enter
  // ends the edit and OK is the default again.
  Click(form->EnvAddButton());
  ASSERT_TRUE(list->IsEditing());
  EXPECT_EQ(list->Items()->Count(), 3);
  EXPECT_FALSE(form->OKButton()->Default());
  // The edit control exists only while a name is being edited, so its handle is fetched anew for
  // each edit.
  HWND edit = list->EditHandle();
  SetWindowTextW(edit, L"NEW");
  Key(edit, VK_RETURN);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_TRUE(form->OKButton()->Default());
  EXPECT_EQ(RowText(list, 2, 0), L"NEW");
  EXPECT_TRUE(form->Visible());  // Enter did not confirm the dialog
  EXPECT_EQ(form->ModalResult(), mrNone);
  // Its value comes from the value field.
  EXPECT_TRUE(form->EnvRemoveButton()->Enabled());
  form->EnvValueEdit()->SetText(L"v");
  EXPECT_EQ(RowText(list, 2, 1), L"v");

  // F2 edits the selected row's name; Escape (the cancel button) ends only
  // that edit.
  list->SetFocus();
  Key(list->Handle(), VK_F2);
  ASSERT_TRUE(list->IsEditing());
  SetWindowTextW(list->EditHandle(), L"TYPED");
  Key(list->EditHandle(), VK_ESCAPE);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(RowText(list, 2, 0), L"NEW");
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->ModalResult(), mrNone);
  EXPECT_TRUE(form->OKButton()->Default());

  // Selecting a row shows its value; removing the last row selects the
  // new last row, removing another the row now at its place.
  list->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(form->EnvValueEdit()->Text(), L"1");
  // The rows are now A, B and NEW. Removing NEW at 2 leaves B as the last and selects row 1;
  // removing A at 0 then moves B up to row 0, which is selected.
  list->Items()->Item(2)->SetSelected(true);
  SaveWindowScreenshot(form->Handle(), kShots, L"file_edit_environment");
  Click(form->EnvRemoveButton());
  EXPECT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(SelectedRow(list), 1);
  list->Items()->Item(0)->SetSelected(true);
  Click(form->EnvRemoveButton());
  EXPECT_EQ(SelectedRow(list), 0);
  EXPECT_EQ(RowText(list, 0, 0), L"B");

  // Without an edit, Cancel closes with the cancel result.
  Click(form->CancelButton());
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(FileEditFormTest, ShowsItsThreePages) {
  TFileEditForm* form = Shown();
  form->LoadFrom(static_cast<TStartFile*>(FindItem(Settings->Items, L"x")));
  EXPECT_EQ(form->ClientWidth(), 449);
  EXPECT_EQ(form->ClientHeight(), 353);
  EXPECT_EQ(GetFocus(), form->NameEdit()->Handle());
  // The lookup by component name has to give the control's own window, since a test that drives
  // the dialog from another process finds its controls that way.
  EXPECT_EQ(FindChildByComponentName(form->Handle(), L"PathEdit"), form->PathEdit()->Handle());
  const wchar_t* names[] = {L"file_edit_general", L"file_edit_advanced", L"file_edit_environment_empty"};
  for (int page = 0; page < 3; ++page) {
    form->PageControl()->SetActivePageIndex(page);
    RunPendingMessages();
    SaveWindowScreenshot(form->Handle(), kShots, names[page]);
  }
}

}  // namespace
