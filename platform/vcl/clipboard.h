// The clipboard's text as the class library offers it.
#pragma once

#include <string>

class TClipboard {
 public:
  // Whether text is on the clipboard.
  bool HasText() const;
  // The clipboard's text; false when there is none or the clipboard
  // cannot be opened.
  bool GetAsText(std::wstring& text) const;
  // Replaces what the clipboard holds by the text; false on failure.
  bool SetAsText(const std::wstring& text);
};

TClipboard* Clipboard();
