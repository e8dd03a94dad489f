/*
 * Builds and arranges the bars around a frame's client window. A toolbar resource is parsed into a
 * template, which becomes a toolbar control, is measured into a band description and is then
 * inserted into a rebar. When a band is too narrow, the chevron menu offers the clipped buttons
 * and posts the chosen command to the frame. The layout function gives the bars their height and
 * the client what remains. The functions keep no state between calls; they read it back from the
 * controls by message.
 */
#include "wtl/frame.h"

#include <cstring>

namespace wtl {

namespace {

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

bool ParseToolBarTemplate(const void* bytes, size_t size, ToolBarTemplate& toolBar) {
  // The header is four WORDs, 8 bytes: version, button width, button height and count. Its size is
  // checked before it is copied, and toolBar is written only after the remaining checks pass, so a
  // failed parse leaves it unchanged.
  if (bytes == nullptr || size < 8) return false;
  WORD header[4];
  std::memcpy(header, bytes, sizeof(header));
  if (header[0] != 1) return false;
  const size_t count = header[3];
  // Five entries need 8 + 5 * 2 = 18 bytes; a longer resource is accepted and its tail ignored.
  // The count comes from a WORD, so the sum cannot overflow.
  if (size < 8 + count * 2) return false;
  toolBar.buttonWidth = header[1];
  toolBar.buttonHeight = header[2];
  toolBar.commands.resize(count);
  if (count != 0) std::memcpy(toolBar.commands.data(), static_cast<const char*>(bytes) + 8, count * 2);
  return true;
}

bool LoadToolBarTemplate(HINSTANCE instance, UINT resourceId, ToolBarTemplate& toolBar) {
  HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(kToolBarResourceType));
  if (found == nullptr) return false;
  HGLOBAL loaded = ::LoadResource(instance, found);
  if (loaded == nullptr) return false;
  // A null pointer from LockResource is turned down by the parser's own check.
  return ParseToolBarTemplate(::LockResource(loaded), ::SizeofResource(instance, found), toolBar);
}

HWND CreateToolBarFromResource(HWND parent, UINT toolBarId, UINT bitmapId, DWORD style, UINT id,
                               HIMAGELIST* imageList) {
  *imageList = nullptr;
  HINSTANCE instance = GetResourceInstance();
  ToolBarTemplate layout;
  if (!LoadToolBarTemplate(instance, toolBarId, layout)) return nullptr;
  HWND toolBar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, style, 0, 0, 100, 100, parent,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
  if (toolBar == nullptr) return nullptr;
  ::SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);

  int images = 0;
  for (WORD command : layout.commands) images += command != 0 ? 1 : 0;
  CImageList list;
  // If the bitmap cannot be used, the toolbar is still built and returned, just without images,
  // and *imageList stays null.
  if (list.CreateFromBitmap(bitmapId, layout.buttonWidth, 1, RGB(255, 0, 255))) {
    ::SendMessageW(toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(layout.buttonWidth, layout.buttonHeight));
    ::SendMessageW(toolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list.m_hImageList));
    *imageList = list.m_hImageList;
  }

  std::vector<TBBUTTON> buttons;
  // Separators take no image, so the index advances only on commands: for 101, 0, 102 the buttons
  // get images 0 and 1.
  int image = 0;
  for (WORD command : layout.commands) {
    TBBUTTON button{};
    if (command == 0) {
      button.fsStyle = BTNS_SEP;
    } else {
      button.iBitmap = image < images ? image : I_IMAGENONE;
      ++image;
      button.idCommand = command;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON;
      button.iString = -1;
    }
    buttons.push_back(button);
  }
  // The control reads this array using the structure size announced by TB_BUTTONSTRUCTSIZE, which
  // therefore has to be sent before any button is added.
  if (!buttons.empty()) {
    ::SendMessageW(toolBar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  }
  ::SendMessageW(toolBar, TB_AUTOSIZE, 0, 0);
  return toolBar;
}

ReBarBand ToolBarBand(HWND toolBar, UINT id, bool allButtons) {
  ReBarBand band;
  band.child = toolBar;
  band.id = id;
  const int count = static_cast<int>(::SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0));
  if (count > 0) {
    RECT first{}, last{};
    ::SendMessageW(toolBar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    ::SendMessageW(toolBar, TB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last));
    // For buttons whose right edges are at 23, 46 and 69, the ideal width is 69 and the minimum
    // 23, or 69 with allButtons. The rebar can shrink the band down to that minimum, and the
    // chevron then stands for what is cut off.
    band.idealWidth = last.right;
    band.minWidth = allButtons ? last.right : first.right;
    band.minHeight = Height(first);
    band.chevron = true;
  } else {
    // Without buttons there is nothing to measure, so the window's own height is used; the widths
    // stay 0 and there is no chevron.
    RECT rect{};
    ::GetWindowRect(toolBar, &rect);
    band.minHeight = Height(rect);
  }
  band.width = band.idealWidth;
  return band;
}

