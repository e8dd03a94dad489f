/*
 * Draws buttons with the system's visual styles where they can be used, and with classic window
 * drawing otherwise. The first call of VelmarTheme loads uxtheme.dll, looks up its functions and
 * hands them to the one TVelmarTheme. Theme handles are opened when a class is first needed and
 * kept until the destructor. A push or tool button takes the classic path if no button theme can
 * be opened.
 */
#include "orbisk/library/themes.h"

#include "vcl/forms.h"

namespace {

struct TThemeLibrary {
  HMODULE Module = nullptr;
  TVelmarThemeEntries Entries;
  TThemeLibrary() {
    OSVERSIONINFOW version{};
    // GetVersionExW fails unless the size is filled in first.
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&version);
#pragma GCC diagnostic pop
    if (!ThemeLibraryWanted(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion)) return;
    Module = LoadLibraryW(L"uxtheme.dll");
    if (!Module) return;
    // GetProcAddress gives null for a name the library lacks, which is why the drawing methods
    // test an entry before calling it.
    auto bind = [this](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
          reinterpret_cast<void*>(GetProcAddress(Module, name)));
    };
    bind(Entries.OpenThemeData, "OpenThemeData");
    bind(Entries.CloseThemeData, "CloseThemeData");
    bind(Entries.DrawThemeBackground, "DrawThemeBackground");
    bind(Entries.DrawThemeBackgroundEx, "DrawThemeBackgroundEx");
    bind(Entries.DrawThemeParentBackground, "DrawThemeParentBackground");
    bind(Entries.GetThemeColor, "GetThemeColor");
    bind(Entries.GetThemeSysColor, "GetThemeSysColor");
  }
  ~TThemeLibrary() {
    if (Module) FreeLibrary(Module);
  }
};

// The order of the members matters: the theme is built from the loaded library and destroyed
// before it, so its handles are closed while the library is still in memory.
struct TThemeService {
  TThemeLibrary Library;
  TObjectPtr<TVelmarTheme> Theme{TVelmarTheme::Create(Library.Entries, Library.Module != nullptr)};
};

}  // namespace

const wchar_t* ThemeClassName(int classIndex) {
  static const wchar_t* const kNames[kVelmarThemeClassCount] = {
      L"button", L"combobox", L"edit", L"progress", L"scrollbar", L"spin", L"trackbar", L"explorerbar",
      L"toolbar", L"window"};
  return classIndex >= 0 && classIndex < kVelmarThemeClassCount ? kNames[classIndex] : L"";
}

// Shifts the state by one for the theme parts; a state outside the range is drawn as 1.
int ThemedButtonState(int state) { return state >= vbsNormal && state <= vbsFocused ? state + 1 : 1; }

UINT ClassicPushButtonFlags(int state) {
  switch (state) {
    case vbsPressed:
      return DFCS_FLAT;
    case vbsDisabled:
      return DFCS_INACTIVE;
    default:
      return 0;
  }
}

// -1 means that nothing is drawn, not even the focus frame: at rest a classic tool button is flat.
// 0 still draws a plain raised button.
int ClassicToolButtonFlags(int state) {
  switch (state) {
    case vbsPressed:
      return DFCS_PUSHED;
    case vbsHot:
    case vbsFocused:
      return 0;
    default:
      return -1;
  }
}

// Accepts Windows NT from version 5.1 (XP) on; 5.0 is refused and 6.0 passes by its major number.
bool ThemeLibraryWanted(DWORD platformId, DWORD major, DWORD minor) {
  return platformId == VER_PLATFORM_WIN32_NT && (major > 5 || (major == 5 && minor > 0));
}

TVelmarTheme::~TVelmarTheme() {
  for (HTHEME& handle : handles_) {
    if (handle && entries_.CloseThemeData) entries_.CloseThemeData(handle);
    handle = nullptr;
  }
}

HTHEME TVelmarTheme::GetThemeHandle(int classIndex) {
  if (classIndex < 0 || classIndex >= kVelmarThemeClassCount) return nullptr;
  // Only a successful open is remembered, so after a failure the next call tries again.
  if (entries_.OpenThemeData && !handles_[classIndex]) {
    handles_[classIndex] = entries_.OpenThemeData(Application.Handle(), ThemeClassName(classIndex));
  }
  return handles_[classIndex];
}

// Draws nothing if the theme is not available, and does not report it. Callers that want a classic
// fallback must ask for the handle first.
void TVelmarTheme::DrawThemePart(HDC dc, const TRect& rect, int classIndex, int part, int state) {
  if (!entries_.DrawThemeBackground) return;
  HTHEME theme = GetThemeHandle(classIndex);
  if (!theme) return;
  RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  entries_.DrawThemeBackground(theme, dc, part, state, &r, nullptr);
}

void TVelmarTheme::DrawParentBackground(HWND window, HDC dc) {
  if (entries_.DrawThemeParentBackground) entries_.DrawThemeParentBackground(window, dc, nullptr);
}

void TVelmarTheme::DrawClassicButton(HDC dc, const TRect& rect, bool focused, int state, UINT flags) {
  // One pixel is left free on each side. For a pressed or focused button the sunken edge is drawn
  // there, and BF_ADJUST shrinks the rectangle so that the button fits inside that edge.
  RECT r{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  if (state == vbsPressed || state == vbsFocused) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_MONO | BF_ADJUST | BF_RECT);
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | flags);
  if (focused) DrawFocusInside(dc, rect);
}

void TVelmarTheme::DrawFocusInside(HDC dc, const TRect& rect) {
  RECT focus{rect.Left + 3, rect.Top + 3, rect.Right - 3, rect.Bottom - 3};
  DrawFocusRect(dc, &focus);
}

void TVelmarTheme::DrawPushButton(HDC dc, const TRect& rect, bool focused, int state) {
  if (available_ && GetThemeHandle(vtcButton)) {
    DrawThemePart(dc, rect, vtcButton, 1, ThemedButtonState(state));
    if (focused) DrawFocusInside(dc, rect);
    return;
  }
  DrawClassicButton(dc, rect, focused, state, ClassicPushButtonFlags(state));
}

void TVelmarTheme::DrawToolButton(HDC dc, const TRect& rect, bool focused, int state) {
  if (available_ && GetThemeHandle(vtcButton)) {
    DrawThemePart(dc, rect, vtcToolBar, 2, ThemedButtonState(state));
    if (focused) DrawFocusInside(dc, rect);
    return;
  }
  int flags = ClassicToolButtonFlags(state);
  if (flags < 0) return;
  DrawClassicButton(dc, rect, focused, state, static_cast<UINT>(flags));
}

// The service is created on the first call and lives until the program ends. It keeps ownership,
// so callers must not free the pointer.
TVelmarTheme* VelmarTheme() {
  static TThemeService service;
  return service.Theme.get();
}
