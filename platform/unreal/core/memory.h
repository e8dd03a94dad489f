// The allocator every platform container allocates through.
#pragma once

#include "unreal/core/types.h"

class CORE_API FMalloc {
 public:
  constexpr FMalloc() = default;
  virtual ~FMalloc() = default;
  virtual void* Malloc(DWORD Count, const TCHAR* Tag) = 0;
  virtual void* Realloc(void* Original, DWORD Count, const TCHAR* Tag) = 0;
  virtual void Free(void* Original) = 0;
};

// The C runtime heap of Core.dll; the allocator in use until start-up
// installs the launcher's.
class CORE_API FMallocAnsi : public FMalloc {
 public:
  constexpr FMallocAnsi() = default;
  void* Malloc(DWORD Count, const TCHAR* Tag) override;
  void* Realloc(void* Original, DWORD Count, const TCHAR* Tag) override;
  void Free(void* Original) override;
};

CORE_API extern FMalloc* GMalloc;

CORE_API void* appMalloc(DWORD Count, const TCHAR* Tag);
CORE_API void* appRealloc(void* Original, DWORD Count, const TCHAR* Tag);
CORE_API void appFree(void* Original);
CORE_API void appMemzero(void* Dest, INT Count);
CORE_API void appMemcpy(void* Dest, const void* Src, INT Count);
CORE_API INT appMemcmp(const void* A, const void* B, INT Count);
