/*
 * Turns a static control into a link by subclassing it and handling its painting, mouse and
 * keyboard messages. Painting draws the label with an underlined copy of the control's font,
 * cached until that font changes. A click or key press ends in Navigate, which hands the address,
 * or the label when there is no address, to the shell. Label and address may be set before or
 * after the window is taken over.
 */
#include "wtl/hyperlink.h"

#include "wtl/shell_open.h"

namespace wtl {

namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 255);

}  // namespace

CHyperLink::~CHyperLink() {
  // The window can outlive this object, so its messages must stop coming here first.
  if (m_hWnd != nullptr) UnsubclassWindow(TRUE);
  if (linkFont_ != nullptr) ::DeleteObject(linkFont_);
}

BOOL CHyperLink::SubclassWindow(HWND window) {
  if (!CWindowImplCore::SubclassWindow(window)) return FALSE;
  // A label set earlier wins; the window's text is read only when there is none.
  if (label_.empty()) label_ = GetWindowText();
  ModifyStyle(0, SS_NOTIFY);
  Invalidate();
  return TRUE;
}

void CHyperLink::SetLabel(const std::wstring& label) {
  label_ = label;
  if (m_hWnd != nullptr) {
    ::SetWindowTextW(m_hWnd, label.c_str());
    Invalidate();
  }
}

void CHyperLink::SetHyperLink(const std::wstring& address) { address_ = address; }

bool CHyperLink::Navigate() {
  const std::wstring& target = address_.empty() ? label_ : address_;
  if (target.empty()) return false;
  return OpenWithShell(GetParent(), L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

HFONT CHyperLink::LinkFont() {
  HFONT current = GetFont();
  // The cached font is valid only for the font it was derived from. Paint selects it out of the
  // device context before returning, so it can be deleted when the base font changes.
  if (linkFont_ != nullptr && current == baseFont_) return linkFont_;
  if (linkFont_ != nullptr) ::DeleteObject(linkFont_);
  LOGFONTW font{};
  // A control without a font of its own reports null, and the stock GUI font then serves as the
  // model.
  HGDIOBJ source = current != nullptr ? static_cast<HGDIOBJ>(current) : ::GetStockObject(DEFAULT_GUI_FONT);
  ::GetObjectW(source, sizeof(font), &font);
  font.lfUnderline = TRUE;
  linkFont_ = ::CreateFontIndirectW(&font);
  baseFont_ = current;
  return linkFont_;
}

void CHyperLink::Paint(HDC dc) {
  RECT client{};
  GetClientRect(&client);
  // The parent's static colour gives the background, as for the static.
  HWND parent = GetParent();
  // The parent may set colours in dc while answering, so the text colour and background mode are
  // set after this call.
  HBRUSH brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hWnd)));
  if (brush == nullptr) brush = ::GetSysColorBrush(COLOR_BTNFACE);
  ::FillRect(dc, &client, brush);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, IsWindowEnabled() ? kLinkColour : ::GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldFont = ::SelectObject(dc, LinkFont());
  const DWORD style = GetStyle();
  UINT format = DT_WORDBREAK | DT_NOPREFIX;
  // The alignment is a value within SS_TYPEMASK, not a flag: SS_ICON is 3 and would match both
  // SS_CENTER (1) and SS_RIGHT (2) in a bit test.
  if ((style & SS_TYPEMASK) == SS_CENTER) format |= DT_CENTER;
  if ((style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
  RECT text = client;
  ::DrawTextW(dc, label_.c_str(), static_cast<int>(label_.size()), &text, format);
  if (::GetFocus() == m_hWnd) {
    RECT measured = client;
    ::DrawTextW(dc, label_.c_str(), static_cast<int>(label_.size()), &measured, format | DT_CALCRECT);
    ::DrawFocusRect(dc, &measured);
  }
  ::SelectObject(dc, oldFont);
}

LRESULT CHyperLink::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
  // A caller that passes its own device context gets the drawing there, without BeginPaint.
  if (wParam != 0) {
    Paint(reinterpret_cast<HDC>(wParam));
    return 0;
  }
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  Paint(dc);
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

LRESULT CHyperLink::OnSetCursor(UINT, WPARAM, LPARAM, BOOL&) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
  return TRUE;
}

LRESULT CHyperLink::OnButtonDown(UINT, WPARAM, LPARAM, BOOL&) {
  // With the capture set, the release arrives even when the pointer has left the control.
  pressed_ = true;
  ::SetCapture(m_hWnd);
  if (GetStyle() & WS_TABSTOP) SetFocus();
  return 0;
}

LRESULT CHyperLink::OnButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (!pressed_) return 0;
  // The press and the capture are given up before Navigate runs. A release outside the control
  // cancels the click.
  pressed_ = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // Captured coordinates can be negative: the word 0xFFFB must be read as -5, not 65531.
  POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  RECT client{};
  GetClientRect(&client);
  if (::PtInRect(&client, point)) Navigate();
  return 0;
}

LRESULT CHyperLink::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if (wParam == VK_SPACE || wParam == VK_RETURN) {
    Navigate();
    return 0;
  }
  bHandled = FALSE;
  return 0;
}

// Also serves WM_KILLFOCUS and WM_ENABLE, since the focus rectangle and text colour depend on
// them. Leaving the message unhandled lets the static process it too.
LRESULT CHyperLink::OnFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  Invalidate();
  bHandled = FALSE;
  return 0;
}

}  // namespace wtl
