#include <gtest/gtest.h>

#include "infantry_test_support.h"

#include <array>
#include <utility>

namespace {

std::wstring TestTreeName() {
  std::string Name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return L"infantry_" + std::wstring(Name.begin(), Name.end());
}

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

InfantryTest::InfantryTest() : Tree(TestTreeName()) {
  Tree.Enter(L"System");
  GIsEditor = 0;
  Core = std::make_unique<FCoreSession>(L"Grimward.exe");
  Engine = ConstructObject<UEngine>(UEngine::StaticClass());
  Engine->Init();
  FURL URL;
  URL.Map = TEXT("DM-Infantry.ut2");
  Level = new ULevel(Engine, URL);
}

InfantryTest::~InfantryTest() {
  for (auto& Slot : GSlots) Slot = nullptr;
  GUsedSlots = 0;
  GIsEditor = 0;
  if (Engine) Engine->Destroy();
  Core.reset();
}

void InfantryTest::OnEvent(UClass* Class, const TCHAR* Name, std::function<void(UObject*, void*)> Body) {
  ASSERT_LT(GUsedSlots, MaxSlots);
  GSlots[GUsedSlots] = std::move(Body);
  UFunction::RegisterScript(Class, Name, GSlotBodies[GUsedSlots]);
  GUsedSlots++;
}

void InfantryTest::CountBoolEvent(UClass* Class, const TCHAR* Name, UBOOL Answer, int* Calls) {
  OnEvent(Class, Name, [Answer, Calls](UObject*, void* Parms) {
    ++*Calls;
    static_cast<Pawn_eventBool_Parms*>(Parms)->ReturnValue = Answer;
  });
}
