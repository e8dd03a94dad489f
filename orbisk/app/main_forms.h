// The panel: the program's one main window. The start application makes it
// hidden at start-up, shows and hides it on tray clicks, hot keys and
// mouse sensors, and frees it at exit. It owns the two global hot keys
// (panel and tray menu), keeps the two captioned tray-menu entries in its
// language, runs items, and follows its closing rules: hide to the tray,
// minimise to the taskbar, or end the program.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "orbisk/app/hot_keys.h"
#include "orbisk/app/start_lists.h"
#include "orbisk/library/languages.h"
#include "vcl/forms.h"
#include "vcl/menus.h"

// The command of the system menu's "Exit application" entry.
constexpr UINT kExitApplicationCommand = 0xF210;

class TMainForm : public TForm {
  VCL_CLASS(TMainForm, TForm)
 public:
  explicit TMainForm(TComponent* owner);
  ~TMainForm() override;

  // Loads the panel's state from the settings: its caption.
  void FillTrees();
  // The caption is Panel.Title, or "Orbisk" without one; the tray icon's
  // tip follows it.
  void UpdateCaption();
  // Runs a file item (a failed start shows the start failure box and
  // applies nothing) and then its execution action; a group's files only
  // when AllowGroup is set and the user agrees.
  void RunItem(TStartItem* item, bool allowGroup);
  bool CanTerminate() const { return true; }
  // One idle step of the panel's running search; Done tells that no work
  // is waiting. The panel has no search yet: nothing ever waits.
  void SearchStep(bool& done) { done = true; }
  // Makes the search page active; the panel has no search page yet.
  void ShowSearchPage() {}
  // The tick count when the panel last lost the activation.
  DWORD DeactivatedAt() const { return deactivatedAt_; }

  // The tray menu's first and last entries, whose captions the panel keeps
  // in its language.
  void SetTrayMenuEntries(TMenuItem* showPanel, TMenuItem* exit);
  void UpdateTrayMenuCaptions(TObject* sender);
  // A text of the panel in the current language.
  std::wstring GetText(const std::string& name) { return languages_->GetText(name); }
  // The panel's translation table.
  TVelmarLanguages* Languages() const { return languages_; }

  // Called at the end of applying new settings.
  TNotifyEvent OnSettingsApplied;

  THotKey* PanelHotKey() const { return panelHotKey_; }
  THotKey* TrayMenuHotKey() const { return trayMenuHotKey_; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void ApplyExecutionAction(int32_t action);

  TVelmarLanguages* languages_ = nullptr;
  THotKey* panelHotKey_ = nullptr;
  THotKey* trayMenuHotKey_ = nullptr;
  DWORD deactivatedAt_ = 0;
  bool listChanged_ = false;
  TMenuItem* showPanelEntry_ = nullptr;
  TMenuItem* exitEntry_ = nullptr;
};
