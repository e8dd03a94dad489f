// The password field of the run-as dialog: a single-line edit whose typed
// characters show as the system's mask character.
#pragma once

#include "vcl/std_controls.h"

class TVelmarPasswordEdit : public TCustomEdit {
  VCL_CLASS(TVelmarPasswordEdit, TCustomEdit)
 public:
  // The font becomes the first of "Tahoma", "Arial" and "MS Sans Serif"
  // that is installed; with none of them the inherited font stays.
  explicit TVelmarPasswordEdit(TComponent* owner);

  static void DeclareProperties(TPropertyBuilder<TVelmarPasswordEdit>& p) {
    p.Property("Text", &TVelmarPasswordEdit::Text, &TVelmarPasswordEdit::SetText);
  }

 protected:
  // Adds the password style.
  void CreateParams(TCreateParams& params) override;
};
