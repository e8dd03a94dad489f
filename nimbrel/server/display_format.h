// The numbers and times as the pages show them: sizes with thousands
// separators, file times on a 12-hour clock, and per-cent values.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace Oxlet {

// "-" for a negative value, then the magnitude in groups of three digits
// joined by "," (0, 999, 1,000, 1,234,567).
std::string FormatThousands(int64_t value);
// The same, appended to the text.
void AppendThousands(std::string& text, int64_t value);

// A double as a default string stream writes it: up to six significant
// digits (50, 37.5, 33.3333).
std::string FormatDouble(double value);

// "%04d-%02d-%02d %2s %02d:%02d": year, month, day, "AM" or "PM", the hour
// on the 12-hour clock (12 for midnight and noon) and the minute.
std::string FormatLocalTime(const SYSTEMTIME& local);
// The same, appended to the text.
void AppendLocalTime(std::string& text, const SYSTEMTIME& local);

// A file time (UTC) in the local time zone as FormatLocalTime writes it;
// "" with a level-8 trace when the time cannot be converted.
std::string FormatFileTime(const FILETIME& time);

// FormatFileTime for the many times of one page: the time zone is read
// once, when the formatter is made, instead of once per time.
class FileTimeFormatter {
 public:
  FileTimeFormatter();
  // Appends what FormatFileTime gives for the time (nothing for a time
  // that cannot be converted, with the same trace).
  void Append(std::string& text, const FILETIME& time) const;

 private:
  TIME_ZONE_INFORMATION zone_{};
  bool zoneRead_ = false;
};

}  // namespace Oxlet
