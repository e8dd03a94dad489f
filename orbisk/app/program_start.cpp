#include "orbisk/app/program_start.h"

#include "orbisk/app/application_installations.h"
#include "orbisk/app/application_settings.h"
#include "orbisk/app/color_service.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/start_applications.h"
#include "orbisk/library/instance_names.h"

namespace {

// The placement of the panel: its size is stored and it is kept on the
// monitors.
constexpr uint8_t kMainWindowOptions = kWindowStoreSize | kWindowKeepVisible;

void RunWithSettings(TApplicationInstallation* installation, uint8_t flags) {
  Settings = TApplicationSettings::Create(nullptr);
  struct TFreeSettings {
    ~TFreeSettings() {
      SetColorDefinitionService(nullptr);
      FreeAndNil(Settings);
    }
  } freeSettings;
  Settings->Window->AddWindow("main", kMainWindowOptions);
  Settings->LoadFromFile(SettingsFileName, kSettingsRootName);
  // Loaded first, so that a new shared colour block starts from the file's
  // colours.
  SetColorDefinitionService(TColorDefinitionService::Create());
  Application.Initialize();
  RunTrayApplication<TStartApplication>(installation->ProductTitle(),
                                        SingleInstanceName(kInstanceProduct, SettingsFileName), flags);
}

}  // namespace

int RunStartMenuProgram() {
  TApplicationInstallation* installation = ApplicationInstallation();
  struct TFreeInstallation {
    ~TFreeInstallation() { FreeApplicationInstallation(); }
  } freeInstallation;
  if (installation->Execute()) {
    uint8_t flags = 0;
    GetSettingsFileName(*installation, flags);
    RunWithSettings(installation, flags);
  }
  return installation->ExitCode();
}
