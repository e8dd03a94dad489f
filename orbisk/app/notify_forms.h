// The reminder pop-up: the window that announces notes whose alarm came
// due. The start application makes it once and hands it every due note.
// Until the pop-up's window is built, a reminder announces nothing.
#pragma once

#include <windows.h>

#include "orbisk/app/start_lists.h"
#include "vcl/date_time.h"
#include "vcl/forms.h"

class TNotifyForm : public TForm {
  VCL_CLASS(TNotifyForm, TForm)
 public:
  explicit TNotifyForm(TComponent* owner);

  // The panel's window: a clicked reminder asks it to edit the note.
  HWND PanelWindow = nullptr;
  // Announces a note that came due at FireTime (checked at NowTime).
  void AddReminder(TStartNote* note, TDateTime fireTime, TDateTime nowTime);
};
