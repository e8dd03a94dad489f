// The note and group editors, the autorun-file dialog and the run-as
// dialog, each on a fresh copy of the editing fixture.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/app/autorun_file_forms.h"
#include "orbisk/app/folder_edit_forms.h"
#include "orbisk/app/note_edit_forms.h"
#include "orbisk/app/run_as_dialogs.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/app/start_list_clipboard.h"
#include "orbisk/library/color_dialogs.h"
#include "orbisk/library/color_utils.h"
#include "orbisk/library/tests/modal_script.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"
#include "window_capture.h"
#include "window_watch.h"

#include "edit_fixture.h"
#include "test_times.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

// Keeps the colour dialog a colour box opens.
struct TDialogCatcher {
  TVelmarColorDialog* dialog = nullptr;
  void Opened(TObject*, TVelmarColorDialog* opened) { dialog = opened; }
};

// Each test loads the fixture anew, so it may change items and Settings freely. The dialogs are
// real windows, driven by messages to their controls.
class ItemDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadEditFixture(); }
  void TearDown() override { UnloadEditFixture(); }

  template <class TDialog>
  TObjectPtr<TDialog> Shown() {
    // Show without a modal loop leaves the test in control. The pending messages have to run
    // before the controls are read, because part of the state settles only while they are handled.
    TObjectPtr<TDialog> dialog(TDialog::Create(nullptr));
    dialog->Show();
    RunPendingMessages();
    return dialog;
  }
  static void SetText(HWND window, const std::wstring& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The style is read from the window itself, so this checks what the user meets and not merely a
  // property of the control.
  static bool ReadOnlyEdit(TWinControl* edit) {
    return (GetWindowLongW(edit->Handle(), GWL_STYLE) & ES_READONLY) != 0;
  }
};

TEST_F(ItemDialogTest, NoteEditorStoresWhatItLoadedIntoAFreshNote) {
  TStartNote* n = static_cast<TStartNote*>(FindItem(Settings->Notes, L"n"));
  n->SetText(L"First line\r\n\tsecond line");
  n->SetColor(0x80C0FF);
  n->SetStyle(2);
  n->SetWordBreak(1);
  n->SetAlarmMode(3);
  n->SetAlarmTime(At(2024, 2, 29, 10, 5, 0));
  TObjectPtr<TNoteEditForm> form = Shown<TNoteEditForm>();
  form->LoadFrom(n);
  EXPECT_TRUE(form->OKButton()->Enabled());
  EXPECT_FALSE(ReadOnlyEdit(form->NameEdit()));
  TObjectPtr<TStartNote> fresh(TStartNote::Create(nullptr, L""));
  form->SaveTo(fresh.get());
  // Comparing the two clipboard blocks compares whatever an item writes to XML in one step. A
  // value lost on the way through the editor shows up as a difference between the texts.
  EXPECT_EQ(StartItemClipboardBlock(fresh.get()), StartItemClipboardBlock(n));

  // OK follows the name.
  SetText(form->NameEdit()->Handle(), L"");
  RunPendingMessages();
  EXPECT_FALSE(form->OKButton()->Enabled());
  SetText(form->NameEdit()->Handle(), L"m");
  RunPendingMessages();
  EXPECT_TRUE(form->OKButton()->Enabled());
}

TEST_F(ItemDialogTest, NoteEditorWithReadOnlySettingsOnlyShows) {
  // The flag has to be set before the editor is made and loaded, as the controls are locked
  // according to it by then. The two text fields become read-only, so their text can still be
  // selected, while the choice controls are disabled.
  Settings->ReadOnly = true;
  TStartNote* n = static_cast<TStartNote*>(FindItem(Settings->Notes, L"n"));
  n->SetAlarmMode(1);
  TObjectPtr<TNoteEditForm> form = Shown<TNoteEditForm>();
  form->LoadFrom(n);
  EXPECT_TRUE(ReadOnlyEdit(form->NameEdit()));
  EXPECT_TRUE(ReadOnlyEdit(form->TextMemo()));
  for (TWinControl* control : std::initializer_list<TWinControl*>{
           form->ColorBox(), form->NoteStyleComboBox(), form->WordBreakComboBox(),
           form->AlarmFrame()->ModeComboBox(), form->AlarmFrame()->DatePicker(), form->AlarmFrame()->TimePicker()}) {
    EXPECT_FALSE(IsWindowEnabled(control->Handle())) << WideToAnsi(control->Name());
  }
}

