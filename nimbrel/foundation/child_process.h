// Oxlet::Process: a program run in the background with its standard input
// and output on pipes, so that the server can feed it a request body and
// read its answer (the CGI processor's interpreter):
//
//   Process child(L"\"c:\\tools\\tool.exe\"", L"c:\\tools", environment);
//   child.Write(body.data(), body.size());
//   char buffer[300];
//   DWORD count = 0;
//   while (child.Read(buffer, sizeof buffer, count) == Process::Success) Use(buffer, count);
//
// A read that answers Success with a count of 0 means that nothing has
// arrived yet while the child still runs; Ended comes once the child has
// ended and everything it wrote was read.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/noncopyable.h"

namespace Oxlet {

class Process : private Noncopyable {
 public:
  // Result codes of Read and Write.
  enum Result : int {
    Success = 0,
    PipeFailure = 2,
    Ended = 3,
  };

  // Starts the child with the command line (no separate program name), in
  // the folder (the caller's when empty), with the environment block (the
  // narrow form: "name=value" texts, each ended by a zero byte, and one
  // more zero at the end; null: the caller's environment) and its window
  // hidden. Its standard input is the input pipe, its standard output and
  // error the output pipe. Throws std::runtime_error "failed to execute a
  // process" when a pipe or the process cannot be made.
  Process(const std::wstring& commandLine, const std::wstring& currentDirectory, const void* environment);
  // Closes the pipe ends and the process handle; the child is not ended
  // (it sees the end of its input).
  virtual ~Process();

  // One read of what waits in the output pipe (at most size bytes).
  int Read(void* buffer, DWORD size, DWORD& count);
  // Writes all the bytes to the child's input; PipeFailure when a write
  // fails or takes nothing (the child closed its input or ended).
  int Write(const void* bytes, DWORD count);

  DWORD GetProcessId() const { return processId_; }

 private:
  HANDLE inputWrite_ = nullptr;
  HANDLE outputRead_ = nullptr;
  // The child's end of the output pipe stays open here too, so the pipe
  // never breaks: the end of the child is told by its process handle.
  HANDLE outputWrite_ = nullptr;
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
  DWORD threadId_ = 0;
};

}  // namespace Oxlet
