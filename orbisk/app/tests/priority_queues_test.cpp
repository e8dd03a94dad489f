/*
 * Checks a heap-based priority queue that stores untyped pointers under numeric keys. Entries are
 * pointers into a fixed array whose values equal their indexes, so a popped pointer also tells
 * which key it had. The tests push in mixed order and then drain the queue, because the pop order
 * reveals a broken heap that a look at the top alone would miss.
 */
#include "orbisk/app/priority_queues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int values[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Pops everything and answers the values in pop order.
std::vector<int> Drain(TVelmarFloatPriorityQueue* queue) {
  std::vector<int> order;
  while (queue->Count() > 0) order.push_back(*static_cast<int*>(queue->Pop()));
  return order;
}

struct TCollector : TObject {
  std::vector<void*> Seen;
  void Take(TObject*, void* data) { Seen.push_back(data); }
};

class PriorityQueueTest : public ::testing::Test {
 protected:
  // Pushes values[k] with key k for each k.
  void PushKeys(std::initializer_list<int> keys) {
    for (int k : keys) queue_->Push(&values[k], k);
  }
  TObjectPtr<TVelmarFloatPriorityQueue> queue_{TVelmarFloatPriorityQueue::Create(4)};
};

TEST_F(PriorityQueueTest, PopsInKeyOrderEitherWay) {
  EXPECT_FALSE(queue_->SmallestFirst());
  PushKeys({5, 3, 8, 1, 9, 2});
  EXPECT_EQ(Drain(queue_.get()), (std::vector<int>{9, 8, 5, 3, 2, 1}));
  // Switching the order with entries queued rebuilds the heap.
  PushKeys({5, 3, 8, 1, 9, 2, 7});
  // Seven entries are already queued in largest-first order, so the next Peek is right only if
  // they are rearranged at once.
  queue_->SetSmallestFirst(true);
  EXPECT_EQ(*static_cast<int*>(queue_->Peek()), 1);
  EXPECT_EQ(Drain(queue_.get()), (std::vector<int>{1, 2, 3, 5, 7, 8, 9}));
  EXPECT_EQ(queue_->Pop(), nullptr);
  EXPECT_EQ(queue_->Peek(), nullptr);
}

TEST_F(PriorityQueueTest, EqualKeysKeepTheFirstOnTop) {
  queue_->SetSmallestFirst(true);
  queue_->Push(&values[1], 4);
  queue_->Push(&values[2], 4);
  queue_->Push(&values[3], 4);
  // A later entry with an equal key does not displace the one on top.
  EXPECT_EQ(queue_->Peek(), &values[1]);
}

TEST_F(PriorityQueueTest, GrowsDeletesAndUpdatesTheTop) {
  queue_->SetSmallestFirst(true);
  EXPECT_EQ(queue_->Capacity(), 4);
  PushKeys({4, 1, 7, 3, 6, 2, 5});
  EXPECT_EQ(queue_->Capacity(), 9);  // 5 entries asked for 2 x 5 - 1
  queue_->SetCapacity(3);            // below the count: ignored
  EXPECT_EQ(queue_->Capacity(), 9);

  EXPECT_FALSE(queue_->Delete(-1));
  // Seven entries have the positions 0 to 6, so 7 is the first one out of range. It is refused,
  // just as -1 is.
  EXPECT_FALSE(queue_->Delete(7));
  EXPECT_EQ(queue_->GetData(7), nullptr);
  EXPECT_EQ(queue_->IndexOf(&values[9]), -1);
  ASSERT_TRUE(queue_->Delete(queue_->IndexOf(&values[4])));  // from the middle
  EXPECT_EQ(queue_->Peek(), &values[1]);

  // Entry 1 now has key 6.5 and keeps its value, so it comes out between 6 and 7.
  queue_->UpdateTopKey(6.5);  // the top moves down behind 6
  EXPECT_EQ(Drain(queue_.get()), (std::vector<int>{2, 3, 5, 6, 1, 7}));
}

TEST_F(PriorityQueueTest, DeletingKeepsTheHeapOrderForEveryPosition) {
  queue_->SetSmallestFirst(true);
  for (int position = 0; position < 9; ++position) {
    // The keys include neither 7 nor a repeat. The nine entries fill positions 0 to 8, and the
    // drain at the end of each pass empties the queue for the next.
    PushKeys({0, 8, 1, 9, 2, 3, 4, 5, 6});
    int deleted = *static_cast<int*>(queue_->GetData(position));
    ASSERT_TRUE(queue_->Delete(position));
    std::vector<int> expected;
    for (int k = 0; k <= 9; ++k) {
      if (k != deleted && k != 7) expected.push_back(k);
    }
    EXPECT_EQ(Drain(queue_.get()), expected) << "position " << position;
  }
}

TEST_F(PriorityQueueTest, ForEachAndClearVisitEveryEntry) {
  PushKeys({1, 2, 3});
  TCollector collector;
  queue_->ForEach(MakeMethod<&TCollector::Take>(&collector));
  EXPECT_EQ(collector.Seen.size(), 3u);
  queue_->Clear(MakeMethod<&TCollector::Take>(&collector));
  // ForEach left the entries in place, so Clear hands over the same three again: 3 + 3 = 6.
  EXPECT_EQ(collector.Seen.size(), 6u);
  EXPECT_EQ(queue_->Count(), 0);
}

}  // namespace
