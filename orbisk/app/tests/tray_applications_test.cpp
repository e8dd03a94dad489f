/*
 * Runs the tray application framework with a probe subclass that logs the operations called on it.
 * RunProbe hands the probe to RunTrayApplication through a factory; its scenario runs inside
 * Startup, when the window and icon exist, and Startup then asks for the end unless told
 * otherwise. Recorders declared before a run collect the calls to the shell and the message boxes.
 * The tests compare these records with the expected order of steps, also for failures, nested runs
 * and later starts under the same instance name.
 */
#include "orbisk/app/tray_applications.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "orbisk/library/memory_mapped_files.h"
#include "vcl/exceptions.h"
#include "vcl/message_box.h"

#include "tray_test_support.h"

namespace {

// Notes every operation the framework calls in Log; Startup runs the
// scenario and then ends the application unless the scenario keeps it
// running.
class TProbeApplication : public TVelmarTrayApplication {
  VCL_CLASS(TProbeApplication, TVelmarTrayApplication)
 public:
  using inherited::inherited;
  // Not owned: the list must outlive the probe. Null turns logging off.
  std::vector<std::string>* Log = nullptr;
  std::function<void(TProbeApplication*)> Scenario;
  bool KeepRunning = false;
  // The operation in which Note throws, by its logged name.
  std::string FailIn;
  int IdleTurns = 0;
  // Idle clears Done this many times, then ends the application.
  int BusyTurns = 0;
  int TimerMessages = 0;
  // Runs at the start of Finalize, the last chance to read the probe's counters.
  std::function<void(TProbeApplication*)> OnFinalize;

 protected:
  // Logs before it throws, so a failing operation still appears in the list.
  void Note(const std::string& call) {
    if (Log) Log->push_back(call);
    if (call == FailIn) throw Exception(L"failed in " + std::wstring(call.begin(), call.end()));
  }
  void HandleMessage(TMessage& message, bool& handled) override {
    if (message.Msg == WM_TIMER) ++TimerMessages;
    inherited::HandleMessage(message, handled);
  }
  void Initialize() override { Note("Initialize"); }
  // An error in Note or in the scenario leaves before Terminate, so no Terminating is logged then.
  void Startup() override {
    Note("Startup");
    if (Scenario) Scenario(this);
    if (!KeepRunning) Terminate();
  }
  void Finalize() override {
    if (OnFinalize) OnFinalize(this);
    Note("Finalize");
  }
  void Terminating() override { Note("Terminating"); }
  void Reactivate() override { Note("Reactivate"); }
  void TrayHover() override { Note("Hover"); }
  void TrayLeftClick() override { Note("LeftClick"); }
  // Unlike the other click handlers this one calls the inherited method, which asks for the menu;
  // that is how Popup gets into the log.
  void TrayRightClick() override {
    Note("RightClick");
    inherited::TrayRightClick();
  }
  void TrayDoubleClick() override { Note("DoubleClick"); }
  void PopupTrayMenu() override { Note("Popup"); }
  // With BusyTurns 5, turns 1 to 5 clear done and turn 6 terminates. With 0 the idle step leaves
  // done alone and ends nothing.
  void Idle(bool& done) override {
    ++IdleTurns;
    if (IdleTurns <= BusyTurns) {
      done = false;
    } else if (IdleTurns == BusyTurns + 1 && BusyTurns > 0) {
      Terminate();
    }
  }
};

// Runs a probe application through RunTrayApplication and answers every
// operation it saw.
std::vector<std::string> RunProbe(const std::function<void(TProbeApplication*)>& setUp,
                                  const std::wstring& instanceName = L"", const std::wstring& title = L"Probe") {
  std::vector<std::string> calls;
  RunTrayApplication(
      [&](const std::wstring& t) -> TVelmarTrayApplication* {
        TProbeApplication* probe = TProbeApplication::Create(t);
        // Set before setUp runs, so that a test can still replace it or switch it off.
        probe->Log = &calls;
        setUp(probe);
        return probe;
      },
      title, instanceName, 0);
  return calls;
}

// The process id and tick count keep the name apart from those of other test runs.
std::wstring UniqueInstance(const wchar_t* name) {
  return std::wstring(L"OrbiskTest:") + name + L":" + std::to_wstring(GetCurrentProcessId()) + L":" +
         std::to_wstring(GetTickCount());
}

}  // namespace

