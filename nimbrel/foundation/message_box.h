// The one road to a message box in Nimbrel. Tests (or the environment of a
// program run by a test) answer boxes here instead of blocking on a window.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/critical_section.h"

namespace Oxlet {

struct MessageBoxCall {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  UINT flags = 0;
  // The box has no caption of its own: the system's default title shows.
  bool defaultCaption = false;
};

using MessageBoxAnswerer = std::function<int(const MessageBoxCall&)>;

// Installs an answerer for every later box of the process (any thread) and
// returns the previous one; an empty answerer means the environment or the
// system box.
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Shows a box and returns the button id (IDOK, IDYES, ...). Without an
// installed answerer the environment may answer instead:
//   NIMBREL_MESSAGEBOX_ANSWER  a button id (6) or name (ok, cancel, abort,
//                              retry, ignore, yes, no); no window is shown.
//   NIMBREL_MESSAGEBOX_LOG     a file that gets one UTF-8 line per box,
//                              "caption<TAB>text", CR and LF written as \r \n.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);
// The same without a caption of its own (the call records an empty one).
int ShowMessageBox(HWND owner, const std::wstring& text, UINT flags);

// A button id or name as NIMBREL_MESSAGEBOX_ANSWER takes it; 0 for none.
int ParseMessageBoxAnswer(const std::wstring& text);

// Records every box while it lives (from any thread) and answers from a
// queue, then with the default answer.
class MessageBoxRecorder {
 public:
  explicit MessageBoxRecorder(int defaultAnswer = IDOK);
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void QueueAnswer(int answer);
  std::vector<MessageBoxCall> Calls() const;

 private:
  int Answer(const MessageBoxCall& call);

  mutable CriticalSection lock_;
  int defaultAnswer_;
  std::deque<int> answers_;
  std::vector<MessageBoxCall> calls_;
  MessageBoxAnswerer previous_;
};

}  // namespace Oxlet
