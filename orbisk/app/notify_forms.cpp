/*
 * Runs the reminder window on three window timers. AddReminder adds a link and sets targetHeight_;
 * the grow timer lifts the window to that height and then starts the close timer if the settings
 * ask for it. Closing goes through DoClose, which starts the shrink timer, and the last shrink
 * step calls HideNow, which frees the links so that the form can be used again. popupShown_ tells
 * AddReminder whether to show the window or let the shown one grow. The anchors set in FormShow
 * hold the bottom edge still through both movements.
 */
#include "orbisk/app/notify_forms.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/panel_messages.h"
#include "vcl/date_time_format.h"
#include "vcl/text_utils.h"

namespace {

// A function-local static, so the proc is constructed on first use, whatever the start-up order of
// other statics.
TPlaySoundProc& SoundSeam() {
  static TPlaySoundProc proc;
  return proc;
}

void PlaySoundFile(const std::wstring& fileName) {
  if (const TPlaySoundProc& seam = SoundSeam()) {
    seam(fileName);
    return;
  }
  // SND_ASYNC returns while the sound still plays; SND_NODEFAULT keeps silent when the file is not
  // found, instead of playing the system's default sound.
  PlaySoundW(fileName.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

constexpr int kLinkLeft = 8;
constexpr int kFirstLinkTop = 24;
constexpr int kLinkSpacing = 16;
constexpr int kLinkWidth = 225;
constexpr int kLinkHeight = 13;
// The height without links, and the steps of growing and shrinking.
constexpr int kBaseHeight = 32;
constexpr int kStep = 2;
// The window keeps this far from the work area's right and bottom edges.
constexpr int kRightGap = 4;
constexpr int kBottomGap = 2;
const wchar_t kProgramName[] = L"Orbisk";

// Half of each colour.
TColor MixHalf(TColor a, TColor b) {
  // Converted first because a system colour such as clWindow holds an index, not channels.
  uint32_t x = static_cast<uint32_t>(ColorToRGB(a));
  uint32_t y = static_cast<uint32_t>(ColorToRGB(b));
  uint32_t mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Each channel is averaged by itself, so no carry reaches the next one: 0xFF and 0x00 give
    // 0x7F.
    mixed |= ((((x >> shift) & 0xFF) + ((y >> shift) & 0xFF)) / 2) << shift;
  }
  return static_cast<int32_t>(mixed);
}

void SetLinkLook(TVelmarLink* link, bool underlined, TColor color) {
  link->LinkFont()->SetStyle(underlined ? TFontStyles{fsUnderline} : TFontStyles{});
  link->LinkFont()->SetColor(color);
}

}  // namespace

TPlaySoundProc SetPlaySoundProc(TPlaySoundProc proc) {
  TPlaySoundProc previous = std::move(SoundSeam());
  SoundSeam() = std::move(proc);
  return previous;
}

std::wstring ReminderDueText(TDateTime fireTime, TDateTime nowTime, const std::wstring& yesterday,
                             const TFormatSettings& settings) {
  // The whole part of a date is its day, so 45000.99 seen at 45001.01 counts as yesterday although
  // only about half an hour lies between them.
  double fireDay = std::floor(fireTime.Value);
  double today = std::floor(nowTime.Value);
  if (fireDay == today) return FormatDateTime(L"t", fireTime, settings);
  if (fireDay == today - 1) return yesterday + L" " + FormatDateTime(L"t", fireTime, settings);
  return FormatDateTime(L"ddddd t", fireTime, settings);
}

TNotifyForm::TNotifyForm(TComponent* owner) : TForm(owner) {
  SetName(L"NotifyForm");
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons{});
  SetFormStyle(fsStayOnTop);
  SetColor(clWindow);
  Font()->SetName(L"Tahoma");
  Font()->SetHeight(-11);
  SetClientWidth(241);
  SetClientHeight(33);
  OnPaint = MakeMethod<&TNotifyForm::FormPaint>(this);

  messageLabel_ = TLabel::Create(this);
  messageLabel_->SetName(L"MessageLabel");
  messageLabel_->SetParent(this);
  messageLabel_->SetAutoSize(false);
  messageLabel_->SetTransparent(true);
  messageLabel_->SetBounds(8, 8, 169, 13);
  messageLabel_->Font()->SetStyle({fsBold});

  closeLink_ = TVelmarLink::Create(this);
  closeLink_->SetName(L"CloseLink");
  closeLink_->SetParent(this);
  closeLink_->SetBounds(184, 8, 49, 13);
  closeLink_->SetAlignment(taRightJustify);
  closeLink_->SetLinkCursor(crHandPoint);
  // Assign replaces the whole link font, so the underline and colour have to be set after it.
  closeLink_->LinkFont()->Assign(Font());
  SetLinkLook(closeLink_, true, clBlue);
  closeLink_->SetCaption(L"Close");
  closeLink_->OnVisit = MakeMethod<&TNotifyForm::CloseLinkVisit>(this);
  closeLink_->OnStateChange = MakeMethod<&TNotifyForm::CloseLinkStateChange>(this);

