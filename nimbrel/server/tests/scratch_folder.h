// A fresh folder per test below the test's build folder, with whole-file
// reads and writes that do not go through the code under test.
#pragma once

#include <string>

namespace Oxlet::ServerTesting {

class ScratchFolder {
 public:
  // Emptied (or created) when built.
  explicit ScratchFolder(const std::wstring& name);
  const std::wstring& Path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

void WriteWholeFile(const std::wstring& path, const std::string& bytes);
// The file's bytes; "<missing>" when it cannot be opened.
std::string ReadWholeFile(const std::wstring& path);

}  // namespace Oxlet::ServerTesting
