// Engine: the engine platform and the game's extensions to it.
#pragma once

#include "unreal/engine.h"

#include "core/core.h"
#include "engine/custom_sound_notify.h"
#include "engine/game_names.h"
#include "engine/hit_points.h"
#include "engine/infantry_replication.h"
#include "engine/post_processing.h"
#include "engine/steam_client_helper.h"
#include "engine/steam_game_server.h"
#include "engine/steam_stats.h"
#include "engine/steam_text.h"
#include "engine/timed_demo.h"
