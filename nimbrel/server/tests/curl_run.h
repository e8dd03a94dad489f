// curl (and other Unix programs) as the clients of end-to-end tests. A Unix program started from Wine
// runs detached (no exit code, no pipes), so curl writes its output into
// files of a folder and a marker file with its exit code when it is done;
// the test polls for the marker. Every run carries --max-time, so no curl
// outlives its test.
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

// Any other Unix program, started the same way: its standard output goes
// to the output file (its standard error is dropped), its exit code to the
// marker; timeoutSeconds ends a program that runs too long.
class UnixRun {
 public:
  UnixRun(const std::wstring& folder, const std::vector<std::string>& command, int timeoutSeconds = 120);
  CurlResult Wait(int timeoutMs = 150000);
  bool IsDone() const;

 private:
  std::wstring output_;
  std::wstring marker_;
};

class CurlRun {
 public:
  // Starts curl with the arguments (each passed as one word) and "-o" the
  // output file in the folder (a Windows path below Z:).
  CurlRun(const std::wstring& folder, const std::vector<std::string>& arguments, int maxSeconds = 60);
  // Waits for the marker at most timeoutMs.
  CurlResult Wait(int timeoutMs = 90000);
  bool IsDone() const;

 private:
  std::wstring output_;
  std::wstring marker_;
};

}  // namespace Oxlet::Testing
