// Measures the panel over a large start list: making it and filling its
// trees, its first paint, paging the items tree to its end with a paint
// after each page, and End; once with the list in open groups of 100 and
// once as a flat list. Prints the medians.
//   orbisk_panel_bench.exe [ITEMS] [ROUNDS]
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

struct TPanelTimes {
  std::vector<double> create, firstPaint, paging, pagingAgain, blits, end;
  int pages = 0;
  int rows = 0;
};

void FillFlatList(TStartFileFolder* root, int items) {
  for (int i = 0; i < items; ++i) {
    TStartFile* file = TStartFile::Create(root, L"Program " + std::to_wstring(i));
    file->SetPath(L"%pdrive%\\Programs\\Tool" + std::to_wstring(i) + L"\\tool.exe");
    file->Description = L"A tool for the job number " + std::to_wstring(i);
    root->Add(file);
  }
}

// A plain window beside the tree, as large, with its own scroll bar: the
// bar moved by a page and the client area copied from a picture, Pages
// times.
double BareScrolling(HWND tree, int pages) {
  RECT bounds;
  GetWindowRect(tree, &bounds);
  HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_VSCROLL, bounds.left,
                                bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  RECT client;
  GetClientRect(window, &client);
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, picture);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, pages * client.bottom, static_cast<UINT>(client.bottom), 0, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  double time = Measure([&] {
    for (int i = 1; i <= pages; ++i) {
      info.fMask = SIF_POS;
      info.nPos = i * client.bottom;
      SetScrollInfo(window, SB_VERT, &info, TRUE);
      BitBlt(screen, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      GdiFlush();
    }
  });
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  DestroyWindow(window);
  return time;
}

void PaintNow(HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void TimePanel(int rounds, TPanelTimes& times) {
  for (int round = 0; round < rounds; ++round) {
    TMainForm* panel = nullptr;
    times.create.push_back(Measure([&] {
      panel = TMainForm::Create(nullptr);
      panel->FillTrees();
    }));
    panel->SetBounds(100, 100, 300, 600);
    panel->Show();
    TVirtualStringTree* tree = panel->FileStringTree();
    HWND window = tree->Handle();
    times.firstPaint.push_back(Measure([&] { PaintNow(window); }));
    times.rows = tree->VisibleCount();
    int pages = 0;
    auto pageDown = [&] {
      int offset = -1;
      pages = 0;
      while (tree->OffsetY() != offset) {
        offset = tree->OffsetY();
        SendMessageW(window, WM_VSCROLL, SB_PAGEDOWN, 0);
        UpdateWindow(window);
        ++pages;
      }
    };
    // The first time every row asks the shell for its icon.
    times.paging.push_back(Measure(pageDown));
    times.pages = pages - 1;  // the last one moved nothing
    tree->SetOffsetY(0);
    UpdateWindow(window);
    times.pagingAgain.push_back(Measure(pageDown));
    tree->SetOffsetY(0);
    // The floor: a bare window of the system's with a scroll bar of the
    // same size, its bar moved and a picture of the client area copied in
    // as often.
    times.blits.push_back(BareScrolling(window, times.pages));
    tree->SetFocusedNode(tree->GetFirst());
    UpdateWindow(window);
    times.end.push_back(Measure([&] {
      SendMessageW(window, WM_KEYDOWN, VK_END, 0);
      UpdateWindow(window);
    }));
    panel->Free();
  }
}

void Print(const char* layout, const TPanelTimes& times, int rounds) {
  double paging = Median(times.paging);
  std::printf("%s: %d rows shown, median of %d rounds:\n", layout, times.rows, rounds);
  std::printf("  create with FillTrees       %8.1f ms\n", Median(times.create));
  std::printf("  first paint                 %8.1f ms\n", Median(times.firstPaint));
  std::printf("  page down to the end        %8.1f ms (%d pages, %.2f ms a page)\n", paging, times.pages,
              times.pages > 0 ? paging / times.pages : 0.0);
  double again = Median(times.pagingAgain);
  std::printf("  again, the icons known      %8.1f ms (%.2f ms a page)\n", again,
              times.pages > 0 ? again / times.pages : 0.0);
  double blits = Median(times.blits);
  std::printf("  floor: a bare scroll bar    %8.1f ms (%.2f ms a page: bar moved, picture copied)\n", blits,
              times.pages > 0 ? blits / times.pages : 0.0);
  std::printf("  End                         %8.1f ms\n", Median(times.end));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int items = argc > 1 ? std::max(1, _wtoi(argv[1])) : 10000;
  int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
  std::wstring folder = GetTempFolder() + L"orbisk_panel_bench\\";
  SettingsFileName = folder + L"Orbisk.xml";
  Application.Initialize();

  struct TLayout {
    const char* Name;
    bool Groups;
  } layouts[] = {{"100 open groups of 100", true}, {"a flat list", false}};
  for (const TLayout& layout : layouts) {
    Settings = TApplicationSettings::Create(nullptr);
    Settings->SettingsFolder = folder;
    if (layout.Groups) {
      FillStartList(Settings->Items, items);
      for (TStartItem* group : Settings->Items->Items()) static_cast<TStartFolder*>(group)->AutoExpand = true;
    } else {
      FillFlatList(Settings->Items, items);
    }
    TPanelTimes times;
    TimePanel(rounds, times);
    Print(layout.Name, times, rounds);
    FreeAndNil(Settings);
  }
  return 0;
}
