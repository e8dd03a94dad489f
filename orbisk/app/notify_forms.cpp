#include "orbisk/app/notify_forms.h"

TNotifyForm::TNotifyForm(TComponent* owner) : TForm(owner) {}

void TNotifyForm::AddReminder(TStartNote* note, TDateTime fireTime, TDateTime nowTime) {
  (void)note;
  (void)fireTime;
  (void)nowTime;
}
