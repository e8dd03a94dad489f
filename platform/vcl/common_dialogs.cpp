/*
 * Runs the system's open dialog and turns its hook messages into virtual calls and events. Execute
 * fills the parameter structure with a pointer to the dialog object; HookProc takes it from
 * WM_INITDIALOG, stores it as a window property and passes each later message to WndProc.
 * TOpenDialog translates WM_NOTIFY codes there, while running_ gives it access to the parameters
 * of the call in progress. When the dialog returns, Execute copies the outcome back into the
 * public fields.
 */
#include "vcl/common_dialogs.h"

#include <algorithm>
#include <vector>

namespace {

const wchar_t kDialogProperty[] = L"VclCommonDialog";

}  // namespace

// TCommonDialog

TCommonDialog::TCommonDialog(TComponent* owner) : TComponent(owner) {}

TCommonDialog::~TCommonDialog() {
  // Messages that still reach the hook window then find no object and are answered with 0.
  if (handle_) RemovePropW(handle_, kDialogProperty);
}

bool TCommonDialog::Execute() {
  HWND owner = Application.Handle();
  // The active form owns the dialog only if its window exists and is visible; otherwise the
  // application's window does.
  if (TCustomForm* form = Screen.ActiveForm(); form && form->HandleAllocated() && IsWindowVisible(form->Handle())) {
    owner = form->Handle();
  }
  return Execute(owner);
}

void TCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

void TCommonDialog::WndProc(TMessage& message) {
  // Zero leaves the message to the system's own handling.
  message.Result = 0;
  if (message.Msg == WM_DESTROY) DoClose();
}

UINT_PTR CALLBACK TCommonDialog::HookProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* dialog = static_cast<TCommonDialog*>(GetPropW(window, kDialogProperty));
  if (!dialog && msg == WM_INITDIALOG) {
    // For this hook, lParam of WM_INITDIALOG points to the parameters Execute passed, and
    // lCustData holds the object. Messages that come earlier have no object yet and get 0.
    dialog = reinterpret_cast<TCommonDialog*>(reinterpret_cast<OPENFILENAMEW*>(lParam)->lCustData);
    if (dialog) {
      dialog->handle_ = window;
      SetPropW(window, kDialogProperty, dialog);
    }
  }
  if (!dialog) return 0;
  TMessage message{msg, wParam, lParam, 0};
  // Nothing may unwind into the system dialog.
  try {
    dialog->WndProc(message);
  } catch (...) {
    Application.HandleException(nullptr);
  }
  // The last message a window gets. The link is cut after WndProc, so DoClose, run at WM_DESTROY,
  // still has a valid handle_.
  if (msg == WM_NCDESTROY) {
    RemovePropW(window, kDialogProperty);
    dialog->handle_ = nullptr;
  }
  return static_cast<UINT_PTR>(message.Result);
}

// The open dialog's texts and flags

DWORD OpenOptionFlags(TOpenOptions options) {
  // Indexed by TOpenOption, so the entries must keep the order of the enum. The 0 stands at
  // ofOldStyleDialog, which works by leaving out OFN_EXPLORER instead of adding a flag.
  static const DWORD kFlags[] = {OFN_READONLY,         OFN_OVERWRITEPROMPT,   OFN_HIDEREADONLY,   OFN_NOCHANGEDIR,
                                 OFN_SHOWHELP,         OFN_NOVALIDATE,        OFN_ALLOWMULTISELECT,
                                 OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST,   OFN_FILEMUSTEXIST,  OFN_CREATEPROMPT,
                                 OFN_SHAREAWARE,       OFN_NOREADONLYRETURN,  OFN_NOTESTFILECREATE,
                                 OFN_NONETWORKBUTTON,  OFN_NOLONGNAMES,       0,                  OFN_NODEREFERENCELINKS,
                                 OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING,   OFN_DONTADDTORECENT, OFN_FORCESHOWHIDDEN};
  DWORD flags = options.Contains(ofOldStyleDialog) ? 0 : OFN_EXPLORER;
  for (int option = ofReadOnly; option <= ofForceShowHidden; ++option) {
    if (options.Contains(static_cast<TOpenOption>(option))) flags |= kFlags[option];
  }
  return flags;
}

std::wstring SystemFilter(const std::wstring& filter) {
  // "Text|*.txt" becomes Text, zero, *.txt, zero, zero.
  std::wstring result = filter;
  for (wchar_t& c : result) {
    if (c == L'|') c = L'\0';
  }
  // Every part ends with a zero, the list with one more.
  result.push_back(L'\0');
  result.push_back(L'\0');
  return result;
}

void SplitSelectedFiles(const wchar_t* buffer, TWideStrings* files) {
  files->Clear();
  std::wstring first = buffer;
  // Looks one character past the first zero, so the buffer must end in two zeros. A second zero
  // there means a single full path, or no file when the first part is empty as well.
  const wchar_t* next = buffer + first.size() + 1;
  if (*next == L'\0') {
    if (!first.empty()) files->Add(first);
    return;
  }
  std::wstring folder = first;
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  while (*next) {
    std::wstring name = next;
    files->Add(folder + name);
    next += name.size() + 1;
  }
}

