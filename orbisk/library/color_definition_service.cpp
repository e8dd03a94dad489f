/*
 * Shares a table of user colours between running instances through a shared memory block guarded
 * by a mutex. Each instance creates a window and enters its handle in the block, and a change is
 * posted to the windows of the other instances. SetColor writes the slot, posts, saves and then
 * calls the listeners of its own instance; a receiving instance just calls its listeners, since
 * the block already holds the new colour. The block must be locked for every access.
 */
#include "orbisk/library/color_definition_service.h"

#include <algorithm>
#include <cstring>

#include "vcl/exceptions.h"
#include "vcl/registry.h"

namespace {

const wchar_t kUserDefinedValue[] = L"UserDefined";

struct TColorServiceGlobals {
  TVelmarColorDefinitionService* Service = nullptr;
  // Runs at process exit and frees the service, which takes its window out of the shared table.
  ~TColorServiceGlobals() { FreeAndNil(Service); }
};

TColorServiceGlobals& Globals() {
  static TColorServiceGlobals globals;
  return globals;
}

// Window handles have 32 significant bits even in 64-bit processes, so the block can store them as
// 32-bit values for both kinds.
HWND ToWindow(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }
uint32_t FromWindow(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

TVelmarColorChangeEvent ToListener(const TMethod& method) {
  return TVelmarColorChangeEvent(reinterpret_cast<TVelmarColorChangeEvent::TThunk>(method.Code), method.Data);
}

}  // namespace

void InitializeColorDefinitionBlock(TVelmarColorDefinitionBlock& block) {
  // A count other than zero also marks the block as seeded; AfterConstruction tests for it.
  block.WindowCount = kColorServiceWindowCount;
  for (uint32_t& window : block.Windows) window = 0;
  block.ColorCount = kColorServiceColorCount;
  for (TVelmarColorDefinition& slot : block.Colors) slot = {0xFFFFFF, 0};
  const uint32_t greys[5] = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF};
  // Slots 0 to 4 run from black to white in grey steps; the rest stay white.
  for (int i = 0; i < 5; ++i) block.Colors[i].Color = greys[i];
}

// ---------------------------------------------------------------- service

void TVelmarColorDefinitionService::AfterConstruction() {
  inherited::AfterConstruction();
  // The window has to exist before the registration below, which stores its handle.
  window_ = AllocateHWnd(MakeMethod<&TVelmarColorDefinitionService::WndProc>(this), WindowClassName());
  if (!window_) throw EOSError(SysErrorMessage(GetLastError()));
  // INVALID_HANDLE_VALUE asks for memory backed by the paging file. Windows fills it with zeros,
  // so a WindowCount of 0 means that no instance has seeded it yet.
  memory_ = TVelmarMutexSharedMemory::Create(GetServiceName(), INVALID_HANDLE_VALUE, false,
                                             static_cast<DWORD>(sizeof(TVelmarColorDefinitionBlock)), 0);
  {
    TVelmarSharedMemoryLock lock(*memory_);
    TVelmarColorDefinitionBlock* block = GetSharedBlock();
    // Seeded by whoever takes the lock first: the creator of the mapping
    // may lose the race for the lock to a second instance, which must not
    // then see an empty block.
    if (block->WindowCount == 0) {
      InitializeColorDefinitionBlock(*block);
      // Loaded over the defaults, so slots without a stored value keep their default colour.
      LoadColors();
    }
    uint32_t count = std::min<uint32_t>(block->WindowCount, kColorServiceWindowCount);
    for (uint32_t i = 0; i < count; ++i) {
      // Takes the first free entry. When the table is full the instance stays unregistered: it can
      // still change colours, but gets no posts from others.
      if (block->Windows[i] == 0) {
        registrationIndex_ = static_cast<int>(i);
        block->Windows[i] = FromWindow(window_);
        break;
      }
    }
  }
  listeners_ = TVelmarMethodHash::Create(100);
}

TVelmarColorDefinitionService::~TVelmarColorDefinitionService() {
  // The window goes first, so that no message can reach the listeners once they are freed.
  DeallocateHWnd(window_);
  window_ = nullptr;
  FreeAndNil(listeners_);
  if (memory_ && registrationIndex_ != -1) {
    // The lock ends with this block, before the memory it refers to is freed.
    TVelmarSharedMemoryLock lock(*memory_);
    GetSharedBlock()->Windows[registrationIndex_] = 0;
    registrationIndex_ = -1;
  }
  FreeAndNil(memory_);
}

std::wstring TVelmarColorDefinitionService::WindowClassName() const { return GetServiceName() + L"Window"; }

TVelmarColorDefinitionBlock* TVelmarColorDefinitionService::GetSharedBlock() const {
  return memory_ ? static_cast<TVelmarColorDefinitionBlock*>(memory_->Memory()) : nullptr;
}

TColor TVelmarColorDefinitionService::GetColor(int index) {
  // Checked before locking; a bad index gives -1 and doesn't touch the block.
  if (index < 0 || index >= kColorServiceColorCount) return -1;
  TVelmarSharedMemoryLock lock(*memory_);
  return static_cast<int32_t>(GetSharedBlock()->Colors[index].Color);
}

