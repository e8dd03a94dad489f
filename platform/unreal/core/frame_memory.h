// The frame memory stack: fast scratch memory for the length of one piece of
// work. Allocations are pushed onto chunks of at least 65536 bytes; a mark
// remembers the top and gives everything pushed after it back at once.
#pragma once

#include "unreal/core/memory.h"

class CORE_API FMemStack {
 public:
  enum { DefaultChunkSize = 65536 };

  FMemStack() = default;
  ~FMemStack();
  FMemStack(const FMemStack&) = delete;
  FMemStack& operator=(const FMemStack&) = delete;

  // Count bytes aligned to Align (a power of two), valid until the mark
  // below them is popped.
  BYTE* PushBytes(INT Count, INT Align);
  // Bytes handed out since the stack was last empty (the chunks' heads and
  // the padding for alignment included).
  INT GetByteCount() const;
  // Chunks the stack holds, in use or kept for reuse.
  INT GetChunkCount() const;

 private:
  friend class FMemMark;
  struct FChunk {
    FChunk* Next;  // the chunk below this one, or the next free one
    INT DataSize;
    BYTE* Data() { return reinterpret_cast<BYTE*>(this + 1); }
  };
  void AllocateChunk(INT MinSize);
  // Gives back every chunk above Keep, Keep itself stays in use.
  void FreeChunks(FChunk* Keep);

  BYTE* Top = nullptr;
  BYTE* End = nullptr;
  FChunk* TopChunk = nullptr;
  FChunk* UnusedChunks = nullptr;
};

// Remembers the top of a stack; Pop (or its end) returns the stack there.
class CORE_API FMemMark {
 public:
  explicit FMemMark(FMemStack& InMem);
  ~FMemMark() { Pop(); }
  FMemMark(const FMemMark&) = delete;
  FMemMark& operator=(const FMemMark&) = delete;
  void Pop();

 private:
  FMemStack& Mem;
  BYTE* Top;
  BYTE* End;
  FMemStack::FChunk* TopChunk;
};

// The engine's frame memory stack.
CORE_API extern FMemStack GMem;

// new(GMem) T(...): an object on a memory stack; it is never destroyed, only
// given back with its mark.
inline void* operator new(size_t Size, FMemStack& Mem, INT Align = 8) {
  return Mem.PushBytes(static_cast<INT>(Size), Align);
}
inline void operator delete(void*, FMemStack&, INT) {}
