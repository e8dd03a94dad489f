/*
 * Gives each window test a process set up for it and puts the shared state back afterwards. The
 * constructor points the configuration, log and current directory at the test's folder and
 * installs recorders for tray calls, key states and shell opens; the destructor takes them out
 * again. The frame is created on first use, and since no program loop runs, the tests move its
 * messages along themselves through the pump methods. A modal dialog would block that thread, so
 * DialogDriver acts on it from another one.
 */
#include "frame_fixture.h"

#include "foundation/log_writer.h"
#include "foundation/quindle_config.h"
#include "foundation/trace.h"
#include "server/quindle_server.h"
#include "window/window_seams.h"
#include "window_probe.h"

namespace Oxlet::WindowTesting {

namespace {

std::wstring TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name together keep the folders of tests apart, as in
  // "DialogTest_TranslateDialogReplacesTheTextsThatHaveATranslation". This needs a running test,
  // which gtest has when it constructs a fixture.
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  return std::wstring(name.begin(), name.end());
}

std::wstring CurrentDirectory() {
  wchar_t path[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, path);
  return path;
}

}  // namespace

// The thread starts in this initializer and writes done_, which must therefore stay declared
// before thread_. When the dialog never shows, the action still runs, with null.
DialogDriver::DialogDriver(std::wstring caption, std::function<void(HWND)> action, int timeoutMs)
    : thread_([this, caption = std::move(caption), action = std::move(action), timeoutMs] {
        action(WaitForDialog(caption, timeoutMs));
        done_ = true;
      }) {}

// The join pumps no messages. An action that still sends to a window of the destroying thread
// would wait forever, so such a test pumps until IsDone first.
DialogDriver::~DialogDriver() {
  if (thread_.joinable()) thread_.join();
}

std::wstring DialogItemText(HWND dialog, int id) {
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  HWND item = ::GetDlgItem(dialog, id);
  if (item == nullptr) return {};
  ::SendMessageTimeoutW(item, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &length);
  return std::wstring(text, length);
}

std::wstring ClipboardText() {
  if (!::OpenClipboard(nullptr)) return L"<closed>";
  std::wstring text = L"<none>";
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    // Copied before the clipboard closes, because the memory belongs to the clipboard and not to
    // the caller.
    text = static_cast<const wchar_t*>(::GlobalLock(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

FrameTest::FrameTest() : folder_(TestName()), previousDirectory_(CurrentDirectory()) {
  QuindleConfig& config = GetConfig();
  previousFolder_ = config.GetFolder();
  config.SetFolder(folder_.Path());
  config.ClearAllContainers();
  config.port = 0;  // a free port the system picks
  config.wasRunning = false;
  config.bootOnTray = false;
  config.getPublicIP = false;
  config.useHostName = false;
  config.preferredLancardAddress = "127.0.0.1";
  config.useVersionCheck = false;
  config.writeLog = false;
  config.checkServerAddress.clear();
  config.skinDevelopersMode = false;
  config.uiLanguageFile.clear();
  SetLogFolder(folder_.File(L"Log"));
  ::SetCurrentDirectoryW(folder_.Path().c_str());

  module_.Init(nullptr);
  module_.AddMessageLoop(&loop_);
  SetTrayNotifier([this](DWORD message, const NOTIFYICONDATAW& record) {
    trayCalls_.push_back(TrayCall{message, record});
    return TRUE;
  });
  SetKeyStateReader([this](int key) { return keysDown_.count(key) != 0; });
  wtl::SetShellOpener([this](const wtl::ShellOpenCall& call) {
    opens_.push_back(call);
    return true;
  });
}

FrameTest::~FrameTest() {
  // Goes first, while the recorders and the module are still in place for whatever the frame calls
  // as it closes. The recorders capture this, so they must be removed before the object is gone.
  DestroyFrame();
  wtl::SetShellOpener(nullptr);
  SetKeyStateReader(nullptr);
  SetTrayNotifier(nullptr);
  module_.RemoveMessageLoop();
  module_.Term();
  SetTraceSink(nullptr, nullptr);
  SetTraceLevel(0x7fffffff);
  SetLogFolder(L"");
  // The two directories return to their saved values; the other settings get fixed ones, whatever
  // they were before the test.
  QuindleConfig& config = GetConfig();
  config.SetFolder(previousFolder_);
  config.ClearAllContainers();
  config.preferredLancardAddress.clear();
  config.getPublicIP = true;
  config.port = 80;
  config.wasRunning = false;
  config.bootOnTray = false;
  config.skinDevelopersMode = false;
  config.useVersionCheck = true;
  ::SetCurrentDirectoryW(previousDirectory_.c_str());
}

CMainFrame& FrameTest::Frame() {
  if (!frame_) {
    frame_ = std::make_unique<CMainFrame>();
    // Set before CreateEx, so that code running during the window's creation already finds the
    // frame.
    g_mainFrame = frame_.get();
    EXPECT_NE(frame_->CreateEx(), nullptr);
    frame_->ShowWindow(SW_SHOW);
    Pump();
  }
  return *frame_;
}

void FrameTest::DestroyFrame() {
  if (!frame_) return;
  if (frame_->IsWindow()) frame_->DestroyWindow();
  frame_.reset();
  g_mainFrame = nullptr;
  // The frame's quit message belongs to no loop here.
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void FrameTest::Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    if (!loop_.PreTranslateMessage(&message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

bool FrameTest::PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  // The condition is tested at least once, even with a time of 0. Time is counted as 20 for each
  // turn: 20000 allows 1000 waits and 1001 tests.
  for (int waited = 0;; waited += 20) {
    Pump();
    if (condition()) return true;
    if (waited >= timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

bool FrameTest::PressKey(UINT key, bool control, bool shift) {
  keysDown_.clear();
  if (control) keysDown_.insert(VK_CONTROL);
  if (shift) keysDown_.insert(VK_SHIFT);
  HWND focus = ::GetFocus() != nullptr ? ::GetFocus() : Frame().m_hWnd;
  MSG message{focus, WM_KEYDOWN, key, 1, ::GetTickCount(), {0, 0}};
  const bool consumed = loop_.PreTranslateMessage(&message) != FALSE;
  if (!consumed) ::DispatchMessageW(&message);
  // Released before the pump, so messages the key press left in the queue run without Control or
  // Shift held.
  keysDown_.clear();
  Pump();
  return consumed;
}

bool FrameTest::StartServer() {
  // The command toggles: on a running server this call stops it and returns false.
  Command(ID_SERVER_ONOFF);
  return Frame().GetServer()->IsRunning();
}

std::vector<std::wstring> FrameTest::LogRows() {
  std::vector<std::wstring> rows;
  CLogView& log = Frame().GetTabView().GetLogView();
  for (int row = 0; row < log.GetItemCount(); ++row) rows.push_back(log.GetItemText(row, 0));
  return rows;
}

}  // namespace Oxlet::WindowTesting
