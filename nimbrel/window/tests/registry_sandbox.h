// The current user's keys redirected below a key of their own while the
// object lives (for the whole process), so that a test can write and read
// the autostart value without touching the user's own.
#pragma once

#include <windows.h>

#include <string>

namespace Oxlet::WindowTesting {

class RegistrySandbox {
 public:
  RegistrySandbox();
  ~RegistrySandbox();
  RegistrySandbox(const RegistrySandbox&) = delete;
  RegistrySandbox& operator=(const RegistrySandbox&) = delete;

  void SetAutorun(const std::wstring& value);
  void ClearAutorun();
  // The autostart value; "<absent>" without one.
  std::wstring Autorun() const;

 private:
  HKEY root_ = nullptr;
};

}  // namespace Oxlet::WindowTesting
