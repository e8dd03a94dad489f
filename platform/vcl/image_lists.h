// Image lists of the class library over the common controls' image list
// handle. A list that shares its images leaves the handle alone when it is
// freed or replaced. Controls that show a list's images register a change
// link and hear of every change of the list.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "vcl/exceptions.h"
#include "vcl/graphics.h"
#include "vcl/persistent.h"

class TCustomImageList;

class TChangeLink : public TObject {
  VCL_CLASS(TChangeLink, TObject)
 public:
  TChangeLink() = default;
  // Leaves the list it is registered with.
  ~TChangeLink() override;
  // The list the link is registered with; nullptr when none.
  TCustomImageList* Sender = nullptr;
  TNotifyEvent OnChange;
  virtual void Change();
};

class TCustomImageList : public TComponent {
  VCL_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* owner) : TComponent(owner) {}
  ~TCustomImageList() override;

  HIMAGELIST Handle() const { return handle_; }
  bool HandleAllocated() const { return handle_ != nullptr; }
  // Takes the handle; an owned previous handle is destroyed. A change.
  void SetHandle(HIMAGELIST handle);
  bool ShareImages() const { return shareImages_; }
  void SetShareImages(bool share) { shareImages_ = share; }

  // The size of one image and the number of images; 0 without a handle.
  int Width() const;
  int Height() const;
  int Count() const;
  // The background colour the images are drawn on (clNone: transparent).
  TColor BkColor() const;
  void SetBkColor(TColor color);

  // Draws one image; a disabled one is blended with the highlight colour.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);
  // Tells every registered link.
  void Change();

 private:
  HIMAGELIST handle_ = nullptr;
  bool shareImages_ = false;
  std::vector<TChangeLink*> links_;
};
