#include "curl_run.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "foundation/text_conversion.h"
#include "test_support.h"

namespace Oxlet::Testing {

namespace {

std::atomic<int> g_runs{0};

// One word for sh: single-quoted, inner quotes closed and escaped.
std::string Quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The script as one argument of a Windows command line: inner double quotes
// escaped (the arguments of these tests hold no backslash before a quote).
std::string EscapeQuotes(const std::string& script) {
  std::string out;
  for (char c : script) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string UnixPath(const std::wstring& path) {
  std::string text = WideToUtf8(path);
  if (text.size() >= 2 && text[1] == ':') text.erase(0, 2);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

MarkedRun::MarkedRun(const std::wstring& folder, const wchar_t* prefix) {
  const std::wstring name = prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++g_runs);
  output_ = folder + L"\\" + name + L".out";
  marker_ = folder + L"\\" + name + L".rc";
  DeleteFileW(output_.c_str());
  DeleteFileW(marker_.c_str());
}

void MarkedRun::Start(const std::string& commandLine) {
  // The marker appears whole: it is written under a temporary name first.
  const std::string marker = UnixPath(marker_);
  const std::string script = commandLine + "; echo $? > " + Quote(marker + ".tmp") + " && mv " +
                             Quote(marker + ".tmp") + " " + Quote(marker);
  std::wstring command = L"Z:\\bin\\sh -c \"" + Utf8ToWide(EscapeQuotes(script)) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Wine hands back no process handle for a Unix program, and the thread
  // field then holds a value that is no handle of ours: closing it would
  // close whatever handle of another thread has that number (the event a
  // socket wait of the server is blocked on, say). Both are closed only
  // when the process handle is real.
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) &&
      process.hProcess != nullptr) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

bool MarkedRun::IsDone() const { return GetFileAttributesW(marker_.c_str()) != INVALID_FILE_ATTRIBUTES; }

CurlResult MarkedRun::Wait(int timeoutMs) {
  CurlResult result;
  for (int waited = 0; !IsDone() && waited < timeoutMs; waited += 50) Sleep(50);
  if (!IsDone()) return result;
  result.finished = true;
  result.exitCode = std::atoi(ReadWholeFile(marker_).c_str());
  const std::string output = ReadWholeFile(output_);
  result.output = output == "<missing>" ? "" : output;
  return result;
}

CurlRun::CurlRun(const std::wstring& folder, const std::vector<std::string>& arguments, int maxSeconds)
    : MarkedRun(folder, L"curl") {
  std::string command = "curl --max-time " + std::to_string(maxSeconds);
  for (const std::string& argument : arguments) command += " " + Quote(argument);
  Start(command + " -o " + Quote(UnixPath(OutputFile())));
}

UnixRun::UnixRun(const std::wstring& folder, const std::vector<std::string>& command, int timeoutSeconds)
    : MarkedRun(folder, L"run") {
  std::string line = "timeout " + std::to_string(timeoutSeconds);
  for (const std::string& word : command) line += " " + Quote(word);
  Start(line + " > " + Quote(UnixPath(OutputFile())) + " 2>/dev/null");
}

}  // namespace Oxlet::Testing