void TVelmarColorDefinitionService::SetColor(int index, TColor color) {
  if (index < 0 || index >= kColorServiceColorCount) return;
  {
    TVelmarSharedMemoryLock lock(*memory_);
    TVelmarColorDefinitionBlock* block = GetSharedBlock();
    block->Colors[index].Color = static_cast<uint32_t>(color.Value);
    // Entries of instances that ended without unregistering may name a
    // window that is gone or that now belongs to something else: only live
    // service windows hear of the change, each once.
    const std::wstring className = WindowClassName();
    // Has room for every entry of the table, so the loop can't overrun it.
    HWND posted[kColorServiceWindowCount];
    int postedCount = 0;
    for (int i = 0; i < kColorServiceWindowCount; ++i) {
      HWND target = ToWindow(block->Windows[i]);
      if (i == registrationIndex_ || !target || target == window_) continue;
      if (std::find(posted, posted + postedCount, target) != posted + postedCount) continue;
      if (!IsWindowOfClass(target, className)) continue;
      // Posting returns without waiting for the receiver. A send here could deadlock, as the
      // receiver may itself be waiting for the lock held by this method.
      PostMessageW(target, WM_COLORCHANGED, static_cast<WPARAM>(index), static_cast<LPARAM>(color.Value));
      posted[postedCount++] = target;
    }
    // Still under the lock, so that no other instance can change the table while it is being
    // saved.
    SaveColors();
  }
  // Called after the lock is released, so slow listeners don't hold up other instances.
  NotifyListeners(index, color);
}

void TVelmarColorDefinitionService::AddListener(TVelmarColorChangeEvent listener) {
  listeners_->Add(listener.Method(), nullptr);
}

bool TVelmarColorDefinitionService::RemoveListener(TVelmarColorChangeEvent listener) {
  return listeners_->Remove(listener.Method());
}

void TVelmarColorDefinitionService::NotifyListeners(int index, TColor color) {
  const int32_t count = listeners_->Count();
  for (int32_t i = 0; i < count; ++i) {
    TMethod method = listeners_->GetMethodAt(i);
    if (method.Assigned()) ToListener(method)(this, index, color);
  }
}

void TVelmarColorDefinitionService::HandleMessage(TMessage& message, bool& handled) {
  if (message.Msg != WM_COLORCHANGED) return;
  // Set before the range check, so a message with a bad slot number is dropped and doesn't go on
  // to DefWindowProcW.
  handled = true;
  // Any program can post to the window; only slot numbers are passed on.
  if (message.WParam >= static_cast<WPARAM>(kColorServiceColorCount)) return;
  // The cast back to 32 bits restores system colours too, whose high bit makes them negative and
  // was sign-extended in the post.
  NotifyListeners(static_cast<int>(message.WParam), static_cast<int32_t>(message.LParam));
}

void TVelmarColorDefinitionService::WndProc(TMessage& message) {
  bool handled = false;
  HandleMessage(message, handled);
  if (!handled) message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
}

// Writes into the shared block without locking, so the caller must hold the lock, as
// AfterConstruction does around LoadColors.
void TVelmarColorDefinitionService::LoadFromRegistry(const std::wstring& key) {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly(key)) return;
  constexpr int32_t kSlotBytes = sizeof(TVelmarColorDefinitionBlock::Colors);
  DWORD type = 0, size = 0;
  // Data of another type or larger than the table is ignored and the colours stay as they are.
  // Shorter data is accepted and replaces just the first slots.
  if (!registry.GetDataInfo(kUserDefinedValue, type, size) || type != REG_BINARY || size > kSlotBytes) return;
  uint8_t bytes[kSlotBytes];
  int32_t read = registry.ReadBinaryData(kUserDefinedValue, bytes, kSlotBytes);
  std::memcpy(GetSharedBlock()->Colors, bytes, static_cast<size_t>(read));
}

// Needs the lock held by the caller as well; SetColor saves inside its own. If the key can't be
// opened or created, nothing is written and no error is raised.
void TVelmarColorDefinitionService::SaveToRegistry(const std::wstring& key) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKey(key, true)) return;
  registry.WriteBinaryData(kUserDefinedValue, GetSharedBlock()->Colors, sizeof(TVelmarColorDefinitionBlock::Colors));
}

// ---------------------------------------------------------------- globals

TVelmarColorDefinitionService* GetColorDefinitionService() {
  TColorServiceGlobals& globals = Globals();
  if (!globals.Service) globals.Service = TVelmarColorDefinitionService::Create();
  return globals.Service;
}

// Takes ownership of the service. Passing nullptr frees the current one, and the next
// GetColorDefinitionService creates a default one.
void SetColorDefinitionService(TVelmarColorDefinitionService* service) {
  TColorServiceGlobals& globals = Globals();
  // Without this test, setting the current service again would free it and then store the dangling
  // pointer.
  if (globals.Service == service) return;
  FreeAndNil(globals.Service);
  globals.Service = service;
}
