/*
 * Adds up the process heap's figures in one walk under the heap lock, sorting the entries into
 * regions, uncommitted ranges, busy blocks and free blocks.
 */
#include "vcl/heap_status.h"

#include <windows.h>

THeapStatus GetHeapStatus() {
  THeapStatus status;
  HANDLE heap = GetProcessHeap();
  // Other threads must not change the heap between two HeapWalk steps, so a refused lock ends the
  // count before it starts.
  if (!HeapLock(heap)) return status;
  PROCESS_HEAP_ENTRY entry{};
  // Busy blocks outside every region (the large blocks) reserve address
  // space of their own.
  const char* regionStart = nullptr;
  const char* regionEnd = nullptr;
  while (HeapWalk(heap, &entry)) {
    if (entry.wFlags & PROCESS_HEAP_REGION) {
      status.TotalCommitted += entry.Region.dwCommittedSize;
      status.TotalUncommitted += entry.Region.dwUnCommittedSize;
      status.TotalAddrSpace += entry.Region.dwCommittedSize + entry.Region.dwUnCommittedSize;
      regionStart = static_cast<const char*>(entry.Region.lpFirstBlock);
      regionEnd = static_cast<const char*>(entry.Region.lpLastBlock);
    } else if (entry.wFlags & PROCESS_HEAP_UNCOMMITTED_RANGE) {
      // counted with its region
    } else if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
      status.TotalAllocated += entry.cbData;
      status.Overhead += entry.cbOverhead;
      const char* block = static_cast<const char*>(entry.lpData);
      // The bounds are those of the region met last; before the first region both are null, so a
      // block counts as outside. Such a block of 1000000 bytes with 16 of overhead adds 1000016 to
      // both sums.
      if (block < regionStart || block >= regionEnd) {
        size_t size = entry.cbData + entry.cbOverhead;
        status.TotalAddrSpace += size;
        status.TotalCommitted += size;
      }
    } else {
      status.TotalFree += entry.cbData;
    }
  }
  HeapUnlock(heap);
  return status;
}
