// Measures the panel's search over a large start list: the words taken
// over and the idle steps run until the search is done, for a few words
// that match now and then and for a word that matches every item (every
// step adds results and sorts the list). Prints the medians of the total
// time and of the longest idle step. The start menus are left out.
//   orbisk_search_bench.exe [ITEMS] [ROUNDS]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/main_forms.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/library/system_utils.h"

#include "bench_support.h"

namespace {

struct TSearchTimes {
  std::vector<double> total, longestStep;
  int steps = 0;
  int results = 0;
};

void TimeSearch(TMainForm* panel, const std::wstring& text, int rounds, TSearchTimes& times) {
  for (int round = 0; round < rounds; ++round) {
    panel->SearchEdit()->SetText(L"");
    panel->TakeSearchWords();
    double longest = 0;
    int steps = 0;
    times.total.push_back(Measure([&] {
      panel->SearchEdit()->SetText(text);
      panel->TakeSearchWords();
      for (bool done = false; !done; ++steps) {
        double step = Measure([&] { panel->SearchStep(done); });
        if (step > longest) longest = step;
      }
    }));
    times.longestStep.push_back(longest);
    times.steps = steps;
    times.results = static_cast<int>(panel->SearchStringTree()->ChildCount(nullptr));
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int items = argc > 1 ? std::max(1, _wtoi(argv[1])) : 10000;
  int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
  std::wstring folder = GetTempFolder() + L"orbisk_search_bench\\";
  SettingsFileName = folder + L"Orbisk.xml";
  Application.Initialize();
  Settings = TApplicationSettings::Create(nullptr);
  Settings->SettingsFolder = folder;
  Settings->Search->CurrentUserStartMenu = false;
  Settings->Search->AllUsersStartMenu = false;
  FillStartList(Settings->Items, items);
  TMainForm* panel = TMainForm::Create(nullptr);
  panel->FillTrees();

  std::printf("search over %d items, median of %d rounds:\n", items, rounds);
  const struct {
    const char* Name;
    const wchar_t* Text;
  } queries[] = {{"words matching now and then (\"program 77\")", L"program 77"},
                 {"a word matching every file (\"program\")", L"program"}};
  for (const auto& query : queries) {
    TSearchTimes times;
    TimeSearch(panel, query.Text, rounds, times);
    std::printf("  %s: %d results in %d idle steps\n", query.Name, times.results, times.steps);
    std::printf("    total                     %8.1f ms\n", Median(times.total));
    std::printf("    longest idle step         %8.3f ms\n", Median(times.longestStep));
  }
  panel->Free();
  FreeAndNil(Settings);
  return 0;
}
