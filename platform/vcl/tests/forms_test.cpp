/*
 * Checks forms and the screen object against real Win32 windows: a test drives a form through its
 * properties, then asks the system whether the window agrees. Small probe and watch classes record
 * what the library calls back, and the order and number of those records is what gets compared.
 * Posted messages have no effect until RunPendingMessages or a modal loop takes them, so such
 * tests post, pump and only then check. The tests share the global Application and Screen, while
 * each form belongs to its test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/forms.h"
#include "vcl/std_controls.h"
#include "vcl/text_utils.h"
#include "window_capture.h"

namespace {

TEST(Form, KeepsItsBoundsWithoutAndWithAWindow) {
  TForm form(nullptr);
  form.SetBounds(10, 20, 300, 200);
  EXPECT_EQ(form.ClientWidth(), 300);  // no window yet: no frame
  HWND window = form.Handle();
  ASSERT_NE(window, nullptr);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right - rect.left, 300);
  // The frame is not part of the client size, so the outer window must be sized around it. A
  // client rectangle starts at 0,0, which is why right and bottom can be read as width and height.
  form.SetClientWidth(250);
  form.SetClientHeight(150);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 250);
  EXPECT_EQ(client.bottom, 150);
  EXPECT_EQ(form.ClientWidth(), 250);
  form.SetLeft(40);
  EXPECT_EQ(form.Left(), 40);
  EXPECT_EQ(form.Top(), 20);
}

TEST(Form, GetsTheClientSizeSetBeforeItsWindowWasMade) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  // There is no window yet to measure a frame on, so the wanted client size has to be kept until
  // Handle() makes the window.
  form->SetClientWidth(200);
  form->SetClientHeight(120);
  RECT client;
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 120);
}

TEST(Form, IsFreedWithItsOwner) {
  TComponent* owner = TComponent::Create(nullptr);
  TForm* form = TForm::Create(owner);
  HWND window = form->Handle();
  EXPECT_TRUE(IsWindow(window));
  // Freeing the owner frees the form too, so the form pointer is dead from here on. Only the
  // window handle, a plain value, may still be asked about.
  owner->Free();
  EXPECT_FALSE(IsWindow(window));
}

// Counts the Loaded calls of a control (the class name stays the base's,
// and so does the window class).
template <class Base>
class TLoadCounting : public Base {
 public:
  using Base::Base;
  int Loads = 0;
  // Not set by this class: the form that makes the control stores here whether Loading() was true
  // during the form's constructor.
  bool LoadingWhenMade = false;

 protected:
  void Loaded() override {
    ++Loads;
    Base::Loaded();
  }
};

// Builds its whole content in the constructor, with no stored form description. The controls are
// created with the form as owner and get it as parent too, so the form frees them and their
// windows sit inside its own.
class TProbeForm : public TForm {
  VCL_CLASS(TProbeForm, TForm)
 public:
  explicit TProbeForm(TComponent* owner) : TForm(owner) {
    SetName(L"ProbeForm");
    SetCaption(L"Probe");
    SetBounds(100, 100, 320, 160);
    edit = NewObject<TLoadCounting<TEdit>>(this);
    edit->SetName(L"Edit");
    edit->SetParent(this);
    edit->SetBounds(8, 8, 140, 21);
    check = NewObject<TLoadCounting<TCheckBox>>(this);
    check->SetName(L"Check");
    check->SetParent(this);
    check->SetBounds(8, 40, 140, 17);
    check->SetCaption(L"Check me");
    combo = NewObject<TLoadCounting<TComboBox>>(this);
    combo->SetName(L"Combo");
    combo->SetParent(this);
    combo->SetBounds(8, 70, 140, 21);
    combo->Items()->Add(L"One");
    combo->Items()->Add(L"Two");
    // Read while the form's constructor is still running. The test expects true here and false
    // once Create has returned, which shows that loading ends after construction.
    edit->LoadingWhenMade = edit->Loading();
    // Both handlers append to the same keys list, so the order of its entries shows who saw a key
    // first.
    OnKeyDown = MakeMethod<&TProbeForm::FormKeyDown>(this);
    edit->OnKeyDown = MakeMethod<&TProbeForm::EditKeyDown>(this);
  }
  TLoadCounting<TEdit>* edit;
  TLoadCounting<TCheckBox>* check;
  TLoadCounting<TComboBox>* combo;
  int loads = 0;
  bool swallowInForm = false;
  std::vector<std::wstring> keys;

 protected:
  void Loaded() override {
    ++loads;
    inherited::Loaded();
  }

 private:
  void FormKeyDown(TObject*, WORD& key, TShiftState) {
    keys.push_back(L"form " + std::to_wstring(key));
    // The key comes by reference, so zeroing it uses the key up and the edit's handler is not
    // called.
    if (swallowInForm) key = 0;
  }
  void EditKeyDown(TObject*, WORD& key, TShiftState) { keys.push_back(L"edit " + std::to_wstring(key)); }
};

std::wstring ClassOf(HWND window) {
  // If the call fails, the zeroed buffer gives an empty string. Names of 64 characters or more
  // would be cut short.
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

TEST(Form, BuiltInCodeLoadsItsControlsOnceAndMakesWindowsOfTheirClassesThatGoWithIt) {
  TProbeForm* form = TProbeForm::Create(nullptr);
  EXPECT_TRUE(form->edit->LoadingWhenMade);
  EXPECT_EQ(form->loads, 1);
  EXPECT_EQ(form->edit->Loads, 1);
  EXPECT_EQ(form->check->Loads, 1);
  EXPECT_EQ(form->combo->Loads, 1);
  EXPECT_FALSE(form->Loading());
  // Loading must not make the window; it first appears with Show or Handle.
  EXPECT_FALSE(form->HandleAllocated());

  form->Show();
  std::vector<HWND> children;
  // Walks the direct children from the top of the z-order down. The checks below rely on this
  // being the order in which the controls were made: edit, check box, combo box.
  for (HWND child = GetWindow(form->Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(ClassOf(children[0]), L"TEdit");
  EXPECT_EQ(ClassOf(children[1]), L"TCheckBox");
  EXPECT_EQ(ClassOf(children[2]), L"TComboBox");
  EXPECT_EQ(FindControl(children[1]), form->check);
  // The two strings were added before the combo box had a window, so they must have been carried
  // over into it.
  EXPECT_EQ(SendMessageW(children[2], CB_GETCOUNT, 0, 0), 2);
  wchar_t text[32] = {};
  GetWindowTextW(children[1], text, 32);
  EXPECT_STREQ(text, L"Check me");
  SaveWindowScreenshot(form->Handle(), TEST_BINARY_DIR L"/screenshots", L"vcl_form_in_code");

  form->Free();
  // The handles were copied before the form was freed, so they can still be tested although the
  // control objects are gone.
  for (HWND child : children) EXPECT_FALSE(IsWindow(child));
}

TEST(Form, WithKeyPreviewSeesTheKeysOfItsControlsFirst) {
  TObjectPtr<TProbeForm> form(TProbeForm::Create(nullptr));
  form->Show();
  HWND edit = form->edit->Handle();
  // The last argument holds a repeat count of 1 in its low word and scan code 1, the Escape key,
  // above it. VK_ESCAPE is 27, hence the "edit 27" expected below.
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  RunPendingMessages();
  EXPECT_EQ(form->keys, (std::vector<std::wstring>{L"edit 27"}));

  form->KeyPreview = true;
  form->keys.clear();
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  RunPendingMessages();
  EXPECT_EQ(form->keys, (std::vector<std::wstring>{L"form 27", L"edit 27"}));

  form->swallowInForm = true;
  form->keys.clear();
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  RunPendingMessages();
  EXPECT_EQ(form->keys, (std::vector<std::wstring>{L"form 27"}));
}

// Notes whether another window is enabled at the moments a modal form is shown and closed. That
// state cannot be seen from outside, because ShowModal does not return in between.
class TModalWatch {
 public:
  HWND other = nullptr;
  std::vector<bool> otherEnabled;
  int queries = 0;
  void Shown(TObject*) { otherEnabled.push_back(IsWindowEnabled(other) != FALSE); }
  // The first call makes queries 1, and 1 > 1 is false, so the close is refused. The second makes
  // it 2 and lets the close through.
  void Query(TObject*, bool& canClose) { canClose = ++queries > 1; }
  void Closed(TObject*, TCloseAction&) { otherEnabled.push_back(IsWindowEnabled(other) != FALSE); }
};

TEST(Form, ShownModallyDisablesTheOtherFormsUntilAPostedCloseAnswersCancel) {
  TObjectPtr<TForm> other(TForm::Create(nullptr));
  other->SetBounds(50, 50, 200, 100);
  other->Show();
  TObjectPtr<TForm> dialog(TForm::Create(nullptr));
  TModalWatch watch;
  watch.other = other->Handle();
  dialog->OnShow = MakeMethod<&TModalWatch::Shown>(&watch);
  dialog->OnClose = MakeMethod<&TModalWatch::Closed>(&watch);
  dialog->OnCloseQuery = MakeMethod<&TModalWatch::Query>(&watch);
  // The first close is refused by OnCloseQuery, the second one ends it.
  PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
  PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
  // Both close messages must be queued beforehand, since this call blocks until the form closes.
  // Its own message loop takes them out.
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(watch.queries, 2);
  // The other form is already disabled when OnShow runs and still disabled when OnClose runs. It
  // is enabled again by the time ShowModal has returned.
  EXPECT_EQ(watch.otherEnabled, (std::vector<bool>{false, false}));
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
  EXPECT_FALSE(dialog->Modal());

  other->Show();
  // A form that is already visible cannot be shown modally.
  EXPECT_THROW(other->ShowModal(), EInvalidOperation);
}

// Has to be a component, because only components can be told through FreeNotification that another
// one is going.
class TCloseWatch : public TComponent {
  VCL_CLASS(TCloseWatch, TComponent)
 public:
  using inherited::inherited;
  TCloseAction action = caHide;
  bool formGone = false;
  void Closing(TObject*, TCloseAction& chosen) { chosen = action; }
  void Notification(TComponent* component, TOperation operation) override {
    inherited::Notification(component, operation);
    // The component is not compared, so a removal notice for any component sets the flag. The test
    // registers with a single form.
    if (operation == opRemove) formGone = true;
  }
};

TEST(Form, ClosesByTheActionOnCloseChooses) {
  TObjectPtr<TCloseWatch> watch(TCloseWatch::Create(nullptr));
  TForm* form = TForm::Create(nullptr);
  form->FreeNotification(watch.get());
  form->OnClose = MakeMethod<&TCloseWatch::Closing>(watch.get());
  form->Show();
  watch->action = caNone;
  form->Close();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  watch->action = caHide;
  form->Close();
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  form->Show();
  watch->action = caFree;
  // The message is handled inside this call, with the form's window procedure still on the stack.
  // That is why caFree puts the freeing off until later messages run.
  SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(watch->formGone);  // freed only once the waiting messages ran
  RunPendingMessages();
  EXPECT_TRUE(watch->formGone);
}

TEST(Form, BelongsToTheApplicationWindowAndTakesItsBorderAndPlace) {
  // Must come first: the search by class name below needs the application window to exist.
  Application.Initialize();
  HWND application = FindWindowW(L"TApplication", nullptr);
  ASSERT_EQ(application, Application.Handle());
  EXPECT_FALSE(IsWindowVisible(application));

  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetBorderStyle(bsDialog);
  form->SetFormStyle(fsStayOnTop);
  form->Position = poScreenCenter;
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  HWND window = form->Handle();
  EXPECT_EQ(GetWindow(window, GW_OWNER), application);
  LONG style = GetWindowLongW(window, GWL_STYLE);
  LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_NE(style & WS_CAPTION, 0);
  EXPECT_NE(exStyle & WS_EX_DLGMODALFRAME, 0);
  EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
  TRect area = Screen.WorkAreaRect();
  // Centring replaces the left edge of 0 set above. With a work area from 0 to 1920, the form
  // would land at (1920 - 200) / 2 = 860.
  EXPECT_EQ(form->Left(), area.Left + (area.Width() - 200) / 2);
  EXPECT_EQ(Screen.Forms(Screen.FormCount() - 1), form.get());
  EXPECT_EQ(Screen.ActiveForm(), form.get());
  EXPECT_TRUE(form->Active());

  form->SetBorderStyle(bsNone);
  // Fetched again because a new border style can mean a new window, which would leave the old
  // handle stale.
  window = form->Handle();
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION, 0);
}

class TTimerForm : public TForm {
  VCL_CLASS(TTimerForm, TForm)
 public:
  using inherited::inherited;
  int ticks = 0;
  void WndProc(TMessage& message) override {
    // Timer 7 is counted and goes no further; all other messages take the inherited path.
    if (message.Msg == WM_TIMER && message.WParam == 7) {
      ++ticks;
      return;
    }
    inherited::WndProc(message);
  }
};

TEST(Form, GetsItsWindowTimersInWndProc) {
  TObjectPtr<TTimerForm> form(TTimerForm::Create(nullptr));
  SetTimer(form->Handle(), 7, 10, nullptr);
  DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right even if the tick count wraps. The 5000 ms
  // limit stops a missing timer from hanging the test.
  while (form->ticks < 2 && GetTickCount() - start < 5000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    RunPendingMessages();
  }
  KillTimer(form->Handle(), 7);
  EXPECT_GE(form->ticks, 2);
}

TEST(Screen, ListsMonitorsWithWorkAreasInsideThem) {
  std::vector<TMonitor> monitors = Screen.Monitors();
  ASSERT_FALSE(monitors.empty());
  const TRect& bounds = monitors[0].BoundsRect();
  const TRect& work = monitors[0].WorkareaRect();
  EXPECT_GT(bounds.Width(), 0);
  EXPECT_GE(work.Left, bounds.Left);
  EXPECT_LE(work.Right, bounds.Right);
  TRect primary = Screen.WorkAreaRect();
  EXPECT_GT(primary.Width(), 0);
  // Expects the first monitor in the list to be the one whose width Screen reports.
  EXPECT_EQ(Screen.Width(), bounds.Width());
}

TEST(Screen, KnowsCursorsAndFontsThatATestMayReplace) {
  EXPECT_EQ(Screen.Cursors(crHandPoint), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(Screen.Cursors(crDefault), LoadCursorW(nullptr, IDC_ARROW));
  // A predefined system cursor is shared, so the test does not destroy it.
  HCURSOR own = LoadCursorW(nullptr, IDC_CROSS);
  Screen.SetCursors(1, own);
  EXPECT_EQ(Screen.Cursors(1), own);

  EXPECT_GT(Screen.Fonts()->Count(), 0);
  Screen.Fonts()->Clear();
  Screen.Fonts()->Add(L"Arial");
  // The lookup ignores case: "arial" finds "Arial" at index 0.
  EXPECT_EQ(Screen.Fonts()->IndexOf(L"arial"), 0);
  Screen.ResetFonts();
  // A count of 1 would mean the test's own list was still there, so this relies on the system not
  // having exactly one font.
  EXPECT_NE(Screen.Fonts()->Count(), 1);
}

}  // namespace
