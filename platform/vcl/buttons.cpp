/*
 * Wraps the system's BUTTON windows as three controls that differ in style bits and message
 * handling. State such as default_ and checked_ lives in the object, so it can be set before a
 * window exists; it enters the window at creation and is sent on by message afterwards. User
 * clicks arrive as CN_COMMAND with BN_CLICKED and lead to Click, for a radio button by way of
 * SetChecked.
 */
#include "vcl/buttons.h"

// TButton

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  StoreBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  params.Style |= default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool value) {
  if (value == default_) return;
  default_ = value;
  if (HandleAllocated()) SendMessageW(handle_, BM_SETSTYLE, value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
  if (ModalResult != mrNone) {
    // The form gets its result before the inherited click runs, so code called from there finds it
    // already set.
    if (TCustomForm* form = GetParentForm()) form->SetModalResult(ModalResult);
  }
  inherited::Click();
}

void TButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CN_COMMAND:
      if (HIWORD(message.WParam) == BN_CLICKED) Click();
      return;
    case CM_DIALOGKEY:
      // Result 1 reports the key as used. A hidden or disabled button answers 0, as does one that
      // is neither default for Enter nor Cancel for Escape.
      if (Visible() && Enabled() &&
          ((message.WParam == VK_RETURN && default_) || (message.WParam == VK_ESCAPE && Cancel))) {
        Click();
        message.Result = 1;
        return;
      }
      message.Result = 0;
      return;
  }
  inherited::WndProc(message);
}

// TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
  ControlStyle = {csSetCaption, csDoubleClicks};
  StoreBounds(0, 0, 113, 17);
}

void TRadioButton::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  // This style leaves the circle alone on a click; SetChecked has to move the mark itself.
  params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::CreateWnd() {
  inherited::CreateWnd();
  SendMessageW(handle_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool checked) {
  // Ends repeated calls: clicking the button that is already checked neither touches its siblings
  // nor calls Click.
  if (checked == checked_) return;
  checked_ = checked;
  // The tab stop follows the mark, so Tab reaches the checked button of a group.
  SetTabStop(checked);
  if (HandleAllocated()) SendMessageW(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!checked) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i));
      // With A checked and C clicked, A is unchecked and returns before its own loop and Click, B
      // returns at once, and C alone calls Click, after its siblings are settled.
      if (other && other != this) other->SetChecked(false);
    }
  }
  Click();
}

void TRadioButton::WndProc(TMessage& message) {
  if (message.Msg == CN_COMMAND) {
    if (HIWORD(message.WParam) == BN_CLICKED) SetChecked(true);
    return;
  }
  inherited::WndProc(message);
}

// TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  ControlStyle = {csAcceptsControls, csSetCaption, csDoubleClicks};
  StoreBounds(0, 0, 185, 105);
}

void TGroupBox::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  // Clipping the children keeps the background fill below from painting over the controls inside.
  params.Style |= BS_GROUPBOX | WS_CLIPCHILDREN;
}

void TGroupBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_NCHITTEST:
      // The system's group box answers hit tests as transparent; the
      // controls inside it take the mouse themselves.
      message.Result = HTCLIENT;
      return;
    case WM_ERASEBKGND: {
      // The system's group box leaves its inside to its owner.
      RECT rect;
      GetClientRect(handle_, &rect);
      brush_->SetColor(Color());
      FillRect(reinterpret_cast<HDC>(message.WParam), &rect, brush_->Handle());
      message.Result = 1;
      return;
    }
  }
  inherited::WndProc(message);
}
