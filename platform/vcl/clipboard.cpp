/*
 * Moves Unicode text between strings and the system clipboard. Reading and writing both open the
 * clipboard with a few retries and close it again on each path after that.
 */
#include "vcl/clipboard.h"

#include <windows.h>

#include <cstring>

namespace {

// Another program may hold the clipboard for a moment.
bool OpenWithRetry() {
  // Blocks the calling thread for about 100 ms at worst: ten tries with 10 ms after each failure.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

bool TClipboard::HasText() const {
  return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
}

bool TClipboard::GetAsText(std::wstring& text) const {
  if (!OpenWithRetry()) return false;
  bool found = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The block may lack a closing zero, so the search for one stops at the block's size. The
      // handle stays the clipboard's and is not freed here.
      const size_t limit = GlobalSize(data) / sizeof(wchar_t);
      text.assign(chars, wcsnlen(chars, limit));
      GlobalUnlock(data);
      found = true;
    }
  }
  CloseClipboard();
  return found;
}

bool TClipboard::SetAsText(const std::wstring& text) {
  if (!OpenWithRetry()) return false;
  bool done = false;
  if (EmptyClipboard()) {
    // Counts the closing zero: "abc" takes 4 * 2 = 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes)) {
      if (void* target = GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        GlobalUnlock(memory);
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      }
      // Once SetClipboardData succeeds the system owns the memory, so it is freed here only when
      // the handover did not happen.
      if (!done) GlobalFree(memory);
    }
  }
  CloseClipboard();
  return done;
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
