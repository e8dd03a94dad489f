// One colour on the clipboard in three forms: "System Color" (the colour
// as given, a system colour staying one), "RGBA Color" (its RGB value with
// 0xFF as alpha: bytes red, green, blue, 0xFF) and the text RRGGBB.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/graphics.h"
#include "vcl/object.h"

// Registered once at start-up. Nothing puts or reads the gradient format.
extern const UINT CF_SYSTEMCOLOR;
extern const UINT CF_RGBACOLOR;
extern const UINT CF_COLORGRADIENT;

// Six upper-case hexadecimal digits of an RGB colour, red first.
std::string ColorToClipboardText(int32_t rgb);
// Exactly six hexadecimal digits RRGGBB; false for anything else.
bool ColorFromClipboardText(const std::string& text, TColor& color);

class TVelmarColorClipboard : public TObject {
  VCL_CLASS(TVelmarColorClipboard, TObject)
 public:
  // Empties the clipboard and puts the three forms; true when all went on.
  bool SetColor(TColor color);
  // The first form present, in the order above.
  bool GetColor(TColor& color);
  bool HasColor();
};

// Created on first use, freed at exit.
TVelmarColorClipboard* GetColorClipboard();