  languages_ = TVelmarLanguages::Create(this);
  languages_->SetName(L"Languages");
  for (const char* language : {"english", "german", "chinese"}) languages_->Languages()->Add(language);
  // The designed (English) value, German, Chinese.
  languages_->Properties()->Add("CloseLink.Caption", {L"", L"Schlie\u00DFen", L"\u5173\u95ED"});
  languages_->Texts()->Add("Remindes",
                           {L"%s reminds of one item", L"%s erinnert an einen Eintrag", L"%s \u63D0\u9192\u60A8\u4E00\u4E2A\u9879\u76EE"});
  languages_->Texts()->Add("RemindesMulti", {L"%s reminds of %d items", L"%s erinnert an %d Eintr\u00E4ge",
                                             L"%s \u63D0\u9192\u60A8 %d \u4E2A\u9879\u76EE"});
  languages_->Texts()->Add("Yesterday", {L"Yesterday", L"Gestern", L"\u6628\u5929"});
}

TNotifyForm::~TNotifyForm() = default;

void TNotifyForm::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // On top of everything, without a taskbar button and without taking
  // the activation.
  params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void TNotifyForm::AddReminder(TStartNote* note, TDateTime fireTime, TDateTime nowTime) {
  TVelmarLink* link = TVelmarLink::Create(this);
  link->SetParent(this);
  // The link is not in links_ yet, so size() is its row: the third link gets the top 24 + 16 * 2 =
  // 56.
  link->SetBounds(kLinkLeft, kFirstLinkTop + kLinkSpacing * static_cast<int>(links_.size()), kLinkWidth, kLinkHeight);
  link->SetCaption(note->Caption());
  link->Tag = note->Id();
  link->OnVisit = MakeMethod<&TNotifyForm::LinkVisit>(this);
  link->OnStateChange = MakeMethod<&TNotifyForm::LinkStateChange>(this);
  link->Font()->SetColor(clGrayText);
  link->LinkFont()->Assign(Font());
  SetLinkLook(link, false, clBlue);
  link->SetBreakAlignment({VleSuffix});
  // The due text is fixed here; a link still shown after midnight keeps its wording.
  link->SetCaptionSuffix(ReminderDueText(fireTime, nowTime, languages_->GetText("Yesterday")));
  links_.push_back(link);

  const int count = static_cast<int>(links_.size());
  if (count == 1) {
    messageLabel_->SetCaption(WideFormat(languages_->GetText("Remindes"), {kProgramName}));
  } else {
    messageLabel_->SetCaption(WideFormat(languages_->GetText("RemindesMulti"), {kProgramName, std::to_wstring(count)}));
  }
  // Three links give 16 * 3 + 32 = 80, which leaves 11 pixels under the last link's bottom at 69.
  targetHeight_ = kLinkSpacing * count + kBaseHeight;

  // A window that waits to close or is already shrinking turns round and grows on from its present
  // height; the closing time starts afresh once it is full.
  if (popupShown_) {
    KillTimer(Handle(), kNotifyCloseTimer);
    KillTimer(Handle(), kNotifyShrinkTimer);
    SetTimer(Handle(), kNotifyGrowTimer, kNotifyStepInterval, nullptr);
    // The frame is drawn to targetHeight_, which has just changed.
    Invalidate();
  } else {
    ShowNow();
  }
}

void TNotifyForm::FormShow() {
  // Read at each showing, so a moved taskbar counts from the next one. With a width of 241 and a
  // work area ending at 1920 and 1040, the anchors become 1675 and 1038.
  TRect area = Screen.WorkAreaRect();
  anchorLeft_ = area.Right - Width() - kRightGap;
  anchorBottom_ = area.Bottom - kBottomGap;
  PlaceWithHeight(kStep);
  SetTimer(Handle(), kNotifyGrowTimer, kNotifyStepInterval, nullptr);
}

