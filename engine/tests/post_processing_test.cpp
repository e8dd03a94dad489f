/*
 * Tests the path from the script-callable PostFX natives of the player controller to the render
 * device, along with the player's LCD calls, the HUD's soft button event and the client's Bloom
 * setting. The fixture spawns a controller and installs a recording device as the engine's
 * renderer; its helpers push arguments on a script frame and call a native found by its export
 * name. What reached the device is then read from the recorded calls, and what came back from the
 * native's result.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "infantry_test_support.h"

// Records every post-processing call and answers true.
class URecordingRenderDevice : public URenderDevice {
  DECLARE_CLASS(URecordingRenderDevice, URenderDevice, 0, EngineTests)
 public:
  UBOOL PostFX_IsReady() override { return Record(L"IsReady"); }
  UBOOL PostFX_IsBloomCapable() override { return Record(L"IsBloomCapable"); }
  void PostFX_SetActive(INT Effect, UBOOL bActive) override {
    // The flag is recorded as a number rather than as true or false, so a value other than 0 or 1
    // reaching the device would show up in the text.
    Record(L"SetActive " + std::to_wstring(Effect) + L" " + std::to_wstring(bActive));
  }
  UBOOL PostFX_IsActive(INT Effect) override { return Record(L"IsActive " + std::to_wstring(Effect)); }
  void PostFX_SetParameter(INT Effect, INT Parameter, FLOAT Value) override {
    // std::to_wstring writes six decimals, so 0.5 becomes "0.500000" and the first four characters
    // leave "0.50". This suits values from 0 up to below 10.
    Record(L"SetParameter " + std::to_wstring(Effect) + L" " + std::to_wstring(Parameter) + L" " +
           std::to_wstring(Value).substr(0, 4));
  }
  UBOOL Record(const std::wstring& Call) {
    Calls.push_back(Call);
    // Answering true everywhere means that a false result in a test must come from the native and
    // not from this device.
    return 1;
  }
  std::vector<std::wstring> Calls;
};
IMPLEMENT_CLASS(URecordingRenderDevice, nullptr)

namespace {

class PostProcessingTest : public InfantryTest {
 protected:
  PostProcessingTest() {
    // The base constructor has already started the engine and made the level that Spawn needs.
    Controller = Spawn<APlayerController>();
    Device = ConstructObject<URecordingRenderDevice>(URecordingRenderDevice::StaticClass());
    Engine->GRenDev = Device;
  }
  // One test sets this global, and left at 1 it would make the queries of later tests answer
  // false.
  ~PostProcessingTest() override { GIsPixomatic = 0; }

  // Runs the native PostFX_Name with the arguments pushed by Push.
  UBOOL Call(const char* Name, const std::function<void(FFrame&)>& Push = nullptr) {
    FFrame Stack(Controller);
    if (Push) Push(Stack);
    // The native is looked up under the same exported name that the DLL gives it, for example
    // intAPlayerControllerexecPostFX_IsReady. The names are plain ASCII, so widening them
    // character by character is enough.
    std::string Export = std::string("intAPlayerControllerexecPostFX_") + Name;
    Native Func = appFindNative(std::wstring(Export.begin(), Export.end()).c_str());
    EXPECT_NE(Func, nullptr) << Export;
    // Starts as neither 0 nor 1, so a native that never writes its result fails the checks that
    // expect false. The setters' callers ignore it.
    UBOOL Result = 7;
    if (Func) (Controller->*Func)(Stack, &Result);
    return Result;
  }
  void SetParameter(INT Effect, INT Parameter, FLOAT Value) {
    // The native reads its arguments off the frame in the order they were pushed: effect,
    // parameter, value.
    Call("SetParameter", [&](FFrame& Stack) { Stack.Push(Effect).Push(Parameter).Push(Value); });
  }
  void SetActive(INT Effect, UBOOL bActive) {
    Call("SetActive", [&](FFrame& Stack) { Stack.Push(Effect).Push(bActive); });
  }
  UBOOL IsActive(INT Effect) {
    return Call("IsActive", [&](FFrame& Stack) { Stack.Push(Effect); });
  }

  APlayerController* Controller = nullptr;
  URecordingRenderDevice* Device = nullptr;
};

TEST_F(PostProcessingTest, TheFiveNativesAreExportedByName) {
  // GetModuleHandleW does not load anything, so Engine.dll must already be in the process.
  HMODULE Module = GetModuleHandleW(L"Engine.dll");
  ASSERT_NE(Module, nullptr);
  for (const char* Name : {"intAPlayerControllerexecPostFX_SetParameter", "intAPlayerControllerexecPostFX_IsActive",
                           "intAPlayerControllerexecPostFX_SetActive", "intAPlayerControllerexecPostFX_IsBloomCapable",
                           "intAPlayerControllerexecPostFX_IsReady"})
    EXPECT_NE(GetProcAddress(Module, Name), nullptr) << Name;
}

TEST_F(PostProcessingTest, SettersReachTheDeviceOnlyWithValidNumbers) {
  SetParameter(-1, 0, 1.f);
  SetParameter(0, -1, 1.f);
  SetParameter(2, 3, 0.5f);
  SetActive(-1, 1);
  SetActive(2, 5);
  SetActive(0, 0);
  // The three calls with a -1 leave no trace, and SetActive(2, 5) arrives as "SetActive 2 1"
  // because the flag is reduced to 0 or 1 on the way.
  EXPECT_EQ(Device->Calls, (std::vector<std::wstring>{L"SetParameter 2 3 0.50", L"SetActive 2 1", L"SetActive 0 0"}));
}

TEST_F(PostProcessingTest, QueriesAskTheDeviceUnlessTheSoftwareRendererRuns) {
  EXPECT_TRUE(IsActive(4));
  EXPECT_TRUE(Call("IsBloomCapable"));
  EXPECT_TRUE(Call("IsReady"));
  EXPECT_EQ(Device->Calls, (std::vector<std::wstring>{L"IsActive 4", L"IsBloomCapable", L"IsReady"}));
  // Emptied so that the last check covers only the calls made while GIsPixomatic is set.
  Device->Calls.clear();
  GIsPixomatic = 1;
  EXPECT_FALSE(IsActive(4));
  EXPECT_FALSE(Call("IsBloomCapable"));
  EXPECT_FALSE(Call("IsReady"));
  EXPECT_TRUE(Device->Calls.empty());
}

TEST_F(PostProcessingTest, TheBaseDeviceOrNoneAnswersFalse) {
  Engine->GRenDev = ConstructObject<URenderDevice>(URenderDevice::StaticClass());
  EXPECT_FALSE(IsActive(0));
  EXPECT_FALSE(Call("IsBloomCapable"));
  EXPECT_FALSE(Call("IsReady"));
  SetParameter(1, 1, 1.f);
  // With no device at all the queries must still answer false. The setters have no result to
  // check; here they only have to return without crashing.
  Engine->GRenDev = nullptr;
  EXPECT_FALSE(IsActive(0));
  EXPECT_FALSE(Call("IsBloomCapable"));
  EXPECT_FALSE(Call("IsReady"));
  SetParameter(1, 1, 1.f);
  SetActive(1, 1);
}

TEST_F(PostProcessingTest, TheBasePlayerHasNoLCDAndTheHUDHearsSoftButtons) {
  UPlayer* Player = ConstructObject<UPlayer>(UPlayer::StaticClass());
  EXPECT_EQ(Player->LCDAvailable(), 0);
  // These calls have no visible effect to test. They must run without a real display, and the
  // second LCDAvailable check shows that they did not change the answer.
  Player->LCDCls();
  Player->LCDDrawTile(nullptr, 0, 0, 10, 10, 0, 0, 10, 10);
  Player->LCDDrawText(TEXT("Text"), 1, 2, nullptr);
  Player->LCDRepaint();
  Player->LCDPollButtons();
  EXPECT_EQ(Player->LCDAvailable(), 0);

  std::vector<INT> Buttons;
  // The body gets the event's parameters as an untyped block, so it casts them to the struct of
  // this very event. It holds Buttons by reference, so the event must not be raised once the test
  // body has returned.
  OnEvent(AHUD::StaticClass(), TEXT("HandleG15SoftButtonPress"), [&](UObject*, void* Parms) {
    Buttons.push_back(static_cast<HUD_eventHandleG15SoftButtonPress_Parms*>(Parms)->Button);
  });
  Spawn<AHUD>()->eventHandleG15SoftButtonPress(3);
  EXPECT_EQ(Buttons, std::vector<INT>{3});
}

TEST_F(PostProcessingTest, BloomIsADisplaySettingOfTheClient) {
  UProperty* Bloom = FindNativeProperty(UClient::StaticClass(), TEXT("Bloom"));
  ASSERT_NE(Bloom, nullptr);
  EXPECT_STREQ(Bloom->Category, L"Display");
  EXPECT_TRUE(Bloom->PropertyFlags & CPF_Config);
  // Set before the client is constructed, because the new object is expected to come up with the
  // stored value.
  GConfig->SetBool(TEXT("Engine.Client"), TEXT("Bloom"), 1, TEXT("System"));
  UClient* Client = ConstructObject<UClient>(UClient::StaticClass());
  EXPECT_TRUE(Client->Bloom);
  Client->Bloom = 0;
  Client->SaveConfig();
  // Starts as true, so the false checked below can only have been read from the configuration that
  // SaveConfig changed.
  UBOOL Stored = 1;
  EXPECT_TRUE(GConfig->GetBool(TEXT("Engine.Client"), TEXT("Bloom"), Stored, TEXT("System")));
  EXPECT_FALSE(Stored);
}

}  // namespace
