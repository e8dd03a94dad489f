// The engine half of the engine platform, as the engine module includes it.
#pragma once

#include "unreal/core.h"

#include "unreal/engine/actor.h"
#include "unreal/engine/audio.h"
#include "unreal/engine/client.h"
#include "unreal/engine/controller.h"
#include "unreal/engine/engine_names.h"
#include "unreal/engine/engine_object.h"
#include "unreal/engine/engine_types.h"
#include "unreal/engine/hud.h"
#include "unreal/engine/info.h"
#include "unreal/engine/inventory.h"
#include "unreal/engine/level.h"
#include "unreal/engine/line_check.h"
#include "unreal/engine/material.h"
#include "unreal/engine/mesh.h"
#include "unreal/engine/net.h"
#include "unreal/engine/pawn.h"
#include "unreal/engine/render_device.h"
#include "unreal/engine/replication.h"
#include "unreal/engine/url.h"
