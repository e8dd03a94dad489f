// The one road to a message box. Tests (or the environment of a program run
// by a test) answer boxes here instead of blocking on a real window.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct TMessageBoxCall {
  HWND Owner = nullptr;
  std::wstring Text;
  std::wstring Caption;
  UINT Flags = 0;
};

using TMessageBoxAnswerer = std::function<int(const TMessageBoxCall&)>;

// Installs an answerer for every later box of the process and returns the
// previous one (empty: the system box, or the environment, see below).
TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer answerer);

// Shows a box and returns the button id (IDOK, IDYES, ...).
// Without an installed answerer the environment may answer instead:
//   VCL_MESSAGEBOX_ANSWER  a button id (6) or name (yes, no, ok, cancel,
//                          abort, retry, ignore); no window is shown.
//   VCL_MESSAGEBOX_LOG     a file that gets one UTF-8 line per box,
//                          "caption<TAB>text", CR and LF written as \r \n.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);

// Parses a button id or name as VCL_MESSAGEBOX_ANSWER takes it; 0 when the
// text names no button.
int ParseMessageBoxAnswer(const std::wstring& text);

// Records every box while it lives and answers them from a queue; once the
// queue is empty every box gets the default answer.
class TMessageBoxRecorder {
 public:
  explicit TMessageBoxRecorder(int defaultAnswer = IDOK);
  ~TMessageBoxRecorder();
  TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
  TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

  void QueueAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<TMessageBoxCall>& Calls() const { return calls_; }

 private:
  int defaultAnswer_;
  std::deque<int> answers_;
  std::vector<TMessageBoxCall> calls_;
  TMessageBoxAnswerer previous_;
};
