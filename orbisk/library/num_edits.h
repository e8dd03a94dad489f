// Numeric edits: single-line fields that accept only a number in a range,
// integers in a base from 2 to 16 (TVelmarIntEdit) or floating-point
// numbers (TVelmarFloatEdit). They drop keys that cannot belong to a
// number, can show a caption such as a unit inside the field, can take an
// empty text or one special character as "no value", and report changes
// (OnChange) only while the text is a valid number in range; leaving the
// field turns any text into one.
#pragma once

#include <string>

#include "orbisk/library/numeric_texts.h"
#include "vcl/std_controls.h"

VCL_ENUM(TVelmarNumCaptionAlignment, vcaLeft, vcaRight);

using TVelmarSpecialKeyEvent = TMethodPointer<void(TObject* sender, WORD& key, bool& defaultHandler)>;

class TVelmarNumEdit : public TCustomEdit {
  VCL_CLASS(TVelmarNumEdit, TCustomEdit)
 public:
  explicit TVelmarNumEdit(TComponent* owner);
  ~TVelmarNumEdit() override;

  bool Beep = false;
  // Drawn inside the field beside the number (not the edit's text).
  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);
  TVelmarNumCaptionAlignment CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(TVelmarNumCaptionAlignment alignment);
  TVelmarNumEditOptions Options() const { return options_; }
  void SetOptions(TVelmarNumEditOptions options);
  wchar_t SpecialChar() const { return specialChar_; }
  void SetSpecialChar(wchar_t specialChar);
  bool AutoSelect = true;
  // Without it the field has a flat one-pixel border (set before the
  // window is made).
  bool Ctl3D = true;
  // Dialog keys (Enter, Escape, Tab) reach it first; they go on to the
  // dialog only while DefaultHandler stays true.
  TVelmarSpecialKeyEvent OnSpecialKey;

  int SelStart() const;
  int SelLength() const;

  // Turns the text into the number it stands for (or the empty or special
  // text when the options allow it).
  virtual void Reformat() = 0;
  // The text is a number within the range.
  virtual bool IsValid() const = 0;
  virtual bool IsEmptyValue() const = 0;
  bool IsEmptyText() const { return Text().empty(); }
  bool IsSpecialText() const { return Text().size() == 1 && Text()[0] == specialChar_; }
  // Clears the text (with vneEmptyAllowed), or shows the special
  // character (with vneSpecialAllowed), without OnChange.
  void SetEmpty();
  void SetSpecial();

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarNumEdit>& p) {
    p.Property("Beep", &TVelmarNumEdit::Beep).Default(false);
    p.Property("Caption", &TVelmarNumEdit::Caption, &TVelmarNumEdit::SetCaption);
    p.Property("CaptionAlignment", &TVelmarNumEdit::CaptionAlignment, &TVelmarNumEdit::SetCaptionAlignment)
        .Default(vcaLeft);
    p.Property("Options", &TVelmarNumEdit::Options, &TVelmarNumEdit::SetOptions);
    p.Property("SpecialChar", &TVelmarNumEdit::SpecialChar, &TVelmarNumEdit::SetSpecialChar).Default(L'*');
  }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Change() override;
  void KeyPress(wchar_t& key) override;
  void DoEnter() override;
  void DoExit() override;

  virtual bool IsKeyAllowed(wchar_t& key) = 0;
  virtual void UpdateMaxLength() = 0;
  // Remembers the value for Modified when the field gets the focus.
  virtual void RememberValue() = 0;

  // Writes the text without OnChange.
  void WriteText(const std::wstring& text);
  TVelmarKeyContext KeyContext(bool minNegative) const;

 private:
  void UpdateMargins();
  void PaintCaption();

  bool updating_ = false;
  std::wstring caption_;
  TVelmarNumCaptionAlignment captionAlignment_ = vcaLeft;
  TVelmarNumEditOptions options_;
  wchar_t specialChar_ = L'*';
  TControlCanvas* captionCanvas_;
  TRect formatRect_;
};

class TVelmarIntEdit : public TVelmarNumEdit {
  VCL_CLASS(TVelmarIntEdit, TVelmarNumEdit)
 public:
  // 0..100 in base 10, showing "0".
  explicit TVelmarIntEdit(TComponent* owner);

  int MinValue() const { return minValue_; }
  void SetMinValue(int value);
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value);
  int Base() const { return base_; }
  void SetBase(int base);
  // The number the text stands for (the digits before an invalid
  // character); setting it clamps it into the range and shows it.
  int Value() const;
  void SetValue(int value);
  // Value differs from the value when the field last got the focus.
  bool Modified() const { return Value() != focusValue_; }

  int EmptyValue() const { return IntEmptyValue(minValue_, maxValue_); }
  bool ParseText(const std::wstring& text, int& value) const;
  std::wstring FormatValue(int value) const { return FormatIntText(value, base_); }
  int ClampValue(int value) const;

  void Reformat() override;
  bool IsValid() const override;
  bool IsEmptyValue() const override;

  static void DeclareProperties(TPropertyBuilder<TVelmarIntEdit>& p) {
    p.Property("Base", &TVelmarIntEdit::Base, &TVelmarIntEdit::SetBase).Default(10);
    p.Property("MaxValue", &TVelmarIntEdit::MaxValue, &TVelmarIntEdit::SetMaxValue).Default(100);
    p.Property("MinValue", &TVelmarIntEdit::MinValue, &TVelmarIntEdit::SetMinValue).Default(0);
    p.Property("Value", &TVelmarIntEdit::Value, &TVelmarIntEdit::SetValue);
  }

 protected:
  bool IsKeyAllowed(wchar_t& key) override;
  void UpdateMaxLength() override;
  void RememberValue() override { focusValue_ = Value(); }

 private:
  int minValue_ = 0;
  int maxValue_ = 100;
  int base_ = 10;
  int focusValue_ = 0;
};

class TVelmarFloatEdit : public TVelmarNumEdit {
  VCL_CLASS(TVelmarFloatEdit, TVelmarNumEdit)
 public:
  // 0..100 with two decimals and vneFixLength, showing "0.00".
  explicit TVelmarFloatEdit(TComponent* owner);

  double MinValue() const { return minValue_; }
  void SetMinValue(double value);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  int Digits() const { return digits_; }
  void SetDigits(int digits);
  double Value() const;
  void SetValue(double value);
  bool Modified() const { return Value() != focusValue_; }

  double EmptyValue() const { return FloatEmptyValue(minValue_, maxValue_); }
  bool ParseText(const std::wstring& text, double& value) const;
  std::wstring FormatValue(double value) const;
  double ClampValue(double value) const;

  void Reformat() override;
  bool IsValid() const override;
  bool IsEmptyValue() const override;

  static void DeclareProperties(TPropertyBuilder<TVelmarFloatEdit>& p) {
    p.Property("Digits", &TVelmarFloatEdit::Digits, &TVelmarFloatEdit::SetDigits).Default(2);
    p.Property("MaxValue", &TVelmarFloatEdit::MaxValue, &TVelmarFloatEdit::SetMaxValue);
    p.Property("MinValue", &TVelmarFloatEdit::MinValue, &TVelmarFloatEdit::SetMinValue);
    p.Property("Value", &TVelmarFloatEdit::Value, &TVelmarFloatEdit::SetValue);
  }

 protected:
  bool IsKeyAllowed(wchar_t& key) override;
  void UpdateMaxLength() override;
  void RememberValue() override { focusValue_ = Value(); }

 private:
  double minValue_ = 0;
  double maxValue_ = 100;
  int digits_ = 2;
  double focusValue_ = 0;
};
