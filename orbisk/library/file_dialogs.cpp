/*
 * Drives the system's open and save dialogs and reaches into their windows while they show. DoShow
 * looks up the standard controls, the event methods read or change them through their slots, and
 * DoClose forgets them. The extended dialog also replaces the system dialog's window procedure,
 * enlarges the window for its container panel and keeps that panel's length in step with later
 * resizing. It finds its object again through a window property, so property and procedure must be
 * set and removed in a fixed order. The extra-button dialog ends the system dialog as cancelled
 * and reports its own result instead.
 */
#include "orbisk/library/file_dialogs.h"

#include <commctrl.h>

#include "vcl/file_utils.h"
#include "vcl/forms.h"

namespace {

// Indexed by TVelmarFileDialogControl, so the order must match that enum.
const int kControlIds[kFileDialogControlCount] = {1091, 1137, 1120, 1090, 1152, 1089, 1136, 1, 2};
// The file-name combo box the dialog has instead of the edit 1152.
constexpr int kFileNameComboId = 1148;
// The shell view's commands for the view styles 1 to 6.
const WPARAM kViewCommands[] = {28713, 28714, 28715, 28716, 28718, 28717};

// The window property that holds the dialog object's pointer for DialogWindowProc.
const wchar_t kExtendedDialogProperty[] = L"VelmarExtendedFileDialog";

// Passed through the enumeration's LPARAM: the class name goes in, the first match comes out.
struct TClassSearch {
  const wchar_t* ClassName;
  HWND Found;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TClassSearch*>(data);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 63);
  // TRUE goes on with the enumeration, FALSE ends it at the first match. Letter case is ignored.
  if (lstrcmpiW(name, search->ClassName) != 0) return TRUE;
  search->Found = window;
  return FALSE;
}

HWND FindChildOfClass(HWND parent, const wchar_t* className) {
  // May live on the stack because EnumChildWindows returns only after the last callback. It also
  // visits children of children, so nested windows are found.
  TClassSearch search{className, nullptr};
  EnumChildWindows(parent, &MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

}  // namespace

// TVelmarCustomFileDialog

TVelmarCustomFileDialog::TVelmarCustomFileDialog(TComponent* owner) : TOpenDialog(owner) {
  for (int i = 0; i < kFileDialogControlCount; ++i) controls_[i] = {kControlIds[i], nullptr, false};
}

bool TVelmarCustomFileDialog::Execute() {
  if (MatchExtensions && !FileName.empty()) {
    // 0 means no entry fits the extension; FilterIndex then keeps its value.
    if (int index = FindFilterIndex(ExtractFileExt(FileName)); index > 0) FilterIndex = index;
  }
  switch (WindowOwner) {
    case vwoApplication:
      return Execute(Application.Handle());
    case vwoComponentOwner:
      // An owner that is not a windowed control falls through to the inherited default below.
      if (auto* window = dynamic_cast<TWinControl*>(Owner())) return Execute(window->Handle());
      break;
    default:
      break;
  }
  return inherited::Execute();
}

bool TVelmarCustomFileDialog::RunDialog(OPENFILENAMEW& parameters) {
  // FALSE covers both a cancelled dialog and a failed call; the two are not told apart here.
  return (IsSaveDialog() ? GetSaveFileNameW(&parameters) : GetOpenFileNameW(&parameters)) != FALSE;
}

HWND TVelmarCustomFileDialog::DialogWindow() const { return Handle() ? GetParent(Handle()) : nullptr; }

HWND TVelmarCustomFileDialog::GetControlHandle(int slot) const {
  if (slot < 0 || slot >= kFileDialogControlCount || !controls_[slot].Present) return nullptr;
  return controls_[slot].Window;
}

TRect TVelmarCustomFileDialog::GetControlRect(int slot) const {
  HWND window = GetControlHandle(slot);
  if (!window) return {};
  RECT rect;
  GetWindowRect(window, &rect);
  // Treats the rectangle as two points and converts them from screen to parent coordinates.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

HWND TVelmarCustomFileDialog::TextWindow(int slot) const {
  HWND window = GetControlHandle(slot);
  if (!window) return nullptr;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 63);
  // A ComboBoxEx hands out its edit by message, a plain combo box has it as a child window. A
  // control without an inner edit, such as a label or a drop-down list, is used itself.
  if (lstrcmpiW(name, WC_COMBOBOXEXW) == 0) {
    if (HWND edit = reinterpret_cast<HWND>(SendMessageW(window, CBEM_GETEDITCONTROL, 0, 0))) return edit;
  }
  if (lstrcmpiW(name, L"ComboBox") == 0) {
    if (HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr)) return edit;
  }
  return window;
}

