/*
 * Tests themed and classic button drawing, and the events raised when display settings change. For
 * themes, fake entry points record the opens, closes and draws in file-level variables, which the
 * tests reset before use, and a small white bitmap shows whether anything was painted. For display
 * settings, messages are sent straight to the master's window and two listeners note which events
 * reach them and in which order.
 */
#include "orbisk/library/themes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/display_settings.h"
#include "vcl/bitmap.h"

namespace {

TEST(Themes, BindTheLibraryOnlyAboveWindows2000) {
  struct Case {
    DWORD platform, major, minor;
    bool wanted;
  };
  // Both numbers and the platform count: 5.0 is too low and 5.1 is enough, a high minor number
  // does not lift 4.9, and 6.0 on the other platform is still refused.
  const Case cases[] = {{VER_PLATFORM_WIN32_NT, 5, 0, false},  {VER_PLATFORM_WIN32_NT, 5, 1, true},
                        {VER_PLATFORM_WIN32_NT, 6, 1, true},   {VER_PLATFORM_WIN32_NT, 4, 9, false},
                        {VER_PLATFORM_WIN32_WINDOWS, 6, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(ThemeLibraryWanted(c.platform, c.major, c.minor), c.wanted) << c.major;
  // Wine's prefix reports a later version and opens themes.
  EXPECT_TRUE(VelmarTheme()->ThemesAvailable());
  EXPECT_NE(VelmarTheme()->GetThemeHandle(vtcButton), nullptr);
}

TEST(Themes, MapButtonStatesToThemedAndClassicDrawing) {
  // The three tables are indexed by the state itself, so they rely on the states running from 0 to
  // 4 in this order. In the tool button table -1 means that no frame is drawn, which differs from
  // 0, a frame without extra flags.
  const int themed[] = {1, 2, 3, 4, 5};
  const UINT push[] = {0, 0, DFCS_FLAT, DFCS_INACTIVE, 0};
  const int tool[] = {-1, 0, DFCS_PUSHED, -1, 0};
  for (int state = vbsNormal; state <= vbsFocused; ++state) {
    EXPECT_EQ(ThemedButtonState(state), themed[state]);
    EXPECT_EQ(ClassicPushButtonFlags(state), push[state]);
    EXPECT_EQ(ClassicToolButtonFlags(state), tool[state]);
  }
  EXPECT_STREQ(ThemeClassName(vtcButton), L"button");
  EXPECT_STREQ(ThemeClassName(vtcToolBar), L"toolbar");
  EXPECT_STREQ(ThemeClassName(vtcWindow), L"window");
}

// Stand-ins for the visual-style entry points.
std::vector<std::wstring> opened;
// One entry for each background drawn, as handle, part and state joined by colons.
std::vector<std::string> drawn;
int closed = 0;
bool stylesOff = false;

HTHEME WINAPI FakeOpen(HWND, LPCWSTR name) {
  opened.push_back(name);
  // The handle is simply the number of opens so far, so the first theme opened is 1 and never
  // null. With styles off the answer is null, just as the real function answers when no theme is
  // active.
  return stylesOff ? nullptr : reinterpret_cast<HTHEME>(static_cast<INT_PTR>(opened.size()));
}
HRESULT WINAPI FakeClose(HTHEME) {
  ++closed;
  return S_OK;
}
HRESULT WINAPI FakeDraw(HTHEME theme, HDC, int part, int state, const RECT*, const RECT*) {
  // Turns the handle back into its number, which shows in the record which opened theme was used.
  drawn.push_back(std::to_string(reinterpret_cast<INT_PTR>(theme)) + ":" + std::to_string(part) + ":" +
                  std::to_string(state));
  return S_OK;
}

TVelmarThemeEntries FakeEntries() {
  TVelmarThemeEntries entries;
  entries.OpenThemeData = &FakeOpen;
  entries.CloseThemeData = &FakeClose;
  entries.DrawThemeBackground = &FakeDraw;
  return entries;
}

struct TCanvasBitmap {
  TObjectPtr<TBitmap> bitmap{TBitmap::Create()};
  TCanvasBitmap() {
    bitmap->SetSize(40, 24);
    Clear();
  }
  // White is the reference colour for Untouched, so a test that wants to judge a second drawing
  // has to clear the bitmap first.
  void Clear() {
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->Canvas()->FillRect({0, 0, 40, 24});
  }
  HDC Dc() { return bitmap->Canvas()->Handle(); }
  bool Untouched() {
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (bitmap->Canvas()->Pixels(x, y) != clWhite) return false;
      }
    }
    return true;
  }
};

TEST(Themes, DrawThemedButtonsWithCachedHandlesAndCloseThemAtTheEnd) {
  opened.clear();
  drawn.clear();
  closed = 0;
  stylesOff = false;
  TCanvasBitmap target;
  {
    // The theme lives in its own block so that its destructor has run before the closes are
    // counted below.
    TObjectPtr<TVelmarTheme> theme(TVelmarTheme::Create(FakeEntries(), true));
    theme->DrawPushButton(target.Dc(), {0, 0, 40, 24}, false, vbsPressed);
    theme->DrawPushButton(target.Dc(), {0, 0, 40, 24}, false, vbsNormal);
    theme->DrawToolButton(target.Dc(), {0, 0, 40, 24}, false, vbsHot);
    // Two push buttons and one tool button were drawn, yet only two opens are recorded, because
    // the second push button reuses the handle of the first.
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"button", L"toolbar"}));
    // The first entry reads as handle 1 for the button class, part 1, and state 3 for pressed.
    EXPECT_EQ(drawn, (std::vector<std::string>{"1:1:3", "1:1:1", "2:2:2"}));
  }
  EXPECT_EQ(closed, 2);
}