TEST_F(ItemDialogTest, NoteTextTakesTheChosenAndThePreviewedColour) {
  TStartNote* n = static_cast<TStartNote*>(FindItem(Settings->Notes, L"n"));
  n->SetColor(0xA0FFFF);
  TObjectPtr<TNoteEditForm> form = Shown<TNoteEditForm>();
  form->LoadFrom(n);
  RunPendingMessages();
  // The point lies away from the start of the text, so the pixel shows the background. Colours are
  // stored as blue, green, red from the high byte down, so 0xA0FFFF is a light yellow.
  EXPECT_EQ(WindowPixel(form->TextMemo()->Handle(), 200, 150), 0xA0FFFFu);
  EXPECT_EQ(form->TextMemo()->Font()->Color(), clBlack);
  SaveWindowScreenshot(form->Handle(), kShots, L"note_editor");

  // Through the box's colour dialog: the hex code previews at once, OK
  // chooses.
  TDialogCatcher catcher;
  form->ColorBox()->OnDialog = MakeMethod<&TDialogCatcher::Opened>(&catcher);
  COLORREF previewed = 0;
  TColor previewFont = clNone;
  // The script must exist before ExecuteDialog, which returns only when the dialog has closed. The
  // script types, takes its samples while the dialog is still open, and then presses OK.
  TModalScript script([&] {
    TVelmarColorForm* dialog = catcher.dialog->Form();
    TVelmarIntEdit* hex = dialog->HexEdit();
    hex->SetFocus();
    hex->SelectAll();
    // The hex field reads red, green, blue, so 000080 is a dark blue, which is 0x800000 as a
    // colour value. The font turns white because black would hardly be readable on it.
    for (wchar_t key : std::wstring(L"000080")) PostMessageW(hex->Handle(), WM_CHAR, key, 1);
    RunPendingMessages();
    previewed = WindowPixel(form->TextMemo()->Handle(), 200, 150);
    previewFont = form->TextMemo()->Font()->Color();
    SendMessageW(dialog->OkButton()->Handle(), BM_CLICK, 0, 0);
  });
  form->ColorBox()->ExecuteDialog();
  RunPendingMessages();
  EXPECT_EQ(previewed, 0x800000u);
  EXPECT_EQ(previewFont, ContrastColor(TColor(0x800000)));
  EXPECT_EQ(previewFont, clWhite);
  EXPECT_EQ(form->ColorBox()->Color(), TColor(0x800000));
  EXPECT_EQ(WindowPixel(form->TextMemo()->Handle(), 200, 150), 0x800000u);
  TObjectPtr<TStartNote> saved(TStartNote::Create(nullptr, L""));
  form->SaveTo(saved.get());
  EXPECT_EQ(saved->Color(), 0x800000);
}

