/*
 * Passes a recording to an archive as a header word, the entry count and the entries, so two
 * entries make four values.
 */
#include "unreal/core/script_call_graph.h"

FScriptCallGraph* GScriptCallGraph = nullptr;

void FScriptCallGraph::Serialize(FArchive& Ar) {
  DWORD Header = 0x46525055;  // "UPRF"
  INT Count = Entries.Num();
  Ar << Header << Count;
  for (DWORD& Entry : Entries) Ar << Entry;
}
