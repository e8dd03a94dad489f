// Small helpers of the foundation tests: a fresh folder per test below the
// test's build folder, and whole-file reads and writes that do not go
// through the code under test.
#pragma once

#include <string>

namespace Oxlet::Testing {

// A folder named after the test, emptied when the object is built.
class TestFolder {
 public:
  explicit TestFolder(const std::wstring& name);
  const std::wstring& Path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

void WriteWholeFile(const std::wstring& path, const std::string& bytes);
// The file's bytes; "<missing>" when it cannot be opened.
std::string ReadWholeFile(const std::wstring& path);
bool PathExists(const std::wstring& path);
// The Windows path of a fixture beside the tests.
std::wstring FixturePath(const std::wstring& name);

}  // namespace Oxlet::Testing
