/*
 * Gives tests an empty folder on disk and plain Win32 file access, so that expected file contents
 * can be set up and read back independently.
 */
#include "scratch_folder.h"

#include <windows.h>

namespace Oxlet::ServerTesting {

namespace {

// Widens byte by byte, which is right for ASCII text only.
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
      const std::wstring name = data.cFileName;
      // Following these two entries would recurse into the same folder or its parent without end.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &data));
    // The search handle must be closed before the removal below, as an open one keeps the folder
    // in use.
    FindClose(find);
  }
  // Works only on an empty folder, hence the children go first. For a path that does not exist
  // this just fails, and the result is ignored.
  RemoveDirectoryW(path.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder(const std::wstring& name) {
  const std::wstring root = Widen(TEST_BINARY_DIR) + L"\\scratch";
  // CreateDirectoryW makes one level at a time, so the root comes first; that it may already exist
  // does not matter.
  CreateDirectoryW(root.c_str(), nullptr);
  path_ = root + L"\\" + name;
  RemoveTree(path_);
  CreateDirectoryW(path_.c_str(), nullptr);
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadWholeFile(const std::wstring& path) {
  // Sharing for writing lets this open a file that another handle still has open for writing.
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

}  // namespace Oxlet::ServerTesting
