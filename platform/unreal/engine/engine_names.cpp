/*
 * Collects pointers to name objects during static initialisation and fills them in when the engine
 * starts.
 */
#include "unreal/engine/engine_names.h"

#include "unreal/engine/engine_object.h"

namespace {

struct FEngineName {
  FName* Global;
  const TCHAR* Text;
};

// The function-local static is built on first use, so registrations from other files work in any
// initialisation order.
TArray<FEngineName>& EngineNames() {
  static TArray<FEngineName> Instance;
  return Instance;
}

}  // namespace

BYTE GRegisterEngineName(FName* Global, const TCHAR* Text) {
  EngineNames().AddItem(FEngineName{Global, Text});
  return 0;
}

void appMakeEngineNames() {
  for (const FEngineName& Entry : EngineNames()) *Entry.Global = FName(Entry.Text);
}

void UEngine::Init() {
  guard(UEngine::Init);
  appMakeEngineNames();
  unguard;
}
