// The core half of the engine platform, as the modules built on it include
// it.
#pragma once

#include "unreal/core/archive.h"
#include "unreal/core/config.h"
#include "unreal/core/crc.h"
#include "unreal/core/file_manager.h"
#include "unreal/core/fstring.h"
#include "unreal/core/guard.h"
#include "unreal/core/localize.h"
#include "unreal/core/md5.h"
#include "unreal/core/memory.h"
#include "unreal/core/names.h"
#include "unreal/core/object_flags.h"
#include "unreal/core/objects.h"
#include "unreal/core/output_devices.h"
#include "unreal/core/parse.h"
#include "unreal/core/platform.h"
#include "unreal/core/script.h"
#include "unreal/core/script_call_graph.h"
#include "unreal/core/tarray.h"
#include "unreal/core/text.h"
#include "unreal/core/types.h"
