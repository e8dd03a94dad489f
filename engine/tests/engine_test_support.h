// Helpers of the engine tests: a started Core in a game tree of the test's
// own, the Steam stand-in and the process-wide values reset, the launcher's
// client helper, an engine, and levels with a game.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/engine.h"
#include "steam/steam_control.h"

class EngineTest : public ::testing::Test {
 protected:
  // The tree is named after the test; it is empty until the test writes
  // into it or starts Core.
  EngineTest();
  ~EngineTest() override;

  // Starts Core in the tree's System folder with CommandLine, makes the
  // client helper and the engine.
  void Start(const std::wstring& CommandLine = L"Grimward.exe");
  // Destroys the engine, the helper and Core, and resets the stand-in and
  // the process-wide values, so a table's next case can start again.
  void Stop();

  // A level loaded from Map with a game whose replication info names the
  // server "Test Server".
  ULevel* MakeLevel(const wchar_t* Map = L"DM-Foo.ut2", INT Port = FURL::DefaultPort);
  // A level that listens as a dedicated server.
  ULevel* ListeningLevel(const wchar_t* Map = L"DM-Foo.ut2");

  // The stand-in's calls since the last ClearSteamCalls, a line each.
  std::vector<std::string> SteamCalls() const;
  // How many calls start with Prefix.
  int CountSteamCalls(const std::string& Prefix) const;
  // The index of the first call that is Line, or -1.
  int SteamCallIndex(const std::string& Line) const;
  void ClearSteamCalls() const { SteamControl_ClearCallLog(); }

  // How many log lines are Text; the index of the first, or -1.
  int CountLog(const std::wstring& Text) const;
  int LogIndex(const std::wstring& Text) const { return Core->Log.IndexOf(Text); }
  std::wstring LogText() const { return Core->Log.AllText(); }

  FTempTree Tree;
  std::unique_ptr<FCoreSession> Core;
  std::unique_ptr<FSteamClientHelper> Helper;
  UEngine* Engine = nullptr;
};

// The Steam stand-in's calls since the log was last cleared, a line each.
std::vector<std::string> SteamCallLines();

// The stats actor for a new player controller of Level.
ASteamStatsAndAchievementsBase* SpawnStats(ULevel* Level, APlayerController** Controller = nullptr);
// A stats actor owned by Controller, set as its SteamStatsAndAchievements
// and its MyOwner.
ASteamStatsAndAchievementsBase* GiveStats(APlayerController* Controller);

// A player controller of Level whose player sits at a viewport.
APlayerController* SpawnLocalPlayer(ULevel* Level);
// Makes Level a client's: client net mode, a network driver whose server
// connection belongs to Controller.
void ConnectAsClient(ULevel* Level, APlayerController* Controller);

// Runs the native Engine.dll exports as ExportName on Object with the
// frame's parameters.
void CallExported(UObject* Object, const char* ExportName, FFrame& Stack, void* Result = nullptr);

// The first bytes of a package file: its summary with Tag, the version word
// 128 and 29, no names, imports or exports, Guid and no generations.
std::string PackageSummaryBytes(DWORD Tag, const FGuid& Guid = FGuid());

// A package saved to File (relative to System, its folder made) with a code
// export when bCode; the loader GetPackageLinker keeps for it.
ULinkerLoad* LoadPackage(const std::wstring& File, bool bCode);

// The lowercase MD5 digest of a file's bytes.
std::wstring DigestOf(const std::string& Bytes);

// A file manager over the Windows one that records what is opened for
// reading and the length of every read, and can fail one read.
class FRecordingFileManager : public FFileManagerWindows {
 public:
  // Replaces GFileManager (with its Steam slots) until it goes.
  FRecordingFileManager();
  ~FRecordingFileManager() override;

  FArchive* CreateFileReader(const TCHAR* Filename, DWORD ReadFlags = 0, FOutputDevice* Error = GNull) override;

  std::vector<std::wstring> Opened;
  std::vector<int> Reads;
  // The number (1 for the first) of the read that fails; 0 for none.
  int FailingRead = 0;

 private:
  FFileManager* Previous;
};