bool AddReBarBand(HWND rebar, const ReBarBand& band) {
  REBARBANDINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = RBBIM_STYLE | RBBIM_ID | RBBIM_SIZE | RBBIM_IDEALSIZE;
  info.fStyle = (band.childEdge ? RBBS_CHILDEDGE : 0) | (band.newRow ? RBBS_BREAK : 0) |
                (band.chevron ? RBBS_USECHEVRON : 0);
  info.wID = band.id;
  info.cx = band.width;
  info.cxIdeal = band.idealWidth;
  // The child fields and their mask bits go together: a band without a child inserts neither a
  // window nor a minimum size.
  if (band.child != nullptr) {
    info.fMask |= RBBIM_CHILD | RBBIM_CHILDSIZE;
    info.hwndChild = band.child;
    info.cxMinChild = static_cast<UINT>(band.minWidth);
    int height = band.minHeight;
    if (height == 0) {
      RECT rect{};
      ::GetWindowRect(band.child, &rect);
      height = Height(rect);
    }
    info.cyMinChild = static_cast<UINT>(height);
  }
  if (!band.title.empty()) {
    info.fMask |= RBBIM_TEXT;
    // The structure also serves for reading text back, hence the non-const pointer; inserting a
    // band only reads the string.
    info.lpText = const_cast<LPWSTR>(band.title.c_str());
  }
  if (!::SendMessageW(rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info))) return false;
  // Hidden through the rebar, so that the child window hides with the band.
  if (band.hidden) ShowReBarBand(rebar, band.id, false);
  return true;
}

void LockReBarBands(HWND rebar, bool lock) {
  const int count = static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    REBARBANDINFOW info{};
    info.cbSize = sizeof(info);
    // Only the style is fetched and written back, which keeps the band's other style bits, such as
    // its line break or chevron.
    info.fMask = RBBIM_STYLE;
    if (!::SendMessageW(rebar, RB_GETBANDINFOW, index, reinterpret_cast<LPARAM>(&info))) continue;
    if (lock) {
      // The two gripper bits contradict each other, so setting one clears the other.
      // RBBS_GRIPPERALWAYS is needed for unlocking because a rebar shows no gripper on a lone band
      // by default.
      info.fStyle = (info.fStyle | RBBS_NOGRIPPER) & ~RBBS_GRIPPERALWAYS;
    } else {
      info.fStyle = (info.fStyle | RBBS_GRIPPERALWAYS) & ~RBBS_NOGRIPPER;
    }
    ::SendMessageW(rebar, RB_SETBANDINFOW, index, reinterpret_cast<LPARAM>(&info));
  }
}

bool ShowReBarBand(HWND rebar, UINT id, bool show) {
  // RB_SHOWBAND takes a position, and positions change when the user drags bands, so the id is
  // looked up anew on each call.
  const int index = static_cast<int>(::SendMessageW(rebar, RB_IDTOINDEX, id, 0));
  if (index < 0) return false;
  return ::SendMessageW(rebar, RB_SHOWBAND, index, show) != 0;
}

HWND CreateReBar(HWND parent, DWORD style, UINT id) {
  HWND rebar = ::CreateWindowExW(0, REBARCLASSNAMEW, nullptr, style, 0, 0, 100, 100, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetResourceInstance(), nullptr);
  if (rebar == nullptr) return nullptr;
  REBARINFO info{};
  info.cbSize = sizeof(info);
  if (!::SendMessageW(rebar, RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info))) {
    ::DestroyWindow(rebar);
    return nullptr;
  }
  return rebar;
}

std::vector<int> ClippedButtons(HWND toolBar, int visibleWidth) {
  std::vector<int> clipped;
  const int count = static_cast<int>(::SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    RECT rect{};
    // The control gives no rectangle for a hidden button, which is thus left out.
    if (!::SendMessageW(toolBar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect))) continue;
    // A partly visible button counts as clipped. With right edges at 23, 46 and 69, a visible
    // width of 60 yields index 2.
    if (rect.right > visibleWidth) clipped.push_back(index);
  }
  return clipped;
}

