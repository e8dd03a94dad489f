#include "foundation/log_writer.h"

#include <atomic>
#include <cstdint>
#include <deque>

#include "foundation/critical_section.h"
#include "foundation/log_queue.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/quindle_config.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"

namespace Oxlet {

namespace {

CriticalSection& LogFileLock() {
  static CriticalSection lock;
  return lock;
}

std::wstring& ChosenLogFolder() {
  static std::wstring folder;
  return folder;
}

constexpr wchar_t kBoxCaption[] = L"Quindle Nimbrel";

// Static initialisation runs on the thread that starts the program.
const DWORD g_startThread = GetCurrentThreadId();

struct BoxQueue {
  CriticalSection lock;
  std::deque<std::wstring> texts;
  HWND window = nullptr;
  UINT message = 0;
};

BoxQueue& Boxes() {
  static BoxQueue queue;
  return queue;
}

DWORD BoxThread(const BoxQueue& queue) {
  return queue.window != nullptr ? GetWindowThreadProcessId(queue.window, nullptr) : g_startThread;
}

// Shows the box at once on its own thread; queues it from any other.
void ShowFatalBox(const std::wstring& text) {
  BoxQueue& queue = Boxes();
  bool ownThread = false;
  HWND window = nullptr;
  UINT message = 0;
  {
    ScopedLock guard(queue.lock);
    ownThread = BoxThread(queue) == GetCurrentThreadId();
    if (!ownThread && queue.texts.size() < kMaxQueuedMessageBoxes) queue.texts.push_back(text);
    window = queue.window;
    message = queue.message;
  }
  if (ownThread) {
    ShowMessageBox(nullptr, text, kBoxCaption, MB_ICONERROR);
  } else if (window != nullptr) {
    PostMessageW(window, message, 0, 0);
  }
}

// The file the last line went to, kept open for the next (under the lock).
struct KeptLogFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring name;

  void Close() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    name.clear();
  }
};

KeptLogFile& LogFile() {
  static KeptLogFile file;
  return file;
}

void CloseLogFile() {
  ScopedLock guard(LogFileLock());
  LogFile().Close();
}

// Every OutputDebugString costs trips to the system (to the wineserver
// under Wine) also when nobody reads the text. The lines go out while a
// debugger is attached or a debug-output monitor listens; whether one
// listens is looked up at most once a second, as OutputDebugString itself
// looks for it.
bool DebugOutputIsRead() {
  static std::atomic<uint64_t> nextLook{0};
  static std::atomic<bool> monitorListens{false};
  if (IsDebuggerPresent()) return true;
  const uint64_t now = GetTickCount64();
  if (now >= nextLook.load()) {
    HANDLE buffer = OpenFileMappingW(FILE_MAP_WRITE, FALSE, L"DBWIN_BUFFER");
    monitorListens.store(buffer != nullptr);
    if (buffer != nullptr) CloseHandle(buffer);
    nextLook.store(now + 1000);
  }
  return monitorListens.load();
}

}  // namespace

std::wstring FormatLogPrefix(const SYSTEMTIME& time) {
  return FormatWide(32, L"[%02d/%02d %02d:%02d:%02d] ", time.wMonth, time.wDay, time.wHour, time.wMinute,
                    time.wSecond);
}

std::wstring LogFileName(const SYSTEMTIME& time) {
  return FormatWide(32, L"Nimbrel.%04d%02d%02d.log", time.wYear, time.wMonth, time.wDay);
}

std::string EscapeLogText(std::string_view utf8Text) {
  std::string escaped;
  escaped.reserve(utf8Text.size());
  for (char c : utf8Text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\r') {
      escaped += "\\r";
    } else if (byte == '\n') {
      escaped += "\\n";
    } else if (byte == '\t') {
      escaped += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      escaped += FormatString(8, "\\x%02X", byte);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::wstring GetLogFolder() {
  ScopedLock guard(LogFileLock());
  if (!ChosenLogFolder().empty()) return ChosenLogFolder();
  return GetProgramFolder() + L"\\Log";
}

void SetLogFolder(const std::wstring& folder) {
  ScopedLock guard(LogFileLock());
  ChosenLogFolder() = folder;
  LogFile().Close();
}

void AppendLogFile(const std::wstring& fileName, std::string_view utf8Text) {
  std::string line = EscapeLogText(utf8Text) + "\r\n";
  ScopedLock guard(LogFileLock());
  KeptLogFile& file = LogFile();
  if (file.handle == INVALID_HANDLE_VALUE || file.name != fileName) {
    file.Close();
    const size_t separator = fileName.find_last_of(L"\\/");
    if (separator != std::wstring::npos) CreateDirectoryW(fileName.substr(0, separator).c_str(), nullptr);
    HANDLE handle = CreateFileW(fileName.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    file.handle = handle;
    file.name = fileName;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(handle, &size) && size.QuadPart == 0) line.insert(0, "\xEF\xBB\xBF");
  }
  // One write per line, so that lines of other processes cannot cut in; a
  // handle that only appends writes at the file's end whoever wrote last.
  DWORD written = 0;
  WriteFile(file.handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void WriteLogLine(void* sinkObject, int level, const std::wstring& text) {
  if (DebugOutputIsRead()) {
    OutputDebugStringW(text.c_str());
    OutputDebugStringW(L"\n");
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::wstring line = FormatLogPrefix(now) + text;
  if (!GetConfig().writeLog) {
    // Logging was turned off: the file is not held any longer.
    CloseLogFile();
  } else if (level != TraceDebug) {
    AppendLogFile(GetLogFolder() + L"\\" + LogFileName(now), WideToUtf8(line));
  }
  if (sinkObject != nullptr) static_cast<LogQueue*>(sinkObject)->Push(level, line);
  if (level == TraceFatal) ShowFatalBox(text);
}

void SetMessageBoxNotice(HWND window, UINT message) {
  BoxQueue& queue = Boxes();
  ScopedLock guard(queue.lock);
  queue.window = window;
  queue.message = message;
}

int ShowQueuedMessageBoxes() {
  BoxQueue& queue = Boxes();
  int shown = 0;
  for (;;) {
    std::wstring text;
    {
      ScopedLock guard(queue.lock);
      if (queue.texts.empty() || BoxThread(queue) != GetCurrentThreadId()) return shown;
      text = std::move(queue.texts.front());
      queue.texts.pop_front();
    }
    ShowMessageBox(nullptr, text, kBoxCaption, MB_ICONERROR);
    ++shown;
  }
}

void LogSinkCallback(void* sinkObject, int level, const char* utf8Text) {
  WriteLogLine(sinkObject, level, Utf8ToWide(utf8Text != nullptr ? utf8Text : ""));
}

}  // namespace Oxlet
