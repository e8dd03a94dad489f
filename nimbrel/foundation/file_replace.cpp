#include "foundation/file_replace.h"

#include <windows.h>

#include "foundation/mirv_file.h"

namespace Oxlet {

std::wstring TemporaryPathFor(const std::wstring& path) { return path + L".tmp"; }

bool WriteTemporaryFile(const std::wstring& path, std::string_view bytes) {
  std::wstring temporary = TemporaryPathFor(path);
  MirvFile file;
  if (!file.Open(temporary, MirvFileWrite, true)) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    uint32_t written = file.Write(bytes.data() + done, static_cast<uint32_t>(bytes.size() - done));
    if (written == 0) break;
    done += written;
  }
  bool complete = done == bytes.size() && file.Flush();
  file.Close();
  if (!complete) DeleteFileW(temporary.c_str());
  return complete;
}

bool CommitTemporaryFile(const std::wstring& path) {
  std::wstring temporary = TemporaryPathFor(path);
  if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

bool ReplaceFileContents(const std::wstring& path, std::string_view bytes) {
  return WriteTemporaryFile(path, bytes) && CommitTemporaryFile(path);
}

}  // namespace Oxlet
