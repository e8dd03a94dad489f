// Replacing a file's whole content so that a crash never leaves a truncated
// file: the new content goes to a temporary file in the same folder, is
// flushed, and then takes the old file's place in one move.
#pragma once

#include <string>
#include <string_view>

namespace Oxlet {

// The temporary file beside path: path + ".tmp".
std::wstring TemporaryPathFor(const std::wstring& path);

// Writes the bytes to the temporary file and flushes it; path is untouched.
bool WriteTemporaryFile(const std::wstring& path, std::string_view bytes);
// Moves the temporary file over path (replacing it, written through).
bool CommitTemporaryFile(const std::wstring& path);

// Both steps; path holds either its old or its new content, never a part.
// A failed step removes the temporary file.
bool ReplaceFileContents(const std::wstring& path, std::string_view bytes);

}  // namespace Oxlet
