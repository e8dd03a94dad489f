/*
 * Connects script to the render device's post-processing and to the LCD keyboard's buttons. The
 * base classes get bodies that do nothing or answer 0, so a device or player without the feature
 * needs no code of its own. The script natives read their arguments, find the device through the
 * controller's level and engine, and forward the call; setters and queries differ in how they
 * treat the software renderer.
 */
#include "engine/post_processing.h"

#include "engine/game_names.h"

// The interface's defaults: a device without post-processing.

void URenderDevice::PostProcess() {}
UBOOL URenderDevice::PostFX_IsReady() { return 0; }
UBOOL URenderDevice::PostFX_IsBloomCapable() { return 0; }
void URenderDevice::PostFX_SetActive(INT, UBOOL) {}
UBOOL URenderDevice::PostFX_IsActive(INT) { return 0; }
void URenderDevice::PostFX_SetParameter(INT, INT, FLOAT) {}

// A player without an LCD keyboard.

INT UPlayer::LCDAvailable() { return 0; }
void UPlayer::LCDDrawTile(UTexture*, INT, INT, INT, INT, INT, INT, INT, INT) {}
void UPlayer::LCDDrawText(const FString&, INT, INT, UFont*) {}
void UPlayer::LCDCls() {}
void UPlayer::LCDRepaint() {}
void UPlayer::LCDPollButtons() {}

// The event's argument travels in a parameter struct, whose address ProcessEvent takes.
void AHUD::eventHandleG15SoftButtonPress(INT Button) {
  HUD_eventHandleG15SoftButtonPress_Parms Parms{Button};
  ProcessEvent(FindFunction(ENGINE_HandleG15SoftButtonPress), &Parms);
}

// Gives null as soon as a link is missing, and also when the engine has no device, so callers must
// test the result. It ignores GIsPixomatic, so the setters still reach a device while the software
// renderer is in use.
URenderDevice* RenderDeviceOf(AActor* Actor) {
  return Actor && Actor->XLevel && Actor->XLevel->Engine ? Actor->XLevel->Engine->GRenDev : nullptr;
}

namespace {

// The device a query asks: none while the software renderer is in use.
URenderDevice* QueriedDevice(AActor* Actor) { return GIsPixomatic ? nullptr : RenderDeviceOf(Actor); }

}  // namespace

// The natives. Without a render device they change nothing and answer
// false; with the software renderer the queries answer false unasked.

void APlayerController::execPostFX_SetParameter(FFrame& Stack, RESULT_DECL) {
  guard(APlayerController::execPostFX_SetParameter);
  // The arguments must be read in the script's order and closed with P_FINISH before anything
  // else, even if the call is then dropped.
  P_GET_INT(Effect);
  P_GET_INT(Parameter);
  P_GET_FLOAT(Value);
  P_FINISH;
  URenderDevice* Device = RenderDeviceOf(this);
  // A negative effect or parameter number is dropped without a message; larger numbers go to the
  // device as they are.
  if (Device && Effect >= 0 && Parameter >= 0) Device->PostFX_SetParameter(Effect, Parameter, Value);
  unguard;
}
// The -1 means that the native has no fixed number, unlike HitPointTrace with its 999.
IMPLEMENT_FUNCTION(APlayerController, -1, execPostFX_SetParameter)

void APlayerController::execPostFX_IsActive(FFrame& Stack, RESULT_DECL) {
  guard(APlayerController::execPostFX_IsActive);
  P_GET_INT(Effect);
  P_FINISH;
  // The && below keeps a null device from being called and turns any nonzero answer into 1.
  URenderDevice* Device = QueriedDevice(this);
  *static_cast<UBOOL*>(Result) = Device && Device->PostFX_IsActive(Effect);
  unguard;
}
IMPLEMENT_FUNCTION(APlayerController, -1, execPostFX_IsActive)

void APlayerController::execPostFX_SetActive(FFrame& Stack, RESULT_DECL) {
  guard(APlayerController::execPostFX_SetActive);
  P_GET_INT(Effect);
  P_GET_UBOOL(bActive);
  P_FINISH;
  URenderDevice* Device = RenderDeviceOf(this);
  // Any nonzero script value reaches the device as exactly 1.
  if (Device && Effect >= 0) Device->PostFX_SetActive(Effect, bActive ? 1 : 0);
  unguard;
}
IMPLEMENT_FUNCTION(APlayerController, -1, execPostFX_SetActive)

void APlayerController::execPostFX_IsBloomCapable(FFrame& Stack, RESULT_DECL) {
  guard(APlayerController::execPostFX_IsBloomCapable);
  P_FINISH;
  URenderDevice* Device = QueriedDevice(this);
  *static_cast<UBOOL*>(Result) = Device && Device->PostFX_IsBloomCapable();
  unguard;
}
IMPLEMENT_FUNCTION(APlayerController, -1, execPostFX_IsBloomCapable)

void APlayerController::execPostFX_IsReady(FFrame& Stack, RESULT_DECL) {
  guard(APlayerController::execPostFX_IsReady);
  P_FINISH;
  URenderDevice* Device = QueriedDevice(this);
  *static_cast<UBOOL*>(Result) = Device && Device->PostFX_IsReady();
  unguard;
}
IMPLEMENT_FUNCTION(APlayerController, -1, execPostFX_IsReady)
