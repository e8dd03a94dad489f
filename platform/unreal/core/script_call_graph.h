// The script call-graph recording: what the script profiler collects between
// its start and its stop, and writes to a profile file.
#pragma once

#include "unreal/core/archive.h"

class CORE_API FScriptCallGraph {
 public:
  void Reset() { Entries.Empty(); }
  void Emit(DWORD Entry) { Entries.AddItem(Entry); }
  INT Num() const { return Entries.Num(); }
  // A header word, the entry count and the entries.
  void Serialize(FArchive& Ar);

 private:
  TArray<DWORD> Entries;
};

// The running recording, or null.
CORE_API extern FScriptCallGraph* GScriptCallGraph;
