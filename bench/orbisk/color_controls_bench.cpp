// Measures the colour dialog's chart and bar: a full paint of each in
// every model and a drag of 100 points across the chart; prints the median
// of ROUNDS runs (20) in milliseconds.
//   orbisk_color_controls_bench.exe [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "orbisk/library/color_dialog_controls.h"
#include "vcl/forms.h"

namespace {

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / frequency;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Drain() { Application.ProcessMessages(); }

// Invalidates the control and lets its parent paint it at once.
double PaintNow(TControl* control) {
  const double start = Now();
  control->Invalidate();
  UpdateWindow(control->Parent()->Handle());
  return Now() - start;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 20;
  Application.Initialize();
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetBounds(50, 50, 340, 320);
  TVelmarColorChart* chart = TVelmarColorChart::Create(form.get());
  chart->SetParent(form.get());
  chart->SetBounds(8, 8, 258, 258);
  TVelmarColorBar* bar = TVelmarColorBar::Create(form.get());
  bar->SetParent(form.get());
  bar->SetBounds(272, 8, 26, 258);
  form->Show();
  Drain();
  chart->SetHSB(12000, 40000, 50000);
  bar->SetHSB(12000, 40000, 50000);
  Drain();

  static const wchar_t* const models[] = {L"hue", L"saturation", L"brightness", L"red", L"green", L"blue"};
  std::printf("median of %d rounds, ms:\n", rounds);
  std::printf("  %-11s %8s %8s\n", "model", "chart", "bar");
  for (int m = vccHue; m <= vccBlue; ++m) {
    chart->SetModel(static_cast<TVelmarColorComponent>(m));
    bar->SetModel(static_cast<TVelmarColorComponent>(m));
    Drain();
    std::vector<double> chartTimes, barTimes;
    for (int r = 0; r < rounds; ++r) {
      chartTimes.push_back(PaintNow(chart));
      barTimes.push_back(PaintNow(bar));
    }
    std::printf("  %-11ls %8.2f %8.2f\n", models[m], Median(chartTimes), Median(barTimes));
  }

  // A drag across the chart: a press, 100 moves along a diagonal (each
  // selects a point, repaints the old and the new ring and reports the
  // colour), a release.
  chart->SetModel(vccHue);
  Drain();
  HWND window = form->Handle();
  auto at = [&](int x, int y) { return MAKELPARAM(chart->Left() + x, chart->Top() + y); };
  std::vector<double> drags;
  for (int r = 0; r < rounds; ++r) {
    const double start = Now();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10));
    for (int i = 1; i <= 100; ++i) SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, at(10 + 2 * i, 10 + 2 * i));
    SendMessageW(window, WM_LBUTTONUP, 0, at(210, 210));
    drags.push_back(Now() - start);
    Drain();
  }
  std::printf("  100-point chart drag  %8.2f\n", Median(drags));
  return 0;
}
