/*
 * Builds the system information box line by line and keeps some of its figures current. Execute
 * creates the form, has Fill add the sections, and then shows it modally; DoShow places the button
 * and starts a one-second timer. WM_TIMER reaches Tick through WndProc, which updates the clock
 * line and calls RefreshResources. Fill stores pointers to the lines that change, and a pointer
 * left null means that the line was not added and is skipped on refresh.
 */
#include "orbisk/library/system_info_dialogs.h"

#include <windows.h>
#include <psapi.h>

#include "orbisk/library/cpu_utils.h"
#include "orbisk/library/display_settings.h"
#include "orbisk/library/modal_dialogs.h"
#include "orbisk/library/system_info.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/text_formats.h"

std::wstring CpuExtensionsText(uint8_t features) {
  std::wstring names = CpuFeatureNames(features);
  return names.empty() ? L"no known extensions found" : names;
}

std::wstring ColorModeText(int depth, int64_t colorCount) {
  return depth > 8 ? std::to_wstring(depth) + L" bit" : std::to_wstring(colorCount) + L" colors";
}

std::wstring DriveLineName(wchar_t letter, bool volumeRead, const std::wstring& volumeName) {
  std::wstring name{letter, L':'};
  if (volumeRead) name += L" (" + volumeName + L")";
  return name;
}

// The first figure is what the caller may use, which can be less than the free space of the drive
// when quotas apply.
std::wstring DriveLineValue(bool spaceRead, uint64_t freeToCaller, uint64_t total) {
  if (!spaceRead) return L"not ready";
  return FormatByteSize(static_cast<int64_t>(freeToCaller)) + L" of " + FormatByteSize(static_cast<int64_t>(total)) +
         L" free";
}

namespace {

// Holds its own reference to user32.dll, so Routine stays valid until the destructor releases it.
// The constructor calls SystemInfo, so that object is complete before this one and outlives it.
struct TGuiResourcesBinding {
  HMODULE Library = nullptr;
  TGetGuiResources Routine = nullptr;
  TGuiResourcesBinding() {
    if (SystemInfo().Platform() != vplNT || SystemInfo().MajorVersion() < 5) return;
    Library = LoadLibraryW(L"user32.dll");
    if (Library) Routine = reinterpret_cast<TGetGuiResources>(GetProcAddress(Library, "GetGuiResources"));
  }
  ~TGuiResourcesBinding() {
    if (Library) FreeLibrary(Library);
  }
};

TGuiResourcesBinding& GuiResources() {
  static TGuiResourcesBinding binding;
  return binding;
}

// Has the routine looked up at program start instead of when the box first opens.
[[maybe_unused]] TGuiResourcesBinding& guiResourcesAtStart = GuiResources();

SIZE_T WorkingSetSize() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;  // the 40-byte record
  // Zero stands for failure, and Fill then leaves the line out.
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

}  // namespace

TGetGuiResources GuiResourcesRoutine() { return GuiResources().Routine; }

// TVelmarSystemInfoForm

TVelmarSystemInfoForm::TVelmarSystemInfoForm(TComponent* owner, TVelmarHeapStatusProc heapStatus)
    : TForm(owner), heapStatus_(std::move(heapStatus)) {
  Position = poScreenCenter;
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetClientWidth(300);
  SetClientHeight(300);
  scrollBox_ = TScrollBox::Create(this);
  scrollBox_->SetParent(this);
  // With a client height of 300 the box is 268 high; DoShow places the button in the remaining 32.
  scrollBox_->SetBounds(0, 0, ClientWidth(), ClientHeight() - 32);
  scrollBox_->VertScrollBar()->Tracking = true;
}

TVelmarSystemInfoForm::~TVelmarSystemInfoForm() {
  // HandleAllocated is tested first because Handle() would create a window just to stop a timer on
  // it.
  if (timerRunning_ && HandleAllocated()) KillTimer(Handle(), 0);
}

