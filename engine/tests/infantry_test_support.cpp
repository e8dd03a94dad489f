/*
 * Starts an engine with a level for a test and lets the test supply script functions as closures.
 * A script body is registered as a bare function pointer, which can carry no captures, so each
 * slot pairs one instantiated function with a stored closure.
 */
#include <gtest/gtest.h>

#include "infantry_test_support.h"

#include <array>
#include <utility>

namespace {

// Script bodies are plain functions: each slot has one, which runs the
// test's body kept in the slot.
constexpr int MaxSlots = 16;
std::function<void(UObject*, void*)> GSlots[MaxSlots];
int GUsedSlots = 0;

template <int Slot>
void RunSlot(UObject* Self, void* Parms) {
  if (GSlots[Slot]) GSlots[Slot](Self, Parms);
}

template <int... Slots>
constexpr std::array<FScriptBody, sizeof...(Slots)> MakeSlotBodies(std::integer_sequence<int, Slots...>) {
  return {&RunSlot<Slots>...};
}
constexpr auto GSlotBodies = MakeSlotBodies(std::make_integer_sequence<int, MaxSlots>());

}  // namespace

InfantryTest::InfantryTest() {
  GIsEditor = 0;
  Start();
  Engine->Init();
  Level = MakeLevel(L"DM-Infantry.ut2");
}

InfantryTest::~InfantryTest() {
  for (auto& Slot : GSlots) Slot = nullptr;
  GUsedSlots = 0;
  GIsEditor = 0;
}

void InfantryTest::OnEvent(UClass* Class, const TCHAR* Name, std::function<void(UObject*, void*)> Body) {
  ASSERT_LT(GUsedSlots, MaxSlots);
  GSlots[GUsedSlots] = std::move(Body);
  // The registered function looks its closure up by its own slot number, so both must use the same
  // GUsedSlots value, and the count moves on only afterwards.
  UFunction::RegisterScript(Class, Name, GSlotBodies[GUsedSlots]);
  GUsedSlots++;
}
