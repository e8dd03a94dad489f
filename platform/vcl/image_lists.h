// Image lists of the class library over the common controls' image list
// handle. A list that shares its images leaves the handle alone when it is
// freed or replaced.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "vcl/exceptions.h"
#include "vcl/persistent.h"

VCL_EXCEPTION(EInvalidOperation, Exception);

class TCustomImageList : public TComponent {
  VCL_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* owner) : TComponent(owner) {}
  ~TCustomImageList() override;

  HIMAGELIST Handle() const { return handle_; }
  bool HandleAllocated() const { return handle_ != nullptr; }
  // Takes the handle; an owned previous handle is destroyed.
  void SetHandle(HIMAGELIST handle);
  bool ShareImages() const { return shareImages_; }
  void SetShareImages(bool share) { shareImages_ = share; }

  // The size of one image and the number of images; 0 without a handle.
  int Width() const;
  int Height() const;
  int Count() const;

 private:
  HIMAGELIST handle_ = nullptr;
  bool shareImages_ = false;
};
