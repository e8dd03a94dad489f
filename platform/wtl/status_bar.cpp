/*
 * Lays out a status bar whose panes are addressed by id. SetPanes records the ids, measures the
 * fixed panes' texts and leaves 0 as the width of the default pane; UpdatePanesLayout turns the
 * widths into right edges, and OnSize repeats this for each new size. The two vectors run in
 * parallel, one entry per pane.
 */
#include "wtl/status_bar.h"

namespace wtl {

namespace {

std::wstring LoadText(UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource itself. That text need
  // not end in a null, so the returned length sets its end.
  int length = ::LoadStringW(GetResourceInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  return std::wstring(text, static_cast<size_t>(length));
}

}  // namespace

HWND CMultiPaneStatusBarCtrl::Create(HWND parent, UINT textId, DWORD style, UINT id) {
  return Create(parent, LoadText(textId).c_str(), style, id);
}

HWND CMultiPaneStatusBarCtrl::Create(HWND parent, LPCWSTR text, DWORD style, UINT id) {
  RECT none{0, 0, 0, 0};
  HWND window = CWindowImpl::Create(parent, none, text, style, 0, MenuOrId(id));
  if (window != nullptr) SetText(0, text);
  return window;
}

BOOL CMultiPaneStatusBarCtrl::SetPanes(const int* paneIds, int count, bool setText) {
  if (m_hWnd == nullptr || count <= 0) return FALSE;
  panes_.assign(paneIds, paneIds + count);
  widths_.assign(static_cast<size_t>(count), 0);
  std::vector<std::wstring> texts(static_cast<size_t>(count));

  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ oldFont = ::SelectObject(dc, GetFont());
  int borders[3] = {};
  GetBorders(borders);
  for (int index = 0; index < count; ++index) {
    if (panes_[index] == kIdDefaultPane) continue;
    texts[index] = LoadText(static_cast<UINT>(panes_[index]));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, texts[index].c_str(), static_cast<int>(texts[index].size()), &size);
    // A text 40 wide with a side border of 1 and a gap of 2 gives 40 + 2 + 2 = 44.
    widths_[index] = size.cx + 2 * borders[0] + borders[2];
  }
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);

  // Read before the panes change, since the default pane may get another index than 0.
  std::wstring defaultText = GetText(0);
  UpdatePanesLayout();
  if (setText) {
    for (int index = 0; index < count; ++index) {
      SetText(index, panes_[index] == kIdDefaultPane ? defaultText.c_str() : texts[index].c_str());
    }
  }
  return TRUE;
}

int CMultiPaneStatusBarCtrl::GetPaneIndexFromID(int paneId) const {
  for (size_t index = 0; index < panes_.size(); ++index) {
    if (panes_[index] == paneId) return static_cast<int>(index);
  }
  return -1;
}

BOOL CMultiPaneStatusBarCtrl::SetPaneText(int paneId, LPCWSTR text, int type) {
  const int index = GetPaneIndexFromID(paneId);
  if (index < 0) return FALSE;
  return SetText(index, text, type);
}

std::wstring CMultiPaneStatusBarCtrl::GetPaneText(int paneId) const {
  const int index = GetPaneIndexFromID(paneId);
  if (index < 0) return {};
  return GetText(index);
}

BOOL CMultiPaneStatusBarCtrl::UpdatePanesLayout() {
  if (m_hWnd == nullptr || panes_.empty()) return FALSE;
  RECT client{};
  GetClientRect(&client);
  // The size grip takes the height of the bar at the right end.
  int right = client.right;
  if (GetStyle() & SBARS_SIZEGRIP) right -= client.bottom - client.top;
  int fixed = 0;
  for (int width : widths_) fixed += width;
  // With right 500 and widths 0, 60, 60, 60, the stretch is 320 and the edges are 320, 380, 440
  // and 500; the last then becomes -1.
  int stretch = right - fixed;
  if (stretch < 0) stretch = 0;
  std::vector<int> edges(panes_.size());
  int edge = 0;
  for (size_t index = 0; index < panes_.size(); ++index) {
    edge += widths_[index] == 0 ? stretch : widths_[index];
    edges[index] = edge;
  }
  // The last pane reaches to the end of the bar.
  edges.back() = -1;
  return SetParts(static_cast<int>(edges.size()), edges.data());
}

LRESULT CMultiPaneStatusBarCtrl::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // The bar handles its new size first, so that the layout measures the result.
  LRESULT result = DefWindowProc();
  UpdatePanesLayout();
  bHandled = TRUE;
  return result;
}

}  // namespace wtl
