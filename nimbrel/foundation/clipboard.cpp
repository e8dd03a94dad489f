/*
 * Copies a text into movable global memory and hands that memory to the Windows clipboard; a
 * return after the clipboard was opened closes it first.
 */
#include "foundation/clipboard.h"

#include <windows.h>

#include <cstring>

namespace Oxlet {

bool CopyTextToClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  // One character more for the ending zero that CF_UNICODETEXT needs: "ab" takes 6 bytes.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  void* locked = memory != nullptr ? GlobalLock(memory) : nullptr;
  if (locked == nullptr) {
    if (memory != nullptr) GlobalFree(memory);
    CloseClipboard();
    return false;
  }
  memcpy(locked, text.c_str(), bytes);
  GlobalUnlock(memory);
  EmptyClipboard();
  // Once handed over the memory is the clipboard's.
  const bool handedOver = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!handedOver) GlobalFree(memory);
  CloseClipboard();
  return handedOver;
}

}  // namespace Oxlet
