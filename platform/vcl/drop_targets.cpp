/*
 * Lets a window accept OLE drops and reads file names out of what is dropped. The constructor
 * registers the target with the system, which then calls DragEnter, DragOver and either DragLeave
 * or Drop; each passes the step to the owner's callbacks. The data object is held from DragEnter
 * until the drag ends, because DragOver is not given it. Callbacks that are not set count as a
 * refusal, and their exceptions stop here.
 */
#include "vcl/drop_targets.h"

#include <shellapi.h>

std::vector<std::wstring> DropFileNames(HDROP drop) {
  std::vector<std::wstring> names;
  // This index asks for the number of files instead of a name.
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length comes without the closing null, hence the + 1. For "a.txt" the buffer has 6
    // characters, and the second call returns 5, which cuts the null off again.
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
    names.push_back(name);
  }
  return names;
}

std::vector<std::wstring> DataObjectFileNames(IDataObject* data) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (!data || FAILED(data->GetData(&format, &medium))) return {};
  std::vector<std::wstring> names;
  // If the block cannot be locked the list stays empty, but the medium is still released below.
  if (void* drop = GlobalLock(medium.hGlobal)) {
    names = DropFileNames(static_cast<HDROP>(drop));
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return names;
}

TWindowDropTarget::TWindowDropTarget(HWND window, TDropTargetEvents events)
    : window_(window), events_(std::move(events)) {
  HRESULT ole = OleInitialize(nullptr);
  // Registration needs OLE running on this thread. OleInitialize also succeeds when it was already
  // initialised.
  registered_ = SUCCEEDED(ole) && RegisterDragDrop(window_, this) == S_OK;
}

TWindowDropTarget::~TWindowDropTarget() { Revoke(); }

void TWindowDropTarget::Revoke() {
  // Makes a second call harmless, such as the destructor's after an explicit Revoke.
  if (!registered_) return;
  RevokeDragDrop(window_);
  registered_ = false;
  if (data_) {
    data_->Release();
    data_ = nullptr;
  }
}

HRESULT STDMETHODCALLTYPE TWindowDropTarget::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IDropTarget) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The owner's object: the count only guards against early frees by the
// system while it is registered.
ULONG STDMETHODCALLTYPE TWindowDropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG STDMETHODCALLTYPE TWindowDropTarget::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

POINT TWindowDropTarget::ClientPoint(POINTL screen) const {
  // OLE reports screen coordinates, while the callbacks expect client ones.
  POINT point{screen.x, screen.y};
  ScreenToClient(window_, &point);
  return point;
}

DWORD TWindowDropTarget::Effect(bool accepted, DWORD allowed) {
  if (!accepted) return DROPEFFECT_NONE;
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  // A source that allows just a move gets 0 here, which is no effect, even when the owner
  // accepted.
  return allowed & DROPEFFECT_LINK;
}

HRESULT STDMETHODCALLTYPE TWindowDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                                       DWORD* effect) {
  // Drops an object still held from an earlier drag before keeping the new one.
  if (data_) data_->Release();
  data_ = data;
  if (data_) data_->AddRef();
  // A C++ exception must not cross into the system's COM code, so a failing callback turns into
  // "no drop". The effect comes in as what the source allows and goes out as the one chosen.
  try {
    *effect = Effect(events_.Over && events_.Over(data_, ClientPoint(point), keyState), *effect);
  } catch (...) {
    *effect = DROPEFFECT_NONE;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TWindowDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  try {
    *effect = Effect(events_.Over && events_.Over(data_, ClientPoint(point), keyState), *effect);
  } catch (...) {
    *effect = DROPEFFECT_NONE;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TWindowDropTarget::DragLeave() {
  if (data_) {
    data_->Release();
    data_ = nullptr;
  }
  try {
    if (events_.Leave) events_.Leave();
  } catch (...) {
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TWindowDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  bool taken = false;
  try {
    taken = events_.Drop && events_.Drop(data, ClientPoint(point), keyState);
  } catch (...) {
    taken = false;
  }
  *effect = Effect(taken, *effect);
  // No DragLeave follows a drop, so the held reference is given up here as well.
  if (data_) {
    data_->Release();
    data_ = nullptr;
  }
  return S_OK;
}
