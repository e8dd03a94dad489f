/*
 * Owns one GDI bitmap and replaces it through SetHandle, which frees the old handle and clears the
 * pixel pointer. Drawing goes through a canvas whose memory context keeps the bitmap selected
 * until it is released. GDI does not delete a bitmap that is selected into a context, nor select
 * it into a second one, so replacing, saving and copying the picture first make the canvas let go.
 */
#include "vcl/bitmap.h"

#include <vector>

class TBitmap::TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
  ~TBitmapCanvas() override { Release(); }
  void Release() {
    // Handle is read only when one is allocated, so that releasing an unused canvas does not make
    // a context. The old object goes back in before DeleteDC, which leaves the bitmap free for
    // other uses.
    HDC dc = HandleAllocated() ? Handle() : nullptr;
    SetHandle(nullptr);
    if (dc) {
      SelectObject(dc, old_);
      DeleteDC(dc);
    }
  }

 protected:
  void CreateHandle() override {
    // An empty picture gets no context, so the canvas stays without a handle.
    if (!bitmap_->handle_) return;
    HDC dc = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc, bitmap_->handle_);
    SetHandle(dc);
  }

 private:
  TBitmap* bitmap_;
  HGDIOBJ old_ = nullptr;
};

TBitmap::~TBitmap() {
  // The canvas goes first, while the bitmap still exists; with canvas_ cleared, SetHandle then
  // skips the release and just deletes the bitmap.
  if (canvas_) canvas_->Free();
  canvas_ = nullptr;
  SetHandle(nullptr);
}

void TBitmap::ReleaseCanvasHandle() {
  if (canvas_) static_cast<TBitmapCanvas*>(canvas_)->Release();
}

void TBitmap::SetHandle(HBITMAP handle) {
  // Setting the present handle again must do nothing, or the code below would delete the bitmap it
  // is about to keep.
  if (handle == handle_) return;
  ReleaseCanvasHandle();
  if (handle_) DeleteObject(handle_);
  handle_ = handle;
  bits_ = nullptr;
}

int TBitmap::Width() const {
  BITMAP info{};
  return handle_ && GetObjectW(handle_, sizeof info, &info) ? info.bmWidth : 0;
}

int TBitmap::Height() const {
  BITMAP info{};
  return handle_ && GetObjectW(handle_, sizeof info, &info) ? info.bmHeight : 0;
}

void TBitmap::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    SetHandle(nullptr);
    return;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, the order Pixels promises.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!made) throw EOutOfResources(L"Out of system resources");
  SetHandle(made);
  // Set after SetHandle, which clears bits_. The memory belongs to the bitmap section and goes
  // with it.
  bits_ = static_cast<uint32_t*>(bits);
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = NewObject<TBitmapCanvas>(this);
  return canvas_;
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::wstring& name) {
  HANDLE loaded = LoadImageW(instance, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!loaded) throw EResNotFound(L"Resource " + name + L" not found");
  SetHandle(static_cast<HBITMAP>(loaded));
}

void TBitmap::SaveToFile(const std::wstring& fileName) {
  int width = Width();
  int height = Height();
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom row first, as BMP files hold it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (handle_ && width > 0 && height > 0) {
    ReleaseCanvasHandle();
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, handle_, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
  }
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  // The pixels follow both headers directly: 14 + 40 = 54 bytes. A 2 x 2 picture has 16 bytes of
  // pixels, so bfSize is 70. Rows of 32-bit pixels need no padding.
  header.bfOffBits = sizeof header + sizeof info.bmiHeader;
  header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size() * 4);
  HANDLE file = CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Read at once, since building the message makes further calls that could change the error.
    DWORD error = GetLastError();
    throw EFCreateError(L"Cannot create file \"" + fileName + L"\". " + SysErrorMessage(error), error);
  }
  DWORD written = 0;
  bool ok = WriteFile(file, &header, sizeof header, &written, nullptr) &&
            WriteFile(file, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
            WriteFile(file, pixels.data(), static_cast<DWORD>(pixels.size() * 4), &written, nullptr);
  CloseHandle(file);
  if (!ok) throw EFCreateError(L"Cannot write file \"" + fileName + L"\".", ERROR_WRITE_FAULT);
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
  // The copy is a bitmap of its own, so both objects can free theirs. Pixels is nullptr on the
  // copy, even when the source was made by SetSize.
  other->ReleaseCanvasHandle();
  HBITMAP copy = other->handle_ ? static_cast<HBITMAP>(CopyImage(other->handle_, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)) : nullptr;
  SetHandle(copy);
}
