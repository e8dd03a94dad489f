/*
 * Builds the table of hard-coded names once, on first use, by copying the platform's names and
 * inserting one more directly after NAME_GUI2K4, and registers the result.
 */
#include "core/name_table.h"

const TArray<FHardcodedName>& appHardcodedNames() {
  static const TArray<FHardcodedName> Table = [] {
    TArray<FHardcodedName> Names;
    for (INT i = 0; i < GPlatformHardcodedNameCount; i++) {
      Names.AddItem(GPlatformHardcodedNames[i]);
      if (GPlatformHardcodedNames[i].Index == NAME_GUI2K4) Names.AddItem({NAME_DERiveza, TEXT("DERiveza"), RF_Native});
    }
    return Names;
  }();
  return Table;
}

void FName::StaticInit() { RegisterHardcodedTable(appHardcodedNames().GetData(), appHardcodedNames().Num()); }
