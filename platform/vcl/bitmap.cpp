#include "vcl/bitmap.h"

TBitmap::~TBitmap() { SetHandle(nullptr); }

void TBitmap::SetHandle(HBITMAP handle) {
  if (handle == handle_) return;
  if (handle_) DeleteObject(handle_);
  handle_ = handle;
}

int TBitmap::Width() const {
  BITMAP info{};
  return handle_ && GetObjectW(handle_, sizeof info, &info) ? info.bmWidth : 0;
}

int TBitmap::Height() const {
  BITMAP info{};
  return handle_ && GetObjectW(handle_, sizeof info, &info) ? info.bmHeight : 0;
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::wstring& name) {
  HANDLE loaded = LoadImageW(instance, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!loaded) throw EResNotFound(L"Resource " + name + L" not found");
  SetHandle(static_cast<HBITMAP>(loaded));
}

void TBitmap::Assign(TPersistent* source) {
  if (!source) {
    SetHandle(nullptr);
    return;
  }
  auto* other = dynamic_cast<TBitmap*>(source);
  if (!other) {
    inherited::Assign(source);
    return;
  }
  if (other == this) return;
  HBITMAP copy = other->handle_ ? static_cast<HBITMAP>(CopyImage(other->handle_, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)) : nullptr;
  SetHandle(copy);
}
