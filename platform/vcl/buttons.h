// Push buttons, radio buttons and group boxes of the class library
// (windows of the system's BUTTON class under the C++ class name).
#pragma once

#include "vcl/forms.h"

class TButton : public TWinControl {
  VCL_CLASS(TButton, TWinControl)
 public:
  // 75 x 25, a tab stop.
  explicit TButton(TComponent* owner);

  // A click ends a modal form with this result (mrNone: it does not).
  TModalResult ModalResult = mrNone;
  // Enter in the form clicks the default button, Escape the cancel one.
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel = false;

  void Click() override;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  bool default_ = false;
};

// A radio button: checking one unchecks the radio buttons beside it (those
// of the same parent).
class TRadioButton : public TWinControl {
  VCL_CLASS(TRadioButton, TWinControl)
 public:
  // 113 x 17, text right of the circle.
  explicit TRadioButton(TComponent* owner);

  bool Checked() const { return checked_; }
  // Becoming checked unchecks the others and calls Click.
  void SetChecked(bool checked);

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;

 private:
  bool checked_ = false;
};

// A frame with a caption around other controls.
class TGroupBox : public TWinControl {
  VCL_CLASS(TGroupBox, TWinControl)
 public:
  // 185 x 105.
  explicit TGroupBox(TComponent* owner);

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
};
