/*
 * Takes file names apart as plain text and asks the system about files and folders. The Extract
 * functions and ChangeFileExt rest on two searches from the end of the name, one for the last
 * delimiter and one for the extension's dot, and do not touch the disk. ForceDirectories builds on
 * them to find each parent folder and create the missing ones from the top down.
 */
#include "vcl/file_utils.h"

#include <windows.h>

namespace {

// The colon counts too, so "C:a.txt" splits into "C:" and "a.txt".
bool IsDelimiter(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

size_t LastDelimiter(const std::wstring& fileName) {
  // Counts one above the index, because an unsigned index could not go below 0 to end the loop.
  for (size_t i = fileName.size(); i > 0; --i) {
    if (IsDelimiter(fileName[i - 1])) return i - 1;
  }
  return std::wstring::npos;
}

size_t ExtensionStart(const std::wstring& fileName) {
  for (size_t i = fileName.size(); i > 0; --i) {
    wchar_t c = fileName[i - 1];
    if (c == L'.') return i - 1;
    // A dot in a folder name is no extension: "a.b\c" has none.
    if (IsDelimiter(c)) break;
  }
  return std::wstring::npos;
}

}  // namespace

std::wstring ExtractFilePath(const std::wstring& fileName) {
  size_t d = LastDelimiter(fileName);
  // The delimiter stays with the path, so path and name joined give the input again.
  return d == std::wstring::npos ? std::wstring() : fileName.substr(0, d + 1);
}

std::wstring ExtractFileName(const std::wstring& fileName) {
  size_t d = LastDelimiter(fileName);
  return d == std::wstring::npos ? fileName : fileName.substr(d + 1);
}

std::wstring ExtractFileDrive(const std::wstring& fileName) {
  if (fileName.size() >= 2 && fileName[1] == L':') return fileName.substr(0, 2);
  if (fileName.size() >= 2 && fileName[0] == L'\\' && fileName[1] == L'\\') {
    size_t share = fileName.find(L'\\', 2);
    if (share == std::wstring::npos) return fileName;
    size_t end = fileName.find(L'\\', share + 1);
    // Without a further backslash, end is npos and the whole name is taken: "\\server\share\dir"
    // and "\\server\share" both give "\\server\share".
    return fileName.substr(0, end);
  }
  return {};
}

std::wstring ExtractFileExt(const std::wstring& fileName) {
  size_t e = ExtensionStart(fileName);
  return e == std::wstring::npos ? std::wstring() : fileName.substr(e);
}

std::wstring ChangeFileExt(const std::wstring& fileName, const std::wstring& extension) {
  size_t e = ExtensionStart(fileName);
  // The extension brings its own dot: "a.txt" with ".bak" gives "a.bak", and a name without an
  // extension just gets it appended.
  return (e == std::wstring::npos ? fileName : fileName.substr(0, e)) + extension;
}

std::wstring IncludeTrailingPathDelimiter(const std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') return path;
  return path + L"\\";
}

std::wstring ExcludeTrailingPathDelimiter(const std::wstring& path) {
  std::wstring out = path;
  if (!out.empty() && out.back() == L'\\') out.pop_back();
  return out;
}

std::wstring ExpandFileName(const std::wstring& fileName) {
  // Asked without a buffer, the call returns the size with the closing null; the second call
  // returns the length without it, and the resize cuts the null off. A failure here gives the name
  // back unchanged.
  DWORD size = GetFullPathNameW(fileName.c_str(), 0, nullptr, nullptr);
  if (size == 0) return fileName;
  std::wstring out(size, L'\0');
  DWORD length = GetFullPathNameW(fileName.c_str(), size, out.data(), nullptr);
  out.resize(length);
  return out;
}

bool FileExists(const std::wstring& fileName) {
  DWORD attributes = GetFileAttributesW(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // The invalid value has all bits set, the directory bit too, so without the first test a missing
  // path would pass as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(const std::wstring& path) {
  // With a trailing backslash the parent found below would be the folder itself. "C:\a\b" has the
  // parent "C:\a\", which the recursion trims and creates first.
  std::wstring dir = ExcludeTrailingPathDelimiter(path);
  if (dir.empty() || DirectoryExists(dir)) return true;
  std::wstring parent = ExtractFilePath(dir);
  // Stop at a drive root ("C:") or a share root, which cannot be created.
  if (dir.size() <= 2 || parent == dir || (!parent.empty() && !ForceDirectories(parent))) return DirectoryExists(dir);
  // Creation also fails when someone else made the folder in the meantime, which still counts as
  // success.
  return CreateDirectoryW(dir.c_str(), nullptr) || DirectoryExists(dir);
}
