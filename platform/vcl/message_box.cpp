/*
 * Answers each message box from the first source that has one: the installed answerer, then the
 * environment, then the system's own window. The answerer is one process-wide function behind one
 * mutex, held only while it is swapped or copied. A recorder installs itself there and restores
 * its predecessor when destroyed, so nested recorders must end in reverse order of their creation.
 */
#include "message_box.h"

#include <cwctype>
#include <mutex>
#include <utility>

namespace {

std::mutex& AnswererLock() {
  static std::mutex lock;
  return lock;
}

TMessageBoxAnswerer& Answerer() {
  static TMessageBoxAnswerer answerer;
  return answerer;
}

// The sizing call counts the terminating null and the second does not, so the resize drops it:
// "yes" gives 4, then 3. An unset variable gives an empty string.
std::wstring EnvironmentValue(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  DWORD written = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(written);
  return value;
}

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

// Keeps a box with several lines of text on one line of the log.
std::wstring EscapeLineBreaks(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\r') {
      out += L"\\r";
    } else if (c == L'\n') {
      out += L"\\n";
    } else {
      out += c;
    }
  }
  return out;
}

void AppendToLog(const std::wstring& path, const TMessageBoxCall& call) {
  std::string line = ToUtf8(EscapeLineBreaks(call.Caption) + L"\t" + EscapeLineBreaks(call.Text)) + "\n";
  // Append access puts each line at the end of the file, which is created if absent. A file that
  // cannot be opened only loses the line; the box is still answered.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer answerer) {
  std::lock_guard<std::mutex> guard(AnswererLock());
  return std::exchange(Answerer(), std::move(answerer));
}

int ParseMessageBoxAnswer(const std::wstring& text) {
  static const std::pair<const wchar_t*, int> kNames[] = {
      {L"ok", IDOK},       {L"cancel", IDCANCEL}, {L"abort", IDABORT}, {L"retry", IDRETRY},
      {L"ignore", IDIGNORE}, {L"yes", IDYES},     {L"no", IDNO},
  };
  std::wstring lower;
  for (wchar_t c : text) lower += static_cast<wchar_t>(std::towlower(c));
  for (const auto& [name, id] : kNames) {
    if (lower == name) return id;
  }
  // At most four digits keeps the value at 9999 or below, so it cannot overflow. "12" becomes 1,
  // then 1 * 10 + 2 = 12. "0" yields the same 0 as unknown text.
  if (lower.empty() || lower.size() > 4) return 0;
  int value = 0;
  for (wchar_t c : lower) {
    if (c < L'0' || c > L'9') return 0;
    value = value * 10 + (c - L'0');
  }
  return value;
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
  TMessageBoxCall call{owner, text, caption, flags};
  TMessageBoxAnswerer answerer;
  {
    std::lock_guard<std::mutex> guard(AnswererLock());
    answerer = Answerer();
  }
  // Called on a copy after the lock is released, so an answerer may itself show a box or install
  // another answerer without deadlock.
  if (answerer) return answerer(call);

  std::wstring logPath = EnvironmentValue(L"VCL_MESSAGEBOX_LOG");
  if (!logPath.empty()) AppendToLog(logPath, call);
  std::wstring answer = EnvironmentValue(L"VCL_MESSAGEBOX_ANSWER");
  if (!answer.empty()) {
    int id = ParseMessageBoxAnswer(answer);
    // Text that names no button falls through to the real window.
    if (id != 0) return id;
  }
  return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

TMessageBoxRecorder::TMessageBoxRecorder(int defaultAnswer) : defaultAnswer_(defaultAnswer) {
  // The lambda holds this, so the recorder must stay at its address while installed.
  previous_ = SetMessageBoxAnswerer([this](const TMessageBoxCall& call) {
    calls_.push_back(call);
    if (answers_.empty()) return defaultAnswer_;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
}

TMessageBoxRecorder::~TMessageBoxRecorder() { SetMessageBoxAnswerer(std::move(previous_)); }
