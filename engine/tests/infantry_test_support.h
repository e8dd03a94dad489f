// Helpers of the engine tests of the infantry features: a started Core in a
// game tree of the test's own, an initialised engine with a level, and
// script functions that record their calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/engine.h"

class InfantryTest : public ::testing::Test {
 protected:
  InfantryTest();
  ~InfantryTest() override;

  // Spawns an actor of T into the level.
  template <class T>
  T* Spawn(AActor* Owner = nullptr) {
    return Level->Spawn<T>(Owner);
  }

  // Gives Class the script function Name; Body runs with the object and the
  // call's parameters. Bodies live until the test ends.
  void OnEvent(UClass* Class, const TCHAR* Name, std::function<void(UObject*, void*)> Body);

  // Script functions that count their calls (by object) and answer Answer.
  void CountBoolEvent(UClass* Class, const TCHAR* Name, UBOOL Answer, int* Calls);

  FTempTree Tree;
  std::unique_ptr<FCoreSession> Core;
  UEngine* Engine = nullptr;
  ULevel* Level = nullptr;
};
