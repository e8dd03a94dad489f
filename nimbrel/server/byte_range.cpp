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
  if (equals == std::string_view::npos) return false;
  if (TrimBlanks(headerValue.substr(0, equals)) != "bytes") return false;
  std::vector<std::string> pieces = SplitString(headerValue.substr(equals + 1), ",");
  if (pieces.empty()) pieces.emplace_back();  // "bytes=" holds one empty piece
  for (const std::string& piece : pieces) {
    ByteRange range;
    if (!ParseRangeItem(TrimBlanks(piece), range)) return false;
    ranges_.push_back(range);
  }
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
      range.last = size - 1;
      range.first = size - range.first;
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
  size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  if (dash == 0) {
    range.kind = RangeSuffix;
    range.first = ReadPosition(text.substr(1));
    return true;
  }
  range.first = ReadPosition(text.substr(0, dash));
  if (dash + 1 == text.size()) {
    range.kind = RangeFromOn;
  } else {
    range.kind = RangeFromTo;
    range.last = ReadPosition(text.substr(dash + 1));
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
