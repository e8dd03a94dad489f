// Shell drops onto a window: an OLE drop target that hands every step to
// its owner's callbacks, and the file names of a dropped data object's
// CF_HDROP list.
#pragma once

#include <windows.h>

#include <oleidl.h>

#include <functional>
#include <string>
#include <vector>

// The names of a file drop list; of a data object's CF_HDROP list (none
// when it has none or there is no object).
std::vector<std::wstring> DropFileNames(HDROP drop);
std::vector<std::wstring> DataObjectFileNames(IDataObject* data);

// The steps of a drop: Over answers whether a drop at the client point is
// accepted (Enter is Over with the data object first seen); Drop answers
// whether it was taken; Leave ends a drag without a drop.
struct TDropTargetEvents {
  std::function<bool(IDataObject* data, POINT client, DWORD keyState)> Over;
  std::function<void()> Leave;
  std::function<bool(IDataObject* data, POINT client, DWORD keyState)> Drop;
};

// Registers a drop target on Window (OLE initialised on this thread first)
// until Revoke or the destructor. The effect offered is a copy where the
// source allows it, else a link.
class TWindowDropTarget : public IDropTarget {
 public:
  TWindowDropTarget(HWND window, TDropTargetEvents events);
  virtual ~TWindowDropTarget();
  TWindowDropTarget(const TWindowDropTarget&) = delete;
  TWindowDropTarget& operator=(const TWindowDropTarget&) = delete;
  // Whether the system took the registration.
  bool Registered() const { return registered_; }
  void Revoke();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

 private:
  POINT ClientPoint(POINTL screen) const;
  static DWORD Effect(bool accepted, DWORD allowed);

  HWND window_;
  TDropTargetEvents events_;
  IDataObject* data_ = nullptr;
  LONG references_ = 1;
  bool registered_ = false;
};
