// Measures how long a large start list takes to save to and load from the
// settings file, and to travel as a clipboard block; prints the times.
//   orbisk_start_list_bench.exe [ITEMS] [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/start_list_clipboard.h"
#include "orbisk/library/system_utils.h"
#include "vcl/file_utils.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class Body>
double Measure(Body body) {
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
void FillStartList(TStartFileFolder* root, int items) {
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

int CountItems(TStartItem* root) {
  int count = -1;  // the root itself
  root->ForEach([&](TStartItem*) { ++count; });
  return count;
}

struct TTimes {
  std::vector<double> save, load, copy, paste;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int items = argc > 1 ? std::max(1, _wtoi(argv[1])) : 10000;
  int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
  std::wstring folder = GetTempFolder() + L"orbisk_start_list_bench\\";
  ForceDirectories(folder);
  SettingsFileName = folder + L"Orbisk.xml";

  TObjectPtr<TApplicationSettings> source(TApplicationSettings::Create(nullptr));
  double fill = Measure([&] { FillStartList(source->Items, items); });
  int sourceCount = CountItems(source->Items);

  TTimes times;
  int loadedCount = 0;
  size_t blockSize = 0;
  bool sameBytes = true;  // what was read writes the same block again
  for (int round = 0; round < rounds; ++round) {
    DeleteFileW(SettingsFileName.c_str());
    times.save.push_back(Measure([&] { source->SaveToFile(SettingsFileName, kSettingsRootName); }));
    TObjectPtr<TApplicationSettings> loaded(TApplicationSettings::Create(nullptr));
    times.load.push_back(Measure([&] { loaded->LoadFromFile(SettingsFileName, kSettingsRootName); }));
    loadedCount = CountItems(loaded->Items);

    std::string block;
    times.copy.push_back(Measure([&] { block = StartItemClipboardBlock(source->Items); }));
    blockSize = block.size();
    TObjectPtr<TStartFileFolder> target(TStartFileFolder::Create(nullptr, L""));
    times.paste.push_back(Measure([&] { LoadStartItemClipboardBlock(target.get(), block, -1); }));
    sameBytes = sameBytes && StartItemClipboardBlock(loaded->Items) == block && target->GetCount() == 1 &&
                StartItemClipboardBlock(target->GetItem(0)) == block;
  }

  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(SettingsFileName.c_str(), GetFileExInfoStandard, &data);
  std::printf("start list: %d items below the root, built in %.1f ms\n", sourceCount, fill);
  std::printf("settings file: %lu bytes; clipboard block of the whole list: %zu bytes\n",
              static_cast<unsigned long>(data.nFileSizeLow), blockSize);
  std::printf("median of %d rounds:\n", rounds);
  std::printf("  save to the settings file   %8.1f ms\n", Median(times.save));
  std::printf("  load from the settings file %8.1f ms (%d items read)\n", Median(times.load), loadedCount);
  std::printf("  write the clipboard block   %8.1f ms\n", Median(times.copy));
  std::printf("  read the clipboard block    %8.1f ms\n", Median(times.paste));
  std::printf("the list read back from the file and from the block writes the same block: %s\n",
              sameBytes ? "yes" : "NO");

  DeleteFileW(SettingsFileName.c_str());
  RemoveDirectoryW(folder.c_str());
  return loadedCount == sourceCount && sameBytes ? 0 : 1;
}
