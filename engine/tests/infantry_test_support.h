// Helpers of the engine tests of the infantry features: a started engine,
// initialised, with a level, and script functions whose bodies are the
// test's own.
#pragma once

#include <functional>

#include "engine_test_support.h"

class InfantryTest : public EngineTest {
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

  ULevel* Level = nullptr;
};