std::wstring TVelmarCustomFileDialog::GetControlText(int slot) const {
  HWND window = TextWindow(slot);
  if (!window) return L"";
  wchar_t text[257] = {};
  GetWindowTextW(window, text, 257);
  return text;
}

void TVelmarCustomFileDialog::SetControlText(int slot, const std::wstring& text) {
  if (HWND window = TextWindow(slot)) SetWindowTextW(window, text.c_str());
}

void TVelmarCustomFileDialog::CloseDialog() {
  // Posted rather than sent, so a handler running inside the dialog can return before the dialog
  // closes.
  if (HWND dialog = DialogWindow()) PostMessageW(dialog, WM_CLOSE, 0, 0);
}

void TVelmarCustomFileDialog::DoShow() {
  inherited::DoShow();
  HWND dialog = DialogWindow();
  for (int i = 0; i < kFileDialogControlCount; ++i) {
    // The slots stay empty during inherited::DoShow above; GetControlHandle returns nullptr until
    // this loop has run.
    HWND window = dialog ? GetDlgItem(dialog, kControlIds[i]) : nullptr;
    if (!window && i == vfcFileNameEdit && dialog) window = GetDlgItem(dialog, kFileNameComboId);
    // Id records the control actually found, so the file-name slot holds 1148 when the combo box
    // stands in for the edit.
    controls_[i] = {window ? GetDlgCtrlID(window) : kControlIds[i], window, window != nullptr};
  }
  shown_ = true;
  firstFolderChange_ = true;
}

void TVelmarCustomFileDialog::DoClose() {
  shown_ = false;
  // Cleared before the inherited call, so code run from there gets nullptr instead of handles to a
  // dialog that is closing.
  for (int i = 0; i < kFileDialogControlCount; ++i) controls_[i] = {kControlIds[i], nullptr, false};
  inherited::DoClose();
  Application.CancelHint();
}

bool TVelmarCustomFileDialog::DoCanClose() {
  if (GetControlHandle(vfcFileNameEdit)) {
    std::wstring text = GetControlText(vfcFileNameEdit);
    // The completed name goes back into the control before the inherited check runs: "ding" under
    // "*.wav" is already "ding.wav" there. An unchanged name is not written.
    std::wstring named = NameOnConfirmation(text, Filter, FilterIndex);
    if (named != text) SetControlText(vfcFileNameEdit, named);
  }
  return inherited::DoCanClose();
}

void TVelmarCustomFileDialog::DoFolderChange() {
  // Applied on the first folder change after showing only, so a view the user picks later survives
  // moving to another folder. The range check guards the table lookup: style 5 takes element 4,
  // which is 28718.
  if (firstFolderChange_ && shown_ && ViewStyle >= 1 && ViewStyle <= 6) {
    if (HWND view = FindChildOfClass(DialogWindow(), L"SHELLDLL_DefView")) {
      SendMessageW(view, WM_COMMAND, kViewCommands[ViewStyle - 1], 0);
    }
  }
  firstFolderChange_ = false;
  inherited::DoFolderChange();
}

