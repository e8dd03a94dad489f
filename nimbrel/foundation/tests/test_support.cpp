/*
 * Gives the tests files and folders through direct Win32 calls. A TestFolder clears what an
 * earlier run left under the build folder's scratch directory and creates its own folder anew; the
 * whole-file helpers then work on paths inside it. Failures to create or delete are not reported
 * here, so they surface in the test's own checks.
 */
#include "test_support.h"

#include <windows.h>

#include <vector>

namespace Oxlet::Testing {

namespace {

// Casts char by char, so it suits ASCII paths only; "a/b" becomes "a\b".
std::wstring Widen(const char* text) {
  std::wstring out;
  for (const char* p = text; *p; ++p) out += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
  return out;
}

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // Following these two entries would recurse into the folder itself and its parent.
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      // DeleteFileW refuses read-only files, so the attributes are reset first; data still holds
      // the old ones for the directory test below.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  // Works only on an empty folder, hence the children go first.
  RemoveDirectoryW(path.c_str());
}

}  // namespace

TestFolder::TestFolder(const std::wstring& name) : path_(Widen(TEST_BINARY_DIR) + L"\\scratch\\" + name) {
  // CreateDirectoryW makes one level at a time, so the scratch folder must come before the test's
  // own.
  CreateDirectoryW((Widen(TEST_BINARY_DIR) + L"\\scratch").c_str(), nullptr);
  RemoveTree(path_);
  CreateDirectoryW(path_.c_str(), nullptr);
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadWholeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string content;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return content;
}

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring FixturePath(const std::wstring& name) { return Widen(TEST_SOURCE_DIR) + L"\\fixtures\\" + name; }

}  // namespace Oxlet::Testing
