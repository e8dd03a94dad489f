/*
 * Decodes the first frame of an image file with the Windows Imaging Component, flattens it onto
 * white and copies it into a bitmap. Decode does all the work that can fail on the file and fills
 * a plain pixel vector, so LoadPictureFromFile touches the bitmap only after a full decode.
 */
#include "vcl/pictures.h"

#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <vector>

namespace {

template <class T>
struct TComPtr {
  T* Ptr = nullptr;
  // Releases the one reference it holds; a copy of this object would release it a second time.
  ~TComPtr() {
    if (Ptr) Ptr->Release();
  }
  T** Out() { return &Ptr; }
  T* operator->() const { return Ptr; }
};

// COM for the duration of one load, unless the thread has it already.
struct TComScope {
  // A repeated initialization of the same kind also succeeds and has to be balanced. If the thread
  // already uses another threading model the call fails, but COM is usable and must not be
  // uninitialized here.
  HRESULT Result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ~TComScope() {
    if (SUCCEEDED(Result)) CoUninitialize();
  }
};

// The picture's pixels, blue in the low byte, top row first, on white.
bool Decode(const std::wstring& fileName, UINT& width, UINT& height, std::vector<uint32_t>& pixels) {
  // Declared first, so it is destroyed last, after the interface pointers are released.
  TComScope com;
  TComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.Out())))) {
    return false;
  }
  TComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromFilename(fileName.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.Out()))) {
    return false;
  }
  TComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, frame.Out()))) return false;
  TComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Ptr, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
    return false;
  }
  pixels.resize(static_cast<size_t>(width) * height);
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(pixels.data())))) {
    return false;
  }
  // Blends each channel with white by its alpha. A black channel at alpha 128 gives (0 * 128 + 255
  // * 127) / 255 = 127; alpha 255 keeps the channel and alpha 0 gives 255. The top byte ends up 0.
  for (uint32_t& pixel : pixels) {
    uint32_t alpha = pixel >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      uint32_t channel = (pixel >> shift) & 0xFF;
      out |= ((channel * alpha + 255 * (255 - alpha)) / 255) << shift;
    }
    pixel = out;
  }
  return true;
}

}  // namespace

void LoadPictureFromFile(const std::wstring& fileName, TBitmap* bitmap) {
  UINT width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!Decode(fileName, width, height, pixels)) throw EInvalidGraphic(L"Cannot load the picture " + fileName);
  bitmap->SetSize(static_cast<int>(width), static_cast<int>(height));
  // Needs the bitmap's rows to lie without gaps and in the same order as the decoded ones.
  std::memcpy(bitmap->Pixels(), pixels.data(), pixels.size() * sizeof(uint32_t));
}