void ShowChevronMenu(HWND frame, const NMREBARCHEVRON* chevron) {
  HWND rebar = chevron->hdr.hwndFrom;
  REBARBANDINFOW band{};
  band.cbSize = sizeof(band);
  band.fMask = RBBIM_CHILD;
  if (!::SendMessageW(rebar, RB_GETBANDINFOW, chevron->uBand, reinterpret_cast<LPARAM>(&band))) return;
  HWND toolBar = band.hwndChild;
  wchar_t className[64] = {};
  // Toolbar messages mean something else to other window classes, so a band holding any other
  // control gets no menu.
  if (toolBar == nullptr || !::GetClassNameW(toolBar, className, 64) || lstrcmpiW(className, TOOLBARCLASSNAMEW) != 0) {
    return;
  }
  // The part of the toolbar left of the chevron is visible.
  RECT child{};
  ::GetWindowRect(toolBar, &child);
  ::MapWindowPoints(nullptr, rebar, reinterpret_cast<POINT*>(&child), 2);
  // Both values are in rebar coordinates after the mapping: a toolbar starting at 10 with its
  // chevron at 110 shows 100 pixels.
  const int visible = chevron->rc.left - child.left;

  HMENU menu = ::CreatePopupMenu();
  // Starting as true drops a leading separator, and runs collapse into one: separator, A,
  // separator, separator, B becomes A, separator, B.
  bool lastWasSeparator = true;
  for (int index : ClippedButtons(toolBar, visible)) {
    TBBUTTON button{};
    ::SendMessageW(toolBar, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    if (button.fsState & TBSTATE_HIDDEN) continue;
    if (button.fsStyle & BTNS_SEP) {
      if (!lastWasSeparator) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      lastWasSeparator = true;
      continue;
    }
    wchar_t text[256] = {};
    ::SendMessageW(toolBar, TB_GETBUTTONTEXTW, button.idCommand, reinterpret_cast<LPARAM>(text));
    UINT flags = MF_STRING | ((button.fsState & TBSTATE_ENABLED) ? 0 : MF_GRAYED) |
                 ((button.fsState & TBSTATE_CHECKED) ? MF_CHECKED : 0);
    ::AppendMenuW(menu, flags, static_cast<UINT_PTR>(button.idCommand), text);
    lastWasSeparator = false;
  }
  // No separator is added before the first command, so a menu that is not empty has at least one
  // command.
  if (::GetMenuItemCount(menu) > 0) {
    POINT corner{chevron->rc.left, chevron->rc.bottom};
    ::ClientToScreen(rebar, &corner);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command to the frame;
    // 0 means that nothing was chosen.
    UINT command = static_cast<UINT>(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD |
                                                                 TPM_VERTICAL, corner.x, corner.y, 0, frame, nullptr));
    // Posting lets the command run after this function has destroyed the menu and returned to the
    // rebar's notification.
    if (command != 0) ::PostMessageW(frame, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  }
  ::DestroyMenu(menu);
}

void UpdateFrameLayout(HWND frame, HWND rebar, HWND statusBar, HWND client, bool resizeBars) {
  RECT area{};
  ::GetClientRect(frame, &area);
  if (rebar != nullptr && ::IsWindowVisible(rebar)) {
    // WM_SIZE makes the bar fit itself to the frame's new width, which can change its height, so
    // it has to precede the measuring. The frame's RBN_AUTOSIZE handler passes false, since the
    // rebar has just resized itself.
    if (resizeBars) ::SendMessageW(rebar, WM_SIZE, 0, 0);
    RECT bar{};
    ::GetWindowRect(rebar, &bar);
    // A frame 600 high with a rebar of 50 and a status bar of 20 leaves the client the range 50 to
    // 580, a height of 530. A hidden bar takes no space.
    area.top += Height(bar);
  }
  if (statusBar != nullptr && ::IsWindowVisible(statusBar)) {
    if (resizeBars) ::SendMessageW(statusBar, WM_SIZE, 0, 0);
    RECT bar{};
    ::GetWindowRect(statusBar, &bar);
    area.bottom -= Height(bar);
  }
  // A frame lower than its bars gives the client height 0 instead of a negative one.
  if (area.bottom < area.top) area.bottom = area.top;
  if (client != nullptr) {
    ::SetWindowPos(client, nullptr, area.left, area.top, Width(area), Height(area), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace wtl
