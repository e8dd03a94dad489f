// The about box, built at run time: logo, product name, version, the file
// version when asked, copyright, a web link, an information text and, with
// the program's execution statistics, how often it was started and how
// long it has been used (refreshed every second while the box is open).
#pragma once

#include <string>

#include "orbisk/library/links.h"
#include "orbisk/library/typical_settings.h"
#include "vcl/bitmap.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/std_controls.h"

VCL_ENUM(TVelmarAboutOption, vaoFileVersion, vaoLeftAlignedInfo);
using TVelmarAboutOptions = TSet<TVelmarAboutOption>;

// "3 days and 12:00:00 used", "one day and 06:00:00 used", "12:00:00 used"
// for a running time in days.
std::wstring AboutUsageText(TDateTime overallTime);
// "2 times started" for one earlier start; empty before the first.
std::wstring AboutStartCountText(int32_t earlierStarts);

// The box's form: a column of lines laid out from the top.
class TVelmarAboutForm : public TForm {
  VCL_CLASS(TVelmarAboutForm, TForm)
 public:
  // Screen-centred, single border, system menu only, "MS Shell Dlg 2";
  // the window of the about component's windowed owner is its owner.
  explicit TVelmarAboutForm(TComponent* owner);

  // Each first adds the pending gap to the layout cursor.
  void AddGap(int gap) { pendingGap_ = gap; }
  void AddLogo(TBitmap* logo);
  TCustomLabel* AddLine(const std::wstring& text);
  TCustomLabel* AddText(const std::wstring& text, TAlignment alignment);
  TVelmarWebLink* AddLink(const std::wstring& url, const std::wstring& text);
  // Timer 0 of the form's window, every second: OnTimer.
  void StartTimer();
  void StopTimer();
  TNotifyEvent OnTimer;

  TButton* OkButton() const { return okButton_; }
  int Cursor() const { return cursor_; }

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  // The OK button below the content, the client height to its bottom.
  void DoShow() override;

 private:
  void TakeGap();
  void LinkStateChange(TObject* sender);
  void PaintLogo(TObject* sender);

  TBitmap* logo_ = nullptr;
  int cursor_ = 8;
  int pendingGap_ = 0;
  int contentBottom_ = 0;
  TButton* okButton_ = nullptr;
  bool timerRunning_ = false;
};

class TVelmarAboutDialog : public TComponent {
  VCL_CLASS(TVelmarAboutDialog, TComponent)
 public:
  explicit TVelmarAboutDialog(TComponent* owner);
  ~TVelmarAboutDialog() override;

  TBitmap* Logo() const { return logo_; }
  void SetLogo(TBitmap* logo) { logo_->Assign(logo); }
  // Stored, not shown.
  std::wstring Company;
  std::wstring Product;
  std::wstring Version;
  // Stored, not shown.
  std::wstring Date;
  std::wstring Copyright;
  std::wstring LinkText;
  std::wstring LinkURL;
  std::wstring InfoText;
  TPosition FormPosition = poMainFormCenter;
  TVelmarAboutOptions Options;
  // The program's statistics (not owned); none shows no usage.
  TVelmarExecutionSettings* ExecutionSettings = nullptr;

  // Builds the box and shows it modally; returns when it is closed.
  void Execute();
  // The box while it shows; nullptr otherwise.
  TVelmarAboutForm* Form() const { return form_; }

  static void DeclareProperties(TPropertyBuilder<TVelmarAboutDialog>& p) {
    p.Property("Company", &TVelmarAboutDialog::Company);
    p.Property("Copyright", &TVelmarAboutDialog::Copyright);
    p.Property("Date", &TVelmarAboutDialog::Date);
    p.Property("FormPosition", &TVelmarAboutDialog::FormPosition).Default(poMainFormCenter);
    p.Property("InfoText", &TVelmarAboutDialog::InfoText);
    p.Property("LinkText", &TVelmarAboutDialog::LinkText);
    p.Property("LinkURL", &TVelmarAboutDialog::LinkURL);
    p.Property("Logo", &TVelmarAboutDialog::Logo, &TVelmarAboutDialog::SetLogo).Stored(&TVelmarAboutDialog::HasLogo);
    p.Property("Options", &TVelmarAboutDialog::Options).Default(TVelmarAboutOptions{});
    p.Property("Product", &TVelmarAboutDialog::Product);
    p.Property("Version", &TVelmarAboutDialog::Version);
  }

 private:
  bool HasLogo() const { return !logo_->Empty(); }
  void RefreshUsage(TObject* sender);

  TBitmap* logo_;
  TVelmarAboutForm* form_ = nullptr;
  TCustomLabel* usageLabel_ = nullptr;
};
