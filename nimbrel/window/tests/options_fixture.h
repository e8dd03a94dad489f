// The fixture of the options tests: the frame with its server running on a
// port of its own, skins ".default" and "blue" (the default), the IP rules
// "127.0.0.1:allow" and "*:ban", the accounts ".anonymous" and bob/pw, a
// language file and the first local address as the shown one; the current
// user's keys in a sandbox. The options dialog runs on the test's thread
// while a helper thread drives it through OptionsWindow.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "registry_sandbox.h"

namespace Oxlet::WindowTesting {

// The list entries of the pages, in order.
enum OptionEntry { kGeneralEntry, kServerEntry, kLanguageEntry, kIPFilterEntry, kThrottleEntry, kAccountEntry,
                   kSkinEntry, kPluginEntry };

// The options dialog, one of its pages or another dialog, as the helper
// thread sees it; the ids are those of its own controls.
class OptionsWindow {
 public:
  explicit OptionsWindow(HWND dialog) : dialog_(dialog) {}
  HWND Handle() const { return dialog_; }

  // The page of a list entry (the options dialog's child dialogs in order).
  OptionsWindow Page(int entry) const;
  HWND Item(int id) const { return ::GetDlgItem(dialog_, id); }
  std::wstring Text(int id) const;
  void SetText(int id, const std::wstring& text) const;
  bool IsChecked(int id) const;
  bool IsEnabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
  // Sets the check box's state and tells the window, as a click would.
  void SetCheck(int id, bool on) const;
  // A click of a radio button or check box (the button's own handling).
  void ClickButton(int id) const;
  // A click of a push button that opens a dialog of its own (posted; the
  // caller waits for the dialog).
  void Click(int id) const;
  // Click, then the dialog with the caption that it opened (null: none).
  HWND Open(int id, const std::wstring& caption) const;
  // A click of a push button that opens no dialog, handled when it returns.
  void Press(int id) const;
  // Chooses a list entry as a click in the page list does.
  void SelectEntry(int entry) const;
  void Ok() const { ::PostMessageW(dialog_, WM_COMMAND, IDOK, 0); }
  void Cancel() const { ::PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0); }

  // The texts of a list view's rows, column by column.
  std::vector<std::vector<std::wstring>> Rows(int listId) const;
  // The titles and widths of a list view's columns.
  std::vector<std::pair<std::wstring, int>> Columns(int listId) const;
  int SelectedRow(int listId) const;
  // Selects the row of a list view (-1: none), as a click does.
  void SelectRow(int listId, int row) const;

  // A dialog of this process with the caption; null when none came.
  static HWND WaitFor(const std::wstring& caption);
  // Waits until the window is gone; false when it stayed.
  static bool WaitUntilClosed(HWND window);

 private:
  HWND dialog_;
};

// Waits (on a helper thread) until the recorder holds the count of boxes.
bool WaitForBoxes(const MessageBoxRecorder& boxes, size_t count);

class OptionsTest : public FrameTest {
 protected:
  OptionsTest();
  // The settings the pages change go back to their defaults.
  ~OptionsTest() override;

  // The frame with its server on the port.
  CMainFrame& Started();
  // Ctrl+P (or the command) with the action on the options dialog; the
  // dialog's result as the command left it.
  void RunOptions(const std::function<void(OptionsWindow&)>& action, bool byKey = false);

  std::string MountIni() const;
  // "mount.ini" holds the line.
  bool MountIniHas(const std::string& line) const;
  // The lines of "mount.ini" that differ from the other text's, each as
  // "-line" or "+line", in order.
  static std::vector<std::string> ChangedLines(const std::string& before, const std::string& after);
  // curl's answer (status line and all) for the path, with the arguments
  // before the address.
  std::string Fetch(const std::string& path, const std::vector<std::string>& arguments = {});

  int port_ = 0;
  std::string firstAddress_;
  RegistrySandbox registry_;
};

}  // namespace Oxlet::WindowTesting
