// Dates and times as text, by the class library's format patterns:
//   c        short date, then the long time unless the time is midnight
//   d dd     day (dd with a leading zero), ddd dddd the day's short and
//            long name, ddddd the short date, dddddd the long date
//   m mm     month, or minutes right after an hour; mmm mmmm its names
//   yy yyyy  year
//   h hh     hour (of 12 when the pattern holds am/pm, a/p or ampm)
//   n nn     minute; s ss second; z zzz millisecond
//   t tt     the short and the long time
//   am/pm a/p ampm   the half of the day (ampm: the settings' texts)
//   /  :     the date and the time separator
//   '...' "..."  text as it stands
// Letters are read regardless of case; any other character stands for
// itself.
#pragma once

#include <string>

#include "vcl/date_time.h"
#include "vcl/format_settings.h"

std::wstring FormatDateTime(const std::wstring& format, TDateTime value,
                            const TFormatSettings& settings = FormatSettings);
