// A program that a test starts, with environment variables of its own,
// ended by its handle should it outlive the test.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

class TStartedProgram {
 public:
  using TEnvironment = std::vector<std::pair<std::wstring, std::wstring>>;

  // Program may be empty (the command line names it). Environment: the
  // variables the program sees set (an empty value: unset); this process's
  // own are as before once the program has started.
  TStartedProgram(const std::wstring& program, std::wstring commandLine, const TEnvironment& environment = {}) {
    std::vector<std::pair<std::wstring, std::wstring>> previous;
    std::vector<bool> had;
    for (const auto& [name, value] : environment) {
      wchar_t old[4096];
      const DWORD length = GetEnvironmentVariableW(name.c_str(), old, 4096);
      had.push_back(length > 0 && length < 4096);
      previous.emplace_back(name, had.back() ? std::wstring(old, length) : std::wstring());
      SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(program.empty() ? nullptr : program.c_str(), commandLine.data(), nullptr, nullptr,
                              FALSE, 0, nullptr, nullptr, &startup, &process_) != FALSE;
    for (size_t i = 0; i < previous.size(); ++i)
      SetEnvironmentVariableW(previous[i].first.c_str(), had[i] ? previous[i].second.c_str() : nullptr);
    if (started_) CloseHandle(process_.hThread);
  }
  ~TStartedProgram() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hProcess);
  }
  TStartedProgram(const TStartedProgram&) = delete;
  TStartedProgram& operator=(const TStartedProgram&) = delete;

  bool Started() const { return started_; }
  DWORD Id() const { return process_.dwProcessId; }
  bool Running() const { return started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code; STILL_ACTIVE when it has not ended in time.
  DWORD Wait(DWORD milliseconds) {
    if (!started_) return 0xFFFFFFFF;
    WaitForSingleObject(process_.hProcess, milliseconds);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};