TEST(Themes, FallBackToClassicFramesWithoutTheLibraryOrWithStylesOff) {
  opened.clear();
  drawn.clear();
  TCanvasBitmap target;
  TObjectPtr<TVelmarTheme> classic(TVelmarTheme::Create(TVelmarThemeEntries{}, false));
  EXPECT_EQ(classic->GetThemeHandle(vtcButton), nullptr);
  classic->DrawPushButton(target.Dc(), {0, 0, 40, 24}, false, vbsNormal);
  EXPECT_FALSE(target.Untouched());
  EXPECT_EQ(target.bitmap->Canvas()->Pixels(0, 0), clWhite);  // shrunk by one pixel
  // The button face is a system colour, stored as an index, so it must be turned into real red,
  // green and blue values before it can equal a pixel.
  EXPECT_EQ(target.bitmap->Canvas()->Pixels(20, 12), TColor(ColorToRGB(clBtnFace)));
  target.Clear();
  classic->DrawToolButton(target.Dc(), {0, 0, 40, 24}, false, vbsNormal);
  // A tool button at rest has no classic frame, so the bitmap stays white; the pressed one below
  // does get a frame.
  EXPECT_TRUE(target.Untouched());
  classic->DrawToolButton(target.Dc(), {0, 0, 40, 24}, false, vbsPressed);
  EXPECT_FALSE(target.Untouched());
  target.Clear();
  classic->DrawParentBackground(nullptr, target.Dc());
  EXPECT_TRUE(target.Untouched());

  // The entry points are present this time, but opening yields null. The button must then be drawn
  // the classic way, without a single themed draw.
  stylesOff = true;
  TObjectPtr<TVelmarTheme> off(TVelmarTheme::Create(FakeEntries(), true));
  off->DrawPushButton(target.Dc(), {0, 0, 40, 24}, true, vbsFocused);
  EXPECT_TRUE(drawn.empty());
  EXPECT_FALSE(target.Untouched());
  stylesOff = false;
}

