/*
 * Stores exception messages and fetches the system's error texts. Both constructors go through
 * SetMessage, which keeps the wide text and its UTF-8 copy in step.
 */
#include "vcl/exceptions.h"

#include "vcl/text_utils.h"

Exception::Exception(std::wstring message) { SetMessage(std::move(message)); }

Exception::Exception(const std::string& message) { SetMessage(AnsiToWide(message)); }

void Exception::SetMessage(std::wstring message) {
  message_ = std::move(message);
  utf8_ = WideToUtf8(message_);
}

std::wstring SysErrorMessage(DWORD errorCode) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, hence LocalFree below. Inserts such as %1 are left as they
  // stand, since no arguments are passed. On failure the result is empty.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length && buffer) text.assign(buffer, length);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}
