// The fixture of the window tests: the process's configuration in a folder
// of the test's own with settings that keep the server on this machine, a
// module and message loop for the test's thread, and every tray call, key
// state, shell open and message box going to the test instead of the
// system.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/message_box.h"
#include "test_support.h"
#include "window/main_frame.h"
#include "wtl/app_module.h"
#include "wtl/shell_open.h"

namespace Oxlet::WindowTesting {

struct TrayCall {
  DWORD message;
  NOTIFYICONDATAW record;
};

// Runs the action on its own thread with the dialog of the caption once it
// shows (null when it never does); joins at destruction.
class DialogDriver {
 public:
  DialogDriver(std::wstring caption, std::function<void(HWND)> action, int timeoutMs = 15000);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // The action has run (a thread that waits for it keeps pumping meanwhile).
  bool IsDone() const { return done_; }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The text of a dialog's control (another thread may own the dialog).
std::wstring DialogItemText(HWND dialog, int id);
// The clipboard's text; "<none>" without text, "<closed>" when it cannot
// be opened.
std::wstring ClipboardText();

class FrameTest : public ::testing::Test {
 protected:
  FrameTest();
  ~FrameTest() override;

  // Creates the frame (and its window) on first use, as the program's
  // message loop does, shown.
  CMainFrame& Frame();
  void DestroyFrame();

  // Runs what waits in the thread's queue through the loop's filters.
  void Pump();
  // Pumps until the condition holds; false when the time ran out.
  bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 20000);
  // A key-down message through the loop's filters, with the Control and
  // Shift state given; true when a filter consumed it (it is dispatched
  // otherwise).
  bool PressKey(UINT key, bool control = false, bool shift = false);
  LRESULT Command(UINT id) { return Frame().SendMessage(WM_COMMAND, id); }

  // The server on or off through its command; true when it runs.
  bool StartServer();

  const std::vector<TrayCall>& TrayCalls() const { return trayCalls_; }
  std::vector<MessageBoxCall> Boxes() const { return boxes_.Calls(); }
  const std::vector<wtl::ShellOpenCall>& ShellOpens() const { return opens_; }
  // The texts of the log view's rows.
  std::vector<std::wstring> LogRows();

  Testing::TestFolder folder_;
  MessageBoxRecorder boxes_{IDNO};
  wtl::CAppModule module_;
  wtl::CMessageLoop loop_;

 private:
  std::unique_ptr<CMainFrame> frame_;
  std::vector<TrayCall> trayCalls_;
  std::vector<wtl::ShellOpenCall> opens_;
  std::set<int> keysDown_;
  std::wstring previousFolder_;
  std::wstring previousDirectory_;
};

}  // namespace Oxlet::WindowTesting