TEST(DisplaySettings, CountColoursOfEveryDepth) {
  // 32 bits give the same count as 24, since 2 to the power of 24 is 16777216 and the remaining
  // byte adds no colours.
  const std::pair<int, int64_t> cases[] = {{1, 2},        {4, 16},           {8, 256},
                                           {16, 65536},   {24, 16777216},    {32, 16777216}};
  for (const auto& [depth, count] : cases) EXPECT_EQ(ColorCountOfDepth(depth), count) << depth;
}

class TDisplayWatch {
 public:
  std::vector<std::string> events;
  bool veto = false;
  void WorkArea(TObject*) { events.push_back("work area"); }
  void Metrics(TObject*) { events.push_back("metrics"); }
  void Theme(TObject*) { events.push_back("theme"); }
  void Mode(TObject*) { events.push_back("mode"); }
  void Saver(TObject*, bool& allow) {
    // Notes the value as it arrives, before this listener's own veto, so the record tells what
    // earlier listeners decided.
    events.push_back(allow ? "saver allowed" : "saver vetoed");
    if (veto) allow = false;
  }
};

TEST(DisplaySettings, TurnTheBroadcastsOfTheMastersWindowIntoEventsOfEveryInstance) {
  TVelmarDisplaySettingsMaster* master = DisplaySettingsMaster();
  HWND window = master->Window();
  ASSERT_NE(window, nullptr);
  // The window has to be a top-level one: system broadcasts do not reach child or message-only
  // windows.
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(master->HorizontalResolution(), GetDeviceCaps(screen, HORZRES));
  // Depth is bits per pixel times planes, which also holds for displays that spread a pixel over
  // several planes.
  EXPECT_EQ(master->ColorDepth(), GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES));
  ReleaseDC(nullptr, screen);

  // Declared before the two instances and therefore destroyed after them, so the handlers bound
  // below never point to a listener that is gone.
  TDisplayWatch first, second;
  TObjectPtr<TVelmarDisplaySettings> a(TVelmarDisplaySettings::Create(nullptr));
  TObjectPtr<TVelmarDisplaySettings> b(TVelmarDisplaySettings::Create(nullptr));
  EXPECT_EQ(a->ColorCount(), master->ColorCount());
  EXPECT_EQ(b->VerticalResolution(), master->VerticalResolution());
  for (auto [settings, watch] : {std::pair{a.get(), &first}, std::pair{b.get(), &second}}) {
    settings->OnWorkAreaChange = MakeMethod<&TDisplayWatch::WorkArea>(watch);
    settings->OnNonClientMetricsChange = MakeMethod<&TDisplayWatch::Metrics>(watch);
    settings->OnThemeChange = MakeMethod<&TDisplayWatch::Theme>(watch);
    settings->OnScreenModeChange = MakeMethod<&TDisplayWatch::Mode>(watch);
    settings->OnScreenSaver = MakeMethod<&TDisplayWatch::Saver>(watch);
  }
  SendMessageW(window, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  SendMessageW(window, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  // A settings change of another kind must stay silent: five messages are sent, but four events
  // are expected.
  SendMessageW(window, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER + 1000, 0);
  SendMessageW(window, WM_THEMECHANGED, 0, 0);
  SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
  EXPECT_EQ(first.events, (std::vector<std::string>{"work area", "metrics", "theme", "mode"}));
  EXPECT_EQ(second.events, first.events);

  first.events.clear();
  second.events.clear();
  first.veto = true;
  // The veto makes the window answer -1 and withhold the command. The same flag passes through the
  // listeners in turn, so the second one already finds it cleared by the first.
  EXPECT_EQ(SendMessageW(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), -1);
  EXPECT_EQ(first.events, (std::vector<std::string>{"saver allowed"}));
  EXPECT_EQ(second.events, (std::vector<std::string>{"saver vetoed"}));

  // A freed instance hears nothing more.
  b.reset();
  first.events.clear();
  SendMessageW(window, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  // Exactly one event must arrive, from the instance that is left.
  EXPECT_EQ(first.events, (std::vector<std::string>{"work area"}));
}

}  // namespace
