#include "foundation/log_writer.h"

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
}

void AppendLogFile(const std::wstring& fileName, std::string_view utf8Text) {
  std::string line = EscapeLogText(utf8Text) + "\r\n";
  ScopedLock guard(LogFileLock());
  HANDLE file = CreateFileW(fileName.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart == 0) line.insert(0, "\xEF\xBB\xBF");
  // One write per line, so that lines of other processes cannot cut in.
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

void WriteLogLine(void* sinkObject, int level, const std::wstring& text) {
  OutputDebugStringW(text.c_str());
  OutputDebugStringW(L"\n");
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::wstring line = FormatLogPrefix(now) + text;
  if (level != TraceDebug && GetConfig().writeLog) {
    std::wstring folder = GetLogFolder();
    CreateDirectoryW(folder.c_str(), nullptr);
    AppendLogFile(folder + L"\\" + LogFileName(now), WideToUtf8(line));
  }
  if (sinkObject != nullptr) static_cast<LogQueue*>(sinkObject)->Push(level, line);
  if (level == TraceFatal) ShowMessageBox(nullptr, text, L"Quindle Nimbrel", MB_ICONERROR);
}

void LogSinkCallback(void* sinkObject, int level, const char* utf8Text) {
  WriteLogLine(sinkObject, level, Utf8ToWide(utf8Text != nullptr ? utf8Text : ""));
}

}  // namespace Oxlet
