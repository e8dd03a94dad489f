// The screen's metrics and the system's broadcasts about display mode,
// window metrics, work area, wallpaper, visual style and screen saver as
// component events. One hidden master listens (a real top-level window, so
// broadcasts reach it) and passes every event on to all instances.
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/persistent.h"
#include "vcl/utility_windows.h"

using TVelmarScreenSaverEvent = TMethodPointer<void(TObject* sender, bool& allow)>;

// 16,777,216 for a depth of 32 bits, else 2 to the power of the depth
// (taken modulo 32).
int64_t ColorCountOfDepth(int depth);

class TVelmarDisplaySettingsMaster;

class TVelmarDisplaySettings : public TComponent {
  VCL_CLASS(TVelmarDisplaySettings, TComponent)
 public:
  explicit TVelmarDisplaySettings(TComponent* owner) : TComponent(owner) {}
  // Registers with the master and takes its metrics.
  void AfterConstruction() override;
  // Unregisters.
  ~TVelmarDisplaySettings() override;

  int BitsPerPixel() const { return bitsPerPixel_; }
  int ColorPlanes() const { return colorPlanes_; }
  int HorizontalResolution() const { return horizontalResolution_; }
  int VerticalResolution() const { return verticalResolution_; }
  int VerticalRefreshRate() const { return verticalRefreshRate_; }
  int ColorDepth() const { return colorDepth_; }
  int64_t ColorCount() const { return colorCount_; }

  TNotifyEvent OnScreenModeChange;
  TNotifyEvent OnNonClientMetricsChange;
  TNotifyEvent OnWorkAreaChange;
  TVelmarScreenSaverEvent OnScreenSaver;
  TNotifyEvent OnWallpaperChange;
  TNotifyEvent OnThemeChange;

  // The master this instance listens to (none for the master itself).
  virtual void GetMaster(TVelmarDisplaySettingsMaster*& master);
  // Takes the master's metrics.
  virtual void RefreshMetrics();
  // Each fires the own event, then the same on every registered instance.
  virtual void DoScreenModeChange();
  virtual void DoNonClientMetricsChange();
  virtual void DoWorkAreaChange();
  virtual void DoWallpaperChange();
  virtual void DoThemeChange();
  virtual void DoScreenSaver(bool& allow);

 protected:
  void SetMetrics(int bitsPerPixel, int planes, int horizontal, int vertical, int refresh);
  void CopyMetrics(const TVelmarDisplaySettings& from);

  TVelmarDisplaySettingsMaster* master_ = nullptr;
  std::vector<TVelmarDisplaySettings*> instances_;

 private:
  friend class TVelmarDisplaySettingsMaster;
  int bitsPerPixel_ = 0;
  int colorPlanes_ = 0;
  int horizontalResolution_ = 0;
  int verticalResolution_ = 0;
  int verticalRefreshRate_ = 0;
  int colorDepth_ = 0;
  int64_t colorCount_ = 0;
};

class TVelmarDisplaySettingsMaster : public TVelmarDisplaySettings {
  VCL_CLASS(TVelmarDisplaySettingsMaster, TVelmarDisplaySettings)
 public:
  explicit TVelmarDisplaySettingsMaster(TComponent* owner);
  ~TVelmarDisplaySettingsMaster() override;
  HWND Window() const { return window_; }

  void GetMaster(TVelmarDisplaySettingsMaster*& master) override { master = nullptr; }
  // Reads the screen's metrics, then refreshes every instance.
  void RefreshMetrics() override;

 private:
  friend class TVelmarDisplaySettings;
  void WndProc(TMessage& message);
  HWND window_ = nullptr;
};

// The one master, made on first use.
TVelmarDisplaySettingsMaster* DisplaySettingsMaster();