// A gap is held back until something follows it. AddGap replaces the pending value, so two gaps in
// a row do not add up.
void TVelmarSystemInfoForm::TakeGap() {
  cursor_ += pendingGap_;
  pendingGap_ = 0;
}

TCustomLabel* TVelmarSystemInfoForm::AddSection(const std::wstring& title) {
  TakeGap();
  TCustomLabel* label = TCustomLabel::Create(this);
  label->SetParent(scrollBox_);
  label->SetAutoSize(false);
  label->SetWordWrap(false);
  label->SetAlignment(taLeftJustify);
  label->Font()->SetStyle({fsBold});
  // Leaves 8 pixels on both sides and room for the vertical scroll bar: with a bar of 17 pixels,
  // 300 - 8 - 17 - 8 = 267.
  label->SetBounds(8, cursor_, ClientWidth() - 8 - GetSystemMetrics(SM_CXVSCROLL) - 8, 16);
  label->SetCaption(title);
  cursor_ += label->Height();
  return label;
}

TVelmarLineLabel* TVelmarSystemInfoForm::AddLine(const std::wstring& name, const std::wstring& value) {
  TakeGap();
  TVelmarLineLabel* line = TVelmarLineLabel::Create(this);
  line->SetParent(scrollBox_);
  line->SetBounds(8, cursor_, ClientWidth() - 8 - GetSystemMetrics(SM_CXVSCROLL) - 8, 16);
  line->SetCaption(name);
  line->SetAnnex(value);
  line->SetLineColor(clGrayText);
  line->SetLinePeriod(3);
  // Advances by the height in effect. At 16 pixels each, the first heading is at 8 and its three
  // lines at 24, 40 and 56; the cursor is then 72, and a gap of 8 puts the next heading at 80.
  cursor_ += line->Height();
  return line;
}

// Meant to run once per form, before it is shown: a second call would append the sections again
// and move the stored pointers to the new lines.
void TVelmarSystemInfoForm::Fill() {
  TVelmarSystemInfo& system = SystemInfo();
  AddSection(L"system");
  AddLine(L"operating system", L"Microsoft " + system.GetWindowsName());
  AddLine(L"computer name", system.GetComputerName());
  AddLine(L"user name", system.GetUserName());
  AddGap(8);

  AddSection(L"CPU");
  AddLine(L"CPU model", CpuModelName());
  // A frequency needs two counter readings, so the value stays unknown until the first tick.
  clockLine_ = AddLine(L"CPU clock frequency", L"unknown");
  AddLine(L"CPU extensions", CpuExtensionsText(CpuFeatures()));
  AddLine(L"number of processors", std::to_wstring(system.GetProcessorCount()));
  AddGap(8);

  AddSection(L"memory");
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  AddLine(L"total physical memory", FormatByteSize(memory.dwTotalPhys));
  AddLine(L"total paging file size", FormatByteSize(memory.dwTotalPageFile));
  AddLine(L"total virtual memory", FormatByteSize(memory.dwTotalVirtual));
  AddLine(L"virtual memory available", FormatByteSize(memory.dwAvailVirtual));
  AddGap(8);

  AddSection(L"display");
  AddLine(L"screen resolution", std::to_wstring(Screen.Width()) + L" x " + std::to_wstring(Screen.Height()));
  TVelmarDisplaySettingsMaster* display = DisplaySettingsMaster();
  AddLine(L"color mode", ColorModeText(display->ColorDepth(), display->ColorCount()));
  AddLine(L"number of monitors", std::to_wstring(Screen.MonitorCount()));
  AddGap(8);

  AddSection(L"local drives");
  // Keeps the system from showing its own error box for a drive that is not ready; the former mode
  // is put back after the loop.
  UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  wchar_t drives[129] = {};
  DWORD length = GetLogicalDriveStringsW(128, drives);
  // The buffer holds zero-terminated roots one after another, ended by an empty one: from "C:\"
  // the step is 3 + 1 characters. A length above 128 means the list did not fit and skips the
  // loop, and after a failed call the zeroed buffer ends it at once.
  for (const wchar_t* drive = drives; length <= 128 && *drive; drive += wcslen(drive) + 1) {
    if (GetDriveTypeW(drive) != DRIVE_FIXED) continue;
    TVolumeInfo volume;
    bool volumeRead = GetVolumeInfo(drive[0], volume);
    uint64_t freeToCaller = 0, total = 0, free = 0;
    bool spaceRead = GetDriveSpace(drive[0], freeToCaller, total, free);
    AddLine(DriveLineName(drive[0], volumeRead, volume.VolumeName), DriveLineValue(spaceRead, freeToCaller, total));
  }
  SetErrorMode(errorMode);
  AddGap(8);

  AddSection(L"application resources");
  if (heapStatus_) {
    THeapStatus status = heapStatus_();
    reservedLine_ = AddLine(L"dynamic memory reserved", FormatByteSize(status.TotalAddrSpace));
    allocatedLine_ = AddLine(L"dynamic memory allocated", FormatByteSize(status.TotalAllocated));
  }
  if (SIZE_T workingSet = WorkingSetSize()) {
    workingSetLine_ = AddLine(L"working set size", FormatByteSize(workingSet));
  }
  if (TGetGuiResources routine = GuiResourcesRoutine()) {
    gdiObjectsLine_ = AddLine(L"GDI objects", std::to_wstring(routine(GetCurrentProcess(), GR_GDIOBJECTS)));
  }
  AddGap(8);
}

