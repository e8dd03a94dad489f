// The hourglass over the whole program while a lengthy piece of work runs:
// the screen's cursor becomes the hourglass and goes back to what it was
// when the scope ends, also when the work fails.
#pragma once

#include "vcl/forms.h"

class THourGlassCursor {
 public:
  THourGlassCursor() : saved_(Screen.Cursor()) { Screen.SetCursor(crHourGlass); }
  ~THourGlassCursor() { Screen.SetCursor(saved_); }
  THourGlassCursor(const THourGlassCursor&) = delete;
  THourGlassCursor& operator=(const THourGlassCursor&) = delete;

 private:
  TCursor saved_;
};
