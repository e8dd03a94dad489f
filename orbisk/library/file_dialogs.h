// The library's file dialogs over the class library's open dialog: the
// base finds the system dialog's standard controls, chooses its owner
// window, appends the current filter's extension to a typed name, can keep
// filter and extension in step and switch the file list's view; the
// extended dialog enlarges the system dialog at its bottom or right edge
// and places a container panel there for previews and buttons of its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "orbisk/library/file_dialog_rules.h"
#include "vcl/buttons.h"
#include "vcl/common_dialogs.h"
#include "vcl/extra_controls.h"

VCL_ENUM(TVelmarFileDialogWindowOwner, vwoVCLDefault, vwoApplication, vwoComponentOwner);
VCL_ENUM(TVelmarExtendedDialogAlignment, veaBottom, veaRight);

// The slots of the system dialog's standard controls.
enum TVelmarFileDialogControl {
  vfcLookInLabel = 0,    // 1091
  vfcLookInComboBox,     // 1137
  vfcFileList,           // 1120
  vfcFileNameLabel,      // 1090
  vfcFileNameEdit,       // 1152, or the file-name combo box 1148 when there is no edit
  vfcFileTypeLabel,      // 1089
  vfcFileTypeComboBox,   // 1136
  vfcOkButton,           // 1
  vfcCancelButton,       // 2
};
constexpr int kFileDialogControlCount = 9;

// The extended dialog asks itself to lay out its container (posted once
// the system dialog is shown).
constexpr UINT kExtendedDialogAlignMessage = 3837;


class TVelmarCustomFileDialog : public TOpenDialog {
  VCL_CLASS(TVelmarCustomFileDialog, TOpenDialog)
 public:
  explicit TVelmarCustomFileDialog(TComponent* owner);

  TVelmarFileDialogWindowOwner WindowOwner = vwoComponentOwner;
  // Keeps the filter and the typed name's extension in step.
  bool MatchExtensions = false;
  // The file list's view when the dialog shows: 0 as it is, 1 large icons,
  // 2 small icons, 3 list, 4 details, 5 tiles, 6 thumbnails.
  uint8_t ViewStyle = 0;

  // With MatchExtensions the filter of FileName's extension first; the
  // owner window by WindowOwner.
  bool Execute() override;
  using inherited::Execute;

  // The system dialog (the hook window's parent) while it shows.
  HWND DialogWindow() const;
  // The control of a slot; nullptr when the running dialog has none.
  HWND GetControlHandle(int slot) const;
  // In its parent's client coordinates; empty when absent.
  TRect GetControlRect(int slot) const;
  // At most 256 characters; empty when absent.
  std::wstring GetControlText(int slot) const;
  void SetControlText(int slot, const std::wstring& text);
  // Ends the dialog as cancelled.
  void CloseDialog();
  bool Shown() const { return shown_; }

  std::wstring GetFilterPattern(int index) const { return FilterPattern(Filter, index); }
  std::wstring GetFirstExtensionPattern(const std::wstring& patterns) const { return FirstExtensionPattern(patterns); }
  int FindFilterIndex(const std::wstring& extension) const { return ::FindFilterIndex(Filter, extension); }

  static void DeclareProperties(TPropertyBuilder<TVelmarCustomFileDialog>& p) {
    p.Property("WindowOwner", &TVelmarCustomFileDialog::WindowOwner).Default(vwoComponentOwner);
  }

 protected:
  // False: the open variant of the system dialog.
  virtual bool IsSaveDialog() const { return false; }
  bool RunDialog(OPENFILENAMEW& parameters) override;
  void DoShow() override;
  void DoClose() override;
  bool DoCanClose() override;
  void DoFolderChange() override;
  // FileName follows the selection first.
  void DoSelectionChange() override;
  // FileName becomes the dialog's selected file (when it has one).
  void TakeSelectedFileName();
  void DoTypeChange() override;

 private:
  // The edit of a slot's control (the edit inside a combo box).
  HWND TextWindow(int slot) const;

  struct TControlSlot {
    int Id;
    HWND Window;
    bool Present;
  };
  TControlSlot controls_[kFileDialogControlCount];
  bool shown_ = false;
  bool firstFolderChange_ = false;
};

class TVelmarCustomExtendedFileDialog : public TVelmarCustomFileDialog {
  VCL_CLASS(TVelmarCustomExtendedFileDialog, TVelmarCustomFileDialog)
 public:
  // Makes the container.
  explicit TVelmarCustomExtendedFileDialog(TComponent* owner);
  ~TVelmarCustomExtendedFileDialog() override;

  // The strip's thickness in pixels.
  int ExtendedSize = 24;
  TVelmarExtendedDialogAlignment ExtendedAlignment = veaBottom;
  TNotifyEvent OnAlign;
  TNotifyEvent OnResize;

  // "ExtendedContainer", placed in the system dialog while it shows.
  TPanel* Container() const { return container_; }
  // The dialog's window and client rectangles as they were when it showed.
  const TRect& ShownWindowRect() const { return shownWindowRect_; }
  const TRect& ShownClientRect() const { return shownClientRect_; }

 protected:
  virtual void DoAlign();
  virtual void DoResize();
  virtual TPanel* CreateContainer();
  virtual int GetExtendedSize() const { return ExtendedSize; }
  void DoShow() override;
  void DoClose() override;

 private:
  static LRESULT CALLBACK DialogWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DialogMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  void Unsubclass();

  TPanel* container_ = nullptr;
  HWND subclassed_ = nullptr;
  WNDPROC previousProc_ = nullptr;
  TRect shownWindowRect_;
  TRect shownClientRect_;
  bool aligned_ = false;
};

// Sender and the result the extra button ends the dialog with (0: the
// dialog goes on).
using TVelmarModalResultEvent = TMethodPointer<void(TObject* sender, int& modalResult)>;

// An extended dialog with an extra button in its strip, shown only by
// ExecuteWithButton, whose handler may end the dialog with a result.
class TVelmarExtraButtonFileDialog : public TVelmarCustomExtendedFileDialog {
  VCL_CLASS(TVelmarExtraButtonFileDialog, TVelmarCustomExtendedFileDialog)
 public:
  // The extra button in the container, hidden.
  explicit TVelmarExtraButtonFileDialog(TComponent* owner);

  TVelmarModalResultEvent OnSpecialClick;

  // Without the extra button; true when a file was chosen.
  bool Execute() override;
  using inherited::Execute;
  // With the extra button captioned Caption: 1 when a file was chosen,
  // otherwise the extra button's result, 2 when cancelled.
  int ExecuteWithButton(const std::wstring& caption);

  TButton* ExtraButton() const { return extraButton_; }

 private:
  void ExtraButtonClick(TObject* sender);

  TButton* extraButton_;
  int result_ = 2;
};
