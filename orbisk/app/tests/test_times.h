// Dates, their texts and the message pump that the schedule tests share.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "vcl/date_time.h"

inline TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return EncodeDate(year, month, day).Value + EncodeTime(hour, minute, second, 0).Value;
}

// "2024-05-10 08:00:00".
inline std::string DateText(TDateTime value) {
  TDateParts p = DecodeDateTime(value);
  char text[32];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second);
  return text;
}

// Dispatches the thread's messages until none is left (a bounded number).
inline void PumpMessages() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&msg);
}
