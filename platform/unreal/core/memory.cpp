/*
 * Forwards the app allocation calls to whatever allocator GMalloc points at, initially one over
 * the C heap.
 */
#include "unreal/core/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

void* FMallocAnsi::Malloc(DWORD Count, const TCHAR*) {
  // malloc(0) may return null, which would look like a failure, so an empty request takes one
  // byte.
  void* Result = std::malloc(Count ? Count : 1);
  if (!Result) throw std::bad_alloc();
  return Result;
}

void* FMallocAnsi::Realloc(void* Original, DWORD Count, const TCHAR*) {
  // Resizing to zero frees the block and returns null, unlike Malloc(0), which returns a real
  // block.
  if (Count == 0) {
    std::free(Original);
    return nullptr;
  }
  void* Result = std::realloc(Original, Count);
  // Original is still allocated when this throws, so the caller keeps ownership.
  if (!Result) throw std::bad_alloc();
  return Result;
}

void FMallocAnsi::Free(void* Original) { std::free(Original); }

namespace {
// Constant-initialised: classes register themselves while modules load.
constinit FMallocAnsi GMallocAnsi;
}  // namespace

FMalloc* GMalloc = &GMallocAnsi;

void* appMalloc(DWORD Count, const TCHAR* Tag) { return GMalloc->Malloc(Count, Tag); }
void* appRealloc(void* Original, DWORD Count, const TCHAR* Tag) { return GMalloc->Realloc(Original, Count, Tag); }
void appFree(void* Original) {
  if (Original) GMalloc->Free(Original);
}
void appMemzero(void* Dest, INT Count) { std::memset(Dest, 0, Count); }
// memmove lets the two ranges overlap.
void appMemcpy(void* Dest, const void* Src, INT Count) { std::memmove(Dest, Src, Count); }
INT appMemcmp(const void* A, const void* B, INT Count) { return std::memcmp(A, B, Count); }
