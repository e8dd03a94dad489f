// The state of the process heap in figures: address space reserved and
// committed, bytes handed out and free, summed over one walk of the heap.
#pragma once

#include <cstddef>

struct THeapStatus {
  size_t TotalAddrSpace = 0;    // reserved by the heap's regions and large blocks
  size_t TotalUncommitted = 0;  // reserved, not yet committed
  size_t TotalCommitted = 0;    // committed
  size_t TotalAllocated = 0;    // in blocks handed out
  size_t TotalFree = 0;         // in free blocks
  size_t Overhead = 0;          // the heap's own bookkeeping of busy blocks
};

// Walks the process heap (locked meanwhile); all 0 when it cannot be walked.
THeapStatus GetHeapStatus();
