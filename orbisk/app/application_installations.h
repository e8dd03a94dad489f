// The installation object of the start-menu program: the library's
// installation with Orbisk's own product data, and the title this run of
// the program goes by.
#pragma once

#include <string>
#include <vector>

#include "orbisk/library/installations.h"

class TApplicationInstallation : public TVelmarInstallation {
  VCL_CLASS(TApplicationInstallation, TVelmarInstallation)
 public:
  using inherited::inherited;

  // The version resource's product name, with " portable" behind it in
  // portable mode: the title of the tray application and its boxes.
  const std::wstring& ProductTitle() const { return productTitle_; }

 protected:
  // Free licence, the maker "Velmar", the folders "Velmar\Orbisk" and the
  // drive's root, the logo "LOGOBITMAP" of the program, and the title.
  void InitializeProduct() override;
  // The autostart value the options may have set goes with an uninstall.
  void AddUninstallInformation(TVelmarUninstaller* uninstaller) override;

 private:
  std::wstring productTitle_;
};

// The one installation object of the program, made from the process's
// command line on first use; FreeApplicationInstallation ends it (at the
// end of the program).
TApplicationInstallation* ApplicationInstallation();
void FreeApplicationInstallation();
// Puts another installation object in place of the program's (a test's,
// made over a file of its own) and answers the one before, which the
// caller then owns; nullptr makes the next use build it again.
TApplicationInstallation* SetApplicationInstallation(TApplicationInstallation* replacement);
