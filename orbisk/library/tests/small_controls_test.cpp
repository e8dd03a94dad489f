/*
 * Drives two small controls through real windows: a password edit that chooses its font from the
 * screen's font list, and a popup menu that must report its close even when the chosen item's
 * handler raises. The edit's tests swap the font list for a while. The menu's test needs a helper
 * that presses keys, because Popup does not return until the menu has closed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/password_edits.h"
#include "orbisk/library/popup_menus.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

// Replaces the global screen's font list while it lives. The destructor restores it however the
// block is left, so later tests see the real fonts again.
class TFontListScope {
 public:
  explicit TFontListScope(std::initializer_list<const wchar_t*> names) {
    Screen.Fonts()->Clear();
    for (const wchar_t* name : names) Screen.Fonts()->Add(name);
  }
  ~TFontListScope() { Screen.ResetFonts(); }
};

TEST(PasswordEdit, MasksItsTextAndTakesTheFirstInstalledFontOfItsList) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  std::wstring inherited = TFont().Name();
  {
    TFontListScope fonts({L"Arial", L"MS Sans Serif"});
    TVelmarPasswordEdit* edit = TVelmarPasswordEdit::Create(form.get());
    edit->SetParent(form.get());
    EXPECT_EQ(edit->Font()->Name(), L"Arial");
    HWND window = edit->Handle();
    EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & ES_PASSWORD, 0);
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    EXPECT_STREQ(name, L"TVelmarPasswordEdit");
    edit->SetText(L"secret");
    EXPECT_EQ(edit->Text(), L"secret");
    EXPECT_NE(SendMessageW(window, EM_GETPASSWORDCHAR, 0, 0), 0);
  }
  {
    // Tahoma wins although it stands second here, so the edit does not simply take the first font
    // on the screen's list.
    TFontListScope fonts({L"MS Sans Serif", L"Tahoma"});
    TObjectPtr<TVelmarPasswordEdit> edit(TVelmarPasswordEdit::Create(nullptr));
    EXPECT_EQ(edit->Font()->Name(), L"Tahoma");
  }
  {
    // With no font to choose from, the edit keeps the name that a new TFont has.
    TFontListScope fonts({});
    TObjectPtr<TVelmarPasswordEdit> edit(TVelmarPasswordEdit::Create(nullptr));
    EXPECT_EQ(edit->Font()->Name(), inherited);
  }
}

class TMenuProbe {
 public:
  TVelmarTntPopupMenu* menu = nullptr;
  std::vector<bool> shownInClick;
  int hides = 0;
  // Notes whether the menu still counts as shown during the click, then raises. The menu pointer
  // must be set before the popup opens.
  void Failing(TObject*) {
    shownInClick.push_back(menu->Shown());
    throw EConvertError("the item failed");
  }
  void Hidden(TObject*) { ++hides; }
};

TEST(TntPopupMenu, ReportsItsCloseAlsoWhenTheChosenItemRaises) {
  TMenuProbe probe;
  TObjectPtr<TVelmarTntPopupMenu> menu(TVelmarTntPopupMenu::Create(nullptr));
  probe.menu = menu.get();
  menu->OnHide = MakeMethod<&TMenuProbe::Hidden>(&probe);
  TMenuItem* item = TMenuItem::Create(menu.get());
  item->SetCaption(L"Fails");
  item->OnClick = MakeMethod<&TMenuProbe::Failing>(&probe);
  menu->Items()->Add(item);
  bool shownInLoop = false;
  // Popup blocks, so the helper is prepared first. The keys are posted: Down selects the only item
  // and Return chooses it.
  HANDLE helper = WhenPopupMenuShows([&](HWND window) {
    shownInLoop = menu->Shown();
    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
  });
  try {
    menu->Popup(200, 200);
    ADD_FAILURE() << "the error did not pass on";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), L"the item failed");
  }
  // The callback writes shownInLoop, so the helper is waited for before the variable is read.
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
  EXPECT_TRUE(shownInLoop);
  // Shown is still true while the item's handler runs and false once the error has left Popup,
  // with OnHide called exactly once.
  EXPECT_EQ(probe.shownInClick, (std::vector<bool>{true}));
  EXPECT_FALSE(menu->Shown());
  EXPECT_EQ(probe.hides, 1);

  // Closed without a choice: hidden once more.
  helper = WhenPopupMenuShows([](HWND window) { PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0); });
  menu->Popup(200, 200);
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
  EXPECT_EQ(probe.hides, 2);
  EXPECT_EQ(probe.shownInClick.size(), 1u);
}

}  // namespace
