#include "orbisk/app/settings_file_name.h"

std::wstring SettingsFileName;
