// Core: the core platform and the game's changes to it, as the engine module
// includes them.
#pragma once

#include "unreal/core.h"

#include "core/command_line.h"
#include "core/first_run_upgrade.h"
#include "core/linker.h"
#include "core/mod_selection.h"
#include "core/name_table.h"
#include "core/package_files.h"
#include "core/package_summary.h"
#include "core/script_profile.h"
