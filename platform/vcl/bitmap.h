// The bitmap picture of the class library, as far as the programs need it:
// an owned bitmap handle, loaded from a resource, taken over or made in a
// given size (32 bits per pixel), copied by Assign, drawn on through its
// canvas and saved as a BMP file.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/exceptions.h"
#include "vcl/graphics.h"
#include "vcl/persistent.h"

VCL_EXCEPTION(EResNotFound, Exception);

class TBitmap : public TPersistent {
  VCL_CLASS(TBitmap, TPersistent)
 public:
  TBitmap() = default;
  ~TBitmap() override;

  HBITMAP Handle() const { return handle_; }
  // Takes the handle over (nullptr empties); the previous picture is freed.
  void SetHandle(HBITMAP handle);
  bool Empty() const { return handle_ == nullptr; }
  int Width() const;
  int Height() const;
  // A new picture of that size, 32 bits per pixel, top row first, black;
  // 0 x 0 empties.
  void SetSize(int width, int height);
  // The pixels of a picture made by SetSize (blue in the low byte), row by
  // row from the top; nullptr for other pictures.
  uint32_t* Pixels() const { return bits_; }

  // A canvas drawing on the picture (made on first use).
  TCanvas* Canvas();
  // Lets the canvas give the picture back, so that another context can
  // take it (the canvas takes it again when it next draws).
  void ReleaseCanvasHandle();

  // Raises EResNotFound "Resource NAME not found".
  void LoadFromResourceName(HINSTANCE instance, const std::wstring& name);
  // Writes a 32-bit BMP file; raises EFCreateError when it cannot.
  void SaveToFile(const std::wstring& fileName);
  // Copies the picture of another bitmap (nullptr empties).
  void Assign(TPersistent* source) override;

 private:
  class TBitmapCanvas;

  HBITMAP handle_ = nullptr;
  uint32_t* bits_ = nullptr;
  TCanvas* canvas_ = nullptr;
};