TEST_F(ItemDialogTest, CtrlEnterConfirmsTheNoteEditor) {
  TStartNote* n = static_cast<TStartNote*>(FindItem(Settings->Notes, L"n"));
  // The form is not shown beforehand, because ShowModal shows it and does not accept a form that
  // is already visible.
  TObjectPtr<TNoteEditForm> form(TNoteEditForm::Create(nullptr));
  form->LoadFrom(n);
  std::wstring nameAfter;
  TWindowScript script([&] {
    HWND window = WaitForWindow(L"Edit note");
    ASSERT_NE(window, nullptr);
    HWND name = WaitForControl(window, L"NameEdit");
    // Real key state: the dialog reads Ctrl as the user holds it.
    INPUT keys[4] = {};
    // Ctrl goes down, Enter goes down, Enter comes up, Ctrl comes up. The last two entries carry
    // the key-up flag, so no key stays pressed for the tests that follow.
    const WORD codes[4] = {VK_CONTROL, VK_RETURN, VK_RETURN, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
      keys[i].type = INPUT_KEYBOARD;
      keys[i].ki.wVk = codes[i];
      keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SetForegroundWindow(window);
    SendInput(4, keys, sizeof(INPUT));
    // If the keys did not reach the window, closing it ends ShowModal with another result. The
    // test then fails instead of hanging.
    if (!WaitUntilGone(window, 5000)) PostMessageW(window, WM_CLOSE, 0, 0);
    nameAfter = WindowText(name);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(script.Finished());
}

TEST_F(ItemDialogTest, GroupEditorShowsTheTrayBoxForStartListGroupsOnly) {
  TStartFolder* g = static_cast<TStartFolder*>(FindItem(Settings->Items, L"G"));
  TStartFolder* notes = static_cast<TStartFolder*>(FindItem(Settings->Notes, L"N"));
  g->SetIcon(L"%system%\\shell32.dll,3");
  g->AutoExpand = true;
  g->SetHideFromTray(true);
  TObjectPtr<TFolderEditForm> form = Shown<TFolderEditForm>();
  form->LoadFrom(g);
  RunPendingMessages();
  EXPECT_TRUE(IsWindowVisible(form->HideFromTrayCheckBox()->Handle()));
  EXPECT_TRUE(form->AutoExpandCheckBox()->Checked());
  EXPECT_TRUE(form->OKButton()->Enabled());
  SaveWindowScreenshot(form->Handle(), kShots, L"group_editor");
  TObjectPtr<TStartFileFolder> fresh(TStartFileFolder::Create(nullptr, L""));
  form->SaveTo(fresh.get());
  // The percent signs of the icon path are written as character references. The fresh group has no
  // items, since SaveTo hands over the group's own values and leaves its contents alone.
  EXPECT_EQ(StartItemClipboardBlock(fresh.get()),
            "<data><files name=\"G\"><autoexpand>True</autoexpand><icon>&#x25;system&#x25;\\shell32.dll,3</icon>"
            "<hidefromtray>True</hidefromtray></files></data>")
      << "the group's own element, without its items";

  // The same form is loaded a second time, so nothing of G may linger: the tray box has to
  // disappear and the expand box has to lose its tick.
  form->LoadFrom(notes);
  RunPendingMessages();
  EXPECT_FALSE(IsWindowVisible(form->HideFromTrayCheckBox()->Handle()));
  EXPECT_FALSE(form->AutoExpandCheckBox()->Checked());
  SetText(form->NameEdit()->Handle(), L"");
  RunPendingMessages();
  EXPECT_FALSE(form->OKButton()->Enabled());
}

TEST_F(ItemDialogTest, DialogsSpeakTheirLanguageIncludingTheSharedParts) {
  TObjectPtr<TFolderEditForm> group(TFolderEditForm::Create(nullptr));
  TObjectPtr<TRunAsDialog> runAs(TRunAsDialog::Create(nullptr));
  group->Languages()->SetLanguage("german");
  runAs->Languages()->SetLanguage("german");
  EXPECT_EQ(group->Caption(), L"Gruppe bearbeiten");
  EXPECT_EQ(group->CancelButton()->Caption(), L"Abbrechen");
  EXPECT_EQ(group->IconOpenDialog()->Title, L"Symboldatei ausw\u00e4hlen");
  EXPECT_EQ(runAs->CancelButton()->Caption(), L"Abbrechen");
  // Switching back shows that a language change replaces the texts of the shared button and the
  // file dialog each time, not just once after creation.
  group->Languages()->SetLanguage("english");
  EXPECT_EQ(group->CancelButton()->Caption(), L"Cancel");
  EXPECT_EQ(group->IconOpenDialog()->Title, L"Select icon file");
}

TEST_F(ItemDialogTest, AutorunFileOnAFixedDiskRootAsksFirst) {
  EXPECT_TRUE(IsDriveRootPath(L"C:\\"));
  // Only a letter, a colon and one backslash count as a root. A missing backslash, a forward slash
  // or anything behind it does not.
  for (const wchar_t* path : {L"C:", L"C:\\x", L"\\\\", L"C:/"}) EXPECT_FALSE(IsDriveRootPath(path)) << path;

  {
    TObjectPtr<TAutorunFileForm> shown = Shown<TAutorunFileForm>();
    shown->SetRootPath(L"C:\\orb\\d\\");
    SaveWindowScreenshot(shown->Handle(), kShots, L"autorun_file");
  }
  // The recorder answers No to the warning, so the first OK must leave the dialog open.
  TMessageBoxRecorder boxes(IDNO);
  TObjectPtr<TAutorunFileForm> form(TAutorunFileForm::Create(nullptr));
  form->SetRootPath(L"C:\\");
  EXPECT_TRUE(form->USBCheckBox()->Checked());
  bool stayedOpen = false;
  TWindowScript script([&] {
    HWND window = WaitForWindow(L"Autorun file");
    ASSERT_NE(window, nullptr);
    HWND ok = WaitForControl(window, L"OKButton");
    // SendMessage returns only after the click has been handled, the answered warning included, so
    // the visibility read next is the final one.
    SendMessageW(ok, BM_CLICK, 0, 0);
    stayedOpen = IsWindowVisible(window) != FALSE;
    // Another folder closes at once.
    SendMessageW(window, WM_NULL, 0, 0);
    form->SetRootPath(L"C:\\orb\\d\\");
    SendMessageW(ok, BM_CLICK, 0, 0);
    WaitUntilGone(window);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(stayedOpen);
  // One box for two clicks shows that the second root path, a plain folder, was accepted without
  // asking.
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, form->Languages()->GetText("WarningCaption"));
  EXPECT_EQ(boxes.Calls()[0].Text, form->Languages()->GetText("WarningText"));
  EXPECT_EQ(boxes.Calls()[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
}

TEST(UserNameHistory, PutsNewNamesFirstAndKeepsTen) {
  TObjectPtr<TStringList> history(TStringList::Create());
  RememberUserName(history.get(), "bob");
  RememberUserName(history.get(), "ann");
  EXPECT_EQ(history->Text(), "ann\r\nbob\r\n");
  // Names are compared without letter case. A known name is neither added again nor moved to the
  // front, and its first spelling stays.
  RememberUserName(history.get(), "BOB");
  EXPECT_EQ(history->Text(), "ann\r\nbob\r\n");
  // The nine names u0 to u8 join ann and bob, which makes eleven. The limit of ten cuts the last
  // entry, and u8, added last, stands first.
  for (int i = 0; i < 9; ++i) RememberUserName(history.get(), "u" + std::to_string(i));
  ASSERT_EQ(history->Count(), 10);
  EXPECT_EQ(history->Get(0), "u8");
  EXPECT_EQ(history->Get(9), "ann") << "bob, the oldest, dropped out";
}

struct TLogonCall {
  std::wstring User;
  std::wstring Password;
  int Calls = 0;
} logonCall;

// Stands in for the system call that starts a process under another account. It returns real
// handles to the test's own process and thread, so the code that called it has something valid to
// wait on or close.
BOOL WINAPI FakeLogon(LPCWSTR user, LPCWSTR, LPCWSTR password, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID, LPCWSTR,
                      LPSTARTUPINFOW, LPPROCESS_INFORMATION process) {
  logonCall.User = user;
  logonCall.Password = password;
  ++logonCall.Calls;
  process->hProcess = OpenProcess(SYNCHRONIZE, FALSE, GetCurrentProcessId());
  process->hThread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
  return TRUE;
}

// Runs x as User with Password through the dialog; answers what the start
// answered, and in PasswordAfter what the edit held once OK was pressed.
bool RunXAs(const std::wstring& user, const std::wstring& password, std::wstring* shownFirst = nullptr) {
  TStartFile* x = static_cast<TStartFile*>(FindItem(Settings->Items, L"x"));
  TWindowScript script([&] {
    HWND window = WaitForWindow(L"Run as");
    ASSERT_NE(window, nullptr);
    HWND names = WaitForControl(window, L"UserNameComboBox");
    // Read before the new name is typed, so it shows the name the dialog offered by itself.
    if (shownFirst) *shownFirst = WindowText(names);
    SendMessageW(names, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(user.c_str()));
    HWND edit = WaitForControl(window, L"PasswordEdit");
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password.c_str()));
    SendMessageW(WaitForControl(window, L"OKButton"), BM_CLICK, 0, 0);
    WaitUntilGone(window);
  });
  bool started = RunStartFileAs(nullptr, x, Settings->SettingsFolder, Settings->History->UserNames);
  EXPECT_TRUE(script.Finished());
  return started;
}

TEST_F(ItemDialogTest, RunAsRemembersTheNamesOfStarts) {
  TMessageBoxRecorder boxes;
  TCreateProcessWithLogonW previous = SetRunAsEntry(&FakeLogon);
  Settings->History->UserNames->Add("carl");
  std::wstring shownFirst;
  EXPECT_TRUE(RunXAs(L"bob", L"pw", &shownFirst));
  EXPECT_EQ(shownFirst, L"carl");
  EXPECT_EQ(logonCall.User, L"bob");
  EXPECT_EQ(logonCall.Password, L"pw");
  // BOB differs from bob in case only, so the history must not grow.
  EXPECT_TRUE(RunXAs(L"BOB", L"pw2"));
  // The real entry has to be back before the last part, which needs a start that fails.
  SetRunAsEntry(previous);
  EXPECT_EQ(Settings->History->UserNames->Text(), "bob\r\ncarl\r\n");
  EXPECT_TRUE(boxes.Calls().empty());

  // The real start fails here: the start failure box, the history kept.
  EXPECT_FALSE(RunXAs(L"dora", L"pw"));
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error executing file");
  EXPECT_EQ(boxes.Calls()[0].Text, L"C:\\Program Files\\x.exe could not be executed.");
  EXPECT_EQ(Settings->History->UserNames->Text(), "bob\r\ncarl\r\n");
}

TEST_F(ItemDialogTest, RunAsDialogHandsThePasswordOnAndKeepsNone) {
  TObjectPtr<TStringList> history(TStringList::Create());
  history->Add("bob");
  history->Add("carl");
  TObjectPtr<TRunAsDialog> dialog = Shown<TRunAsDialog>();
  dialog->FillUserNames(history.get());
  SetText(dialog->PasswordEdit()->Handle(), L"secret");
  SaveWindowScreenshot(dialog->Handle(), kShots, L"run_as");
  std::wstring password;
  dialog->TakePassword(password);
  EXPECT_EQ(password, L"secret");
  // Taking the password also empties the edit, so it does not stay readable in the window
  // afterwards.
  EXPECT_EQ(WindowText(dialog->PasswordEdit()->Handle()), L"");
}

}  // namespace
