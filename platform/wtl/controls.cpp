/*
 * Builds an image list, either empty or from a resource bitmap that holds its images side by side.
 * CreateFromBitmap goes through Create, then adds the whole strip, and calls Destroy when that
 * addition fails, so the handle is null again.
 */
#include "wtl/controls.h"

namespace wtl {

bool CImageList::Create(int width, int height, UINT flags, int initial, int grow) {
  m_hImageList = ::ImageList_Create(width, height, flags, initial, grow);
  return m_hImageList != nullptr;
}

bool CImageList::CreateFromBitmap(UINT bitmapId, int width, int grow, COLORREF mask) {
  HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(GetResourceInstance(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP,
                                                     0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return false;
  BITMAP info{};
  ::GetObjectW(bitmap, sizeof(info), &info);
  // A strip 64 pixels wide with width 16 gives 4 images; a width of zero or less gives 0, and the
  // call answers false.
  const int count = width > 0 ? info.bmWidth / width : 0;
  bool made = false;
  if (count > 0) {
    const bool alpha = info.bmBitsPixel == 32;
    const bool masked = !alpha && mask != CLR_NONE;
    UINT flags = alpha ? ILC_COLOR32 : (ILC_COLOR24 | (masked ? ILC_MASK : 0));
    if (Create(width, info.bmHeight, flags, count, grow)) {
      int added = masked ? ::ImageList_AddMasked(m_hImageList, bitmap, mask)
                         : ::ImageList_Add(m_hImageList, bitmap, nullptr);
      made = added >= 0;
      if (!made) Destroy();
    }
  }
  ::DeleteObject(bitmap);
  return made;
}

void CImageList::Destroy() {
  if (m_hImageList != nullptr) ::ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
}

}  // namespace wtl
