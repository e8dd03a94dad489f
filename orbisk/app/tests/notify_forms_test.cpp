#include "orbisk/app/notify_forms.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/panel_messages.h"
#include "test_times.h"
#include "vcl/text_utils.h"
#include "window_capture.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

// Takes the panel's part: records the edit requests it is posted.
class TPanelStandIn {
 public:
  HWND Window = AllocateHWnd(MakeMethod<&TPanelStandIn::WndProc>(this));
  std::vector<WPARAM> EditRequests;
  ~TPanelStandIn() { DeallocateHWnd(Window); }

 private:
  void WndProc(TMessage& message) {
    if (message.Msg == WM_EDITNOTE) EditRequests.push_back(message.WParam);
    message.Result = DefWindowProcW(Window, message.Msg, message.WParam, message.LParam);
  }
};

class NotifyFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings = TApplicationSettings::Create(nullptr);
    savedFormats_ = FormatSettings;
    FormatSettings.ShortTimeFormat = L"hh:nn";
    FormatSettings.ShortDateFormat = L"yyyy-mm-dd";
    // Records the file names instead of playing them. The lambda captures the fixture, so TearDown
    // has to put the previous procedure back before the fixture is gone.
    previousSound_ = SetPlaySoundProc([this](const std::wstring& file) { sounds_.push_back(file); });
    form_ = TNotifyForm::Create(nullptr);
    form_->PanelWindow = panel_.Window;
  }
  void TearDown() override {
    // The form goes first, while the notes and settings it was working with still exist. The notes
    // follow, and Settings comes last because the notes were created in its Notes.
    FreeAndNil(form_);
    for (TStartNote* note : notes_) note->Free();
    SetPlaySoundProc(previousSound_);
    FormatSettings = savedFormats_;
    FreeAndNil(Settings);
  }

  // The fixture keeps the note and frees it in TearDown, so a test must not free it itself.
  TStartNote* Note(const std::wstring& caption) {
    notes_.push_back(TStartNote::Create(Settings->Notes, caption));
    return notes_.back();
  }
  RECT WindowRect() const {
    RECT rect;
    GetWindowRect(form_->Handle(), &rect);
    return rect;
  }
  // Calls the window procedure directly, so growth depends on the number of steps and not on the
  // clock. Each step adds two pixels; the 60 steps of GrowFully are more than the tests' pop-ups
  // need, and the surplus changes nothing.
  void Grow(int steps) {
    for (int i = 0; i < steps; ++i) SendMessageW(form_->Handle(), WM_TIMER, kNotifyGrowTimer, 0);
  }
  // Timer messages until the pop-up no longer grows.
  void GrowFully() { Grow(60); }
  // Down and up in the middle of a link's caption.
  void ClickLink(TVelmarLink* link) {
    TRect rect = link->LinkRect();
    LPARAM at = MAKELPARAM(rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2);
    // Both messages are posted, so the click takes effect only in RunPendingMessages below.
    PostMessageW(link->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(link->Handle(), WM_LBUTTONUP, 0, at);
    RunPendingMessages();
  }
  // Runs the real timers until the pop-up is hidden or Milliseconds pass.
  void RunTimersFor(DWORD milliseconds) {
    DWORD start = GetTickCount();
    // The unsigned difference stays right even when the tick count wraps to zero. A pop-up that
    // stays open uses up the whole time; one that hides ends the loop early.
    while (form_->PopupShown() && GetTickCount() - start < milliseconds) {
      RunPendingMessages();
      Sleep(5);
    }
  }

  const TDateTime now_ = At(2024, 3, 3, 9, 5);
  TNotifyForm* form_ = nullptr;
  TPanelStandIn panel_;
  std::vector<TStartNote*> notes_;
  std::vector<std::wstring> sounds_;
  TFormatSettings savedFormats_;
  TPlaySoundProc previousSound_;
};

