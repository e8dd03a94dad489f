/*
 * Checks how a Range header becomes byte positions within a file of known size. Parse judges only
 * the syntax and keeps suffixes as lengths; Validate then applies the size, after which the
 * Content-Range text can be read. The table tests follow that order with a new set for each
 * header, because a set can be validated only once. The last test looks at single list items
 * before a size is known.
 */
#include "server/byte_range.h"

#include <gtest/gtest.h>

#include <string>

namespace Oxlet {
namespace {

// Writes each range as kind:first-last, joined by commas, so one string comparison covers the
// number of ranges, their order and their limits.
std::string Describe(const ByteRangeSet& set) {
  std::string text;
  for (const ByteRange& range : set.GetRanges()) {
    if (!text.empty()) text += ",";
    text += std::to_string(range.kind) + ":" + std::to_string(range.first) + "-" + std::to_string(range.last);
  }
  return text;
}

// Parse, then validate against the size: what the handler does.
TEST(ByteRangeSet, ParseValidateAndContentRange) {
  struct Case {
    const char* header;
    uint64_t size;
    bool valid;
    const char* ranges;  // after validation
    const char* contentRange;
  } cases[] = {
      {"bytes=0-99", 1000, true, "0:0-99", "bytes 0-99/1000"},
      {"bytes=500-", 1000, true, "0:500-999", "bytes 500-999/1000"},
      {"bytes=-200", 1000, true, "0:800-999", "bytes 800-999/1000"},
      {"bytes=0-99,100-199", 1000, true, "0:0-199", "bytes 0-199/1000"},
      {"bytes=0-10,5-15,12-20", 1000, true, "0:0-20", "bytes 0-20/1000"},
      {"bytes=0-10,50-60", 1000, true, "0:0-10,0:50-60", "bytes 0-10/1000"},
      {"bytes=50-60,0-10", 1000, true, "0:0-10,0:50-60", "bytes 0-10/1000"},
      {"bytes=-100,-300", 1000, true, "0:700-999", "bytes 700-999/1000"},
      {"bytes=900-,950-960", 1000, true, "0:900-999", "bytes 900-999/1000"},
      // Blanks around items and empty items of the list are allowed.
      {"bytes=0-9 , 20-29,", 1000, true, "0:0-9,0:20-29", "bytes 0-9/1000"},
      // A last position at or past the end is the end.
      {"bytes=0-1000", 1000, true, "0:0-999", "bytes 0-999/1000"},
      {"bytes=990-5000", 1000, true, "0:990-999", "bytes 990-999/1000"},
      {"bytes=0-99999999999999999999999", 1000, true, "0:0-999", "bytes 0-999/1000"},
      // A suffix longer than the file is the whole file.
      {"bytes=-1001", 1000, true, "0:0-999", "bytes 0-999/1000"},
      {"bytes=-99999999999999999999999", 1000, true, "0:0-999", "bytes 0-999/1000"},
      // A suffix is a length until validated: it joins no position range.
      {"bytes=0-500,-100", 1000, true, "0:0-500,0:900-999", "bytes 0-500/1000"},
      {"bytes=0-0", 1, true, "0:0-0", "bytes 0-0/1"},
      // Unsatisfiable.
      {"bytes=1000-", 1000, false, "", ""},
      {"bytes=-0", 1000, false, "", ""},
      {"bytes=0-", 0, false, "", ""},
      {"bytes=0-0", 0, false, "", ""},
      {"bytes=-5", 0, false, "", ""},
      {"bytes=99999999999999999999999-", 1000, false, "", ""},
  };
  // Overlapping and adjoining ranges merge: 0-10, 5-15 and 12-20 become 0-20, and 0-99 with
  // 100-199 becomes 0-199. A suffix counts back from the end, so -200 of 1000 bytes starts at 800.
  // Open and suffix ranges end up with the same kind as plain ones.
  for (const Case& c : cases) {
    ByteRangeSet set;
    // Parsing succeeds for the unsatisfiable headers too; only the size rules them out.
    EXPECT_TRUE(set.Parse(c.header)) << c.header;
    EXPECT_EQ(set.Validate(c.size), c.valid) << c.header;
    if (c.valid) EXPECT_EQ(Describe(set), c.ranges) << c.header;
    // Describes the first range after sorting, and is empty when validation failed.
    EXPECT_EQ(set.GetContentRange(), c.contentRange) << c.header;
  }
}

// What is no valid range set gives no ranges (the handler then sends the
// whole file).
TEST(ByteRangeSet, InvalidRangeSetsGiveNoRanges) {
  for (const char* header :
       {"Bytes=0-1", "items=0-5", "bytes 0-5", "0-1", "", "bytes", "bytes=", "bytes=,", "bytes=5", "bytes=5-1",
        "bytes=500-100", "bytes=0x10-0x20", "a-b", "bytes=a-b", "bytes=1-2-3", "bytes=-5-10", "bytes=-",
        "bytes=0-9,abc", "bytes= 10 - 20 ", "bytes=+5-9", " bytes =1-2"}) {
    // A new set already counts one range, so the zero below shows that a failed Parse removes it.
    ByteRangeSet set;
    EXPECT_FALSE(set.Parse(header)) << header;
    EXPECT_EQ(set.GetCount(), 0u) << header;
  }
}

TEST(ByteRangeSet, NewSetIsTheWholeFileAndValidatesOnce) {
  ByteRangeSet set;
  ASSERT_EQ(set.GetCount(), 1u);
  EXPECT_EQ(set.GetContentRange(), "");
  ASSERT_TRUE(set.Validate(1234));
  EXPECT_EQ(set.GetContentRange(), "bytes 0-1233/1234");
  // The second call is refused and leaves the limits from size 1234 as they were.
  EXPECT_FALSE(set.Validate(99));
  EXPECT_EQ(set.GetContentRange(), "bytes 0-1233/1234");
  EXPECT_EQ(ByteRangeSet::MakeUnsatisfiedContentRange(1000), "bytes */1000");
  EXPECT_EQ(ByteRangeSet::MakeUnsatisfiedContentRange(0), "bytes */0");
}

TEST(ParseRangeItem, Kinds) {
  struct Case {
    const char* text;
    bool ok;
    int kind;
    int64_t first;
    int64_t last;
  } cases[] = {
      {"5-9", true, RangeFromTo, 5, 9},
      {"5-5", true, RangeFromTo, 5, 5},
      {"5-", true, RangeFromOn, 5, 0},
      {"-7", true, RangeSuffix, 7, 0},
      {"x5-y9", false, 0, 0, 0},
      {"9-5", false, 0, 0, 0},
      {"-", false, 0, 0, 0},
      {"59", false, 0, 0, 0},
  };
  // A suffix keeps its length in first, so "-7" gives 7 there. The kinds without an end position
  // leave last at 0.
  for (const Case& c : cases) {
    ByteRange range;
    EXPECT_EQ(ParseRangeItem(c.text, range), c.ok) << c.text;
    // For a refused text only the return value is checked, not what the range then holds.
    if (!c.ok) continue;
    EXPECT_EQ(range.kind, c.kind) << c.text;
    EXPECT_EQ(range.first, c.first) << c.text;
    EXPECT_EQ(range.last, c.last) << c.text;
  }
}

}  // namespace
}  // namespace Oxlet
