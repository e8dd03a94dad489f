// File-name and file-system helpers of the class library.
#pragma once

#include <string>

// The folder part of a path with its trailing backslash ("C:\t\" of
// "C:\t\s.xml"); empty when the path names no folder.
std::wstring ExtractFilePath(const std::wstring& fileName);
std::wstring ExtractFileName(const std::wstring& fileName);
// "C:" of a drive path, "\\server\share" of a network path, else empty.
std::wstring ExtractFileDrive(const std::wstring& fileName);
// The extension with its dot; empty when the name has none.
std::wstring ExtractFileExt(const std::wstring& fileName);
// Replaces the extension (or appends one when there is none).
std::wstring ChangeFileExt(const std::wstring& fileName, const std::wstring& extension);
std::wstring IncludeTrailingPathDelimiter(const std::wstring& path);
std::wstring ExcludeTrailingPathDelimiter(const std::wstring& path);
std::wstring ExpandFileName(const std::wstring& fileName);

bool FileExists(const std::wstring& fileName);
bool DirectoryExists(const std::wstring& path);
// Creates every missing folder of the path; true when the folder exists
// afterwards.
bool ForceDirectories(const std::wstring& path);
