// Measures how long a large start list takes to save to and load from the
// settings file, and to travel as a clipboard block, and how long Orbisk.exe
// on that file takes from its start to its tray icon and from the exit
// request to its end; prints the times.
//   orbisk_start_list_bench.exe [ITEMS] [ROUNDS] [TRACE]
// TRACE is the file that this program's standard error goes to: Wine
// writes the tray trace of the Orbisk.exe it starts there, which tells
// when the icon was added. Without it Orbisk.exe is not timed.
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

#include "bench_support.h"

namespace {

int CountItems(TStartItem* root) {
  int count = -1;  // the root itself
  root->ForEach([&](TStartItem*) { ++count; });
  return count;
}

struct TTimes {
  std::vector<double> save, load, copy, paste, icon, exit;
};

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return ExtractFilePath(self);
}

size_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return data.nFileSizeLow;
}

// Whether Text occurs in the file after its first From bytes.
bool FileHolds(const std::wstring& path, size_t from, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string content;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return content.size() > from && content.find(text, from) != std::string::npos;
}

HANDLE StartProgram(const std::wstring& program, const std::wstring& arguments, const wchar_t* debug) {
  std::wstring command = L"\"" + program + L"\" " + arguments;
  SetEnvironmentVariableW(L"WINEDEBUG", debug);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  BOOL started =
      CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// One run of Orbisk.exe on the settings file: the time from its start until
// Wine's trace shows the tray icon added, and from the exit request (a
// second start with -exit) until it has ended. False when it did not get
// there within a minute.
bool TimeProgram(const std::wstring& settingsName, const std::wstring& trace, double& icon, double& exit) {
  const std::wstring program = ProgramFolder() + L"Orbisk.exe";
  constexpr DWORD kLimit = 60000;
  size_t from = FileSize(trace);
  LARGE_INTEGER start, shown, asked, ended;
  QueryPerformanceCounter(&start);
  HANDLE first = StartProgram(program, L"\"" + settingsName + L"\"", L"+systray");
  if (!first) return false;
  DWORD began = GetTickCount();
  bool added = false;
  while (!(added = FileHolds(trace, from, "Shell_NotifyIconW dwMessage = 0,")) && GetTickCount() - began < kLimit &&
         WaitForSingleObject(first, 1) == WAIT_TIMEOUT) {
  }
  QueryPerformanceCounter(&shown);
  QueryPerformanceCounter(&asked);
  HANDLE second = StartProgram(program, L"\"" + settingsName + L"\" -exit", L"-all");
  bool done = WaitForSingleObject(first, kLimit) == WAIT_OBJECT_0;
  QueryPerformanceCounter(&ended);
  if (second) {
    WaitForSingleObject(second, kLimit);
    CloseHandle(second);
  }
  if (!done) TerminateProcess(first, 1);
  CloseHandle(first);
  icon = Milliseconds(start, shown);
  exit = Milliseconds(asked, ended);
  return added && done;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int items = argc > 1 ? std::max(1, _wtoi(argv[1])) : 10000;
  int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
  std::wstring trace = argc > 3 ? argv[3] : L"";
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

  bool programTimed = !trace.empty();
  if (programTimed) {
    // Saved with the panel hidden at start, as a resident menu runs.
    source->Panel->ShowOnStartup = false;
    source->SaveToFile(SettingsFileName, kSettingsRootName);
    std::wstring settingsName = SettingsFileName.substr(0, SettingsFileName.size() - 4);
    for (int round = 0; round < rounds && programTimed; ++round) {
      double icon = 0, exit = 0;
      programTimed = TimeProgram(settingsName, trace, icon, exit);
      times.icon.push_back(icon);
      times.exit.push_back(exit);
    }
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
  if (!trace.empty()) {
    if (programTimed) {
      std::printf("Orbisk.exe on that file, median of %d runs:\n", rounds);
      std::printf("  start to tray icon          %8.1f ms\n", Median(times.icon));
      std::printf("  exit request to end         %8.1f ms (saved, exit autorun)\n", Median(times.exit));
    } else {
      std::printf("Orbisk.exe: no tray icon or no end within a minute\n");
    }
  }

  DeleteFileW(SettingsFileName.c_str());
  RemoveDirectoryW(folder.c_str());
  return loadedCount == sourceCount && sameBytes && (trace.empty() || programTimed) ? 0 : 1;
}
