// The exception classes of the class library: the general exception with a
// message and the families that conversions, streams, files and property
// access raise.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::wstring message);
  // An 8-bit message in the system code page.
  explicit Exception(const std::string& message);
  const std::wstring& Message() const { return message_; }
  void SetMessage(std::wstring message);
  // The message as UTF-8, for logs and test output.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::wstring message_;
  std::string utf8_;
};

#define VCL_EXCEPTION(Name, Base) \
  class Name : public Base {      \
   public:                        \
    using Base::Base;             \
  }

VCL_EXCEPTION(EConvertError, Exception);
VCL_EXCEPTION(EPropertyConvertError, Exception);
VCL_EXCEPTION(EPropertyError, Exception);
VCL_EXCEPTION(EListError, Exception);
VCL_EXCEPTION(EStringListError, EListError);
VCL_EXCEPTION(EStreamError, Exception);
VCL_EXCEPTION(EReadError, EStreamError);
VCL_EXCEPTION(EWriteError, EStreamError);
VCL_EXCEPTION(ERegistryException, Exception);
VCL_EXCEPTION(EOSError, Exception);
VCL_EXCEPTION(EInvalidCast, Exception);
VCL_EXCEPTION(EInvalidOperation, Exception);
VCL_EXCEPTION(EAbstractError, Exception);
VCL_EXCEPTION(EComponentError, Exception);
VCL_EXCEPTION(EMenuError, Exception);
VCL_EXCEPTION(EOutOfResources, EOSError);

// File errors keep the system's error code, so a caller can tell a missing
// file from a locked one.
class EFileStreamError : public EStreamError {
 public:
  EFileStreamError(std::wstring message, DWORD errorCode) : EStreamError(std::move(message)), errorCode_(errorCode) {}
  DWORD ErrorCode() const { return errorCode_; }
  // The file or its folder does not exist.
  bool NotFound() const { return errorCode_ == ERROR_FILE_NOT_FOUND || errorCode_ == ERROR_PATH_NOT_FOUND; }

 private:
  DWORD errorCode_;
};

VCL_EXCEPTION(EFOpenError, EFileStreamError);
VCL_EXCEPTION(EFCreateError, EFileStreamError);

// The system's text for an error code, without a trailing line break.
std::wstring SysErrorMessage(DWORD errorCode);
