/*
 * Serves memory by moving a pointer up through the top chunk of a linked list, taking another
 * chunk when a request does not fit. Popping a mark moves the chunks above it to a second list for
 * reuse; only the stack's destructor frees them. Marks must be popped newest first, since popping
 * an older one can retire the chunk a newer one still names.
 */
#include "unreal/core/frame_memory.h"

FMemStack GMem;

FMemStack::~FMemStack() {
  FreeChunks(nullptr);
  while (UnusedChunks) {
    FChunk* Next = UnusedChunks->Next;
    appFree(UnusedChunks);
    UnusedChunks = Next;
  }
}

BYTE* FMemStack::PushBytes(INT Count, INT Align) {
  auto Aligned = [Align](BYTE* Pointer) {
    // Rounds up to the next multiple: with Align 8, 0x1003 becomes 0x1008.
    return reinterpret_cast<BYTE*>((reinterpret_cast<size_t>(Pointer) + Align - 1) & ~static_cast<size_t>(Align - 1));
  };
  BYTE* Result = Top ? Aligned(Top) : nullptr;
  if (!Result || Result + Count > End) {
    // Aligning can skip up to Align - 1 bytes, so the extra room guarantees that the block fits.
    AllocateChunk(Count + Align);
    Result = Aligned(Top);
  }
  Top = Result + Count;
  return Result;
}

void FMemStack::AllocateChunk(INT MinSize) {
  FChunk* Chunk = nullptr;
  // A kept chunk that is big enough, else a new one.
  for (FChunk** Link = &UnusedChunks; *Link; Link = &(*Link)->Next)
    if ((*Link)->DataSize >= MinSize) {
      Chunk = *Link;
      *Link = Chunk->Next;
      break;
    }
  if (!Chunk) {
    INT DataSize = MinSize > DefaultChunkSize ? MinSize : DefaultChunkSize;
    Chunk = static_cast<FChunk*>(appMalloc(sizeof(FChunk) + DataSize, TEXT("FMemStack")));
    Chunk->DataSize = DataSize;
  }
  Chunk->Next = TopChunk;
  TopChunk = Chunk;
  Top = Chunk->Data();
  End = Top + Chunk->DataSize;
}

void FMemStack::FreeChunks(FChunk* Keep) {
  while (TopChunk != Keep) {
    FChunk* Chunk = TopChunk;
    TopChunk = Chunk->Next;
    Chunk->Next = UnusedChunks;
    UnusedChunks = Chunk;
  }
  if (!TopChunk) Top = End = nullptr;
}

INT FMemStack::GetByteCount() const {
  INT Count = 0;
  // Chunks below the top count in full, unused tails included: 65536 below and 100 used on top
  // give 65636.
  for (FChunk* Chunk = TopChunk; Chunk; Chunk = Chunk->Next)
    Count += Chunk == TopChunk ? static_cast<INT>(Top - Chunk->Data()) : Chunk->DataSize;
  return Count;
}

INT FMemStack::GetChunkCount() const {
  INT Count = 0;
  for (FChunk* Chunk = TopChunk; Chunk; Chunk = Chunk->Next) Count++;
  for (FChunk* Chunk = UnusedChunks; Chunk; Chunk = Chunk->Next) Count++;
  return Count;
}

FMemMark::FMemMark(FMemStack& InMem) : Mem(InMem), Top(InMem.Top), End(InMem.End), TopChunk(InMem.TopChunk) {}

void FMemMark::Pop() {
  Mem.FreeChunks(TopChunk);
  Mem.Top = Top;
  Mem.End = End;
}
