/*
 * Turns counts into short texts with a fitting unit, and milliseconds into a clock time. The byte
 * and frequency functions differ only in the unit size and names they hand to FormatScaled. No
 * state is kept between calls.
 */
#include "orbisk/library/text_formats.h"

#include <cstdio>

namespace {

// Scales Count to the first of KB/MB/GB (Unit = 1000 or 1024) whose row
// fits: 2, 1 and 0 decimals below 10, 100 and 1000 units.
std::wstring FormatScaled(int64_t count, double unit, const wchar_t* smallest, const wchar_t* const units[3],
                          const TFormatSettings& settings) {
  // Negative counts end here too and are printed unscaled. With units of 1024, a count of 1000
  // goes on and becomes 0.98 KB.
  if (count < 1000) return std::to_wstring(count) + smallest;
  double divisor = unit;
  for (int row = 0; row < 3; ++row, divisor *= unit) {
    for (int decimals = 2; decimals >= 0; --decimals) {
      // For bytes, 1536 is below 10 * 1024 and gives 1.50 KB.
      double limit = divisor * (decimals == 2 ? 10 : decimals == 1 ? 100 : 1000);
      if (static_cast<double>(count) < limit) {
        return FormatNumber(static_cast<double>(count) / divisor, decimals, settings) + units[row];
      }
    }
  }
  // The loop has stepped the divisor once past GB, so one division brings it back.
  return FormatNumber(static_cast<double>(count) / (divisor / unit), 0, settings) + units[2];
}

}  // namespace

std::wstring JoinTexts(const std::wstring& first, const std::wstring& second, const std::wstring& separator) {
  if (!first.empty() && !second.empty()) return first + separator + second;
  return first.empty() ? second : first;
}

std::wstring FormatByteSize(int64_t count, const TFormatSettings& settings) {
  static const wchar_t* const kUnits[3] = {L" KB", L" MB", L" GB"};
  return FormatScaled(count, 1024.0, L" Byte", kUnits, settings);
}

std::wstring FormatFrequency(int64_t hertz, const TFormatSettings& settings) {
  static const wchar_t* const kUnits[3] = {L" KHz", L" MHz", L" GHz"};
  return FormatScaled(hertz, 1000.0, L" Hz", kUnits, settings);
}

std::wstring FormatClockTime(int64_t milliseconds) {
  // 90061000 ms are 90061 seconds; less one day that leaves 3661, or 01:01:01.
  int64_t seconds = (milliseconds / 1000) % 86400;
  wchar_t clock[16];
  swprintf(clock, 16, L"%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
           static_cast<int>(seconds % 60));
  return clock;
}
