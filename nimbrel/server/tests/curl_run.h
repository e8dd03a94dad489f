// curl and other Unix programs as the clients of end-to-end tests. A Unix
// program started from Wine runs detached (no exit code, no pipes), so it
// writes its output into a file of a folder and a marker file with its exit
// code when it is done; the test polls for the marker. Every run carries a
// time limit (curl's --max-time), so none outlives its test.
#pragma once

#include <string>
#include <vector>

namespace Oxlet::Testing {

struct CurlResult {
  bool finished = false;  // the marker appeared in time
  int exitCode = -1;
  std::string output;     // what curl wrote to its output file
};

// The path curl sees for a Windows path below Z: ("Z:\a\b" -> "/a/b"), for
// files that curl reads or writes itself.
std::string UnixPath(const std::wstring& path);

// A Unix program run through sh: its output goes to a file of the folder
// and its exit code into a marker file once it is done.
class MarkedRun {
 public:
  // Waits for the marker at most timeoutMs.
  CurlResult Wait(int timeoutMs = 90000);
  bool IsDone() const;

 protected:
  // Names the output and marker files in the folder after the prefix.
  MarkedRun(const std::wstring& folder, const wchar_t* prefix);
  // Runs the command line, then writes the marker.
  void Start(const std::string& commandLine);
  const std::wstring& OutputFile() const { return output_; }

 private:
  std::wstring output_;
  std::wstring marker_;
};

class CurlRun : public MarkedRun {
 public:
  // Starts curl with the arguments (each passed as one word) and "-o" the
  // output file in the folder (a Windows path below Z:).
  CurlRun(const std::wstring& folder, const std::vector<std::string>& arguments, int maxSeconds = 60);
};

// Any other Unix program (the command's words), started the same way: its
// standard output goes to the output file (its standard error is dropped);
// timeoutSeconds ends a program that runs too long.
class UnixRun : public MarkedRun {
 public:
  UnixRun(const std::wstring& folder, const std::vector<std::string>& command, int timeoutSeconds = 120);
};

}  // namespace Oxlet::Testing
