// An installation object over a program file whose last bytes say how it
// runs ("PORTABLE", "LOCALAPP"), in place of the test program's own while
// it lives.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/app/application_installations.h"
#include "orbisk/library/tests/test_files.h"

class TInstallationStandIn {
 public:
  explicit TInstallationStandIn(const std::string& trailer) {
    WriteAll(file_, "MZ program image " + trailer);
    previous_ = SetApplicationInstallation(TApplicationInstallation::Create(nullptr, std::vector<std::wstring>{file_}));
  }
  ~TInstallationStandIn() {
    TApplicationInstallation* own = SetApplicationInstallation(previous_);
    FreeAndNil(own);
    DeleteFileW(file_.c_str());
  }
  TInstallationStandIn(const TInstallationStandIn&) = delete;
  TInstallationStandIn& operator=(const TInstallationStandIn&) = delete;
  const std::wstring& File() const { return file_; }

 private:
  std::wstring file_ = std::wstring(L"" TEST_BINARY_DIR) + L"\\stand-in.exe";
  TApplicationInstallation* previous_ = nullptr;
};
