#include "server/byte_range.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

// A position of the header; numbers beyond 63 bits stand for "far past any
// end", so that they compare as positions and never wrap negative.
int64_t ReadPosition(std::string_view text) {
  uint64_t value = ParseNumber(text);
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  return static_cast<int64_t>(std::min(value, kMax));
}

// Only the digits 0 to 9 (or nothing, when allowed).
bool IsDecimal(std::string_view text, bool emptyAllowed) {
  if (text.empty()) return emptyAllowed;
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool SortsBefore(const ByteRange& a, const ByteRange& b) {
  bool aSuffix = a.kind == RangeSuffix;
  bool bSuffix = b.kind == RangeSuffix;
  if (aSuffix != bSuffix) return bSuffix;
  if (aSuffix) return a.first > b.first;
  return a.first < b.first;
}

}  // namespace

ByteRangeSet::ByteRangeSet() : ranges_(1) {}

bool ByteRangeSet::Parse(std::string_view headerValue) {
  ranges_.clear();
  validated_ = false;
  size_t equals = headerValue.find('=');
  if (equals == std::string_view::npos || headerValue.substr(0, equals) != "bytes") return false;
  for (const std::string& piece : SplitString(headerValue.substr(equals + 1), ",")) {
    // List items may carry blanks around them, and empty items are
    // allowed.
    std::string_view item = TrimBlanks(piece);
    if (item.empty()) continue;
    ByteRange range;
    if (!ParseRangeItem(item, range)) {
      ranges_.clear();
      return false;
    }
    ranges_.push_back(range);
  }
  if (ranges_.empty()) return false;
  SortAndMergeRanges(ranges_);
  return true;
}

bool ByteRangeSet::Validate(uint64_t fileSize) {
  if (validated_) return false;
  fileSize_ = fileSize;
  const auto size = static_cast<int64_t>(std::min<uint64_t>(fileSize, std::numeric_limits<int64_t>::max()));
  bool satisfiable = true;
  for (ByteRange& range : ranges_) {
    if (range.kind == RangeFromOn) {
      range.last = size - 1;
    } else if (range.kind == RangeSuffix) {
      // A suffix longer than the file is the whole file.
      range.last = size - 1;
      range.first = std::max<int64_t>(size - range.first, 0);
    } else if (range.last >= size) {
      range.last = size - 1;  // a last position past the end means the end
    }
    range.kind = RangeFromTo;
    if (range.first < 0 || range.last >= size || range.first > range.last) satisfiable = false;
  }
  if (!satisfiable) return false;
  SortAndMergeRanges(ranges_);
  validated_ = true;
  return true;
}

std::string ByteRangeSet::GetContentRange() const {
  if (!validated_ || ranges_.empty()) return {};
  char text[80];
  snprintf(text, sizeof(text), "bytes %" PRId64 "-%" PRId64 "/%" PRIu64, ranges_.front().first, ranges_.front().last,
           fileSize_);
  return text;
}

std::string ByteRangeSet::MakeUnsatisfiedContentRange(uint64_t fileSize) {
  char text[40];
  snprintf(text, sizeof(text), "bytes */%" PRIu64, fileSize);
  return text;
}

bool ParseRangeItem(std::string_view text, ByteRange& range) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view first = text.substr(0, dash);
  const std::string_view last = text.substr(dash + 1);
  if (!IsDecimal(first, true) || !IsDecimal(last, true) || (first.empty() && last.empty())) return false;
  if (first.empty()) {
    range.kind = RangeSuffix;
    range.first = ReadPosition(last);
  } else if (last.empty()) {
    range.kind = RangeFromOn;
    range.first = ReadPosition(first);
  } else {
    range.kind = RangeFromTo;
    range.first = ReadPosition(first);
    range.last = ReadPosition(last);
    if (range.last < range.first) return false;
  }
  return true;
}

void SortAndMergeRanges(std::vector<ByteRange>& ranges) {
  std::stable_sort(ranges.begin(), ranges.end(), SortsBefore);
  for (size_t current = 0; current < ranges.size(); ++current) {
    ByteRange& range = ranges[current];
    if (range.kind == RangeSuffix) {
      // The longest suffix contains every shorter one after it.
      ranges.resize(current + 1);
      return;
    }
    while (current + 1 < ranges.size()) {
      const ByteRange& next = ranges[current + 1];
      // Before validation a suffix holds a length, not a position: it is
      // never joined to a range of another kind.
      if (next.kind == RangeSuffix) break;
      if (next.first > range.last && next.first - range.last > 1) break;
      range.first = std::min(range.first, next.first);
      if (range.kind == RangeFromOn || next.kind == RangeFromOn) {
        range.kind = RangeFromOn;
      } else {
        range.last = std::max(range.last, next.last);
      }
      ranges.erase(ranges.begin() + static_cast<long>(current) + 1);
    }
  }
}

}  // namespace Oxlet
