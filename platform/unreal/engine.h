// The engine half of the engine platform, as the engine module includes it.
#pragma once

#include "unreal/core.h"

#include "unreal/engine/actor.h"
#include "unreal/engine/controller.h"
#include "unreal/engine/engine_object.h"
#include "unreal/engine/engine_types.h"
#include "unreal/engine/info.h"
#include "unreal/engine/level.h"
#include "unreal/engine/net.h"
#include "unreal/engine/url.h"
