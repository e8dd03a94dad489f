/*
 * Connects the start list and the settings to the tray icon, tray menu, panel, hot keys, alarms
 * and screen-edge sensors. Initialize builds the tray menu once; from then on ItemsChanged patches
 * it by position, so the menu must keep the list's order behind its two fixed leading entries.
 * Nested entries get their icons later, one per idle pass, from the queue of iconReader_. Files
 * started from the menu or by hot key go through Panel()->RunItem. On the way out Terminating
 * saves the settings before Finalize takes down what Initialize set up.
 */
#include "orbisk/app/start_applications.h"

#include <cstdio>

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/shared_image_lists.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/library/file_version_info.h"
#include "orbisk/library/system_utils.h"

namespace {

TAsyncKeyStateProc& KeyStateSeam() {
  static TAsyncKeyStateProc proc;
  return proc;
}

bool KeyHeld(int virtualKey) {
  const TAsyncKeyStateProc& seam = KeyStateSeam();
  SHORT state = seam ? seam(virtualKey) : GetAsyncKeyState(virtualKey);
  // Only the high bit counts: 0x8001 is held, while 0x0001, a key pressed earlier and released, is
  // not.
  return (state & 0x8000) != 0;
}

constexpr int kHintPause = 1500;

// The action pair of a sensor place; the two strips of a corner share one.
TMouseActionSettings* SensorActions(int kind) {
  TMouseSensorSettings* sensors = Settings->Mouse->Sensors;
  // Edges take one kind each, corners two, so kind 9 gives BottomLeft. Other kinds give null,
  // which both callers test.
  switch (kind) {
    case 0:
      return sensors->Top;
    case 1:
      return sensors->Left;
    case 2:
      return sensors->Right;
    case 3:
      return sensors->Bottom;
    case 4:
    case 5:
      return sensors->TopLeft;
    case 6:
    case 7:
      return sensors->TopRight;
    case 8:
    case 9:
      return sensors->BottomLeft;
    case 10:
    case 11:
      return sensors->BottomRight;
    default:
      return nullptr;
  }
}

}  // namespace

TAsyncKeyStateProc SetAsyncKeyStateProc(TAsyncKeyStateProc proc) {
  // A moved-from function has no specified content, so the slot must be assigned before KeyHeld
  // reads it again.
  TAsyncKeyStateProc previous = std::move(KeyStateSeam());
  KeyStateSeam() = std::move(proc);
  return previous;
}

std::wstring TrayIconResourceName(int index) {
  wchar_t name[16];
  // The digits are hexadecimal, so 10 would give TRAYICON0A; the buffer holds up to seven digits
  // and the closing zero.
  std::swprintf(name, 16, L"TRAYICON%02X", static_cast<unsigned>(index));
  return name;
}

// ---------------------------------------------------------------- life cycle

void TStartApplication::Initialize() {
  const std::wstring& folder = Settings->SettingsFolder;
  iconReader_ = TIconReader::Create();
  iconReader_->BaseFolder = folder;
  iconReader_->Follow(Settings->Items);
  notifyForm_ = TNotifyForm::Create(nullptr);
  schedule_ = TVelmarAlarmSchedule::Create(nullptr);
  // The callback reads notifyForm_ when an alarm fires, so the form must exist before ScheduleAll
  // and outlive the alarms.
  alarms_ = TStartListAlarms::Create(schedule_, Settings->Items, Settings->Notes, &Settings->Note->Alarm->RecentTime,
                                     folder, [this](TStartNote* note, TDateTime fireTime, TDateTime nowTime) {
                                       notifyForm_->AddReminder(note, fireTime, nowTime);
                                     });
  Application.HintPause = kHintPause;
  Application.SetTitle(ProgramVersionInfo().GetValue(vvProductName));

  inherited::Initialize();
  Panel()->FillTrees();
  notifyForm_->PanelWindow = Panel()->Handle();
  Panel()->OnSettingsApplied = MakeMethod<&TStartApplication::SettingsApplied>(this);

  BuildTrayMenu();
  // The menu root travels as the tag that ItemsChanged casts back to TMenuItem. Subscribing after
  // BuildTrayMenu means positions already match the list when the first notification comes.
  Settings->Items->AddListener(TrayMenu()->Items(), ItemsListener());
  listening_ = true;
  // Holding Shift while the program starts skips the start autorun; the exit autorun has no such
  // test.
  if (!KeyHeld(VK_SHIFT)) Settings->Items->AutoRun(folder, kOccasionProgramStart);
  Settings->Items->RegisterHotKeys(Window());
  alarms_->ScheduleAll();

  int32_t visibility = Settings->Tray->IconVisibility;
  // 2 hides the icon, 1 hides it only if the panel opens at startup, and other values show it.
  // With 1 and ShowOnStartup off, the icon is therefore visible.
  SetIconVisible(!(visibility == 2 || (visibility == 1 && Settings->Panel->ShowOnStartup)));
  for (int i = 0; i < kTrayIconCount; ++i) {
    // Loaded without LR_SHARED, so these handles are owned here and destroyed in Finalize. A
    // failed load leaves null, which UpdateTrayIcon passes over.
    trayIcons_[i] =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), TrayIconResourceName(i).c_str(), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  }
  UpdateTrayIcon();
  UpdateMouseSensors();
}

