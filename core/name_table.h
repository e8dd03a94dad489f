// The module's hard-coded names: the platform's, with the game's package
// name after the platform's last package name.
#pragma once

#include "unreal/core.h"

const EName NAME_DERiveza = static_cast<EName>(38);

// The table FName::StaticInit registers, in registration order.
CORE_API const TArray<FHardcodedName>& appHardcodedNames();
