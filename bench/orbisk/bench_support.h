// What the start-menu program's benchmarks share: timing, the median, and
// a large start list of the kind a used settings file holds.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orbisk/app/start_lists.h"

inline double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class Body>
inline double Measure(Body body) {
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  body();
  QueryPerformanceCounter(&end);
  return Milliseconds(start, end);
}

// Items items below the root: groups of 100 (the group and 99 entries)
// holding file items with the fields a used list has (a path with a
// placeholder, parameters, a description, run counters, now and then a
// hot key or an alarm) and a separator every 25 entries.
inline void FillStartList(TStartFileFolder* root, int items) {
  TStartFileFolder* group = nullptr;
  for (int i = 0; i < items; ++i) {
    if (i % 100 == 0) {
      group = TStartFileFolder::Create(root, L"Group " + std::to_wstring(i / 100));
      root->Add(group);
      continue;
    }
    if (i % 25 == 0) {
      group->Add(TStartSeparator::Create(group, L""));
      continue;
    }
    TStartFile* file = TStartFile::Create(group, L"Program \u00E4 " + std::to_wstring(i));
    file->SetPath(L"%pdrive%\\Programs\\Tool" + std::to_wstring(i) + L"\\tool.exe");
    file->Parameters = L"-open \"%temp%\\file " + std::to_wstring(i) + L".txt\"";
    file->Description = L"A tool for the job number " + std::to_wstring(i);
    file->RunCount = i % 37;
    file->RunDate = 39000.5 + i / 1000.0;
    if (i % 50 == 1) {
      file->HotKey = true;
      file->HotKeyCode = i % 46;
    }
    if (i % 10 == 1) {
      file->SetAlarmMode(1);
      file->SetAlarmTime(39100.25);
    }
    group->Add(file);
  }
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

