// The wizard: a page container with a bottom row of Back, Next (Finish on
// the last page) and Cancel buttons. The owner steers the navigation
// through events; Finish and Cancel end an owning modal form.
#pragma once

#include <string>

#include "orbisk/library/pages.h"
#include "vcl/buttons.h"
#include "vcl/extra_controls.h"

VCL_ENUM(TVelmarWizardButton, vwbBack, vwbNext, vwbCancel, vwbFinish);

using TVelmarWizardButtonEvent = TMethodPointer<void(TObject* sender, TVelmarWizardButton button, int pageIndex,
                                                     std::wstring& caption, bool& enabled)>;
using TVelmarWizardNavigateEvent =
    TMethodPointer<void(TObject* sender, int oldPage, int& newPage, bool& finish)>;
using TVelmarWizardResultEvent = TMethodPointer<void(TObject* sender, TModalResult& modalResult)>;

// Where the three buttons of a panel Width wide sit: Back, Next, Cancel.
struct TVelmarWizardButtonLefts {
  int Back, Next, Cancel;
};
TVelmarWizardButtonLefts WizardButtonLefts(int panelWidth, int buttonWidth);

class TVelmarWizard : public TVelmarPages {
  VCL_CLASS(TVelmarWizard, TVelmarPages)
 public:
  // 320 wide, buttons 75 wide on a bottom panel 40 high.
  explicit TVelmarWizard(TComponent* owner);

  const std::wstring& ButtonCaption(TVelmarWizardButton button) const { return captions_[button]; }
  void SetButtonCaption(TVelmarWizardButton button, const std::wstring& caption);
  int ButtonWidth() const { return buttonWidth_; }
  // Kept within 10 and 300.
  void SetButtonWidth(int width);
  TVelmarWizardButtonEvent OnCustomButton() const { return onCustomButton_; }
  void SetOnCustomButton(TVelmarWizardButtonEvent handler);
  TVelmarWizardNavigateEvent OnNavigateBack;
  TVelmarWizardNavigateEvent OnNavigateNext;
  TVelmarWizardResultEvent OnCancel;
  TVelmarWizardResultEvent OnFinish;
  TNotifyEvent OnChangePage;

  TButton* BackButton() const { return back_; }
  TButton* NextButton() const { return next_; }
  TButton* CancelButton() const { return cancel_; }
  TPanel* ButtonPanel() const { return panel_; }

  // Places the buttons on the panel.
  virtual void ArrangeButtons(TButton* backButton, TButton* nextButton, TButton* cancelButton);
  // The first page, without events.
  virtual void First();
  // What the three buttons do.
  virtual void Back();
  virtual void Next();
  virtual void Cancel();
  // Captions and enabled states for the page shown, as OnCustomButton
  // decides them.
  void RefreshButtons();

  bool AddPage() override;
  bool DeletePage(int index) override;
  bool MovePage(int fromIndex, int toIndex) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarWizard>& p) {
    p.Property("ButtonWidth", &TVelmarWizard::ButtonWidth, &TVelmarWizard::SetButtonWidth).Default(75);
  }

 protected:
  void Loaded() override;

 private:
  void RefreshButton(TVelmarWizardButton button);
  void PanelResized(TObject* sender);
  void BackClicked(TObject* sender);
  void NextClicked(TObject* sender);
  void CancelClicked(TObject* sender);
  void EndForm(TModalResult result);

  std::wstring captions_[4] = {L"Back", L"Next", L"Cancel", L"Finish"};
  int buttonWidth_ = 75;
  TVelmarWizardButtonEvent onCustomButton_;
  TPanel* panel_;
  TButton* back_;
  TButton* next_;
  TButton* cancel_;
};