// Calendar days decide, not elapsed hours. Against 3 March 09:05, midnight on 2 March is 33 h 5
// min ago and still reads as yesterday, while 23:59 on 1 March, one minute earlier, gets its date.
// The same day and month of another year gets a date too.
TEST(ReminderDueText, NamesTheDayOnlyWhenItIsNotToday) {
  TFormatSettings settings;
  settings.ShortTimeFormat = L"hh:nn";
  settings.ShortDateFormat = L"yyyy-mm-dd";
  const TDateTime now = At(2024, 3, 3, 9, 5);
  struct TCase {
    TDateTime Fire;
    const wchar_t* Text;
  } cases[] = {
      {At(2024, 3, 3, 9, 0), L"09:00"},
      {At(2024, 3, 3, 0, 0), L"00:00"},
      {At(2024, 3, 2, 18, 0), L"Yesterday 18:00"},
      {At(2024, 3, 2, 0, 0), L"Yesterday 00:00"},
      {At(2024, 3, 1, 23, 59), L"2024-03-01 23:59"},
      {At(2023, 3, 3, 9, 0), L"2023-03-03 09:00"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ReminderDueText(c.Fire, now, L"Yesterday", settings), c.Text) << c.Text;
}

TEST_F(NotifyFormTest, SlidesUpAboveTheTaskbarWithoutTakingTheFocus) {
  TRect area = Screen.WorkAreaRect();
  // The pixel positions below hold only for this work area, so another screen size stops the test
  // here.
  ASSERT_EQ(area.Right, 1280);
  ASSERT_EQ(area.Bottom, 1024);
  // Taken before the pop-up appears, to compare with after it is shown and again after it has
  // grown.
  HWND foreground = GetForegroundWindow();
  TStartNote* note = Note(L"Call Bob");
  form_->AddReminder(note, At(2024, 3, 3, 9, 0), now_);

  EXPECT_TRUE(form_->PopupShown());
  HWND window = form_->Handle();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetForegroundWindow(), foreground);
  EXPECT_EQ(form_->MessageLabel()->Caption(), WideFormat(form_->Languages()->GetText("Remindes"), {L"Orbisk"}));
  ASSERT_EQ(form_->Links().size(), 1u);
  TVelmarLink* link = form_->Links()[0];
  EXPECT_EQ(link->BoundsRect(), (TRect{8, 24, 233, 37}));
  EXPECT_EQ(link->Caption(), L"Call Bob");
  EXPECT_EQ(link->CaptionSuffix(), L"09:00");
  // The tag carries the note's id, the same value that a click later sends to the panel.
  EXPECT_EQ(link->Tag, note->Id());
  EXPECT_EQ(form_->TargetHeight(), 48);
  RECT rect = WindowRect();
  EXPECT_EQ(rect.bottom - rect.top, 2);

  // From 2 pixels, 23 steps of two reach the target: 2 + 23 * 2 = 48. The bottom stays at 1022,
  // two above the work area's end, so the top is 1022 - 48 = 974.
  Grow(23);
  rect = WindowRect();
  EXPECT_EQ(rect.left, 1035);
  EXPECT_EQ(rect.top, 974);
  EXPECT_EQ(rect.right, 1276);
  EXPECT_EQ(rect.bottom, 1022);
  // One step past the target must leave the window as it is.
  Grow(1);
  RECT again = WindowRect();
  EXPECT_TRUE(EqualRect(&rect, &again));
  EXPECT_EQ(GetForegroundWindow(), foreground);
  SaveWindowScreenshot(window, kShots, L"reminder_one");
  // An empty sound setting plays nothing.
  EXPECT_TRUE(sounds_.empty());
}

TEST_F(NotifyFormTest, GrowsForEachNewNoteAndNamesTheirDays) {
  form_->AddReminder(Note(L"Call Bob"), At(2024, 3, 3, 9, 0), now_);
  // Reaching full height first shows that a further reminder makes a finished pop-up grow again.
  GrowFully();
  form_->AddReminder(Note(L"Water the plants"), At(2024, 3, 2, 18, 0), now_);
  EXPECT_EQ(form_->MessageLabel()->Caption(), L"Orbisk reminds of 2 items");
  EXPECT_EQ(form_->Links()[1]->CaptionSuffix(), L"Yesterday 18:00");
  // Each link adds a row of 16 pixels: the second sits at 24 + 16 = 40, and the height becomes 48
  // + 16 = 64.
  EXPECT_EQ(form_->Links()[1]->Top(), 40);
  GrowFully();
  RECT rect = WindowRect();
  EXPECT_EQ(rect.bottom - rect.top, 64);
  EXPECT_EQ(rect.bottom, 1022);
  form_->AddReminder(Note(L"Pay the rent"), At(2024, 3, 1, 18, 0), now_);
  EXPECT_EQ(form_->Links()[2]->CaptionSuffix(), L"2024-03-01 18:00");
  EXPECT_EQ(form_->MessageLabel()->Caption(), L"Orbisk reminds of 3 items");
  GrowFully();
  SaveWindowScreenshot(form_->Handle(), kShots, L"reminder_three");
}

