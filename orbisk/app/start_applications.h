// The start-menu program's tray application: its main form is the panel.
// It mirrors the start list in the tray menu, runs the items' start and
// exit autorun, starts items by hot key, fires the alarms of items and
// notes, places the screen-edge mouse sensors, shows one of seven tray
// pictures, reacts to the tray icon as the settings ask, ends itself when
// the drive of the settings goes away, and saves the settings file when it
// terminates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "orbisk/app/alarm_schedules.h"
#include "orbisk/app/icon_reader.h"
#include "orbisk/app/main_forms.h"
#include "orbisk/app/mouse_sensors.h"
#include "orbisk/app/notify_forms.h"
#include "orbisk/app/start_list_alarms.h"
#include "orbisk/app/start_menu_items.h"
#include "orbisk/app/tray_applications.h"
#include "orbisk/library/popup_menus.h"

constexpr int kTrayIconCount = 7;
// The tray menu's first start-list entry: after "show panel" and a line.
constexpr int kFirstItemIndex = 2;
// A click on the tray icon this soon after the panel lost the activation
// (to that very click) closes the panel instead of showing it again.
constexpr DWORD kDeactivationClickWindow = 250;

// The key-state seam: answers as the system's asynchronous key state does
// (the high bit: held down). Empty restores the system; answers the
// previous one.
using TAsyncKeyStateProc = std::function<SHORT(int virtualKey)>;
TAsyncKeyStateProc SetAsyncKeyStateProc(TAsyncKeyStateProc proc);

// "TRAYICON00" to "TRAYICON06": the tray pictures by their index.
std::wstring TrayIconResourceName(int index);

class TStartApplication : public TVelmarFormTrayApplication {
  VCL_CLASS(TStartApplication, TVelmarFormTrayApplication)
 public:
  using inherited::inherited;

  TMainForm* Panel() const { return static_cast<TMainForm*>(MainForm()); }
  TIconReader* IconReader() const { return iconReader_; }
  TNotifyForm* NotifyForm() const { return notifyForm_; }
  TVelmarAlarmSchedule* Schedule() const { return schedule_; }
  // The sensor of a place (0 to 11); none while the place has no action.
  TMouseSensor* Sensor(int index) const { return sensors_[index]; }
  HICON TrayIconImage(int index) const { return trayIcons_[index]; }
  TMenuItem* ShowPanelEntry() const { return showPanelEntry_; }
  TMenuItem* ExitEntry() const { return exitEntry_; }

  // The picture of Tray.IconImage when it is 0 to 6.
  void UpdateTrayIcon();
  // Creates, moves and frees the twelve sensors by the Mouse.Sensors
  // settings.
  void UpdateMouseSensors();

 protected:
  // Hot keys (0 panel, 1 tray menu, others the items') and the removal of
  // the settings drive; the rest goes to the framework.
  void HandleMessage(TMessage& message, bool& handled) override;
  void Initialize() override;
  void Startup() override;
  void Finalize() override;
  // Closes the panel, then saves the settings file.
  void Terminating() override;
  // The panel's idle work, then one queued icon.
  void Idle(bool& done) override;
  bool CanTerminate() override { return !Panel() || Panel()->CanTerminate(); }
  void TrayHover() override;
  void TrayLeftClick() override;
  void TrayDoubleClick() override;
  // Only while the menu is not open already.
  void PopupTrayMenu() override;
  // Without menu animation; it tells whether it is open.
  TPopupMenu* CreateTrayMenu() override { return TVelmarTntPopupMenu::Create(nullptr); }
  TCustomForm* CreateMainForm() override { return TMainForm::Create(nullptr); }

 private:
  void BuildTrayMenu();
  // An entry bound to Item below Parent, run through the panel.
  TStartMenuItem* CreateEntry(TMenuItem* parent, TStartItem* item, int imageIndex);
  // The sub-entries of a group with their icons left for the icon reader.
  void AddQueuedSubItems(TStartMenuItem* parent, TStartFolder* group);
  void ItemsChanged(TStartFolder* sender, TStartListAction action, int index, int secondIndex, void* tag);
  TStartListNotifyEvent ItemsListener();
  void RunMenuFile(TStartMenuItem* sender, TStartFile* file);
  void ShowPanelClick(TObject* sender) { ShowForm(); }
  void ExitClick(TObject* sender) { Terminate(); }
  void SettingsApplied(TObject* sender) { UpdateMouseSensors(); }
  void SensorMouseUp(TMouseSensor* sender, TMouseButton button, TShiftState shift, int x, int y);
  void RunAction(int32_t action);
  void FreeSensors();

  TIconReader* iconReader_ = nullptr;
  TNotifyForm* notifyForm_ = nullptr;
  TVelmarAlarmSchedule* schedule_ = nullptr;
  TStartListAlarms* alarms_ = nullptr;
  TMouseSensor* sensors_[kMouseSensorCount] = {};
  HICON trayIcons_[kTrayIconCount] = {};
  TMenuItem* showPanelEntry_ = nullptr;
  TMenuItem* exitEntry_ = nullptr;
  bool listening_ = false;
};