// In the 62 + pair case the 63rd unit would be half a character, so the tip ends at 62 units.
TEST(TrayTipText, KeepsTheFirst63Characters) {
  struct TCase {
    std::wstring Hint;
    std::string Tip;
  } cases[] = {
      {L"", ""},
      {L"Orbisk", "Orbisk"},
      {std::wstring(63, L'a'), std::string(63, 'a')},
      {std::wstring(70, L'b'), std::string(63, 'b')},
      // A pair of surrogates at the cut goes as a whole.
      {std::wstring(62, L'c') + L"\xD83D\xDE00" + L"dd", std::string(62, 'c')},
  };
  for (const TCase& c : cases) EXPECT_EQ(TrayTipText(c.Hint), c.Tip) << c.Tip.size();
}

TEST(TrayApplication, RunsItsStepsInOrderAroundTheIcon) {
  TTrayRecorder tray;
  HWND window = nullptr;
  std::vector<std::string> calls = RunProbe([&](TProbeApplication* probe) {
    probe->Scenario = [&](TProbeApplication* p) {
      // Kept to check after the run that the window is gone.
      window = p->Window();
      EXPECT_EQ(TrayApplication(), p);
      EXPECT_TRUE(IsWindowOfClass(window, kTrayWindowClassName));
      EXPECT_FALSE(IsWindowVisible(window));
      EXPECT_TRUE(p->IconAdded());
      EXPECT_TRUE(p->HandlerEnabled());
      EXPECT_NE(p->TrayMenu(), nullptr);
    };
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"Initialize", "Startup", "Terminating", "Finalize"}));
  EXPECT_EQ(TrayApplication(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  ASSERT_EQ(tray.Calls.size(), 2u);
  EXPECT_EQ(tray.Calls[0].Message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(tray.Calls[1].Message, static_cast<DWORD>(NIM_DELETE));
  // The record of the shell's first form, in its 8-bit variant.
  const NOTIFYICONDATAA& data = tray.Calls[0].Data;
  // 88 bytes is the 32-bit layout: six fields of 4 bytes, then a tip of 64 characters including
  // its end mark.
  EXPECT_EQ(data.cbSize, 88u);
  EXPECT_EQ(data.hWnd, window);
  EXPECT_EQ(data.uID, 113u);
  // NIF_MESSAGE, NIF_ICON and NIF_TIP together: 1 + 2 + 4.
  EXPECT_EQ(data.uFlags, 7u);
  EXPECT_EQ(data.uCallbackMessage, 1137u);
  EXPECT_NE(data.hIcon, nullptr);  // MAINICON of the test program
  EXPECT_STREQ(data.szTip, "Probe");
}

TEST(TrayApplication, TerminatingRunsOnceBeforeTheQuitMessageEndsTheLoop) {
  std::vector<std::string> calls = RunProbe([&](TProbeApplication* probe) {
    // Keeps Startup from adding a Terminate of its own to the two made here.
    probe->KeepRunning = true;
    probe->Scenario = [](TProbeApplication* p) {
      p->Terminate();
      p->Terminate();
      EXPECT_TRUE(p->Terminated());
      // Still running: the quit message waits for the loop.
      PostMessageW(p->Window(), WM_SHOWAPPLICATION, 0, 0);
    };
  });
  // Messages before the quit message are still handled.
  EXPECT_EQ(calls, (std::vector<std::string>{"Initialize", "Startup", "Terminating", "Reactivate", "Finalize"}));
}

TEST(TrayApplication, EndsAlsoWhenAModalLoopOfTheFormLibraryTookTheQuitMessage) {
  std::vector<std::string> calls = RunProbe([&](TProbeApplication* probe) {
    probe->KeepRunning = true;
    probe->Scenario = [](TProbeApplication* p) {
      p->Terminate();
      // As a modal dialog's loop would, while the exit request came.
      Application.ProcessMessages();
      EXPECT_TRUE(Application.Terminated());
    };
  });
  // The flag is global and would end the runs of later tests at once.
  Application.SetTerminated(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"Initialize", "Startup", "Terminating", "Finalize"}));
}

