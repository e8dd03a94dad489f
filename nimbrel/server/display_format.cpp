#include "server/display_format.h"

#include <sstream>

#include "foundation/localization_table.h"
#include "foundation/trace.h"

namespace Oxlet {

std::string FormatThousands(int64_t value) {
  std::string text;
  AppendThousands(text, value);
  return text;
}

void AppendThousands(std::string& text, int64_t value) {
  // The magnitude of INT64_MIN does not fit the signed type.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Written backwards: 20 digits and 6 separators at most.
  char digits[32];
  char* at = digits + sizeof digits;
  int inGroup = 0;
  do {
    if (inGroup == 3) {
      *--at = ',';
      inGroup = 0;
    }
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++inGroup;
  } while (magnitude != 0);
  if (value < 0) text.push_back('-');
  text.append(at, digits + sizeof digits);
}

std::string FormatDouble(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string FormatLocalTime(const SYSTEMTIME& local) {
  std::string text;
  AppendLocalTime(text, local);
  return text;
}

void AppendLocalTime(std::string& text, const SYSTEMTIME& local) {
  // "%04d-%02d-%02d %2s %02d:%02d", written digit by digit: a listing
  // writes one per entry.
  auto number = [&text](unsigned value, int width) {
    char digits[8];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (int i = count; i < width; ++i) text.push_back('0');
    while (count > 0) text.push_back(digits[--count]);
  };
  const unsigned hour = local.wHour % 12 == 0 ? 12 : local.wHour % 12;
  number(local.wYear, 4);
  text.push_back('-');
  number(local.wMonth, 2);
  text.push_back('-');
  number(local.wDay, 2);
  text.append(local.wHour > 11 ? " PM " : " AM ");
  number(hour, 2);
  text.push_back(':');
  number(local.wMinute, 2);
}

std::string FormatFileTime(const FILETIME& time) {
  std::string text;
  FileTimeFormatter().Append(text, time);
  return text;
}

FileTimeFormatter::FileTimeFormatter() {
  zoneRead_ = GetTimeZoneInformation(&zone_) != TIME_ZONE_ID_INVALID;
}

void FileTimeFormatter::Append(std::string& text, const FILETIME& time) const {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  // The zone read once stands for the current zone that the system would
  // read again for every time.
  if (!FileTimeToSystemTime(&time, &utc) ||
      !SystemTimeToTzSpecificLocalTime(zoneRead_ ? &zone_ : nullptr, &utc, &local)) {
    TraceLog(TraceError, "%s", TranslateNarrow("파일 시간을 얻어올 수 없음"));
    return;
  }
  AppendLocalTime(text, local);
}

}  // namespace Oxlet
