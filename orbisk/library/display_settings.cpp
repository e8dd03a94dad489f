/*
 * Keeps the screen's metrics in each registered instance and relays display broadcasts to it. The
 * master's window receives the messages; its WndProc calls a Do... method, which fires the
 * master's own event and then the same method on each instance. Registration starts in
 * AfterConstruction and ends with whichever side goes first: an instance takes itself off the
 * master's list, while the master clears its instances' pointers. Plain instances do not query the
 * screen; they copy what the master last read.
 */
#include "orbisk/library/display_settings.h"

#include <algorithm>

int64_t ColorCountOfDepth(int depth) {
  // The shift is done in 64 bits, so a depth of 31 still gives a positive count. A depth of 24
  // gives 16777216, the same as 32 does here; 64 wraps to a shift of 0 and gives 1.
  if (depth == 32) return 16777216;
  return int64_t{1} << (depth % 32);
}

void TVelmarDisplaySettings::AfterConstruction() {
  inherited::AfterConstruction();
  // GetMaster is virtual: the master's override yields nullptr, so the master does not register
  // with itself.
  GetMaster(master_);
  if (master_) {
    master_->instances_.push_back(this);
    RefreshMetrics();
  }
}

TVelmarDisplaySettings::~TVelmarDisplaySettings() {
  // Null once the master has been destroyed; its list must not be touched then.
  if (master_) {
    auto& list = master_->instances_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TVelmarDisplaySettings::GetMaster(TVelmarDisplaySettingsMaster*& master) { master = DisplaySettingsMaster(); }

void TVelmarDisplaySettings::RefreshMetrics() {
  if (master_) CopyMetrics(*master_);
}

void TVelmarDisplaySettings::SetMetrics(int bitsPerPixel, int planes, int horizontal, int vertical, int refresh) {
  bitsPerPixel_ = bitsPerPixel;
  colorPlanes_ = planes;
  horizontalResolution_ = horizontal;
  verticalResolution_ = vertical;
  verticalRefreshRate_ = refresh;
  colorDepth_ = bitsPerPixel * planes;
  colorCount_ = ColorCountOfDepth(colorDepth_);
}

void TVelmarDisplaySettings::CopyMetrics(const TVelmarDisplaySettings& from) {
  bitsPerPixel_ = from.bitsPerPixel_;
  colorPlanes_ = from.colorPlanes_;
  horizontalResolution_ = from.horizontalResolution_;
  verticalResolution_ = from.verticalResolution_;
  verticalRefreshRate_ = from.verticalRefreshRate_;
  colorDepth_ = from.colorDepth_;
  colorCount_ = from.colorCount_;
}

// Every event: the own handler, then each registered instance (on the
// master: every instance). A copy of the list is walked, since a handler
// may free an instance.
#define VELMAR_FAN_OUT(Operation, Event)                           \
  void TVelmarDisplaySettings::Operation() {                      \
    if (Event) Event(this);                                        \
    std::vector<TVelmarDisplaySettings*> list = instances_;        \
    for (TVelmarDisplaySettings* instance : list) {                \
      if (std::find(instances_.begin(), instances_.end(), instance) != instances_.end()) instance->Operation(); \
    }                                                              \
  }

// The lookup in the live list skips an instance that a previous handler freed; one registered
// during the walk misses this event. A plain instance has an empty list, so the fan-out ends one
// level below the master.
VELMAR_FAN_OUT(DoScreenModeChange, OnScreenModeChange)
VELMAR_FAN_OUT(DoNonClientMetricsChange, OnNonClientMetricsChange)
VELMAR_FAN_OUT(DoWorkAreaChange, OnWorkAreaChange)
VELMAR_FAN_OUT(DoWallpaperChange, OnWallpaperChange)
VELMAR_FAN_OUT(DoThemeChange, OnThemeChange)

#undef VELMAR_FAN_OUT

void TVelmarDisplaySettings::DoScreenSaver(bool& allow) {
  // One flag travels by reference through all handlers, so a later one can overturn an earlier
  // answer; the last value written counts.
  if (OnScreenSaver) OnScreenSaver(this, allow);
  std::vector<TVelmarDisplaySettings*> list = instances_;
  for (TVelmarDisplaySettings* instance : list) {
    if (std::find(instances_.begin(), instances_.end(), instance) != instances_.end()) instance->DoScreenSaver(allow);
  }
}

TVelmarDisplaySettingsMaster::TVelmarDisplaySettingsMaster(TComponent* owner) : TVelmarDisplaySettings(owner) {
  window_ = AllocateHWnd(MakeMethod<&TVelmarDisplaySettingsMaster::WndProc>(this), L"VelmarDisplaySettings");
  RefreshMetrics();
}

TVelmarDisplaySettingsMaster::~TVelmarDisplaySettingsMaster() {
  // Instances may outlive the master, so each is detached before the list goes; their destructors
  // then skip unregistering.
  for (TVelmarDisplaySettings* instance : instances_) instance->master_ = nullptr;
  instances_.clear();
  DeallocateHWnd(window_);
}

void TVelmarDisplaySettingsMaster::RefreshMetrics() {
  HDC dc = GetDC(nullptr);
  // The master's own values must be stored before the walk below, because each instance copies
  // them from here.
  SetMetrics(GetDeviceCaps(dc, BITSPIXEL), GetDeviceCaps(dc, PLANES), GetDeviceCaps(dc, HORZRES),
             GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VREFRESH));
  ReleaseDC(nullptr, dc);
  std::vector<TVelmarDisplaySettings*> list = instances_;
  for (TVelmarDisplaySettings* instance : list) instance->RefreshMetrics();
}

void TVelmarDisplaySettingsMaster::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_DISPLAYCHANGE:
      // Metrics first, so that OnScreenModeChange handlers already read the new resolution.
      RefreshMetrics();
      DoScreenModeChange();
      break;
    case WM_SETTINGCHANGE:
      if (message.WParam == SPI_SETNONCLIENTMETRICS) DoNonClientMetricsChange();
      if (message.WParam == SPI_SETWORKAREA) DoWorkAreaChange();
      if (message.WParam == SPI_SETDESKWALLPAPER) DoWallpaperChange();
      break;
    case WM_THEMECHANGED:
      DoThemeChange();
      break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command internally, so they are masked off before
      // comparing.
      if ((message.WParam & 0xFFF0) == SC_SCREENSAVE) {
        bool allow = true;
        DoScreenSaver(allow);
        if (!allow) {
          // A refusal returns here, keeping the command from DefWindowProcW, which would otherwise
          // carry it out.
          message.Result = -1;
          return;
        }
      }
      break;
  }
  message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
}

TVelmarDisplaySettingsMaster* DisplaySettingsMaster() {
  static TObjectPtr<TVelmarDisplaySettingsMaster> master(TVelmarDisplaySettingsMaster::Create(nullptr));
  return master.get();
}
