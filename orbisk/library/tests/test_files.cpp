/*
 * File helpers that call the Windows API directly, so that the tests control sharing modes and
 * attributes themselves. MakeTestFolder clears leftovers through RemoveTestFolder before it
 * creates the folder, and a test then fills and inspects it with WriteAll and ReadAll.
 */
#include "test_files.h"

#include <gtest/gtest.h>
#include <windows.h>

std::string ReadAll(const std::wstring& path) {
  // Sharing for writing as well lets the open succeed while the code under test still holds the
  // file open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return content;
}

void WriteAll(const std::wstring& path, const std::string& content) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A failed assertion returns from this function at once, so nothing is written to an invalid
  // handle, but the calling test carries on.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create the fixture file";
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  EXPECT_TRUE(wrote && written == content.size()) << "cannot write the fixture file";
}

void RemoveTestFolder(const std::wstring& folder) {
  std::wstring base = folder;
  if (!base.empty() && base.back() == L'\\') base.pop_back();
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((base + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = base + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTestFolder(path);
      } else {
        // DeleteFileW refuses read-only files, so the attribute is cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &entry));
    // The search keeps the folder open, and it could not be removed below while that handle
    // exists.
    FindClose(search);
  }
  RemoveDirectoryW(base.c_str());
}

std::wstring MakeTestFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"OrbiskLibraryTest." + std::to_wstring(GetCurrentProcessId()) + L"." +
                        name + L"\\";
  RemoveTestFolder(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}
