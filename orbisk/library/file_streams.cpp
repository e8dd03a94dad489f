/*
 * Opens a file and hands its handle to the base stream, with fmCreate alone going through
 * OpenForCreate.
 */
#include "orbisk/library/file_streams.h"

#include <windows.h>


namespace {

HANDLE OpenForCreate(const std::wstring& fileName) {
  DWORD attributes = GetFileAttributesW(fileName.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    HANDLE handle = CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) RaiseFileCreateError(fileName, GetLastError());
    // The file pointer is at 0 right after opening, so setting the end there empties the file. The
    // error code is saved before CloseHandle can replace it.
    if (!SetEndOfFile(handle)) {
      DWORD error = GetLastError();
      CloseHandle(handle);
      RaiseFileCreateError(fileName, error);
    }
    return handle;
  }
  // CREATE_NEW fails when the name is a directory or when a file has appeared since the check.
  HANDLE handle = CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseFileCreateError(fileName, GetLastError());
  return handle;
}

}  // namespace

TVelmarFileStream::TVelmarFileStream(const std::wstring& fileName, uint16_t mode)
    : TFileStream(fileName, mode == fmCreate ? OpenForCreate(fileName) : OpenFileHandle(fileName, mode)) {}

void TVelmarFileStream::WriteLine(const std::string& text) {
  WriteString(text);
  WriteString("\r\n");
}
