// The file label: a file path shortened to fit (folders cut from the
// front), optionally with the file's shell icon, looking like a label, a
// push button or a flat tool button.
#pragma once

#include <functional>
#include <string>

#include "orbisk/library/system_images.h"
#include "vcl/std_controls.h"

VCL_ENUM(TVelmarFileLabelOption, vflShowIcon, vflMinimizePath, vflUseExtensionForIcon);
using TVelmarFileLabelOptions = TSet<TVelmarFileLabelOption>;
VCL_ENUM(TVelmarFileLabelStyle, vflLabel, vflButton, vflToolButton);

using TVelmarFileIconEvent = TMethodPointer<void(TObject* sender, TVelmarSystemImages* images, int& index)>;

// Path shortened until Measure finds it at most Width wide: the first
// folder after the drive becomes "...", then the next, then the drive
// goes, then the folders: C:\Program Files\Tools\app.exe gives
// C:\...\Tools\app.exe, C:\...\app.exe, ...\app.exe, app.exe. A path
// without folders is never shortened.
std::wstring ShortenFilePath(const std::wstring& path, int width, const std::function<int(const std::wstring&)>& measure);

constexpr int kVelmarFileIconWidth = 18;

class TVelmarFileLabel : public TCustomLabel {
  VCL_CLASS(TVelmarFileLabel, TCustomLabel)
 public:
  // No auto-size, caption "C:\", centred vertically, icon shown.
  explicit TVelmarFileLabel(TComponent* owner);

  TVelmarFileLabelOptions Options() const { return options_; }
  void SetOptions(TVelmarFileLabelOptions options);
  TVelmarFileLabelStyle Style() const { return style_; }
  void SetStyle(TVelmarFileLabelStyle style);
  TVelmarFileIconEvent OnGetIcon() const { return onGetIcon_; }
  void SetOnGetIcon(TVelmarFileIconEvent handler);
  bool Pressed() const { return pressed_; }
  bool Hot() const { return hot_; }

  // The caption as drawn: shortened to the room between the margins and
  // beside the icon.
  std::wstring ShortenedCaption();
  // The small system icon drawn beside it; -1 for none.
  int IconIndex();
  // Left and right margin of the text: 0 for a label, 4 for the buttons.
  int Margin() const { return style_ == vflLabel ? 0 : 4; }

  void WndProc(TMessage& message) override;

  static void DeclareProperties(TPropertyBuilder<TVelmarFileLabel>& p) {
    p.Property("Options", &TVelmarFileLabel::Options, &TVelmarFileLabel::SetOptions)
        .Default(TVelmarFileLabelOptions{vflShowIcon, vflMinimizePath});
    p.Property("Style", &TVelmarFileLabel::Style, &TVelmarFileLabel::SetStyle).Default(vflLabel);
  }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  void SetPressed(bool pressed);
  void SetHot(bool hot);

  TVelmarFileLabelOptions options_{vflShowIcon, vflMinimizePath};
  TVelmarFileLabelStyle style_ = vflLabel;
  TVelmarFileIconEvent onGetIcon_;
  bool pressed_ = false;
  bool hot_ = false;
};
