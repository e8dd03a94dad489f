/*
 * Checks the text form of a colour on its own, then the colour clipboard against the real system
 * clipboard. PutRaw and ReadRaw work beside the tested class, so its output is compared byte by
 * byte and it also meets contents it did not write. A write and the reads that check it belong in
 * one attempt, because Eventually can only repeat the whole of it when another program steps in
 * between.
 */
#include "orbisk/library/color_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "orbisk/library/system_utils.h"

namespace {

TEST(ColorClipboardText, WritesRedFirstAndReadsExactlySixDigits) {
  // A TColor keeps red in its low byte while the text begins with red, so 0x0A0B0C becomes 0C0B0A.
  EXPECT_EQ(ColorToClipboardText(0x0000FF), "FF0000");
  EXPECT_EQ(ColorToClipboardText(0x0A0B0C), "0C0B0A");
  // The texts "+12345" and " FF800" have six characters too, and a plain number parser would
  // accept the sign or the space.
  struct Case {
    const char* text;
    bool ok;
    int32_t color;
  } cases[] = {
      {"ff8000", true, 0x0080FF}, {"FF0000", true, 0x0000FF}, {"000000", true, 0},
      {"#FF8000", false, 0},      {"FF80", false, 0},          {"GGGGGG", false, 0},
      {"", false, 0},             {" FF800", false, 0},        {"+12345", false, 0},
  };
  for (const Case& c : cases) {
    TColor color = 0x55;
    EXPECT_EQ(ColorFromClipboardText(c.text, color), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(color.Value, c.color) << c.text;
  }
}

// The clipboard belongs to the whole session: other test programs may hold
// it or replace its contents for a moment. A case runs again (a few times)
// until it sees what it expects.
bool Eventually(const std::function<bool()>& attempt) {
  for (int i = 0; i < 20; ++i) {
    if (attempt()) return true;
    Sleep(50);
  }
  return false;
}

bool PutRaw(UINT format, const void* data, size_t size) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  SetClipboardBuffer(format, data, size);
  CloseClipboard();
  return true;
}

std::string ReadRaw(UINT format) {
  if (!OpenClipboard(nullptr)) return "<busy>";
  // Neither this text nor "<busy>" matches an expected value, so the attempt fails and is
  // repeated.
  std::string bytes = "<none>";
  if (HANDLE data = GetClipboardData(format)) {
    const char* memory = static_cast<const char*>(GlobalLock(data));
    // The block can be larger than what was stored, so callers compare just the first bytes. The
    // clipboard owns the memory: it is copied before closing and not freed.
    bytes.assign(memory, GlobalSize(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return bytes;
}

TEST(ColorClipboard, PutsTheColourInThreeForms) {
  TVelmarColorClipboard* clipboard = GetColorClipboard();
  EXPECT_TRUE(Eventually([&] {
    return clipboard->SetColor(0x0000FF) && ReadRaw(CF_SYSTEMCOLOR).substr(0, 4) == std::string("\xFF\0\0\0", 4) &&
           ReadRaw(CF_RGBACOLOR).substr(0, 4) == std::string("\xFF\0\0\xFF", 4) &&
           ReadRaw(CF_TEXT).substr(0, 7) == std::string("FF0000\0", 7);
  }));

  // A system colour goes out in two ways: CF_SYSTEMCOLOR keeps the constant, the other forms hold
  // the colour it stands for now.
  const int32_t window = ColorToRGB(clWindow);
  std::string rgba = {static_cast<char>(window & 0xFF), static_cast<char>(window >> 8 & 0xFF),
                      static_cast<char>(window >> 16 & 0xFF), '\xFF'};
  int32_t constant = clWindow.Value;
  EXPECT_TRUE(Eventually([&] {
    return clipboard->SetColor(clWindow) &&
           ReadRaw(CF_SYSTEMCOLOR).substr(0, 4) == std::string(reinterpret_cast<const char*>(&constant), 4) &&
           ReadRaw(CF_RGBACOLOR).substr(0, 4) == rgba &&
           ReadRaw(CF_TEXT).substr(0, 7) == ColorToClipboardText(window) + std::string(1, '\0');
  }));
}

TEST(ColorClipboard, ReadsTheFirstFormPresent) {
  TVelmarColorClipboard* clipboard = GetColorClipboard();
  TColor color;
  EXPECT_TRUE(Eventually([&] {
    // Getting the constant back, not its RGB value, shows that CF_SYSTEMCOLOR is read ahead of the
    // other forms.
    return clipboard->SetColor(clBtnFace) && clipboard->GetColor(color) && color.Value == clBtnFace.Value &&
           clipboard->HasColor();
  }));

  const uint32_t rgba = 0xFF112233;
  EXPECT_TRUE(Eventually([&] {
    return PutRaw(CF_RGBACOLOR, &rgba, 4) && clipboard->GetColor(color) && color.Value == 0x112233 &&
           clipboard->HasColor();
  }));
  EXPECT_TRUE(Eventually([&] {
    return PutRaw(CF_TEXT, "ff8000", 7) && clipboard->GetColor(color) && color.Value == 0x0080FF &&
           clipboard->HasColor();
  }));
  for (const char* text : {"#FF8000", "FF80", "GGGGGG"}) {
    EXPECT_TRUE(Eventually([&] {
      // The text is read back first; otherwise contents replaced by another program could pass for
      // a refused text.
      return PutRaw(CF_TEXT, text, std::strlen(text) + 1) && ReadRaw(CF_TEXT).substr(0, std::strlen(text)) == text &&
             !clipboard->GetColor(color) && !clipboard->HasColor();
    })) << text;
  }
}

}  // namespace