void TVelmarSystemInfoForm::RefreshResources() {
  if (heapStatus_ && reservedLine_ && allocatedLine_) {
    THeapStatus status = heapStatus_();
    reservedLine_->SetAnnex(FormatByteSize(status.TotalAddrSpace));
    allocatedLine_->SetAnnex(FormatByteSize(status.TotalAllocated));
  }
  if (workingSetLine_) workingSetLine_->SetAnnex(FormatByteSize(WorkingSetSize()));
  if (gdiObjectsLine_) {
    if (TGetGuiResources routine = GuiResourcesRoutine()) {
      gdiObjectsLine_->SetAnnex(std::to_wstring(routine(GetCurrentProcess(), GR_GDIOBJECTS)));
    }
  }
}

void TVelmarSystemInfoForm::Tick() {
  uint64_t stamp = ReadTimeStampCounter();
  // The ticks counted between two timer messages about a second apart serve as hertz: a difference
  // of 3,000,000,000 is shown as 3 GHz. A late message makes the figure too high.
  if (clockLine_) clockLine_->SetAnnex(FormatFrequency(static_cast<int64_t>(stamp - lastStamp_)));
  lastStamp_ = stamp;
  RefreshResources();
}

void TVelmarSystemInfoForm::DoShow() {
  TakeGap();
  PlaceCentredOkButton(this, okButton_, ClientHeight() - 32);
  scrollBox_->UpdateScrollBars();
  // Gives the first tick a starting point; otherwise it would show the whole count so far as a
  // frequency.
  lastStamp_ = ReadTimeStampCounter();
  if (!timerRunning_) {
    // Without a callback the timer posts WM_TIMER to the form, and its id 0 is what WndProc
    // compares with.
    SetTimer(Handle(), 0, 1000, nullptr);
    timerRunning_ = true;
  }
  inherited::DoShow();
}

void TVelmarSystemInfoForm::WndProc(TMessage& message) {
  if (message.Msg == WM_TIMER && message.WParam == 0) Tick();
  inherited::WndProc(message);
}

// TVelmarSystemInfoDialog

void TVelmarSystemInfoDialog::Execute() {
  TObjectPtr<TVelmarSystemInfoForm> form(TVelmarSystemInfoForm::Create(this, HeapStatus));
  // Replaces the screen-centred position set by the form's constructor.
  form->Position = FormPosition;
  form->SetCaption(L"System information");
  form->Fill();
  form_ = form.get();
  try {
    form->ShowModal();
  } catch (...) {
    // The form is destroyed as the exception leaves, so Form() must not go on returning it.
    form_ = nullptr;
    throw;
  }
  form_ = nullptr;
}
