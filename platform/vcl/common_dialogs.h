// The common dialogs of the class library: TCommonDialog, a component that
// runs one of the system's modal dialogs with a hook procedure and hands
// the hook window's messages to its WndProc, and TOpenDialog, the system's
// Explorer-style open dialog (GetOpenFileNameW). With the hook, the system
// makes a child dialog of its own inside the open dialog: Handle is that
// child, the open dialog is its parent.
//
// A derived dialog adds to it through the virtual operations: WndProc sees
// every message of the hook window first, DoShow runs once the dialog is
// laid out, DoClose when it goes, DoCanClose when the user confirms a file;
// RunDialog is the system call (the open dialog's by default).
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "vcl/forms.h"
#include "vcl/persistent.h"
#include "vcl/strings.h"

class TCommonDialog : public TComponent {
  VCL_CLASS(TCommonDialog, TComponent)
 public:
  explicit TCommonDialog(TComponent* owner);
  ~TCommonDialog() override;

  // The hook window while the dialog is shown; nullptr otherwise.
  HWND Handle() const { return handle_; }
  // Runs the dialog owned by the active form's window (else the
  // application's window); true when the user confirmed.
  virtual bool Execute();
  virtual bool Execute(HWND parentWindow) = 0;

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 protected:
  // Every message of the hook window; the base answers WM_DESTROY with
  // DoClose. Message.Result is what the hook procedure answers.
  virtual void WndProc(TMessage& message);
  virtual void DoShow();
  virtual void DoClose();
  // For the hook procedure: binds the hook window to the dialog object.
  static UINT_PTR CALLBACK HookProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;
};

VCL_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
         ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
         ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
         ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden);
using TOpenOptions = TSet<TOpenOption>;

// The system flags of the options (old-style dialogs aside, every dialog
// is Explorer style with a hook).
DWORD OpenOptionFlags(TOpenOptions options);
// The filter "Text|pattern|Text|pattern" as the system's list of pairs,
// each part ended by a zero and the list by a second one.
std::wstring SystemFilter(const std::wstring& filter);
// The chosen files of a multiple selection: the folder, a zero and the
// names, each ended by a zero; or a single full path.
void SplitSelectedFiles(const wchar_t* buffer, TWideStrings* files);

class TOpenDialog : public TCommonDialog {
  VCL_CLASS(TOpenDialog, TCommonDialog)
 public:
  // Options: read-only box hidden, sizing allowed; filter index 1.
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;

  std::wstring Title;
  // Appended to a typed name without extension (without the point).
  std::wstring DefaultExt;
  // "Description|*.ext;*.ext2|All files|*.*".
  std::wstring Filter;
  // 1-based; the system sets it to the type chosen last.
  int FilterIndex = 1;
  std::wstring InitialDir;
  // The chosen file (the first one with a multiple selection); the file
  // shown at the start.
  std::wstring FileName;
  TOpenOptions Options;
  // Every chosen file.
  TWideStrings* Files() const { return files_; }

  using inherited::Execute;
  bool Execute(HWND parentWindow) override;

  TCloseQueryEvent OnCanClose;
  TNotifyEvent OnFolderChange;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnTypeChange;

  static void DeclareProperties(TPropertyBuilder<TOpenDialog>& p) {
    p.Property("DefaultExt", &TOpenDialog::DefaultExt);
    p.Property("FileName", &TOpenDialog::FileName);
    p.Property("Filter", &TOpenDialog::Filter);
    p.Property("FilterIndex", &TOpenDialog::FilterIndex).Default(1);
    p.Property("InitialDir", &TOpenDialog::InitialDir);
    p.Property("Title", &TOpenDialog::Title);
  }

 protected:
  void WndProc(TMessage& message) override;
  // False keeps the dialog open after the user confirmed a file.
  virtual bool DoCanClose();
  virtual void DoFolderChange();
  virtual void DoSelectionChange();
  virtual void DoTypeChange();
  // The system's dialog call: the open dialog.
  virtual bool RunDialog(OPENFILENAMEW& parameters);

 private:
  TWideStringList* files_;
  OPENFILENAMEW* running_ = nullptr;
};