void TVelmarCustomFileDialog::TakeSelectedFileName() {
  if (HWND dialog = DialogWindow()) {
    wchar_t path[MAX_PATH * 4] = {};
    // The message returns a negative value on failure; FileName then keeps its value.
    if (SendMessageW(dialog, CDM_GETFILEPATH, MAX_PATH * 4, reinterpret_cast<LPARAM>(path)) > 0) FileName = path;
  }
}

void TVelmarCustomFileDialog::DoSelectionChange() {
  TakeSelectedFileName();
  inherited::DoSelectionChange();
}

void TVelmarCustomFileDialog::DoTypeChange() {
  // The reverse of Execute, where the filter follows the name: here the name follows the filter.
  if (MatchExtensions && GetControlHandle(vfcFileNameEdit)) {
    std::wstring text = GetControlText(vfcFileNameEdit);
    std::wstring named = NameOnTypeChange(text, Filter, FilterIndex);
    if (named != text) SetControlText(vfcFileNameEdit, named);
  }
  inherited::DoTypeChange();
}

// TVelmarCustomExtendedFileDialog

TVelmarCustomExtendedFileDialog::TVelmarCustomExtendedFileDialog(TComponent* owner)
    : TVelmarCustomFileDialog(owner) {
  // A virtual call in a constructor runs this class's version, even if a derived class overrides
  // CreateContainer.
  container_ = CreateContainer();
}

// The window must not keep a property pointing at a destroyed object.
TVelmarCustomExtendedFileDialog::~TVelmarCustomExtendedFileDialog() { Unsubclass(); }

TPanel* TVelmarCustomExtendedFileDialog::CreateContainer() {
  TPanel* panel = TPanel::Create(this);
  panel->SetName(L"ExtendedContainer");
  panel->SetCaption(L"");
  panel->SetBevelOuter(bvNone);
  panel->SetBevelInner(bvNone);
  panel->Font()->SetName(L"MS Shell Dlg 2");
  return panel;
}

void TVelmarCustomExtendedFileDialog::DoAlign() {
  if (OnAlign) OnAlign(this);
}

void TVelmarCustomExtendedFileDialog::DoResize() {
  if (OnResize) OnResize(this);
}

