/*
 * Plays a demo by counting frames and time. InitConnect notes where both counters stand,
 * PlatformTickDispatch advances them until DemoFrames is reached, and PlatformDemoEnded logs the
 * totals since those marks.
 */
#include "unreal/engine/demo_driver.h"

IMPLEMENT_CLASS(UDemoRecConnection, nullptr)
IMPLEMENT_CLASS(UDemoRecDriver, nullptr)

UBOOL UDemoRecDriver::InitConnect(ULevel* InNotify, const FURL& ConnectURL, FString& Error) {
  guard(UDemoRecDriver::InitConnect);
  Error.Empty();
  if (ServerConnection) {
    Error = TEXT("Already playing a demo");
    return 0;
  }
  Notify = InNotify;
  DemoURL = ConnectURL;
  ServerConnection = ConstructObject<UDemoRecConnection>(UDemoRecConnection::StaticClass(), GetOuter());
  ServerConnection->Driver = this;
  TimingStartFrame = FrameNum;
  TimingStartTime = Time;
  bDemoEnded = 0;
  return 1;
  unguard;
}

UBOOL UDemoRecDriver::PlatformTickDispatch(FLOAT DeltaTime) {
  if (!ServerConnection || bDemoEnded) return 0;
  Time += DeltaTime;
  // From frame 0 with DemoFrames at 3, three ticks return 0 and the fourth returns 1; that last
  // tick adds time but no frame.
  if (FrameNum < DemoFrames) {
    FrameNum++;
    return 0;
  }
  bDemoEnded = 1;
  return 1;
}

void UDemoRecDriver::PlatformDemoEnded() {
  debugf(NAME_DevNet, TEXT("Demo %s ended: %i frames in %f seconds"), *DemoURL.Map, FramesSinceTimingBegan(),
         SecondsSinceTimingBegan());
}
