// The reminder pop-up: a small window that slides up from the bottom right
// corner of the work area above the taskbar when notes come due, stays on
// top without taking the focus, lists one link per due note with the time
// it was due, optionally plays a sound and closes itself after a while. A
// note's link asks the panel to edit that note. The start application
// makes it once and hands it every due note.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/start_lists.h"
#include "orbisk/library/languages.h"
#include "orbisk/library/links.h"
#include "vcl/date_time.h"
#include "vcl/format_settings.h"
#include "vcl/forms.h"
#include "vcl/std_controls.h"

// The pop-up's window timers: growing and shrinking step every 25 ms.
constexpr UINT_PTR kNotifyGrowTimer = 1;
constexpr UINT_PTR kNotifyCloseTimer = 2;
constexpr UINT_PTR kNotifyShrinkTimer = 3;
constexpr UINT kNotifyStepInterval = 25;
// The frame's colour (a blue-violet).
constexpr TColor kNotifyFrameColor = 12607584;

// The sound seam: plays a sound file without waiting (the system's
// multimedia sound by default). Empty restores it; answers the previous
// one.
using TPlaySoundProc = std::function<void(const std::wstring& fileName)>;
TPlaySoundProc SetPlaySoundProc(TPlaySoundProc proc);

// The due time of a reminder as its link shows it: the short time for a
// time of Now's day, "Yesterday" (the given word) and the short time for
// the day before, short date and time otherwise.
std::wstring ReminderDueText(TDateTime fireTime, TDateTime nowTime, const std::wstring& yesterday,
                             const TFormatSettings& settings = FormatSettings);

class TNotifyForm : public TForm {
  VCL_CLASS(TNotifyForm, TForm)
 public:
  explicit TNotifyForm(TComponent* owner);
  ~TNotifyForm() override;

  // The panel's window: a clicked reminder asks it to edit the note.
  HWND PanelWindow = nullptr;
  // Announces a note that came due at FireTime (checked at NowTime).
  void AddReminder(TStartNote* note, TDateTime fireTime, TDateTime nowTime);
  // Shows and hides the window without activating it.
  void ShowNow();
  void HideNow();

  TLabel* MessageLabel() const { return messageLabel_; }
  TVelmarLink* CloseLink() const { return closeLink_; }
  TVelmarLanguages* Languages() const { return languages_; }
  // One link per announced note, in the order they came.
  const std::vector<TVelmarLink*>& Links() const { return links_; }
  int TargetHeight() const { return targetHeight_; }
  bool PopupShown() const { return popupShown_; }

 protected:
  void CreateParams(TCreateParams& params) override;
  // Any close only starts the shrinking; the window hides once it is gone.
  void DoClose(TCloseAction& action) override;
  void WndProc(TMessage& message) override;

 private:
  void FormShow();
  void FormHide();
  void FormPaint(TObject* sender);
  void Timer(UINT_PTR id);
  // The window at AnchorLeft with its bottom at AnchorBottom.
  void PlaceWithHeight(int height);
  void LinkVisit(TObject* sender);
  void LinkStateChange(TObject* sender);
  void CloseLinkVisit(TObject* sender) { Close(); }
  void CloseLinkStateChange(TObject* sender);

  TLabel* messageLabel_;
  TVelmarLink* closeLink_;
  TVelmarLanguages* languages_;
  std::vector<TVelmarLink*> links_;
  int targetHeight_ = 32;
  int anchorLeft_ = 0;
  int anchorBottom_ = 0;
  bool popupShown_ = false;
};