// TOpenDialog

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), files_(TWideStringList::Create()) {
  Options = {ofHideReadOnly, ofEnableSizing};
}

TOpenDialog::~TOpenDialog() { files_->Free(); }

bool TOpenDialog::RunDialog(OPENFILENAMEW& parameters) { return GetOpenFileNameW(&parameters) != FALSE; }

bool TOpenDialog::Execute(HWND parentWindow) {
  // A multiple selection returns the folder and all names in this one buffer, hence 65535
  // characters instead of 1040.
  const size_t size = Options.Contains(ofAllowMultiSelect) ? 0xFFFF : MAX_PATH * 4;
  std::vector<wchar_t> buffer(size, L'\0');
  // A longer name is cut so that two zeros remain at the end, as SplitSelectedFiles needs.
  FileName.copy(buffer.data(), std::min(FileName.size(), size - 2));
  // The parameters point into this string and into the buffer, so both must outlive RunDialog.
  std::wstring filter = SystemFilter(Filter);

  OPENFILENAMEW parameters{};
  parameters.lStructSize = sizeof(parameters);
  parameters.hwndOwner = parentWindow;
  parameters.hInstance = GetModuleHandleW(nullptr);
  parameters.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
  parameters.nFilterIndex = static_cast<DWORD>(FilterIndex);
  parameters.lpstrFile = buffer.data();
  parameters.nMaxFile = static_cast<DWORD>(size);
  parameters.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
  parameters.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  parameters.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
  parameters.Flags = OpenOptionFlags(Options) | OFN_ENABLEHOOK;
  parameters.lCustData = reinterpret_cast<LPARAM>(this);
  parameters.lpfnHook = reinterpret_cast<LPOFNHOOKPROC>(&TCommonDialog::HookProc);

  // Lets WndProc read the chosen files while the dialog is open. It points to a local variable, so
  // it is cleared on return and on an exception.
  running_ = &parameters;
  bool confirmed = false;
  try {
    confirmed = RunDialog(parameters);
  } catch (...) {
    running_ = nullptr;
    throw;
  }
  running_ = nullptr;
  // Taken over even after a cancel; the options and file names below change only on confirmation.
  FilterIndex = static_cast<int>(parameters.nFilterIndex);
  if (!confirmed) return false;
  // The system reports the state of the read-only box in the flags; keeping it in Options makes it
  // the start value of the next run.
  if (parameters.Flags & OFN_READONLY) {
    Options.Include(ofReadOnly);
  } else {
    Options.Exclude(ofReadOnly);
  }
  if (parameters.Flags & OFN_EXTENSIONDIFFERENT) {
    Options.Include(ofExtensionDifferent);
  } else {
    Options.Exclude(ofExtensionDifferent);
  }
  SplitSelectedFiles(buffer.data(), files_);
  FileName = files_->Count() > 0 ? files_->Get(0) : std::wstring(buffer.data());
  return true;
}

bool TOpenDialog::DoCanClose() {
  // Without a handler the dialog may close.
  bool canClose = true;
  if (OnCanClose) OnCanClose(this, canClose);
  return canClose;
}

void TOpenDialog::DoFolderChange() {
  if (OnFolderChange) OnFolderChange(this);
}

void TOpenDialog::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TOpenDialog::DoTypeChange() {
  if (OnTypeChange) OnTypeChange(this);
}

void TOpenDialog::WndProc(TMessage& message) {
  if (message.Msg == WM_NOTIFY) {
    auto* notice = reinterpret_cast<OFNOTIFYW*>(message.LParam);
    message.Result = 0;
    switch (notice->hdr.code) {
      case CDN_INITDONE:
        DoShow();
        return;
      case CDN_FILEOK:
        // The choice is stored before DoCanClose, so that a handler can examine FileName and Files
        // when it decides.
        if (running_) {
          SplitSelectedFiles(running_->lpstrFile, files_);
          if (files_->Count() > 0) FileName = files_->Get(0);
        }
        if (!DoCanClose()) {
          // Refused: the dialog stays open.
          SetWindowLongPtrW(handle_, DWLP_MSGRESULT, 1);
          // The refusal needs both parts: the nonzero answer of the hook and the value stored as
          // the window's message result.
          message.Result = 1;
        }
        return;
      case CDN_FOLDERCHANGE:
        DoFolderChange();
        return;
      case CDN_SELCHANGE:
        DoSelectionChange();
        return;
      case CDN_TYPECHANGE:
        // Updated before the event, so that its handler sees the new type.
        if (notice->lpOFN) FilterIndex = static_cast<int>(notice->lpOFN->nFilterIndex);
        DoTypeChange();
        return;
    }
    // Other notifications end here with result 0 and do not reach the inherited WndProc.
    return;
  }
  inherited::WndProc(message);
}
