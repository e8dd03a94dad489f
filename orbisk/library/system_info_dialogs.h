// The system information box, built at run time: a scrollable column of
// sections (system, processor, memory, display, local drives and the
// program's own resources) whose clock, memory and GDI figures refresh
// every second while it is open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "orbisk/library/line_labels.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/heap_status.h"
#include "vcl/scrolling_controls.h"
#include "vcl/std_controls.h"

// The names of the processor's extensions, or "no known extensions found".
std::wstring CpuExtensionsText(uint8_t features);
// "32 bit" above a depth of 8, else "256 colors".
std::wstring ColorModeText(int depth, int64_t colorCount);
// "C:", with " (name)" when the volume could be read.
std::wstring DriveLineName(wchar_t letter, bool volumeRead, const std::wstring& volumeName);
// "1.50 GB of 40.0 GB free", or "not ready".
std::wstring DriveLineValue(bool spaceRead, uint64_t freeToCaller, uint64_t total);

// Fills a heap-status record; empty for none.
using TVelmarHeapStatusProc = std::function<THeapStatus()>;

// The GetGuiResources routine of the system, bound when the unit starts
// on the NT family from version 5 on; nullptr otherwise.
using TGetGuiResources = DWORD(WINAPI*)(HANDLE process, DWORD flags);
TGetGuiResources GuiResourcesRoutine();

class TVelmarSystemInfoForm : public TForm {
  VCL_CLASS(TVelmarSystemInfoForm, TForm)
 public:
  // Client area 300 x 300 with the scroll box above a strip for the button.
  TVelmarSystemInfoForm(TComponent* owner, TVelmarHeapStatusProc heapStatus);
  ~TVelmarSystemInfoForm() override;

  // Each first adds the pending gap to the layout cursor.
  void AddGap(int gap) { pendingGap_ = gap; }
  TCustomLabel* AddSection(const std::wstring& title);
  TVelmarLineLabel* AddLine(const std::wstring& name, const std::wstring& value);
  // The sections in their order (Execute of the dialog).
  void Fill();
  // One timer tick: the clock frequency since the last tick and the
  // program's resources again.
  void Tick();

  TScrollBox* ScrollBox() const { return scrollBox_; }
  TButton* OkButton() const { return okButton_; }
  TVelmarLineLabel* ClockLine() const { return clockLine_; }

  void WndProc(TMessage& message) override;

 protected:
  void DoShow() override;

 private:
  void TakeGap();
  void RefreshResources();

  TVelmarHeapStatusProc heapStatus_;
  TScrollBox* scrollBox_;
  TButton* okButton_ = nullptr;
  int cursor_ = 8;
  int pendingGap_ = 0;
  uint64_t lastStamp_ = 0;
  bool timerRunning_ = false;
  TVelmarLineLabel* clockLine_ = nullptr;
  TVelmarLineLabel* reservedLine_ = nullptr;
  TVelmarLineLabel* allocatedLine_ = nullptr;
  TVelmarLineLabel* workingSetLine_ = nullptr;
  TVelmarLineLabel* gdiObjectsLine_ = nullptr;
};

class TVelmarSystemInfoDialog : public TComponent {
  VCL_CLASS(TVelmarSystemInfoDialog, TComponent)
 public:
  using inherited::inherited;

  TPosition FormPosition = poMainFormCenter;
  // The class library's heap status by default.
  TVelmarHeapStatusProc HeapStatus = &GetHeapStatus;

  // Builds the box, "System information", and shows it modally.
  void Execute();
  // The box while it shows; nullptr otherwise.
  TVelmarSystemInfoForm* Form() const { return form_; }

  static void DeclareProperties(TPropertyBuilder<TVelmarSystemInfoDialog>& p) {
    p.Property("FormPosition", &TVelmarSystemInfoDialog::FormPosition).Default(poMainFormCenter);
  }

 private:
  TVelmarSystemInfoForm* form_ = nullptr;
};