void TStartApplication::Startup() {
  inherited::Startup();
  if (Settings->Panel->ShowOnStartup) ShowForm();
}

void TStartApplication::Finalize() {
  FreeSensors();
  // The flag is set only once Initialize has subscribed, so a Finalize without that does not
  // remove a listener that was never added.
  if (listening_) {
    Settings->Items->RemoveListener(TrayMenu()->Items(), ItemsListener());
    listening_ = false;
  }
  Settings->Items->UnregisterHotKeys(Window());
  // After the save: what these starts count is not stored.
  Settings->Items->AutoRun(Settings->SettingsFolder, kOccasionProgramExit);
  for (HICON& icon : trayIcons_) {
    if (icon) DestroyIcon(icon);
    icon = nullptr;
  }
  // Users go before what they use: the alarms were given the schedule and call into the notify
  // form. Clearing iconReader_ matters too, as Idle tests it.
  FreeAndNil(alarms_);
  FreeAndNil(schedule_);
  FreeAndNil(notifyForm_);
  FreeAndNil(iconReader_);
  inherited::Finalize();
}

void TStartApplication::Terminating() {
  inherited::Terminating();
  Settings->SaveToFile(SettingsFileName, kSettingsRootName);
}

void TStartApplication::Idle(bool& done) {
  inherited::Idle(done);
  if (Panel()) Panel()->SearchStep(done);
  // One icon per pass lets waiting messages in between; clearing done asks for another idle pass
  // at once instead of waiting for the next message.
  if (iconReader_ && iconReader_->Count() > 0) {
    iconReader_->ReadNext();
    done = false;
  }
}

// ---------------------------------------------------------------- messages

void TStartApplication::HandleMessage(TMessage& message, bool& handled) {
  switch (message.Msg) {
    case WM_HOTKEY: {
      int32_t id = static_cast<int32_t>(message.WParam);
      // The two fixed ids are tested before the list is searched, so an item carrying one of them
      // would never be reached. Unknown ids still count as handled.
      if (id == kPanelHotKeyId) {
        if (Settings->Panel->HotKeyClose && Panel()->Visible()) {
          Panel()->Close();
        } else {
          ShowForm();
        }
      } else if (id == kTrayMenuHotKeyId) {
        PostTrayMenu();
      } else if (TStartFile* file = Settings->Items->FindByHotKeyId(id)) {
        Panel()->RunItem(file, true);
      }
      handled = true;
      return;
    }
    case WM_DEVICECHANGE: {
      // The message reports device changes of many kinds, so the drive itself is probed. A zero
      // drive means there is none to watch. This branch returns without calling inherited and
      // leaves handled as it was.
      char drive = Settings->GetWorkingDrive();
      if (drive != '\0' && !DriveExists(static_cast<wchar_t>(drive))) Terminate();
      return;
    }
  }
  inherited::HandleMessage(message, handled);
}

void TStartApplication::TrayHover() {
  switch (Settings->Tray->Hover) {
    case 1:
      if (!Panel()->Visible()) ShowForm();
      break;
    case 2:
      PostTrayMenu();
      break;
  }
}

