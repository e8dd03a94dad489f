#include "orbisk/app/main_forms.h"

#include "orbisk/app/application_settings.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/app/tray_applications.h"
#include "orbisk/app/ui_language.h"
#include "vcl/message_box.h"

namespace {

// The panel's named texts: the designed (English) text, German, Chinese.
struct TPanelText {
  const char* Name;
  const wchar_t* English;
  const wchar_t* German;
  const wchar_t* Chinese;
};
constexpr TPanelText kPanelTexts[] = {
    {"ShowPanel", L"Show panel", L"Panel anzeigen", L"\u663E\u793A\u9762\u677F"},
    {"ExitApp", L"Exit", L"Beenden", L"\u9000\u51FA"},
    {"StartErrorTitle", L"Error executing file", L"Fehler beim Ausf\u00FChren",
     L"\u6267\u884C\u6587\u4EF6\u65F6\u51FA\u9519"},
    {"StartErrorText", L"%s could not be executed.", L"%s konnte nicht ausgef\u00FChrt werden.",
     L"\u65E0\u6CD5\u6267\u884C %s\u3002"},
    {"RunGroupTitle", L"Run group", L"Gruppe starten", L"\u8FD0\u884C\u7EC4"},
    {"RunGroupText", L"Do you really want to start every item of this group?",
     L"Wollen Sie wirklich alle Eintr\u00E4ge dieser Gruppe starten?",
     L"\u786E\u5B9E\u8981\u8FD0\u884C\u6B64\u7EC4\u4E2D\u7684\u6240\u6709\u9879\u76EE\u5417\uFF1F"},
};

TVelmarTrayApplication* Tray() { return TrayApplication(); }

void SaveSettings() { Settings->SaveToFile(SettingsFileName, kSettingsRootName); }

}  // namespace

TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  SetName(L"MainForm");
  SetCaption(L"Orbisk");
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetClientWidth(225);
  SetClientHeight(300);
  KeyPreview = true;
  languages_ = TVelmarLanguages::Create(this);
  languages_->SetName(L"Languages");
  for (const char* language : {"english", "german", "chinese"}) languages_->Languages()->Add(language);
  for (const TPanelText& text : kPanelTexts) {
    languages_->Texts()->Add(text.Name, {text.English, text.German, text.Chinese});
  }
  OnCreate = MakeMethod<&TMainForm::FormCreate>(this);
  OnShow = MakeMethod<&TMainForm::FormShow>(this);
  OnClose = MakeMethod<&TMainForm::FormClose>(this);
}

TMainForm::~TMainForm() {
  FreeAndNil(trayMenuHotKey_);
  FreeAndNil(panelHotKey_);
}

void TMainForm::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // The panel, not the application's hidden window, has the taskbar button.
  params.ExStyle |= WS_EX_APPWINDOW;
}

void TMainForm::FormCreate(TObject*) {
  // Only the panel shows on the taskbar.
  if (HWND application = Application.Handle()) {
    ShowWindow(application, SW_HIDE);
    SetWindowLongPtrW(application, GWL_EXSTYLE, GetWindowLongPtrW(application, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  }
  SetGlobalLanguage(ResolveLanguage(Settings->General->Language));
  AppendMenuW(GetSystemMenu(Handle(), FALSE), MF_STRING, kExitApplicationCommand, L"Exit application");
  HWND hotKeyWindow = Tray() ? Tray()->Window() : Handle();
  panelHotKey_ = THotKey::Create(hotKeyWindow, kPanelHotKeyId);
  trayMenuHotKey_ = THotKey::Create(hotKeyWindow, kTrayMenuHotKeyId);
  UpdateHotKeys(panelHotKey_, trayMenuHotKey_, *Settings->Panel, *Settings->Tray);
  languages_->OnChange = MakeMethod<&TMainForm::UpdateTrayMenuCaptions>(this);
}

void TMainForm::FillTrees() {
  UpdateCaption();
  listChanged_ = false;
}

void TMainForm::UpdateCaption() {
  std::wstring caption = Settings->Panel->Title.empty() ? L"Orbisk" : Settings->Panel->Title;
  SetCaption(caption);
  if (Tray()) Tray()->SetHint(caption);
}

void TMainForm::SetTrayMenuEntries(TMenuItem* showPanel, TMenuItem* exit) {
  showPanelEntry_ = showPanel;
  exitEntry_ = exit;
  UpdateTrayMenuCaptions(this);
}

void TMainForm::UpdateTrayMenuCaptions(TObject*) {
  if (showPanelEntry_) showPanelEntry_->SetCaption(GetText("ShowPanel"));
  if (exitEntry_) exitEntry_->SetCaption(GetText("ExitApp"));
}

void TMainForm::FormShow(TObject*) {
  if (Tray()) Tray()->SetIconVisible(Settings->Tray->IconVisibility == 0);
}

void TMainForm::FormClose(TObject*, TCloseAction& action) {
  TVelmarTrayApplication* tray = Tray();
  if ((tray && tray->EndingSession()) || Settings->Panel->CloseMode == 2) {
    if (tray) tray->Terminate();
  } else if (Settings->Panel->CloseMode == 1) {
    action = caMinimize;
  } else if (tray && Settings->Tray->IconVisibility != 2 && !tray->Terminated()) {
    tray->SetIconVisible(true);
  }
  // Once the application terminates, it saves the file itself right after
  // the panel has closed.
  bool terminating = tray && tray->Terminated();
  if (listChanged_ && !terminating) {
    SaveSettings();
    listChanged_ = false;
  }
}

void TMainForm::KeyDown(WORD& key, TShiftState shift) {
  inherited::KeyDown(key, shift);
  if (key == VK_ESCAPE) {
    key = 0;
    Close();
  }
}

void TMainForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE:
      if (LOWORD(message.WParam) == WA_INACTIVE) deactivatedAt_ = GetTickCount();
      break;
    case WM_SYSCOMMAND:
      if ((message.WParam & 0xFFF0) == kExitApplicationCommand) {
        if (Tray()) Tray()->Terminate();
        message.Result = 0;
        return;
      }
      break;
  }
  inherited::WndProc(message);
}

void TMainForm::RunItem(TStartItem* item, bool allowGroup) {
  if (auto* file = dynamic_cast<TStartFile*>(item)) {
    TExecutionAction action = EffectiveExecutionAction(file->ExecutionAction, Settings->General->ExecutionAction);
    TStartErrorTexts texts{GetText("StartErrorTitle"), GetText("StartErrorText")};
    if (!ExecuteOrReport(file, Settings->SettingsFolder, Handle(), texts)) return;
    ApplyExecutionAction(action);
  } else if (auto* group = dynamic_cast<TStartFolder*>(item); group && allowGroup) {
    int answer = ShowMessageBox(Handle(), GetText("RunGroupText"), GetText("RunGroupTitle"),
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDYES) return;
    group->AutoRun(Settings->SettingsFolder, kOccasionRunGroup);
    ApplyExecutionAction(EffectiveExecutionAction(0, Settings->General->ExecutionAction));
  }
}

void TMainForm::ApplyExecutionAction(int32_t action) {
  if (action == eaClosePanel) {
    if (Visible()) Close();
  } else if (action == eaEndProgram) {
    if (Tray()) Tray()->Terminate();
  }
}
