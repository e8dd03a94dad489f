// The colour definition service: 32 user colour slots that every running
// instance with the same service name sees alike. The slots live in a
// named shared block guarded by its named mutex; every instance registers
// a hidden window in the block, and a change reaches the other instances
// as a posted WM_COLORCHANGED.
//
// One service per process, reached through GetColorDefinitionService. A
// program that stores its slots elsewhere derives from the service,
// overrides GetServiceName, LoadColors and SaveColors, and installs its
// object with SetColorDefinitionService before anything asks for it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "orbisk/library/hashes.h"
#include "orbisk/library/memory_mapped_files.h"
#include "vcl/graphics.h"
#include "vcl/method.h"
#include "vcl/object.h"
#include "vcl/utility_windows.h"

// One slot: the colour (red in the low byte; a system colour as given) and
// flags that the service keeps but never reads.
struct TVelmarColorDefinition {
  uint32_t Color;
  uint32_t Flags;
};

constexpr int kColorServiceWindowCount = 64;
constexpr int kColorServiceColorCount = 32;

// The shared block, 520 bytes, little-endian.
struct TVelmarColorDefinitionBlock {
  uint32_t WindowCount;                                   // 64
  uint32_t Windows[kColorServiceWindowCount];             // service windows; 0 = free
  uint32_t ColorCount;                                    // 32
  TVelmarColorDefinition Colors[kColorServiceColorCount];
};
static_assert(sizeof(TVelmarColorDefinition) == 8);
static_assert(offsetof(TVelmarColorDefinitionBlock, Windows) == 4);
static_assert(offsetof(TVelmarColorDefinitionBlock, ColorCount) == 260);
static_assert(offsetof(TVelmarColorDefinitionBlock, Colors) == 264);
static_assert(sizeof(TVelmarColorDefinitionBlock) == 520);

// wParam: the slot, lParam: the new colour.
constexpr UINT WM_COLORCHANGED = WM_USER + 1;

// The contents of a new block before LoadColors: no windows, white slots
// but for black, three greys and white in slots 0 to 4.
void InitializeColorDefinitionBlock(TVelmarColorDefinitionBlock& block);

using TVelmarColorChangeEvent = TMethodPointer<void(TObject* sender, int index, TColor color)>;

class TVelmarColorDefinitionService : public TObject {
  VCL_CLASS(TVelmarColorDefinitionService, TObject)
 public:
  TVelmarColorDefinitionService() = default;
  // Opens or creates the block under GetServiceName (seeding a new one
  // through LoadColors) and registers the service window.
  void AfterConstruction() override;
  // Unregisters the window and closes the block.
  ~TVelmarColorDefinitionService() override;

  // -1 for an index outside 0..31.
  TColor GetColor(int index);
  // Stores the colour, announces it to the other registered instances,
  // saves (SaveColors) and tells the own listeners; nothing for an index
  // outside 0..31.
  void SetColor(int index, TColor color);

  // A listener is added once.
  void AddListener(TVelmarColorChangeEvent listener);
  bool RemoveListener(TVelmarColorChangeEvent listener);

  // The mapped block. Outside LoadColors and SaveColors, hold the lock of
  // SharedMemory() while touching it.
  TVelmarColorDefinitionBlock* GetSharedBlock() const;
  TVelmarMutexSharedMemory& SharedMemory() const { return *memory_; }
  HWND Window() const { return window_; }
  // The own entry in the block's window list; -1 when all were taken.
  int RegistrationIndex() const { return registrationIndex_; }
  // The window class of the service windows (one per service name).
  std::wstring WindowClassName() const;

  virtual void HandleMessage(TMessage& message, bool& handled);
  virtual std::wstring GetServiceName() const { return L"VelmarColorDefinitionService"; }
  virtual std::wstring GetRegistryKey() const { return L"\\Software\\Velmar\\Colors"; }

 protected:
  // Seeds a newly created block; runs only inside construction, under the
  // block's mutex. The library stores the slots in the registry.
  virtual void LoadColors() { LoadFromRegistry(GetRegistryKey()); }
  // Runs on every SetColor of this instance, under the block's mutex.
  virtual void SaveColors() { SaveToRegistry(GetRegistryKey()); }

  // The binary value "UserDefined" of Key under HKEY_CURRENT_USER: the 32
  // slots as they lie in the block. A missing key or value, or a value that
  // is not binary or longer than the slots, leaves the slots as they are; a
  // shorter one fills the leading slots.
  void LoadFromRegistry(const std::wstring& key);
  // Creates the key when missing (skipped when that fails); a failed write
  // raises the registry's error.
  void SaveToRegistry(const std::wstring& key);

  void NotifyListeners(int index, TColor color);

 private:
  void WndProc(TMessage& message);

  HWND window_ = nullptr;
  int registrationIndex_ = -1;
  TVelmarMutexSharedMemory* memory_ = nullptr;
  TVelmarMethodHash* listeners_ = nullptr;
};

// The installed service; the library's own is created on first use.
TVelmarColorDefinitionService* GetColorDefinitionService();
// Frees the installed service and installs Service (owned from then on;
// nullptr leaves none installed).
void SetColorDefinitionService(TVelmarColorDefinitionService* service);
