// A URL of the engine: the map to play or the server to reach, its port and
// its options ("DM-Foo?Name=Bob?Team=1").
#pragma once

#include "unreal/engine/engine_types.h"

class ENGINE_API FURL {
 public:
  enum { DefaultPort = 7707 };

  FString Protocol = TEXT("unreal");
  FString Host;
  INT Port = DefaultPort;
  FString Map;
  FString Portal;
  // Options as "Key=Value" or "Key", without their question marks.
  TArray<FString> Op;

  // Adds an option, replacing the one with the same key.
  void AddOption(const TCHAR* Option);
  // The value after Match ("Name=") of the first option that starts with it.
  const TCHAR* GetOption(const TCHAR* Match, const TCHAR* Default) const;
  UBOOL HasOption(const TCHAR* Key) const;

  // Adds the key=value lines of an ini section as options. The file is the
  // user ini when none is given. Defined by the module that carries the
  // game's changes around the platform's step below.
  void LoadURLConfig(const TCHAR* Section, const TCHAR* Filename = nullptr);
  // The platform's step: the section's lines become options.
  void PlatformLoadURLConfig(const TCHAR* Section, const TCHAR* Filename);
};
