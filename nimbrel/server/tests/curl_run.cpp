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

// Runs the script with sh, detached.
void StartShell(const std::string& script) {
  std::wstring command = L"Z:\\bin\\sh -c \"" + Utf8ToWide(EscapeQuotes(script)) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// "; echo $? > marker" through a temporary name, so the marker appears whole.
std::string MarkerSuffix(const std::wstring& marker) {
  const std::string path = UnixPath(marker);
  return "; echo $? > " + Quote(path + ".tmp") + " && mv " + Quote(path + ".tmp") + " " + Quote(path);
}

std::wstring RunName(const wchar_t* prefix) {
  return prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++g_runs);
}

CurlResult WaitForMarker(const std::wstring& marker, const std::wstring& output, int timeoutMs) {
  CurlResult result;
  auto done = [&] { return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; };
  for (int waited = 0; !done() && waited < timeoutMs; waited += 50) Sleep(50);
  if (!done()) return result;
  result.finished = true;
  result.exitCode = std::atoi(ReadWholeFile(marker).c_str());
  const std::string text = ReadWholeFile(output);
  result.output = text == "<missing>" ? "" : text;
  return result;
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

CurlRun::CurlRun(const std::wstring& folder, const std::vector<std::string>& arguments, int maxSeconds) {
  const std::wstring name = RunName(L"curl");
  output_ = folder + L"\\" + name + L".out";
  marker_ = folder + L"\\" + name + L".rc";
  DeleteFileW(output_.c_str());
  DeleteFileW(marker_.c_str());
  std::string script = "curl --max-time " + std::to_string(maxSeconds);
  for (const std::string& argument : arguments) script += " " + Quote(argument);
  StartShell(script + " -o " + Quote(UnixPath(output_)) + MarkerSuffix(marker_));
}

bool CurlRun::IsDone() const { return GetFileAttributesW(marker_.c_str()) != INVALID_FILE_ATTRIBUTES; }

CurlResult CurlRun::Wait(int timeoutMs) { return WaitForMarker(marker_, output_, timeoutMs); }

UnixRun::UnixRun(const std::wstring& folder, const std::vector<std::string>& command, int timeoutSeconds) {
  const std::wstring name = RunName(L"run");
  output_ = folder + L"\\" + name + L".out";
  marker_ = folder + L"\\" + name + L".rc";
  DeleteFileW(output_.c_str());
  DeleteFileW(marker_.c_str());
  std::string script = "timeout " + std::to_string(timeoutSeconds);
  for (const std::string& word : command) script += " " + Quote(word);
  StartShell(script + " > " + Quote(UnixPath(output_)) + " 2>/dev/null" + MarkerSuffix(marker_));
}

bool UnixRun::IsDone() const { return GetFileAttributesW(marker_.c_str()) != INVALID_FILE_ATTRIBUTES; }

CurlResult UnixRun::Wait(int timeoutMs) { return WaitForMarker(marker_, output_, timeoutMs); }

}  // namespace Oxlet::Testing
