// Demo playback: a driver whose server connection is the recorded demo. The
// platform's driver reads frames from the demo file; this one plays a demo
// of DemoFrames frames without a file.
//
// TickDispatch is defined by the module that carries the game's changes;
// the Platform steps are the platform's parts of it.
#pragma once

#include "unreal/engine/net.h"

// The connection a demo is played back through.
class ENGINE_API UDemoRecConnection : public UNetConnection {
  DECLARE_CLASS(UDemoRecConnection, UNetConnection, 0, Engine)
};

class ENGINE_API UDemoRecDriver : public UNetDriver {
  DECLARE_CLASS(UDemoRecDriver, UNetDriver, 0, Engine)
 public:
  // Starts playing the demo of ConnectURL ("Demo1?timedemo") back through a
  // new demo connection; timing begins here.
  UBOOL InitConnect(ULevel* InNotify, const FURL& ConnectURL, FString& Error) override;
  // One frame of playback.
  void TickDispatch(FLOAT DeltaTime);

  // The time moves on by DeltaTime and the next frame is read; true once,
  // in the frame that finds the demo has no more frames.
  UBOOL PlatformTickDispatch(FLOAT DeltaTime);
  // Logs the end of the demo.
  void PlatformDemoEnded();

  // The frames since timing began, and the seconds.
  INT FramesSinceTimingBegan() const { return FrameNum - TimingStartFrame; }
  DOUBLE SecondsSinceTimingBegan() const { return Time - TimingStartTime; }

  FURL DemoURL;
  // How many frames the demo holds.
  INT DemoFrames = 0;
  // The frames read so far, and the playback time in seconds.
  INT FrameNum = 0;
  DOUBLE Time = 0.0;
  INT TimingStartFrame = 0;
  DOUBLE TimingStartTime = 0.0;
  UBOOL bDemoEnded = 0;
};
