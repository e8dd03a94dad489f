// The class library's float-to-text formats and its text-to-float
// conversion with a given decimal separator.
//   ffGeneral: the shortest of fixed and scientific notation with
//     Precision significant digits; Digits is the least number of exponent
//     digits ("1.5E20", "2.5E-07"); trailing zeros go.
//   ffFixed: Digits decimals; ffNumber: the same with thousands separators.
//     Both fall back to ffGeneral when the integer part has more than
//     Precision digits.
// Digits are rounded half away from zero on the value's decimal expansion.
#pragma once

#include <string>

#include "vcl/format_settings.h"

enum TFloatFormat { ffGeneral, ffFixed, ffNumber };

std::wstring FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                         const TFormatSettings& settings = FormatSettings);

// Optional sign, digits with at most one decimal separator, an optional
// exponent; blanks around it are allowed. False for anything else.
bool TextToFloat(const std::wstring& text, double& value, const TFormatSettings& settings = FormatSettings);
