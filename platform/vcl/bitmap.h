// The bitmap picture of the class library, as far as the programs need it:
// an owned device-dependent bitmap handle, loaded from a resource or taken
// over, copied by Assign.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/exceptions.h"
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

  // Raises EResNotFound "Resource NAME not found".
  void LoadFromResourceName(HINSTANCE instance, const std::wstring& name);
  // Copies the picture of another bitmap (nullptr empties).
  void Assign(TPersistent* source) override;

 private:
  HBITMAP handle_ = nullptr;
};