void TNotifyForm::ShowNow() {
  // Sets the anchors and the starting height that SetWindowPos uses below.
  FormShow();
  SetWindowPos(Handle(), HWND_TOPMOST, anchorLeft_, anchorBottom_ - Height(), Width(), Height(),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  visible_ = true;
  popupShown_ = true;
  // Played on showing only; a note added to a pop-up already shown makes no sound.
  const std::string& sound = Settings->Note->Alarm->Notify->Sound;
  if (!sound.empty()) PlaySoundFile(AnsiToWide(sound));
}

void TNotifyForm::FormHide() {
  for (TVelmarLink* link : links_) link->Free();
  // Pointers to freed links must not stay, and the next AddReminder has to count from one again.
  links_.clear();
}

void TNotifyForm::HideNow() {
  FormHide();
  // Without a window there are no timers to stop and nothing to hide.
  if (HandleAllocated()) {
    KillTimer(handle_, kNotifyGrowTimer);
    KillTimer(handle_, kNotifyCloseTimer);
    KillTimer(handle_, kNotifyShrinkTimer);
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  visible_ = false;
  popupShown_ = false;
}

void TNotifyForm::PlaceWithHeight(int height) { SetBounds(anchorLeft_, anchorBottom_ - height, Width(), height); }

void TNotifyForm::Timer(UINT_PTR id) {
  switch (id) {
    case kNotifyGrowTimer: {
      // Capped so that the last step cannot overshoot. From 2 to 48 takes 23 steps, a little over
      // half a second.
      int height = std::min(targetHeight_, Height() + kStep);
      PlaceWithHeight(height);
      if (height >= targetHeight_) {
        KillTimer(handle_, kNotifyGrowTimer);
        TAlarmNotifySettings* notify = Settings->Note->Alarm->Notify;
        if (notify->AutoClose) {
          // Duration is in seconds. A negative one counts as 0, which closes the window almost at
          // once after growing.
          SetTimer(handle_, kNotifyCloseTimer, static_cast<UINT>(std::max(notify->Duration, 0)) * 1000, nullptr);
        }
      }
      break;
    }
    case kNotifyCloseTimer:
      // Window timers repeat until killed; left running, this one would ask for the close again
      // and again.
      KillTimer(handle_, kNotifyCloseTimer);
      Close();
      break;
    case kNotifyShrinkTimer:
      // 48 shrinks by twos down to 2, and the step after that hides the window, so it is never
      // given a height of 0.
      if (Height() >= kStep + 1) {
        PlaceWithHeight(Height() - kStep);
      } else {
        KillTimer(handle_, kNotifyShrinkTimer);
        HideNow();
      }
      break;
  }
}

void TNotifyForm::DoClose(TCloseAction& action) {
  // caNone keeps the form from hiding itself, so the window stays visible while it shrinks.
  action = caNone;
  // A running grow timer would work against the shrinking.
  KillTimer(Handle(), kNotifyGrowTimer);
  KillTimer(Handle(), kNotifyCloseTimer);
  SetTimer(Handle(), kNotifyShrinkTimer, kNotifyStepInterval, nullptr);
}

void TNotifyForm::FormPaint(TObject*) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(kNotifyFrameColor);
  // Drawn to the full height, not the present one: the bottom edge lies outside the window until
  // it has grown, so the frame seems to slide into view.
  canvas->Rectangle(0, 0, Width(), targetHeight_);
}

void TNotifyForm::LinkVisit(TObject* sender) {
  auto* link = static_cast<TVelmarLink*>(sender);
  if (links_.size() == 1) {
    // Close only starts the shrinking and frees no link yet, so the link can still be read below.
    Close();
  } else {
    // With several notes listed, a pending automatic close is cancelled so that the others can
    // still be opened.
    KillTimer(Handle(), kNotifyCloseTimer);
  }
  // Posted, not sent, so this handler ends without waiting for the editor.
  PostMessageW(PanelWindow, WM_EDITNOTE, static_cast<WPARAM>(link->Tag), 0);
}

void TNotifyForm::LinkStateChange(TObject* sender) {
  auto* link = static_cast<TVelmarLink*>(sender);
  uint8_t state = link->State();
  bool pressed = state == kLinkPressed;
  // Pressed wins over visited. On a white window a visited link gets 0xFF7F7F, a paler blue.
  TColor color = pressed ? clRed : link->Visited() ? MixHalf(clBlue, Color()) : clBlue;
  SetLinkLook(link, state == kLinkHot || pressed, color);
}

void TNotifyForm::CloseLinkStateChange(TObject* sender) {
  auto* link = static_cast<TVelmarLink*>(sender);
  uint8_t state = link->State();
  // Visited is left out here, as the same close link serves every showing.
  SetLinkLook(link, state == kLinkHot || state == kLinkPressed, state == kLinkPressed ? clRed : clBlue);
}

void TNotifyForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_TIMER:
      // The timers are set without a callback and so arrive as messages. A timer with another id
      // would end here too, without reaching the base class.
      Timer(message.WParam);
      message.Result = 0;
      return;
    case WM_MOUSEACTIVATE:
      // The click still reaches the link, but the window the user works in stays active.
      message.Result = MA_NOACTIVATE;
      return;
  }
  inherited::WndProc(message);
}
