/*
 * Tests the open dialog on two levels: first the conversions between the library's filter, option
 * and file-list forms and those of the system, then the real system dialog. Execute blocks until
 * the dialog closes, so a script started beforehand finds the window by its title, types a name
 * and presses the buttons. The event counters and the dialog's fields are checked after Execute
 * has returned.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "vcl/common_dialogs.h"
#include "vcl/forms.h"
#include "window_capture.h"
#include "window_watch.h"

namespace {

using namespace std::string_literals;

TEST(OpenDialog, WritesFiltersOptionsAndChosenFilesTheSystemsWay) {
  // The system wants each part ended by a null and the whole list by one more. The s suffix keeps
  // those embedded nulls, where a plain wide string would end at the first.
  EXPECT_EQ(SystemFilter(L"Programs|*.exe;*.bat|All files|*.*"), L"Programs\0*.exe;*.bat\0All files\0*.*\0\0"s);
  EXPECT_EQ(OpenOptionFlags({ofHideReadOnly, ofPathMustExist, ofFileMustExist}),
            static_cast<DWORD>(OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
  // The old style shows as the absence of OFN_EXPLORER, which the other conversion sets without
  // being asked.
  EXPECT_EQ(OpenOptionFlags({ofOldStyleDialog, ofAllowMultiSelect, ofEnableSizing}),
            static_cast<DWORD>(OFN_ALLOWMULTISELECT | OFN_ENABLESIZING));

  // One result buffer as the system fills it, and the full paths expected from it.
  struct Case {
    std::wstring buffer;
    std::vector<std::wstring> files;
  };
  // A single choice is one full path. Several choices are the folder followed by bare names, so
  // "C:\a", "b.exe", "c.txt" gives two paths. A root folder already ends in a backslash and must
  // not get a second one, and an empty buffer gives no files.
  const Case cases[] = {
      {L"C:\\a\\b.exe\0\0"s, {L"C:\\a\\b.exe"}},
      {L"C:\\a\0b.exe\0c.txt\0\0"s, {L"C:\\a\\b.exe", L"C:\\a\\c.txt"}},
      {L"C:\\\0b.exe\0c.txt\0\0"s, {L"C:\\b.exe", L"C:\\c.txt"}},
      {L"\0\0"s, {}},
  };
  TObjectPtr<TWideStringList> files(TWideStringList::Create());
  for (const Case& c : cases) {
    // The same list serves every case, so each call has to replace what the last one left.
    SplitSelectedFiles(c.buffer.c_str(), files.get());
    std::vector<std::wstring> got;
    for (int i = 0; i < files->Count(); ++i) got.push_back(files->Get(i));
    EXPECT_EQ(got, c.files);
  }
}

// A folder of its own with two files.
struct TDialogFolder {
  std::wstring path;
  TDialogFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + L"vcl_open_dialog";
    CreateDirectoryW(path.c_str(), nullptr);
    for (const wchar_t* name : {L"\\tool.exe", L"\\notes.txt"}) {
      // The files stay empty, as only their names matter. Each handle is closed at once, since it
      // was opened without sharing.
      HANDLE file = CreateFileW((path + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      CloseHandle(file);
    }
  }
  ~TDialogFolder() {
    // The files go first because RemoveDirectoryW removes only an empty folder.
    DeleteFileW((path + L"\\tool.exe").c_str());
    DeleteFileW((path + L"\\notes.txt").c_str());
    RemoveDirectoryW(path.c_str());
  }
};

// The open dialog's file-name field (a combo box with an edit inside).
void TypeFileName(HWND dialog, const std::wstring& name) {
  HWND field = GetDlgItem(dialog, 1148);
  HWND edit = FindWindowExW(field, nullptr, L"Edit", nullptr);
  // The edit may sit directly in the field or one combo box deeper. If neither is found, the text
  // goes to the field itself.
  if (!edit) edit = FindWindowExW(FindWindowExW(field, nullptr, L"ComboBox", nullptr), nullptr, L"Edit", nullptr);
  SendMessageW(edit ? edit : field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

struct TDialogEvents {
  // The counters are atomic because the script reads them while the dialog is still running its
  // handlers.
  std::atomic<int> shows{0}, closes{0}, canCloses{0};
  // Set this before Execute; it is a plain bool that the handler reads while the dialog runs.
  bool refuse = false;
  void Show(TObject*) { ++shows; }
  void Close(TObject*) { ++closes; }
  void CanClose(TObject*, bool& canClose) {
    ++canCloses;
    canClose = !refuse;
  }
};

TEST(OpenDialog, RunsTheSystemsDialogAndReturnsTheChosenFile) {
  TDialogFolder folder;
  TObjectPtr<TOpenDialog> dialog(TOpenDialog::Create(nullptr));
  TDialogEvents events;
  dialog->Title = L"Select application";
  dialog->DefaultExt = L"exe";
  dialog->Filter = L"Executable files|*.exe;*.scr;*.com;*.bat;*.cmd|All files|*.*";
  dialog->InitialDir = folder.path;
  dialog->Options = {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing};
  dialog->OnShow = MakeMethod<&TDialogEvents::Show>(&events);
  dialog->OnClose = MakeMethod<&TDialogEvents::Close>(&events);
  dialog->OnCanClose = MakeMethod<&TDialogEvents::CanClose>(&events);

  bool confirmed = false;
  // The value -1 tells a script that never found the window from one that found it before OnShow
  // ran.
  int shownBeforeOk = -1;
  {
    // The script must exist before Execute is called, as that call does not return while the
    // dialog is open.
    TWindowScript script([&] {
      HWND window = WaitForWindow(L"Select application");
      if (!window) return;
      shownBeforeOk = events.shows;
      Sleep(500);  // the dialog paints its controls
      // The dialog moves the current folder: the screenshot goes by a full path.
      SaveWindowScreenshot(window, TEST_BINARY_DIR L"/screenshots", L"open_dialog", false);
      TypeFileName(window, L"tool.exe");
      SendMessageW(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    });
    confirmed = dialog->Execute();
    EXPECT_TRUE(script.Finished());
  }
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(shownBeforeOk, 1);
  EXPECT_EQ(events.canCloses, 1);
  EXPECT_EQ(events.closes, 1);
  // The comparison ignores case because file names do.
  EXPECT_EQ(lstrcmpiW(dialog->FileName.c_str(), (folder.path + L"\\tool.exe").c_str()), 0) << dialog->FileName;
  ASSERT_EQ(dialog->Files()->Count(), 1);
  // The system counts filters from 1, so this is the first one, the executable files.
  EXPECT_EQ(dialog->FilterIndex, 1);
  EXPECT_EQ(dialog->Handle(), nullptr);
}

TEST(OpenDialog, StaysOpenWhileTheCloseCheckRefusesAndCancelsWithoutAFile) {
  TDialogFolder folder;
  TObjectPtr<TOpenDialog> dialog(TOpenDialog::Create(nullptr));
  TDialogEvents events;
  events.refuse = true;
  dialog->Title = L"Refusing dialog";
  dialog->Filter = L"All files|*.*";
  dialog->InitialDir = folder.path;
  dialog->OnCanClose = MakeMethod<&TDialogEvents::CanClose>(&events);
  // Both flags start as the opposite of what is expected, so a script that gave up early makes the
  // test fail.
  bool stayed = false;
  bool confirmed = true;
  {
    TWindowScript script([&] {
      HWND window = WaitForWindow(L"Refusing dialog");
      if (!window) return;
      TypeFileName(window, folder.path + L"\\notes.txt");
      SendMessageW(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
      // Gives the dialog time to close, so that a refusal that was ignored would show.
      Sleep(200);
      stayed = IsWindow(window) && IsWindowVisible(window);
      SendMessageW(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
    });
    confirmed = dialog->Execute();
    EXPECT_TRUE(script.Finished());
  }
  EXPECT_TRUE(stayed);
  // The one call comes from the OK button; cancelling does not ask the close check.
  EXPECT_EQ(events.canCloses, 1);
  EXPECT_FALSE(confirmed);
}

}  // namespace