// A click needs press and release of the same button on the icon, so a release after the other
// button's press counts for nothing.
TEST(TrayApplication, TurnsTrayMouseMessagesIntoClicks) {
  struct TCase {
    std::vector<UINT> Mouse;
    std::vector<std::string> Calls;
  } cases[] = {
      {{WM_LBUTTONDOWN, WM_LBUTTONUP}, {"LeftClick"}},
      // A double click: a click, then the double click; the last release is
      // no click.
      {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, {"LeftClick", "DoubleClick"}},
      {{WM_RBUTTONDOWN, WM_RBUTTONUP}, {"RightClick", "Popup"}},
      // Pressed outside the icon, released on it: nothing.
      {{WM_RBUTTONUP}, {}},
      {{WM_LBUTTONDOWN, WM_RBUTTONUP}, {}},
      {{WM_RBUTTONDOWN, WM_LBUTTONUP}, {}},
      {{WM_MOUSEMOVE}, {"Hover"}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> calls = RunProbe([&](TProbeApplication* probe) {
      probe->Scenario = [&](TProbeApplication* p) {
        // The shell's form of the message: the icon's id in wParam, the mouse message in lParam.
        for (UINT mouse : c.Mouse) PostMessageW(p->Window(), WM_TRAYNOTIFY, kTrayIconId, mouse);
        PumpPosted();
        // The menu asked for by a right click opens after the message.
        PumpPosted();
      };
    });
    // The clicks must fall between Startup and Terminating, since the scenario pumps the messages
    // itself before Startup ends the application.
    std::vector<std::string> expected{"Initialize", "Startup"};
    expected.insert(expected.end(), c.Calls.begin(), c.Calls.end());
    expected.insert(expected.end(), {"Terminating", "Finalize"});
    EXPECT_EQ(calls, expected) << c.Mouse.size() << " messages, first " << c.Mouse[0];
  }
}

// Explorer broadcasts this registered message when it has made a new taskbar, which has lost the
// icons of the old one. The adds go 1 at the start, 2 after the restart, still 2 while hidden, and
// 3 once shown again.
TEST(TrayApplication, ExplorerRestartsAddTheIconAgainUnlessItIsHidden) {
  TTrayRecorder tray;
  RunProbe([&](TProbeApplication* probe) {
    probe->Scenario = [&](TProbeApplication* p) {
      ASSERT_NE(TaskbarCreatedMessage(), 0u);
      // Sent rather than posted, so it is handled before the count is read.
      SendMessageW(p->Window(), TaskbarCreatedMessage(), 0, 0);
      EXPECT_EQ(tray.Count(NIM_ADD), 2);
      p->SetIconVisible(false);
      EXPECT_EQ(tray.Count(NIM_DELETE), 1);
      SendMessageW(p->Window(), TaskbarCreatedMessage(), 0, 0);
      EXPECT_EQ(tray.Count(NIM_ADD), 2);
      p->SetIconVisible(true);
      EXPECT_EQ(tray.Count(NIM_ADD), 3);
      p->SetIconVisible(true);
      EXPECT_EQ(tray.Count(NIM_ADD), 3);
    };
  });
  // One delete from hiding the icon, one from the end of the run.
  EXPECT_EQ(tray.Count(NIM_DELETE), 2);
}

TEST(TrayApplication, AHiddenIconIsNeitherAddedNorDeleted) {
  TTrayRecorder tray;
  RunProbe([&](TProbeApplication* probe) {
    probe->SetIconVisible(false);
    probe->Scenario = [&](TProbeApplication* p) {
      // IconAdded is true even though the shell was never called: it does not tell whether the
      // icon can be seen.
      EXPECT_TRUE(p->IconAdded());
      p->SetHint(L"changed");
      p->SetIcon(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
    };
  });
  EXPECT_TRUE(tray.Calls.empty());
}

TEST(TrayApplication, AHintChangeModifiesTheTipOfTheShownIcon) {
  TTrayRecorder tray;
  RunProbe([&](TProbeApplication* probe) {
    probe->Scenario = [&](TProbeApplication* p) {
      p->SetHint(std::wstring(70, L'h'));
      // The same hint again must not reach the shell, hence a single NIM_MODIFY. Hint keeps all 70
      // characters; only the tip is cut to 63.
      p->SetHint(std::wstring(70, L'h'));
      EXPECT_EQ(p->Hint(), std::wstring(70, L'h'));
    };
  });
  ASSERT_EQ(tray.Count(NIM_MODIFY), 1);
  EXPECT_EQ(std::string(tray.Calls[1].Data.szTip), std::string(63, 'h'));
}

TEST(TrayApplication, AnIdleStepThatKeepsClearingDoneRunsAgainWithoutWaiting) {
  int turns = 0;
  // Starts at -1 so that the 0 expected below also proves that OnFinalize ran.
  int timerMessages = -1;
  RunProbe([&](TProbeApplication* probe) {
    probe->KeepRunning = true;
    probe->BusyTurns = 5;
    probe->Scenario = [](TProbeApplication* p) {
      // A loop that waited after a busy turn would go on only with this
      // timer's message.
      SetTimer(p->Window(), 1, 3000, nullptr);
    };
    probe->Log = nullptr;
    probe->OnFinalize = [&](TProbeApplication* p) {
      turns = p->IdleTurns;
      timerMessages = p->TimerMessages;
    };
  });
  // Five busy turns and the one that terminates, all before the three-second timer could send a
  // message.
  EXPECT_EQ(turns, 6);
  EXPECT_EQ(timerMessages, 0);
}

// The error ends the run but not the cleanup: once the icon was added it is deleted again, even
// when Finalize itself fails. After a failing Startup there is no Terminating, because Terminate
// was not reached.
TEST(TrayApplication, ErrorsEscapeIntoOneBoxCaptionedWithTheTitle) {
  struct TCase {
    std::string FailIn;
    std::vector<std::string> Calls;
    int Adds, Deletes;
  } cases[] = {
      // An error in Initialize skips the icon, the loop and Finalize.
      {"Initialize", {"Initialize"}, 0, 0},
      {"Startup", {"Initialize", "Startup", "Finalize"}, 1, 1},
      {"Finalize", {"Initialize", "Startup", "Terminating", "Finalize"}, 1, 1},
  };
  for (const TCase& c : cases) {
    // New recorders for each case, so the counts start at zero.
    TMessageBoxRecorder boxes;
    TTrayRecorder tray;
    std::vector<std::string> calls =
        RunProbe([&](TProbeApplication* probe) { probe->FailIn = c.FailIn; }, L"", L"Probe title");
    EXPECT_EQ(calls, c.Calls) << c.FailIn;
    ASSERT_EQ(boxes.Calls().size(), 1u) << c.FailIn;
    EXPECT_EQ(boxes.Calls()[0].Caption, L"Probe title");
    EXPECT_EQ(boxes.Calls()[0].Text, L"failed in " + std::wstring(c.FailIn.begin(), c.FailIn.end()));
    EXPECT_EQ(boxes.Calls()[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(tray.Count(NIM_ADD), c.Adds) << c.FailIn;
    EXPECT_EQ(tray.Count(NIM_DELETE), c.Deletes) << c.FailIn;
    EXPECT_EQ(TrayApplication(), nullptr);
  }
}

// While one application runs, RunTrayApplication returns without even calling the factory.
TEST(TrayApplication, OnlyOneRunsAtATime) {
  bool nestedCreated = false;
  RunProbe([&](TProbeApplication* probe) {
    probe->Scenario = [&](TProbeApplication*) {
      RunTrayApplication(
          [&](const std::wstring& title) -> TVelmarTrayApplication* {
            nestedCreated = true;
            return TProbeApplication::Create(title);
          },
          L"Nested", L"", 0);
    };
  });
  EXPECT_FALSE(nestedCreated);
}

TEST(TrayApplication, ALaterStartWithTheNameAsksTheFirstToShowOrToEnd) {
  std::wstring name = UniqueInstance(L"Second");
  // Both rounds use the same name, which works because the first run has ended and released it
  // before the next begins.
  for (uint8_t flags : {uint8_t{0}, kTrayExitRequest}) {
    std::vector<std::string> calls = RunProbe(
        [&](TProbeApplication* probe) {
          probe->Scenario = [&](TProbeApplication*) {
            // A second application object of the process stands in for the
            // second start: it finds the block, posts and returns at once.
            std::vector<std::string> secondCalls;
            TObjectPtr<TProbeApplication> second(TProbeApplication::Create(L"Second"));
            second->Log = &secondCalls;
            // Run is called directly, since RunTrayApplication would refuse a second application
            // in this process.
            second->Run(name, flags);
            EXPECT_TRUE(secondCalls.empty());
            EXPECT_EQ(second->Window(), nullptr);
            // Delivers what the second start posted while the first is still inside Startup.
            PumpPosted();
          };
        },
        name);
    // Without flags the first is asked to show itself, which logs Reactivate. The exit request
    // logs none, and Terminating appears once although Startup calls Terminate too.
    if (flags == 0) {
      EXPECT_EQ(calls, (std::vector<std::string>{"Initialize", "Startup", "Reactivate", "Terminating", "Finalize"}));
    } else {
      EXPECT_EQ(calls, (std::vector<std::string>{"Initialize", "Startup", "Terminating", "Finalize"}));
    }
  }
}

TEST(TrayApplication, ALaterStartPostsOnlyToALiveTrayWindow) {
  // A block left with a handle that names no tray window (here: another
  // window class) and one whose owner ended while holding the mutex.
  std::wstring name = UniqueInstance(L"Stale");
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  TObjectPtr<TVelmarMutexSharedMemory> block;
  // A Windows mutex belongs to a thread, and its owner can take it again without waiting. Only
  // another thread that ends while holding it leaves it abandoned for the start below.
  std::thread([&] {
    block.reset(TVelmarMutexSharedMemory::Create(name, INVALID_HANDLE_VALUE, true, 4, 0));
    // Window handles have 32 significant bits even in 64-bit programs, so the four-byte block
    // holds one.
    uint32_t stored = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(other));
    std::memcpy(block->Memory(), &stored, sizeof stored);
    // The thread ends holding the mutex: abandoned, which counts as taken.
  }).join();
  std::vector<std::string> secondCalls;
  TObjectPtr<TProbeApplication> second(TProbeApplication::Create(L"Second"));
  second->Log = &secondCalls;
  second->Run(name, 0);
  // Finding the block is enough to keep the second from starting, even though no live tray window
  // answers for it.
  EXPECT_TRUE(secondCalls.empty());
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, other, WM_SHOWAPPLICATION, WM_SHOWAPPLICATION, PM_REMOVE));
  DestroyWindow(other);
}

TEST(TrayApplication, AnEmptyInstanceNameRunsWithoutTheCheck) {
  int runs = 0;
  RunProbe([&](TProbeApplication* probe) {
    probe->Scenario = [&](TProbeApplication*) {
      ++runs;
      std::vector<std::string> secondCalls;
      TObjectPtr<TProbeApplication> second(TProbeApplication::Create(L"Second"));
      second->Log = &secondCalls;
      // Declared inside the scenario, after the outer icon was added, so it counts the second
      // application's add alone.
      TTrayRecorder tray;
      second->Run(L"", 0);
      EXPECT_EQ(secondCalls, (std::vector<std::string>{"Initialize", "Startup", "Terminating", "Finalize"}));
      EXPECT_EQ(tray.Count(NIM_ADD), 1);
    };
  });
  // Shows that the scenario ran; otherwise the checks inside it would have been passed over in
  // silence.
  EXPECT_EQ(runs, 1);
}