void TVelmarCustomExtendedFileDialog::DoShow() {
  // Holds back DoResize and DoAlign while the SetWindowPos below changes the size; the posted
  // message at the end releases them.
  aligned_ = false;
  HWND dialog = DialogWindow();
  if (dialog && !subclassed_) {
    // Set before the procedure is replaced: DialogWindowProc needs the property from its first
    // message on.
    SetPropW(dialog, kExtendedDialogProperty, this);
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogWindowProc)));
    subclassed_ = dialog;
  }
  if (container_ && dialog) {
    // Measured before the window grows, because ExtendedStripLength later derives the border from
    // these two rectangles.
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    shownWindowRect_ = {window.left, window.top, window.right, window.bottom};
    shownClientRect_ = {client.left, client.top, client.right, client.bottom};
    TExtendedPlacement placement = PlaceExtendedStrip(
        shownWindowRect_, shownClientRect_, GetExtendedSize(), ExtendedAlignment == veaRight ? kStripRight : kStripBottom);
    container_->SetParentWindow(dialog);
    container_->SetBounds(placement.Container.Left, placement.Container.Top, placement.Container.Width(),
                          placement.Container.Height());
    container_->SetVisible(true);
    container_->HandleNeeded();
    SetWindowPos(dialog, nullptr, placement.Window.Left, placement.Window.Top, placement.Window.Width(),
                 placement.Window.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  inherited::DoShow();
  // Posted, so the first alignment waits until the message loop runs again, after this method has
  // finished.
  if (dialog) PostMessageW(dialog, kExtendedDialogAlignMessage, 0, 0);
}

void TVelmarCustomExtendedFileDialog::DoClose() {
  Unsubclass();
  inherited::DoClose();
}

void TVelmarCustomExtendedFileDialog::Unsubclass() {
  // Makes repeated calls harmless: DoClose and the destructor both come here.
  if (!subclassed_) return;
  if (IsWindow(subclassed_)) {
    // The reverse of the order in DoShow: the old procedure returns first, so DialogWindowProc
    // does not run without its property. A window that is already gone is only forgotten.
    SetWindowLongPtrW(subclassed_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    RemovePropW(subclassed_, kExtendedDialogProperty);
  }
  subclassed_ = nullptr;
}

LRESULT CALLBACK TVelmarCustomExtendedFileDialog::DialogWindowProc(HWND window, UINT msg, WPARAM wParam,
                                                                   LPARAM lParam) {
  auto* dialog = static_cast<TVelmarCustomExtendedFileDialog*>(GetPropW(window, kExtendedDialogProperty));
  // Without the object the previous procedure is unknown, so the default one answers.
  if (!dialog) return DefWindowProcW(window, msg, wParam, lParam);
  // Nothing may unwind into the system dialog.
  try {
    return dialog->DialogMessage(window, msg, wParam, lParam);
  } catch (...) {
    Application.HandleException(nullptr);
    return 0;
  }
}

LRESULT TVelmarCustomExtendedFileDialog::DialogMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kExtendedDialogAlignMessage) {
    aligned_ = true;
    DoAlign();
    return 0;
  }
  WNDPROC previous = previousProc_;
  // The dialog's own procedure goes first, so it has dealt with the new size before the strip is
  // measured; its result is returned unchanged.
  LRESULT result = CallWindowProcW(previous, window, msg, wParam, lParam);
  if (msg == WM_WINDOWPOSCHANGED && container_) {
    auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
    // A mere move or change of order leaves the strip's length alone.
    if (!(position->flags & SWP_NOSIZE)) {
      RECT bounds;
      GetWindowRect(window, &bounds);
      TRect now{bounds.left, bounds.top, bounds.right, bounds.bottom};
      TExtendedStripAlignment alignment = ExtendedAlignment == veaRight ? kStripRight : kStripBottom;
      // Always computed from the rectangles at showing and not from the last size, so rounding or
      // repeated resizing cannot add up. Only the length changes; the strip's thickness stays.
      int length = ExtendedStripLength(shownWindowRect_, shownClientRect_, now, alignment);
      if (alignment == kStripRight) {
        container_->SetHeight(length);
      } else {
        container_->SetWidth(length);
      }
      if (aligned_) {
        DoResize();
        DoAlign();
      }
    }
  }
  return result;
}

// TVelmarExtraButtonFileDialog

TVelmarExtraButtonFileDialog::TVelmarExtraButtonFileDialog(TComponent* owner)
    : TVelmarCustomExtendedFileDialog(owner) {
  extraButton_ = TButton::Create(this);
  // The base constructor has already made the container, so it can serve as parent here.
  extraButton_->SetParent(Container());
  extraButton_->SetVisible(false);
  extraButton_->OnClick = MakeMethod<&TVelmarExtraButtonFileDialog::ExtraButtonClick>(this);
}

bool TVelmarExtraButtonFileDialog::Execute() {
  extraButton_->SetVisible(false);
  return inherited::Execute();
}

int TVelmarExtraButtonFileDialog::ExecuteWithButton(const std::wstring& caption) {
  extraButton_->SetCaption(caption);
  extraButton_->SetVisible(true);
  // Reset on each run, so a result from an earlier run is not reported for a plain cancel.
  result_ = 2;
  // Calls the inherited version because this class's own Execute would hide the button again.
  bool chosen = inherited::Execute();
  extraButton_->SetVisible(false);
  // The extra button closes the dialog as cancelled, so chosen is false and its stored result is
  // returned: a handler that set 5 gives 5.
  return chosen ? 1 : result_;
}

void TVelmarExtraButtonFileDialog::ExtraButtonClick(TObject*) {
  int result = 0;
  if (OnSpecialClick) OnSpecialClick(this, result);
  // 0 keeps the dialog open. Any other value is stored before closing, for ExecuteWithButton to
  // return.
  if (result != 0) {
    result_ = result;
    CloseDialog();
  }
}