void TStartApplication::TrayLeftClick() {
  switch (Settings->Tray->LeftClick) {
    case 1:
      // Clicking the icon first takes the activation from the panel. If the click is handled 40 ms
      // later, 40 < 250 and the panel closes; after 250 ms or more it is shown again.
      if (Panel()->Visible() && GetTickCount() - Panel()->DeactivatedAt() < kDeactivationClickWindow) {
        Panel()->Close();
      } else {
        ShowForm();
      }
      break;
    case 2:
      PostTrayMenu();
      break;
  }
}

void TStartApplication::TrayDoubleClick() {
  switch (Settings->Tray->DoubleClick) {
    case 1:
      ShowForm();
      break;
    case 2:
      ShowForm();
      Panel()->ShowSearchPage();
      break;
  }
}

void TStartApplication::PopupTrayMenu() {
  // The cast relies on CreateTrayMenu making a TVelmarTntPopupMenu; changing that type there means
  // changing it here.
  if (!static_cast<TVelmarTntPopupMenu*>(TrayMenu())->Shown()) inherited::PopupTrayMenu();
}

void TStartApplication::RunAction(int32_t action) {
  // Other values do nothing; UpdateMouseSensors likewise takes 0 as no action.
  if (action == 1) {
    ShowForm();
  } else if (action == 2) {
    PostTrayMenu();
  }
}

// ---------------------------------------------------------------- tray menu

TStartMenuItem* TStartApplication::CreateEntry(TMenuItem* parent, TStartItem* item, int imageIndex) {
  // The entry is not yet in the menu: callers add or insert it themselves, because the position
  // differs between building and list changes.
  TStartMenuItem* entry = TStartMenuItem::CreateFor(parent, item, imageIndex);
  entry->OnRunFile = MakeMethod<&TStartApplication::RunMenuFile>(this);
  return entry;
}

void TStartApplication::AddQueuedSubItems(TStartMenuItem* parent, TStartFolder* group) {
  // Recurses once per nested group. The reader is handed the item itself, which is why
  // ItemsChanged takes a removed item out of the queue.
  for (TStartItem* child : group->Items()) {
    TStartMenuItem* entry = CreateEntry(parent, child, kIconNotRead);
    parent->Add(entry);
    iconReader_->Add(child);
    if (auto* childGroup = dynamic_cast<TStartFolder*>(child)) AddQueuedSubItems(entry, childGroup);
  }
}

void TStartApplication::BuildTrayMenu() {
  TPopupMenu* menu = TrayMenu();
  TMenuItem* root = menu->Items();
  menu->SetImages(SmallSystemImages());

  showPanelEntry_ = TMenuItem::Create(root);
  showPanelEntry_->OnClick = MakeMethod<&TStartApplication::ShowPanelClick>(this);
  root->Add(showPanelEntry_);
  showPanelEntry_->SetDefault(true);
  TMenuItem* line = TMenuItem::Create(root);
  line->SetCaption(L"-");
  root->Add(line);

  // Top-level entries get their image at once; only those inside groups start as kIconNotRead.
  for (TStartItem* item : Settings->Items->Items()) {
    TStartMenuItem* entry = CreateEntry(root, item, TStartMenuItem::ImageIndexOf(item));
    root->Add(entry);
    if (auto* group = dynamic_cast<TStartFolder*>(item)) AddQueuedSubItems(entry, group);
  }

  // The line and the exit entry stay last because ItemsChanged inserts by list position, which
  // pushes them down.
  line = TMenuItem::Create(root);
  line->SetCaption(L"-");
  root->Add(line);
  exitEntry_ = TMenuItem::Create(root);
  exitEntry_->OnClick = MakeMethod<&TStartApplication::ExitClick>(this);
  root->Add(exitEntry_);

  Panel()->SetTrayMenuEntries(showPanelEntry_, exitEntry_);
}

// Builds the handler from the same object and method each time, so adding and removing name the
// same listener.
TStartListNotifyEvent TStartApplication::ItemsListener() { return MakeMethod<&TStartApplication::ItemsChanged>(this); }