TEST_F(NotifyFormTest, ClosesItselfAfterItsDurationOnlyWhenAskedTo) {
  TAlarmNotifySettings* notify = Settings->Note->Alarm->Notify;
  notify->AutoClose = true;
  notify->Duration = 1;
  form_->AddReminder(Note(L"Call Bob"), At(2024, 3, 3, 9, 0), now_);
  // Counted while the link exists, so that closing must bring the count down by exactly one.
  const int components = form_->ComponentCount();
  // The 5000 ms are only an upper limit, as the wait ends once the pop-up hides.
  RunTimersFor(5000);
  EXPECT_FALSE(form_->PopupShown());
  EXPECT_FALSE(IsWindowVisible(form_->Handle()));
  EXPECT_TRUE(form_->Links().empty());
  EXPECT_EQ(form_->ComponentCount(), components - 1);  // the link is freed

  notify->AutoClose = false;
  form_->AddReminder(Note(L"Call Bob again"), At(2024, 3, 3, 9, 0), now_);
  // Nothing should hide it now, so this runs the full time, in which the real timers also grow it
  // to 48.
  RunTimersFor(1600);
  EXPECT_TRUE(form_->PopupShown());
  EXPECT_EQ(WindowRect().bottom - WindowRect().top, 48);
}

TEST_F(NotifyFormTest, ANotesLinkAsksThePanelToEditItAndClosesALonePopup) {
  TStartNote* first = Note(L"Call Bob");
  form_->AddReminder(first, At(2024, 3, 3, 9, 0), now_);
  GrowFully();
  ClickLink(form_->Links()[0]);
  EXPECT_EQ(panel_.EditRequests, (std::vector<WPARAM>{static_cast<WPARAM>(first->Id())}));
  // It shrinks by two pixels a step, then hides.
  SendMessageW(form_->Handle(), WM_TIMER, kNotifyShrinkTimer, 0);
  EXPECT_EQ(WindowRect().bottom - WindowRect().top, 46);
  EXPECT_EQ(WindowRect().bottom, 1022);
  // From 46 pixels at two a step, 30 rounds are enough; the bound keeps a pop-up that never hides
  // from looping forever.
  for (int i = 0; i < 30 && form_->PopupShown(); ++i) SendMessageW(form_->Handle(), WM_TIMER, kNotifyShrinkTimer, 0);
  EXPECT_FALSE(form_->PopupShown());
  EXPECT_TRUE(form_->Links().empty());

  // Of two links, one only asks; the pop-up stays.
  TStartNote* second = Note(L"Water the plants");
  // The links were emptied when the pop-up closed, so indexes start again at 0 and the second note
  // is at 1.
  form_->AddReminder(Note(L"Call Bob"), At(2024, 3, 3, 9, 0), now_);
  form_->AddReminder(second, At(2024, 3, 3, 8, 0), now_);
  GrowFully();
  ClickLink(form_->Links()[1]);
  EXPECT_EQ(panel_.EditRequests.back(), static_cast<WPARAM>(second->Id()));
  // Gives the real timers time to start shrinking, if the click had wrongly begun a close.
  RunTimersFor(200);
  EXPECT_TRUE(form_->PopupShown());
  EXPECT_EQ(WindowRect().bottom - WindowRect().top, 64);
  // The close link closes it.
  ClickLink(form_->CloseLink());
  RunTimersFor(5000);
  EXPECT_FALSE(form_->PopupShown());
  // One request from each clicked note; the close link adds none.
  EXPECT_EQ(panel_.EditRequests.size(), 2u);
}

TEST_F(NotifyFormTest, PlaysTheSoundOfTheSettings) {
  Settings->Note->Alarm->Notify->Sound = "C:\\sounds\\ding.wav";
  form_->AddReminder(Note(L"Call Bob"), At(2024, 3, 3, 9, 0), now_);
  // The pop-up is still open here, so this reminder joins it without a second sound.
  form_->AddReminder(Note(L"Call Bob again"), At(2024, 3, 3, 9, 0), now_);
  // Once, when the pop-up comes.
  EXPECT_EQ(sounds_, (std::vector<std::wstring>{L"C:\\sounds\\ding.wav"}));
}

TEST_F(NotifyFormTest, SpeaksTheGlobalLanguage) {
  // The form already exists at this point, so it has to follow a change of language made after its
  // creation.
  SetGlobalLanguage("german");
  form_->AddReminder(Note(L"Call Bob"), At(2024, 3, 2, 18, 0), now_);
  form_->AddReminder(Note(L"Call Bob again"), At(2024, 3, 3, 9, 0), now_);
  EXPECT_EQ(form_->CloseLink()->Caption(), L"Schlie\u00DFen");
  EXPECT_EQ(form_->Links()[0]->CaptionSuffix(), L"Gestern 18:00");
  EXPECT_EQ(form_->MessageLabel()->Caption(), L"Orbisk erinnert an 2 Eintr\u00E4ge");
  // The close link changes its caption on the same form, with no new reminder needed.
  SetGlobalLanguage("");
  EXPECT_EQ(form_->CloseLink()->Caption(), L"Close");
}

}  // namespace
