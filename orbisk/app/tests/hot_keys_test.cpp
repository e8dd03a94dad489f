/*
 * Checks the hot key name tables and the parser, then global hot keys registered with Windows
 * itself. The table tests walk index pairs to text and back, while the fixture tests drive THotKey
 * on one window and use a second window to see whether Windows regards a combination as taken.
 * Both windows live for the whole test, and the hot keys are locals of the test body, so they are
 * released before TearDown destroys the windows.
 */
#include "orbisk/app/hot_keys.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "orbisk/app/hot_key_codes.h"
#include "vcl/message_box.h"
#include "vcl/utility_windows.h"

namespace {

TEST(HotKeyTables, EveryCombinationRoundTripsThroughItsText) {
  for (int32_t modifier = 0; modifier < kHotKeyModifierCount; ++modifier) {
    for (int32_t key = 0; key < kHotKeyKeyCount; ++key) {
      std::string text = HotKeyText(modifier, key);
      // Starting from -1, an output that the parser leaves unwritten can't pass for a valid index.
      int32_t parsedModifier = -1, parsedKey = -1;
      ASSERT_TRUE(ParseHotKeyText(text, parsedModifier, parsedKey)) << text;
      EXPECT_EQ(parsedModifier, modifier) << text;
      EXPECT_EQ(parsedKey, key) << text;
    }
  }
  int32_t m = 5, k = 5;
  // Refused are a missing or repeated modifier, Ctrl as the only modifier, a key past F10, an
  // empty key and lower case.
  for (const char* bad : {"F10", "Ctrl+F10", "Win+Win+A", "Win+Alt+F11", "Win+Alt+", "win+alt+a", "Alt+Win+"}) {
    EXPECT_FALSE(ParseHotKeyText(bad, m, k)) << bad;
  }
  // A refused text leaves the caller's modifier as it was, here 5.
  EXPECT_EQ(m, 5);
  EXPECT_TRUE(ParseHotKeyText("Alt+Win+P", m, k));  // any order
  EXPECT_EQ(m, 7);
  EXPECT_EQ(k, 15);
}

TEST(HotKeyTables, KeyAndModifierNames) {
  // Letters take 0 to 25, digits 26 to 35 and F1 to F10 take 36 to 45, so 46 is the first index
  // without a name.
  struct KeyCase {
    int32_t index;
    const char* name;
  } keys[] = {{0, "A"}, {25, "Z"}, {26, "0"}, {35, "9"}, {36, "F1"}, {45, "F10"}, {46, ""}, {-1, ""}};
  for (const KeyCase& c : keys) EXPECT_EQ(HotKeyKeyName(c.index), c.name) << c.index;
  // The order here is the modifier index itself: 7 is "Windows + Alt", as the tests below use it.
  const char* modifiers[] = {"Ctrl + Alt",           "Shift + Ctrl",           "Shift + Alt",
                             "Shift + Ctrl + Alt",   "Windows",                "Windows + Shift",
                             "Windows + Ctrl",       "Windows + Alt",          "Windows + Ctrl + Alt",
                             "Windows + Shift + Ctrl", "Windows + Shift + Alt", "Windows + Shift + Ctrl + Alt"};
  for (int32_t i = 0; i < kHotKeyModifierCount; ++i) EXPECT_EQ(HotKeyModifierName(i), modifiers[i]);
  EXPECT_EQ(HotKeyModifierName(12), "");
  EXPECT_EQ(HotKeyModifierName(-1), "");
}

struct TSink : TObject {
  void Handle(TMessage& message) { message.Result = DefWindowProcW(nullptr, message.Msg, message.WParam, message.LParam); }
};

class GlobalHotKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = AllocateHWnd(MakeMethod<&TSink::Handle>(&sink_));
    other_ = AllocateHWnd(MakeMethod<&TSink::Handle>(&sink_));
    ASSERT_TRUE(window_ && other_);
  }
  void TearDown() override {
    DeallocateHWnd(window_);
    DeallocateHWnd(other_);
  }
  // Whether another window could take the combination now (and gives it back).
  bool Free(UINT modifiers, UINT key) {
    // Windows grants a combination to one registration at a time, so this fails while the THotKey
    // under test holds it. The id 99 only has to differ from others used on other_.
    if (!RegisterHotKey(other_, 99, modifiers, key)) return false;
    UnregisterHotKey(other_, 99);
    return true;
  }
  TSink sink_;
  HWND window_ = nullptr;
  HWND other_ = nullptr;
};

