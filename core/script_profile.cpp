/*
 * Runs the PROFILESCRIPT console command on one global call graph, which is null while nothing is
 * recorded. START creates the graph, RESET clears it, and STOP writes it to a file and frees it.
 */
#include "core/script_profile.h"

FString appScriptProfileFileName(INT Year, INT Month, INT Day, INT Hour, INT Min, INT Sec) {
  return FString::Printf(TEXT("Grimward-%i-%i-%i_%i-%i-%i.uprof"), Year, Month, Day, Hour, Min, Sec);
}

namespace {

// Ends the running recording into a profile file named after the local time;
// a file that cannot be created is skipped.
void StopScriptProfile() {
  // STOP without a recording writes no file, yet the command still counts as handled.
  if (!GScriptCallGraph) return;
  INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
  appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
  FString Filename = appScriptProfileFileName(Year, Month, Day, Hour, Min, Sec);
  if (FArchive* Writer = GFileManager->CreateFileWriter(*Filename, 0, GNull)) {
    GScriptCallGraph->Serialize(*Writer);
    delete Writer;
  }
  delete GScriptCallGraph;
  GScriptCallGraph = nullptr;
}

}  // namespace

UBOOL UObject::StaticExec(const TCHAR* Cmd, FOutputDevice& Ar) {
  guard(UObject::StaticExec);
  try {
    const TCHAR* Str = Cmd;
    if (!ParseCommand(&Str, TEXT("PROFILESCRIPT"))) return 0;
    // ParseCommand moves Str past a word it matches, so this reads the word after PROFILESCRIPT.
    if (ParseCommand(&Str, TEXT("START"))) {
      // START during a recording drops the old one without writing it.
      delete GScriptCallGraph;
      GScriptCallGraph = new FScriptCallGraph;
      return 1;
    }
    if (ParseCommand(&Str, TEXT("STOP"))) {
      StopScriptProfile();
      return 1;
    }
    if (ParseCommand(&Str, TEXT("RESET"))) {
      if (GScriptCallGraph) GScriptCallGraph->Reset();
      return 1;
    }
  } catch (const FThrownError& Thrown) {
    Ar.Logf(NAME_Warning, TEXT("%s"), *Thrown.Message);
  } catch (const FFatalError&) {
  }
  // Reached by an unknown second word and after a caught error.
  return 0;
  unguard;
}