void TStartApplication::ItemsChanged(TStartFolder* sender, TStartListAction action, int index, int secondIndex,
                                     void* tag) {
  auto* root = static_cast<TMenuItem*>(tag);
  // List index 3 is menu position 5, after the panel entry and the line.
  const int at = kFirstItemIndex + index;
  switch (action) {
    case slaAdded:
    case slaInserted: {
      TStartItem* item = sender->GetItem(index);
      TStartMenuItem* entry = CreateEntry(root, item, TStartMenuItem::ImageIndexOf(item));
      root->Insert(at, entry);
      if (auto* group = dynamic_cast<TStartFolder*>(item)) AddQueuedSubItems(entry, group);
      break;
    }
    case slaRemoving:
      // The item is still read from the list here, so this notification has to arrive before the
      // list drops it.
      iconReader_->Remove(sender->GetItem(index));
      if (at < root->Count()) root->Delete(at);
      break;
    case slaCaptionChanged:
      if (at < root->Count()) root->Items(at)->SetCaption(sender->GetItem(index)->GetDisplayCaption());
      break;
    case slaImageChanged:
      if (at < root->Count()) root->Items(at)->ImageIndex = TStartMenuItem::ImageIndexOf(sender->GetItem(index));
      break;
    case slaVisibilityChanged:
      // A hidden item keeps its entry, so menu positions go on matching list indexes.
      if (at < root->Count()) root->Items(at)->Visible = !sender->GetItem(index)->HideFromTray();
      break;
    case slaExchanged: {
      const int low = kFirstItemIndex + std::min(index, secondIndex);
      const int high = kFirstItemIndex + std::max(index, secondIndex);
      if (low == high || high >= root->Count()) break;
      TMenuItem* first = root->Items(low);
      TMenuItem* second = root->Items(high);
      // Both entries leave before either returns, and the lower place is filled first. For list
      // indexes 1 and 3 the places are 3 and 5: inserting at 3 moves the entries between back to
      // 4, so 5 is right again. The reverse order would misplace the first entry.
      root->Remove(first);
      root->Remove(second);
      root->Insert(low, second);
      root->Insert(high, first);
      break;
    }
    default:
      break;
  }
}

void TStartApplication::RunMenuFile(TStartMenuItem*, TStartFile* file) { Panel()->RunItem(file, false); }

void TStartApplication::UpdateTrayIcon() {
  int32_t image = Settings->Tray->IconImage;
  // An index out of range or a picture that failed to load leaves the current icon in place.
  if (image >= 0 && image < kTrayIconCount && trayIcons_[image]) SetIcon(trayIcons_[image]);
}

// ---------------------------------------------------------------- mouse sensors

void TStartApplication::UpdateMouseSensors() {
  std::vector<TRect> monitors;
  for (const TMonitor& monitor : Screen.Monitors()) monitors.push_back(monitor.BoundsRect());
  TMouseSensorSettings* settings = Settings->Mouse->Sensors;
  TRect area = MouseSensorArea(settings->Monitor, monitors, Screen.Width(), Screen.Height());
  for (int i = 0; i < kMouseSensorCount; ++i) {
    TMouseActionSettings* actions = SensorActions(i);
    TSensorBounds bounds = MouseSensorBounds(i, area, settings->CornerSize);
    // A place needs at least one action and a non-empty area. Existing sensors are moved rather
    // than recreated, so this can run again whenever settings are applied.
    bool wanted = actions && (actions->LeftAction != 0 || actions->RightAction != 0) && bounds.Width > 0 &&
                  bounds.Height > 0;
    if (!wanted) {
      FreeAndNil(sensors_[i]);
    } else if (sensors_[i]) {
      sensors_[i]->SetBounds(bounds.X, bounds.Y, bounds.Width, bounds.Height);
    } else {
      sensors_[i] = TMouseSensor::Create(Window(), bounds.X, bounds.Y, bounds.Width, bounds.Height);
      sensors_[i]->Kind = i;
      sensors_[i]->OnMouseUp = MakeMethod<&TStartApplication::SensorMouseUp>(this);
    }
  }
}

void TStartApplication::FreeSensors() {
  for (TMouseSensor*& sensor : sensors_) FreeAndNil(sensor);
}

void TStartApplication::SensorMouseUp(TMouseSensor* sender, TMouseButton button, TShiftState, int, int) {
  // Actions are looked up at click time through Kind, so a changed action needs no new sensor.
  TMouseActionSettings* actions = SensorActions(sender->Kind);
  if (!actions) return;
  // Any button other than the left one, the middle included, runs the right action.
  RunAction(button == mbLeft ? actions->LeftAction : actions->RightAction);
}
