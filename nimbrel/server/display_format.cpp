#include "server/display_format.h"

#include <sstream>

#include "foundation/localization_table.h"
#include "foundation/string_utils.h"
#include "foundation/trace.h"

namespace Oxlet {

std::string FormatThousands(int64_t value) {
  // The magnitude of INT64_MIN does not fit the signed type.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string text = GroupDigits(std::to_string(magnitude), 3);
  return value < 0 ? "-" + text : text;
}

std::string FormatDouble(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string FormatLocalTime(const SYSTEMTIME& local) {
  const int hour = local.wHour % 12 == 0 ? 12 : local.wHour % 12;
  return FormatString(64, "%04d-%02d-%02d %2s %02d:%02d", local.wYear, local.wMonth, local.wDay,
                      local.wHour > 11 ? "PM" : "AM", hour, local.wMinute);
}

std::string FormatFileTime(const FILETIME& time) {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&time, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    TraceLog(TraceError, "%s", TranslateNarrow("파일 시간을 얻어올 수 없음"));
    return {};
  }
  return FormatLocalTime(local);
}

}  // namespace Oxlet
