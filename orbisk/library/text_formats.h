// Texts for byte counts and frequencies (the system information and the
// panel's drive display) and joining two texts with a separator.
#pragma once

#include <cstdint>
#include <string>

#include "vcl/format_settings.h"

// Both non-empty: First + Separator + Second; otherwise the non-empty one
// (the second when both are empty).
std::wstring JoinTexts(const std::wstring& first, const std::wstring& second, const std::wstring& separator);

// Below 1000: the count and " Byte". Above: KB, MB or GB (units of 1024)
// with 2, 1 or 0 decimals below 10, 100 and 1000 units, and 0 decimals
// for 1000 GB and more; thousands and decimal separators of Settings.
std::wstring FormatByteSize(int64_t count, const TFormatSettings& settings = FormatSettings);
// The same with decimal units: Hz, KHz, MHz, GHz.
std::wstring FormatFrequency(int64_t hertz, const TFormatSettings& settings = FormatSettings);

// The time of day of a count of milliseconds as "hh:nn:ss" (hours wrap
// after 24; the milliseconds are dropped).
std::wstring FormatClockTime(int64_t milliseconds);
