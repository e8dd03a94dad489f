#include "foundation/child_process.h"

#include <algorithm>
#include <stdexcept>

namespace Oxlet {

namespace {

void CloseIfOpen(HANDLE& handle) {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

Process::Process(const std::wstring& commandLine, const std::wstring& currentDirectory, const void* environment) {
  // Only the child's ends are inherited: a child that held the write end
  // of its own input would never see that input end.
  HANDLE inputRead = nullptr;
  bool made = CreatePipe(&inputRead, &inputWrite_, nullptr, 0) && CreatePipe(&outputRead_, &outputWrite_, nullptr, 0) &&
              SetHandleInformation(inputRead, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) &&
              SetHandleInformation(outputWrite_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  if (made) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outputWrite_;
    startup.hStdError = outputWrite_;
    std::wstring command = commandLine;
    PROCESS_INFORMATION info{};
    made = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, const_cast<void*>(environment),
                          currentDirectory.empty() ? nullptr : currentDirectory.c_str(), &startup, &info) != FALSE;
    if (made) {
      CloseHandle(info.hThread);
      process_ = info.hProcess;
      processId_ = info.dwProcessId;
      threadId_ = info.dwThreadId;
    }
  }
  // Our copy of the input's read end goes, so that writing to a child that
  // closed its input fails instead of filling the pipe; later children do
  // not inherit the output's write end.
  CloseIfOpen(inputRead);
  if (outputWrite_ != nullptr) SetHandleInformation(outputWrite_, HANDLE_FLAG_INHERIT, 0);
  if (!made) {
    CloseIfOpen(inputWrite_);
    CloseIfOpen(outputRead_);
    CloseIfOpen(outputWrite_);
    throw std::runtime_error("failed to execute a process");
  }
}

Process::~Process() {
  CloseIfOpen(inputWrite_);
  CloseIfOpen(outputRead_);
  CloseIfOpen(outputWrite_);
  CloseIfOpen(process_);
}

int Process::Read(void* buffer, DWORD size, DWORD& count) {
  count = 0;
  // Whether the child has ended is asked first: what it wrote before its
  // end is then in the pipe and read before Ended is answered.
  const bool ended = WaitForSingleObject(process_, 0) == WAIT_OBJECT_0;
  DWORD waiting = 0;
  if (!PeekNamedPipe(outputRead_, nullptr, 0, nullptr, &waiting, nullptr)) return PipeFailure;
  if (waiting > 0 && size > 0) {
    DWORD read = 0;
    if (!ReadFile(outputRead_, buffer, std::min(size, waiting), &read, nullptr)) return PipeFailure;
    count = read;
    return Success;
  }
  return ended ? Ended : Success;
}

int Process::Write(const void* bytes, DWORD count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    DWORD written = 0;
    if (!WriteFile(inputWrite_, next, count, &written, nullptr) || written == 0) return PipeFailure;
    next += written;
    count -= written;
  }
  return Success;
}

}  // namespace Oxlet