TEST_F(GlobalHotKeyTest, RegistersReleasesAndRegistersAgain) {
  TObjectPtr<THotKey> panel(THotKey::Create(window_, kPanelHotKeyId));
  EXPECT_FALSE(panel->Registered());
  panel->SetHotKey(true, 7, 15);  // the defaults: Windows + Alt + P
  EXPECT_TRUE(panel->Registered());
  EXPECT_FALSE(Free(MOD_WIN | MOD_ALT, 'P'));

  // Key 16 is 'Q'. The old combination must be given up as the new one is taken, so P is free
  // again.
  panel->SetHotKey(true, 7, 16);  // only the key changes
  EXPECT_TRUE(Free(MOD_WIN | MOD_ALT, 'P'));
  EXPECT_FALSE(Free(MOD_WIN | MOD_ALT, 'Q'));

  panel->SetHotKey(false, 7, 16);
  EXPECT_FALSE(panel->Registered());
  EXPECT_TRUE(Free(MOD_WIN | MOD_ALT, 'Q'));
  panel->SetHotKey(true, 7, 16);
  EXPECT_TRUE(panel->Registered());

  panel.reset();  // freeing releases it
  EXPECT_TRUE(Free(MOD_WIN | MOD_ALT, 'Q'));
}

TEST_F(GlobalHotKeyTest, ATakenOrInvalidCombinationStaysUnregisteredWithoutAMessage) {
  TMessageBoxRecorder boxes;
  ASSERT_TRUE(RegisterHotKey(other_, 98, MOD_WIN | MOD_ALT, 'M'));
  TObjectPtr<THotKey> tray(THotKey::Create(window_, kTrayMenuHotKeyId));
  tray->SetHotKey(true, 7, 12);
  EXPECT_FALSE(tray->Registered());
  EXPECT_EQ(tray->ModifierIndex(), 7);
  EXPECT_EQ(tray->KeyIndex(), 12);
  UnregisterHotKey(other_, 98);
  // Skipping the call because the values are unchanged would leave the key unregistered after its
  // rival has gone.
  tray->SetHotKey(true, 7, 12);  // the same values try again
  EXPECT_TRUE(tray->Registered());

  struct Case {
    int32_t modifier, key;
  } invalid[] = {{7, 46}, {7, -1}, {12, 0}, {-1, 0}};
  for (const Case& c : invalid) {
    tray->SetHotKey(true, c.modifier, c.key);
    EXPECT_FALSE(tray->Registered()) << c.modifier << "/" << c.key;
  }
  EXPECT_TRUE(Free(MOD_WIN | MOD_ALT, 'M'));
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(GlobalHotKeyTest, UpdateTakesBothFromTheSettings) {
  TObjectPtr<TPanelSettings> panelSettings(TPanelSettings::Create(nullptr));
  TObjectPtr<TTraySettings> traySettings(TTraySettings::Create(nullptr));
  TObjectPtr<THotKey> panel(THotKey::Create(window_, kPanelHotKeyId));
  TObjectPtr<THotKey> tray(THotKey::Create(window_, kTrayMenuHotKeyId));
  UpdateHotKeys(panel.get(), tray.get(), *panelSettings, *traySettings);
  EXPECT_FALSE(panel->Registered());  // both are off by default
  EXPECT_FALSE(tray->Registered());
  panelSettings->HotKey = true;
  traySettings->HotKey = true;
  UpdateHotKeys(panel.get(), tray.get(), *panelSettings, *traySettings);
  EXPECT_TRUE(panel->Registered());
  EXPECT_TRUE(tray->Registered());
  EXPECT_FALSE(Free(MOD_WIN | MOD_ALT, 'P'));
  EXPECT_FALSE(Free(MOD_WIN | MOD_ALT, 'M'));
}

}  // namespace
