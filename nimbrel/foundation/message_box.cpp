/*
 * Decides how a message box gets its answer. Both ShowMessageBox overloads pack their arguments
 * into a MessageBoxCall and pass it to Show, which tries the installed answerer first, then the
 * environment, and opens a real window last. The answerer is one process-wide function guarded by
 * one lock. A MessageBoxRecorder swaps itself in when constructed and puts the former answerer
 * back when destroyed, so nested recorders must end in reverse order.
 */
#include "foundation/message_box.h"

#include <utility>

#include "foundation/mirv_file.h"
#include "foundation/text_conversion.h"

namespace Oxlet {

namespace {

CriticalSection& AnswererLock() {
  static CriticalSection lock;
  return lock;
}

MessageBoxAnswerer& InstalledAnswerer() {
  static MessageBoxAnswerer answerer;
  return answerer;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[1024];
  DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  // On success the length excludes the terminating null; for a short buffer it is the size needed.
  // A result of 1024 or more therefore means the buffer holds no value, and the variable counts as
  // unset.
  if (length == 0 || length >= 1024) return {};
  return std::wstring(buffer, length);
}

std::wstring ShowLineBreaks(const std::wstring& text) {
  std::wstring shown;
  for (wchar_t c : text) {
    if (c == L'\r') {
      shown += L"\\r";
    } else if (c == L'\n') {
      shown += L"\\n";
    } else {
      shown += c;
    }
  }
  return shown;
}

void LogBox(const std::wstring& path, const MessageBoxCall& call) {
  std::string line = WideToUtf8(ShowLineBreaks(call.caption) + L"\t" + ShowLineBreaks(call.text)) + "\n";
  MirvFile file;
  // This mode keeps earlier lines, and the seek below makes the write append. If the open fails,
  // the line is dropped and the box goes on.
  if (!file.Open(path, MirvFileWriteExisting, false)) return;
  file.Seek(0, FILE_END);
  file.Write(line.data(), static_cast<uint32_t>(line.size()));
}

}  // namespace

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  ScopedLock guard(AnswererLock());
  return std::exchange(InstalledAnswerer(), std::move(answerer));
}

int ParseMessageBoxAnswer(const std::wstring& text) {
  struct Button {
    const wchar_t* name;
    int id;
  };
  static const Button kButtons[] = {{L"ok", IDOK},       {L"cancel", IDCANCEL}, {L"abort", IDABORT}, {L"retry", IDRETRY},
                                    {L"ignore", IDIGNORE}, {L"yes", IDYES},       {L"no", IDNO}};
  std::wstring lower = text;
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  for (const Button& button : kButtons) {
    if (lower == button.name) return button.id;
  }
  // Four digits at most keep the number within 9999, so it cannot overflow. "12" becomes 1, then 1
  // * 10 + 2 = 12; "0" gives the same result as no answer.
  if (lower.empty() || lower.size() > 4) return 0;
  int id = 0;
  for (wchar_t c : lower) {
    if (c < L'0' || c > L'9') return 0;
    id = id * 10 + (c - L'0');
  }
  return id;
}

namespace {

int Show(const MessageBoxCall& call) {
  MessageBoxAnswerer answerer;
  {
    ScopedLock guard(AnswererLock());
    // The answerer is copied under the lock but called after its release, so a slow one does not
    // hold up other threads that show boxes or install an answerer.
    answerer = InstalledAnswerer();
  }
  if (answerer) return answerer(call);

  std::wstring logPath = Environment(L"NIMBREL_MESSAGEBOX_LOG");
  if (!logPath.empty()) LogBox(logPath, call);
  int answer = ParseMessageBoxAnswer(Environment(L"NIMBREL_MESSAGEBOX_ANSWER"));
  if (answer != 0) return answer;
  // A null caption makes the system use its default title, while an empty string would leave the
  // title blank.
  return MessageBoxW(call.owner, call.text.c_str(), call.defaultCaption ? nullptr : call.caption.c_str(), call.flags);
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
  return Show(MessageBoxCall{owner, text, caption, flags});
}

int ShowMessageBox(HWND owner, const std::wstring& text, UINT flags) {
  return Show(MessageBoxCall{owner, text, L"", flags, true});
}

MessageBoxRecorder::MessageBoxRecorder(int defaultAnswer) : defaultAnswer_(defaultAnswer) {
  previous_ = SetMessageBoxAnswerer([this](const MessageBoxCall& call) { return Answer(call); });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxAnswerer(std::move(previous_)); }

void MessageBoxRecorder::QueueAnswer(int answer) {
  ScopedLock guard(lock_);
  answers_.push_back(answer);
}

std::vector<MessageBoxCall> MessageBoxRecorder::Calls() const {
  ScopedLock guard(lock_);
  return calls_;
}

int MessageBoxRecorder::Answer(const MessageBoxCall& call) {
  ScopedLock guard(lock_);
  calls_.push_back(call);
  if (answers_.empty()) return defaultAnswer_;
  int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace Oxlet
