// The start application as the in-process tests run it: the whole start-up
// over the loaded settings, a scenario at its end (after the start's own
// messages), then the end of the program.
#pragma once

#include <functional>
#include <string>

#include "orbisk/app/start_applications.h"
#include "tray_test_support.h"

class TTestStartApplication : public TStartApplication {
  VCL_CLASS(TTestStartApplication, TStartApplication)
 public:
  using inherited::inherited;
  std::function<void(TTestStartApplication*)> Scenario;

  TMenuItem* Root() const { return TrayMenu()->Items(); }
  // The tray menu entry with that caption; none when missing.
  TStartMenuItem* Entry(const std::wstring& caption, TMenuItem* parent = nullptr) const {
    TMenuItem* in = parent ? parent : Root();
    for (int i = 0; i < in->Count(); ++i) {
      if (in->Items(i)->Caption() == caption) return dynamic_cast<TStartMenuItem*>(in->Items(i));
    }
    return nullptr;
  }

 protected:
  void Startup() override {
    inherited::Startup();
    if (Scenario) Scenario(this);
    Terminate();
  }
};

// Runs the start application over the global Settings with the scenario.
inline void RunStartApplication(const std::function<void(TTestStartApplication*)>& scenario) {
  RunTrayApplication(
      [&](const std::wstring& title) -> TVelmarTrayApplication* {
        TTestStartApplication* application = TTestStartApplication::Create(title);
        application->Scenario = [&](TTestStartApplication* a) {
          // The start's own messages first (the alarm check among them).
          PumpPosted();
          scenario(a);
        };
        return application;
      },
      L"Orbisk", L"", 0);
}
