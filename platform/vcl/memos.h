// The memo of the class library: a multi-line edit (the system's EDIT
// class with ES_MULTILINE under the C++ class name). Its text is the
// window text; Lines holds the same text line by line and follows typing.
#pragma once

#include <string>

#include "vcl/std_controls.h"

VCL_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);

class TCustomMemo : public TCustomEdit {
  VCL_CLASS(TCustomMemo, TCustomEdit)
 public:
  // 185 x 89, word wrap, no scroll bars; Enter makes a new line, Tab moves
  // the focus on.
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  TWideStrings* Lines() const { return lines_; }
  void SetLines(TWideStrings* lines) { lines_->Assign(lines); }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle scrollBars);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  // Whether the Tab key types a tab instead of moving the focus on.
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool wantTabs) { wantTabs_ = wantTabs; }
  // Whether the Enter key makes a new line instead of reaching the form.
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool wantReturns);

  void SetText(const std::wstring& text) override;
  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TCustomMemo>& p) {
    p.Property("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
    p.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
    p.Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    p.Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    p.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void Change() override;

 private:
  void LinesChanged(TObject* sender);

  TWideStringList* lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  bool wantTabs_ = false;
  bool wantReturns_ = true;
  // Lines is being brought in line with the window: no echo.
  bool syncing_ = false;
};

class TMemo : public TCustomMemo {
  VCL_CLASS(TMemo, TCustomMemo)
 public:
  using inherited::inherited;
  static void DeclareProperties(TPropertyBuilder<TMemo>& p) {
    p.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
    p.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  }
};
