// What the install and the uninstall wizard share: a single-border form
// with a wizard whose pages carry headers painted by one header painter,
// the logo, the web link to the maker's site, and the uninstall step with
// its progress labels.
#pragma once

#include <functional>
#include <string>

#include "orbisk/library/headers.h"
#include "orbisk/library/links.h"
#include "orbisk/library/uninstallers.h"
#include "orbisk/library/wizards.h"
#include "vcl/forms.h"
#include "vcl/std_controls.h"

// The pauses of the wizards between their steps (milliseconds); a test
// installs one that does not wait. Answers the previous one (empty: Sleep).
using TVelmarSetupPause = std::function<void(int milliseconds)>;
TVelmarSetupPause SetSetupPause(TVelmarSetupPause pause);

class TVelmarSetupForm : public TForm {
  VCL_CLASS(TVelmarSetupForm, TForm)
 public:
  explicit TVelmarSetupForm(TComponent* owner);

  TVelmarWizard* Wizard() const { return wizard_; }
  TVelmarHeaderPainter* HeaderPainter() const { return headerPainter_; }
  // The picture both logo boxes show (not owned).
  TBitmap* Logo = nullptr;

  // The labels the uninstall step shows.
  struct TUninstallLabels {
    TCustomLabel* Files = nullptr;
    TCustomLabel* Folders = nullptr;
    TCustomLabel* Registry = nullptr;
    TCustomLabel* Finishing = nullptr;
  };

 protected:
  // A page with its header (caption and comment).
  TVelmarPage* NewPage(const std::wstring& caption, const std::wstring& comment, TVelmarHeader** header = nullptr);
  TCustomLabel* NewLabel(TWinControl* parent, const std::wstring& caption, int left, int top, int width, int height,
                         bool visible = true);
  TRadioButton* NewRadio(TWinControl* parent, const std::wstring& caption, int left, int top, int width);
  TCheckBox* NewCheck(TWinControl* parent, const std::wstring& caption, int left, int top, int width);
  TPaintBox* NewLogo(TWinControl* parent, int left, int top);
  TVelmarWebLink* NewWebLink(TWinControl* parent, int left, int top, int width);
  // "Please wait while all objects are removed." and the four step labels
  // (hidden), from Top down.
  TUninstallLabels NewUninstallLabels(TWinControl* parent, int top);

  // Runs the uninstall with the progress on the labels; false after the
  // error box (naming Product) when it fails.
  bool RunUninstall(TVelmarUninstaller* uninstaller, const TUninstallLabels& labels, const std::wstring& product);
  void Pause(int milliseconds);
  void ShowStepLabel(TCustomLabel* label, int percent);

 private:
  void LogoPaint(TObject* sender);
  void LinkStateChanged(TObject* sender);
  void UninstallProgress(TObject* sender, TVelmarInstallStep step, int percent);

  TVelmarWizard* wizard_;
  TVelmarHeaderPainter* headerPainter_;
  TUninstallLabels progressLabels_;
};
