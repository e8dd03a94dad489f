// The byte ranges of a Range header: parsed, made absolute against the
// file's size, checked, sorted and merged, and the Content-Range texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Oxlet {

enum ByteRangeKind : int {
  RangeFromTo = 0,    // a-b
  RangeFromOn = 1,    // a- (to the end of the file)
  RangeSuffix = 2,    // -n (the last n bytes)
};

struct ByteRange {
  int kind = RangeFromOn;
  // The first position; for a suffix, until validated, its length.
  int64_t first = 0;
  // The last position, inclusive.
  int64_t last = 0;
};

// Texts of a partial answer.
inline constexpr const char* kPartialContentReason = "Partial Content";
inline constexpr const char* kRangeNotSatisfiableReason = "Requested Range Not Satisfiable";
inline constexpr const char* kContentRangeHeader = "Content-range";

class ByteRangeSet {
 public:
  // One range: the whole file.
  ByteRangeSet();

  // Replaces the ranges with those of the header value ("bytes=" and a
  // list of ranges); false, with no ranges, for a value that is no valid
  // range set (another unit, an item that is not "a-b", "a-" or "-n" in
  // decimal digits, a last position before the first, no item at all).
  bool Parse(std::string_view headerValue);
  size_t GetCount() const { return ranges_.size(); }
  const std::vector<ByteRange>& GetRanges() const { return ranges_; }
  const ByteRange& GetRange(size_t index) const { return ranges_[index]; }

  // Makes every range absolute against the size (a last position at or past
  // the end is cut to the end, a suffix longer than the file is the whole
  // file), checks, sorts and merges them. False when a range cannot be
  // satisfied or the set was validated before.
  bool Validate(uint64_t fileSize);
  bool IsValidated() const { return validated_; }

  // "bytes first-last/size" of the first range of a validated set; "" for
  // one that is not validated.
  std::string GetContentRange() const;

  // For the unsatisfiable answer: "bytes */size".
  static std::string MakeUnsatisfiedContentRange(uint64_t fileSize);

 private:
  std::vector<ByteRange> ranges_;
  bool validated_ = false;
  uint64_t fileSize_ = 0;
};

// One item of a range list ("a-b", "a-", "-n", decimal digits only) into
// the range; false for anything else and for b before a.
bool ParseRangeItem(std::string_view text, ByteRange& range);

// Stable sort (suffixes last, the longer suffix first; the others by first
// position), then joins overlapping and touching ranges; a suffix swallows
// the shorter suffixes after it.
void SortAndMergeRanges(std::vector<ByteRange>& ranges);

}  // namespace Oxlet
