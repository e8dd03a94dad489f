// The uninstall wizard: a welcome page, the uninstall of what a log lists
// with its progress, and the finish page.
#pragma once

#include <string>

#include "orbisk/library/setup_forms.h"

class TVelmarUninstallForm : public TVelmarSetupForm {
  VCL_CLASS(TVelmarUninstallForm, TVelmarSetupForm)
 public:
  // Reads the log: raises the reader's or the file layer's error for a log
  // that cannot be read.
  TVelmarUninstallForm(TComponent* owner, std::wstring logFile);
  ~TVelmarUninstallForm() override;

  TVelmarUninstaller* Uninstaller() const { return uninstaller_; }

  TVelmarHeader* welcomeHeader;
  TCustomLabel* welcomeLabel;
  TUninstallLabels removeLabels;
  TVelmarHeader* finishHeader;
  TCustomLabel* finishLabel;

 protected:
  // The texts name the log's product.
  void DoShow() override;

 private:
  void ChangePage(TObject* sender);
  void CustomButton(TObject* sender, TVelmarWizardButton button, int pageIndex, std::wstring& caption,
                    bool& enabled);

  TVelmarUninstaller* uninstaller_;
};
