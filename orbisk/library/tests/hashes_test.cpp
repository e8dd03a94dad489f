/*
 * Tests three hash tables that map strings, integers and methods to pointers, and the prime
 * numbers that size them. Entries can also be read by index, in the order they were added until a
 * removal moves one. The tests lean on known table sizes to force collisions, growth and the reuse
 * of deleted slots. A change of the growth rule or of the prime search would therefore need new
 * numbers here.
 */
#include "orbisk/library/hashes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a small number into a recognizable pointer value. It is compared but never followed, and
// Ref(0) is the null pointer.
void* Ref(intptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<std::string> Keys(const TVelmarStringHash& hash) {
  std::vector<std::string> keys;
  for (int i = 0; i < hash.Count(); ++i) keys.push_back(hash.GetKeyAt(i));
  return keys;
}

// By the rule tested here 1 counts as prime. 221 is 13 x 17, so a search that tried only small
// divisors would let it through.
TEST(Primes, FollowTheTableRule) {
  struct Case {
    uint32_t value;
    bool prime;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {9, false}, {23, true}, {25, false}, {211, true},
               {221, false}};
  for (const Case& c : cases) EXPECT_EQ(IsPrime(c.value), c.prime) << c.value;
  // 20, 40 and 200 are twice the capacities 10, 20 and 100 used below, whose tables have 23, 41
  // and 211 slots.
  EXPECT_EQ(NextPrime(20), 23u);
  EXPECT_EQ(NextPrime(40), 41u);
  EXPECT_EQ(NextPrime(200), 211u);
  EXPECT_EQ(NextPrime(24), 29u);
}

TEST(StringHash, FindsKeysWithoutCaseAndKeepsThemAsAdded) {
  TVelmarStringHash hash(10);
  EXPECT_EQ(hash.Capacity(), 10);
  EXPECT_EQ(hash.TableSize(), 23);
  EXPECT_TRUE(hash.Add("Main", Ref(1)));
  EXPECT_TRUE(hash.Contains("main"));
  EXPECT_EQ(hash.GetValue("MAIN"), Ref(1));
  EXPECT_EQ(hash.GetKeyAt(0), "Main");
  // Add refuses a key that is equal without case and leaves the old value in place. SetValue is
  // the way to replace it.
  EXPECT_FALSE(hash.Add("main", Ref(2)));
  EXPECT_EQ(hash.GetValue("Main"), Ref(1));
  hash.SetValue("mAIN", Ref(3));
  EXPECT_EQ(hash.GetValue("Main"), Ref(3));
  EXPECT_EQ(hash.Count(), 1);
  EXPECT_EQ(hash.GetValue("other"), nullptr);
  EXPECT_EQ(hash.GetValueAt(1), nullptr);
  EXPECT_EQ(hash.GetKeyAt(-1), "");
}

TEST(StringHash, GrowsPastItsCapacityKeepingTheOrder) {
  TVelmarStringHash hash(10);
  std::vector<std::string> added;
  // The eleventh key goes past the capacity of 10, which doubles to 20 while the table grows from
  // 23 to 41 slots. The entries are placed anew, yet their index order must stay.
  for (int i = 0; i < 11; ++i) {
    added.push_back(std::to_string(i) + "key");
    ASSERT_TRUE(hash.Add(added.back(), Ref(i + 1)));
  }
  EXPECT_EQ(hash.Capacity(), 20);
  EXPECT_EQ(hash.TableSize(), 41);
  EXPECT_EQ(Keys(hash), added);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(hash.GetValue(added[i]), Ref(i + 1));

  TVelmarStringHash big(100);
  EXPECT_EQ(big.TableSize(), 211);
}

TEST(StringHash, RemovingMovesTheLastEntryIntoTheGap) {
  TVelmarStringHash hash(10);
  hash.Add("a", Ref(1));
  hash.Add("b", Ref(2));
  hash.Add("c", Ref(3));
  EXPECT_TRUE(hash.Remove("A"));
  EXPECT_FALSE(hash.Remove("a"));
  // The last entry, c, takes index 0 of the removed one. An index is therefore no lasting name for
  // an entry once something is removed.
  EXPECT_EQ(Keys(hash), (std::vector<std::string>{"c", "b"}));
  EXPECT_FALSE(hash.Contains("a"));
  // Deleted slots do not stop later lookups or inserts.
  for (int i = 0; i < 30; ++i) {
    std::string key = std::to_string(i) + "x";
    hash.Add(key, Ref(i));
    hash.Remove(key);
  }
  EXPECT_EQ(hash.GetValue("c"), Ref(3));
  EXPECT_EQ(hash.Count(), 2);
}

TEST(StringHash, SwitchingCaseRulesReAddsEntriesAndDropsNewEquals) {
  TVelmarStringHash hash(10);
  hash.SetCaseSensitive(true);
  hash.Add("A", Ref(1));
  hash.Add("a", Ref(2));
  EXPECT_EQ(hash.Count(), 2);
  // Under the new rule "a" equals "A". Entries are added again in order, so the first one wins and
  // the second is dropped.
  hash.SetCaseSensitive(false);
  EXPECT_EQ(Keys(hash), std::vector<std::string>{"A"});
  EXPECT_EQ(hash.GetValue("a"), Ref(1));
}

TEST(StringHash, ClearHandsEveryValueToTheCallbackFirst) {
  TVelmarStringHash hash(10);
  hash.Add("one", Ref(1));
  hash.Add("two", Ref(2));
  std::vector<void*> seen;
  // The callback sees the values in index order, which lets an owner free what the pointers refer
  // to before the entries are gone.
  hash.Clear([&](void* value) { seen.push_back(value); });
  EXPECT_EQ(seen, (std::vector<void*>{Ref(1), Ref(2)}));
  EXPECT_EQ(hash.Count(), 0);
  EXPECT_FALSE(hash.Contains("one"));
  TVelmarStringHash copy(10);
  hash.Add("three", Ref(3));
  copy.Assign(hash);
  EXPECT_EQ(copy.GetValue("Three"), Ref(3));
}

TEST(IntHash, MapsIdentifiersAndHandlesInOrder) {
  TVelmarIntHash hash(10);
  // 5, 28 and 51 all leave 5 when divided by the table size of 23, so they compete for one slot.
  for (int32_t key : {5, 28, 51, 0, 1000000}) EXPECT_TRUE(hash.Add(key, Ref(key + 1)));  // 5, 28, 51 collide
  EXPECT_FALSE(hash.Add(28, Ref(0)));
  EXPECT_EQ(hash.GetValue(51), Ref(52));
  // 28 was added between the two other colliding keys. Its removal must not cut off the search
  // that leads on to 51.
  EXPECT_TRUE(hash.Remove(28));
  EXPECT_EQ(hash.GetValue(51), Ref(52));
  EXPECT_EQ(hash.GetValue(28), nullptr);
  EXPECT_TRUE(hash.Contains(0));
  // A negative key (a handle with the high bit) still works.
  EXPECT_TRUE(hash.Add(-7, Ref(9)));
  EXPECT_EQ(hash.GetValue(-7), Ref(9));
  for (int32_t key = 100; key < 200; ++key) hash.Add(key, Ref(key));
  // Five keys less the removed 28, plus -7, make 5, and the loop adds 100 more.
  EXPECT_EQ(hash.Count(), 105);
  EXPECT_EQ(hash.GetValue(150), Ref(150));
}

class TTarget {
 public:
  void Changed(int) {}
  void Other(int) {}
};

// a and b share the function but not the object, a and c the object but not the function, so all
// three are separate keys. A method made anew from the same pair equals a and is refused.
TEST(MethodHash, KeysOnObjectAndMemberFunction) {
  TTarget one;
  TTarget two;
  TMethod a = MakeMethod<&TTarget::Changed>(&one).Method();
  TMethod b = MakeMethod<&TTarget::Changed>(&two).Method();
  TMethod c = MakeMethod<&TTarget::Other>(&one).Method();
  TVelmarMethodHash hash(10);
  EXPECT_TRUE(hash.Add(a, Ref(1)));
  EXPECT_TRUE(hash.Add(b, Ref(2)));
  EXPECT_TRUE(hash.Add(c, Ref(3)));
  EXPECT_FALSE(hash.Add(MakeMethod<&TTarget::Changed>(&one).Method(), Ref(4)));
  EXPECT_EQ(hash.GetValue(b), Ref(2));
  EXPECT_TRUE(hash.Remove(a));
  // Removing a, the first of three, moves the last entry c to index 0, as in the string hash.
  EXPECT_TRUE(hash.GetMethodAt(0) == c);
  // An index past the end gives an unassigned method.
  EXPECT_FALSE(hash.GetMethodAt(5).Assigned());
  hash.SetValue(b, Ref(7));
  EXPECT_EQ(hash.GetValue(b), Ref(7));
}

}  // namespace
