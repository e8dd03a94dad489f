/*
 * Takes heap totals before, during and after a batch of allocations and compares them. Other code
 * may use the process heap too, so the checks are bounds and not exact sums.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "vcl/heap_status.h"

namespace {

TEST(HeapStatus, CountsSmallAndLargeBlocksOfTheProcessHeap) {
  THeapStatus before = GetHeapStatus();
  ASSERT_GT(before.TotalAllocated, 0u);
  ASSERT_GE(before.TotalAddrSpace, before.TotalCommitted);
  ASSERT_GE(before.TotalCommitted, before.TotalAllocated + before.TotalFree);

  HANDLE heap = GetProcessHeap();
  std::vector<void*> small;
  for (int i = 0; i < 1000; ++i) small.push_back(HeapAlloc(heap, 0, 100));
  void* large = HeapAlloc(heap, 0, 4 << 20);
  THeapStatus during = GetHeapStatus();
  for (void* block : small) HeapFree(heap, 0, block);
  HeapFree(heap, 0, large);
  THeapStatus after = GetHeapStatus();

  // The blocks add 1000 * 100 + 4194304 = 4294304 bytes; the heap's own overhead may only raise
  // that.
  EXPECT_GE(during.TotalAllocated, before.TotalAllocated + 1000 * 100 + (4 << 20));
  EXPECT_GE(during.TotalAddrSpace, before.TotalAddrSpace + (4 << 20));
  EXPECT_GE(during.TotalCommitted, during.TotalAllocated + during.TotalFree);
  EXPECT_LT(after.TotalAllocated, during.TotalAllocated - (4 << 20));
}

}  // namespace
