/*
 * Sets up the settings, files and server that the options tests need, and drives the options
 * dialog while it runs. RunOptions starts the dialog on the test's thread, and a helper thread
 * finds it and hands it to the action as an OptionsWindow. That class sends a message when the
 * effect must be there on return, and posts one when a nested dialog could block the sender. The
 * settings live outside the fixture object, so the destructor puts back those that pages change.
 */
#include "options_fixture.h"

#include <commctrl.h>

#include <map>

#include "curl_run.h"
#include "host_program.h"
#include "foundation/quindle_config.h"
#include "foundation/skin_manager.h"
#include "foundation/socket.h"
#include "foundation/text_conversion.h"
#include "server/quindle_server.h"
#include "server/transfer_table.h"
#include "test_support.h"
#include "window/resource.h"
#include "window_probe.h"

namespace Oxlet::WindowTesting {

namespace {

// Splits at CR LF, without an empty entry for a closing line end: "a\r\nb\r\n" gives "a" and "b",
// since start reaches 6, the size, after the second line. An empty line in the middle is kept as
// "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Cancels a window of this process if it has the system's dialog class and is enabled. A modal
// dialog disables its owner, so nested dialogs go from the innermost outwards, one level per round
// of CancelDialogs.
BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (process == ::GetCurrentProcessId() && lstrcmpW(className, L"#32770") == 0 && ::IsWindowEnabled(window)) {
    ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

// Cancels every dialog of the process until the options dialog is gone, so
// that a failed test does not hang in nested dialogs.
void CancelDialogs(HWND options) {
  // Up to 50 rounds of 100 ms, about 5 seconds; each round can reach the owner that the last one
  // enabled again.
  for (int attempt = 0; attempt < 50 && ::IsWindow(options); ++attempt) {
    ::EnumWindows(&CancelDialog, 0);
    ::Sleep(100);
  }
}

}  // namespace

// Finds the page by its place among the child dialogs in sibling order. Other controls do not
// advance the count, so entry 2 is the third child dialog; with fewer of them the result wraps a
// null handle.
OptionsWindow OptionsWindow::Page(int entry) const {
  int seen = 0;
  for (HWND child = ::GetWindow(dialog_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    ::GetClassNameW(child, className, 16);
    if (lstrcmpW(className, L"#32770") == 0 && seen++ == entry) return OptionsWindow(child);
  }
  return OptionsWindow(nullptr);
}

std::wstring OptionsWindow::Text(int id) const { return DialogItemText(dialog_, id); }

// Sent, not posted, so the text's buffer is still alive when the control copies it.
void OptionsWindow::SetText(int id, const std::wstring& text) const {
  ::SendMessageW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool OptionsWindow::IsChecked(int id) const { return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void OptionsWindow::SetCheck(int id, bool on) const {
  ::SendMessageW(Item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  // BM_SETCHECK changes the mark without a BN_CLICKED to the parent, so the notification is sent
  // by hand.
  Press(id);
}

void OptionsWindow::ClickButton(int id) const { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }

// A sent command would not return until a modal dialog opened by its handler had closed, and the
// helper thread could never drive that dialog.
void OptionsWindow::Click(int id) const {
  ::PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
}

HWND OptionsWindow::Open(int id, const std::wstring& caption) const {
  Click(id);
  return WaitFor(caption);
}

void OptionsWindow::Press(int id) const {
  ::SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
}

// LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that switches the page is sent as
// well.
void OptionsWindow::SelectEntry(int entry) const {
  HWND list = Item(IDC_OPTION_LIST);
  ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  ::SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDC_OPTION_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::vector<std::vector<std::wstring>> OptionsWindow::Rows(int listId) const {
  HWND list = Item(listId);
  HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  std::vector<std::vector<std::wstring>> rows;
  const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::vector<std::wstring> texts;
    for (int column = 0; column < columns; ++column) {
      // The list view fills this buffer, so a cell comes back with at most 255 characters.
      wchar_t text[256] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 256;
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      texts.push_back(text);
    }
    rows.push_back(texts);
  }
  return rows;
}

std::vector<std::pair<std::wstring, int>> OptionsWindow::Columns(int listId) const {
  std::vector<std::pair<std::wstring, int>> columns;
  // There is no count to ask for here: the first index without a column makes the message fail and
  // ends the loop.
  for (int index = 0;; ++index) {
    wchar_t text[128] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = text;
    column.cchTextMax = 128;
    if (!::SendMessageW(Item(listId), LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) {
      return columns;
    }
    columns.push_back({text, column.cx});
  }
}

// The search starts before the first row (-1) and gives the first selected one, or -1 when nothing
// is selected.
int OptionsWindow::SelectedRow(int listId) const {
  return static_cast<int>(::SendMessageW(Item(listId), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Item -1 addresses all rows: with a zero state under the mask, the first message clears selection
// and focus everywhere. A negative row stops there; otherwise the second message marks that one
// row.
void OptionsWindow::SelectRow(int listId, int row) const {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(Item(listId), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  if (row < 0) return;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(Item(listId), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Finding the dialog and waiting for it to show have separate limits, the second of 500 polls of
// 20 ms.
HWND OptionsWindow::WaitFor(const std::wstring& caption) {
  HWND dialog = WaitForDialog(caption, 10000);
  // A dialog shows once its initialisation is over.
  for (int waited = 0; dialog != nullptr && !::IsWindowVisible(dialog) && waited < 10000; waited += 20) ::Sleep(20);
  return dialog;
}

bool OptionsWindow::WaitUntilClosed(HWND window) {
  for (int waited = 0; waited < 20000; waited += 20) {
    if (!::IsWindow(window)) return true;
    ::Sleep(20);
  }
  return false;
}

// More boxes than asked for also count as success.
bool WaitForBoxes(const MessageBoxRecorder& boxes, size_t count) {
  for (int waited = 0; waited < 10000; waited += 20) {
    if (boxes.Calls().size() >= count) return true;
    ::Sleep(20);
  }
  return false;
}

OptionsTest::OptionsTest() {
  // Sockets must be up before a port is picked and the local addresses are read.
  InitializeSockets();
  port_ = ServerTesting::PickHostPort();
  std::vector<std::string> addresses;
  GetLocalIpAddresses(addresses);
  // A machine without a local address leaves this empty; front() must not be called on an empty
  // list.
  firstAddress_ = addresses.empty() ? std::string() : addresses.front();

  ::CreateDirectoryW(folder_.File(L"skin").c_str(), nullptr);
  ::CreateDirectoryW(folder_.File(L"skin\\blue").c_str(), nullptr);
  Testing::WriteWholeFile(folder_.File(L"skin\\blue\\setting.ini"), "skin=skin.html\r\n");
  Testing::WriteWholeFile(folder_.File(L"skin\\blue\\skin.html"), "blue page");
  ::CreateDirectoryW(folder_.File(L"Language").c_str(), nullptr);
  Testing::WriteWholeFile(folder_.File(L"Language\\en.wul"),
                          "\xEF\xBB\xBFQuindle Nimbrel UI Language File\r\n1\r\nEnglish\r\nLanguage: English\r\n");

  QuindleConfig& config = GetConfig();
  config.port = static_cast<uint16_t>(port_);
  config.defaultSkin = "blue";
  config.ipFilterTable = {"127.0.0.1:allow", "*:ban"};
  config.preferredLancardAddress = firstAddress_;
}

// The frame goes first, so that nothing of it still uses the settings while they change. The speed
// limits and the default skin are also held by the aggregator and the skin manager, and are reset
// there too.
OptionsTest::~OptionsTest() {
  DestroyFrame();
  QuindleConfig& config = GetConfig();
  config.defaultSkin.clear();
  config.HostName.clear();
  config.canRootAccess = true;
  config.showHiddenFiles = false;
  config.totalUploadSpeedLimit = -1;
  config.totalDownloadSpeedLimit = -1;
  config.useDownloadConnectionLimit = false;
  config.downloadConnectionLimit = 0;
  config.usePerIPDownloadConnectionLimit = false;
  config.perIPdownloadConnectionLimit = 0;
  GetTransferStatusAggregator().SetTotalSpeedLimit(TransferUpload, -1);
  GetTransferStatusAggregator().SetTotalSpeedLimit(TransferDownload, -1);
  SkinManager::Instance().SetDefaultSkin(kBuiltInSkinName);
  ReleaseSockets();
}

CMainFrame& OptionsTest::Started() {
  CMainFrame& frame = Frame();
  // A second call in the same test finds the server running and adds neither the account nor
  // another start.
  if (!frame.GetServer()->IsRunning()) {
    frame.GetServer()->GetAccountManager().AddUser(L"bob", L"pw");
    EXPECT_TRUE(StartServer());
  }
  return frame;
}

void OptionsTest::RunOptions(const std::function<void(OptionsWindow&)>& action, bool byKey) {
  Frame();
  // The driver has to be there before the command, because the modal dialog keeps this thread busy
  // until the helper closes it. The later PumpUntil lets the helper finish before the captured
  // action goes out of scope.
  DialogDriver driver(L"", [&](HWND) {
    HWND dialog = OptionsWindow::WaitFor(L"환경설정");
    if (dialog == nullptr) {
      ADD_FAILURE() << "no options dialog";
      return;
    }
    OptionsWindow options(dialog);
    action(options);
    // An action that left the dialog open must not hold the test.
    if (!OptionsWindow::WaitUntilClosed(dialog)) {
      ADD_FAILURE() << "the options dialog stayed open";
      CancelDialogs(dialog);
    }
  }, 0);
  if (byKey) {
    EXPECT_TRUE(PressKey('P', true));
  } else {
    Command(ID_OPTIONS);
  }
  EXPECT_TRUE(PumpUntil([&] { return driver.IsDone(); }));
}

std::string OptionsTest::MountIni() const { return Testing::ReadWholeFile(folder_.File(L"mount.ini")); }

bool OptionsTest::MountIniHas(const std::string& line) const {
  std::string text = MountIni();
  // A byte order mark would otherwise stick to the first line and keep it from matching.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  for (const std::string& stored : SplitLines(text)) {
    if (stored == line) return true;
  }
  return false;
}

// Compares the texts as bags of lines, so a moved line is no change but a lost duplicate is. From
// a, b, b to b, c: the counts a=1, b=2 become a=1, b=1, and c is added; the result is "-a", "-b",
// "+c", removals first.
std::vector<std::string> OptionsTest::ChangedLines(const std::string& before, const std::string& after) {
  std::map<std::string, int> counts;
  for (const std::string& line : SplitLines(before)) ++counts[line];
  std::vector<std::string> added;
  for (const std::string& line : SplitLines(after)) {
    if (counts[line] > 0) {
      --counts[line];
    } else {
      added.push_back("+" + line);
    }
  }
  std::vector<std::string> changes;
  for (const std::string& line : SplitLines(before)) {
    if (counts[line] > 0) {
      --counts[line];
      changes.push_back("-" + line);
    }
  }
  changes.insert(changes.end(), added.begin(), added.end());
  return changes;
}

// Messages are pumped while curl runs, so the frame's thread stays responsive during the transfer.
// A run that does not end in time is recorded as a failure.
std::string OptionsTest::Fetch(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"-si"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.push_back("http://127.0.0.1:" + std::to_string(port_) + path);
  Testing::CurlRun curl(folder_.Path(), words, 30);
  std::string output;
  EXPECT_TRUE(PumpUntil([&] { return curl.IsDone(); }, 60000));
  return curl.Wait(1000).output;
}

}  // namespace Oxlet::WindowTesting
