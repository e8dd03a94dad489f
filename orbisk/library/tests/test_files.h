// Whole-file reads and writes for the tests, past any sharing rule that
// the code under test leaves on the file.
#pragma once

#include <string>

// The file's bytes, or "<missing>" when it cannot be opened.
std::string ReadAll(const std::wstring& path);
// Creates or replaces the file with exactly these bytes.
void WriteAll(const std::wstring& path, const std::string& content);
// A fresh, empty folder below the temporary folder, named after the test
// and this process, with a trailing backslash; anything left there by an
// earlier run is removed first.
std::wstring MakeTestFolder(const std::wstring& name);
// Removes the folder and everything below it.
void RemoveTestFolder(const std::wstring& folder);
