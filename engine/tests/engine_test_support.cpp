/*
 * Runs the life cycle behind the engine tests and builds the objects they share. Start enters the
 * test's tree and brings up Core, the client helper and the engine in that order; Stop takes them
 * down in reverse and resets the process-wide values. The levels are created on that engine, and
 * players, stats actors and client connections on those levels, so Start has to come first. Other
 * helpers read back the Steam call log and the Core log, write packages, and swap in a file
 * manager that records reads.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"

#include <windows.h>

#include <cstring>
#include <sstream>

namespace {

// A tree of the running test's own.
std::wstring TestTreeName() {
  // Only the test's name is used, not its suite's. The character-by-character widening is enough
  // because test names are plain identifiers. A test must be running, or there is no current test
  // info.
  std::string Name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return L"engine_" + std::wstring(Name.begin(), Name.end());
}

}  // namespace

// Engine and Core are still null here, so Stop skips the teardown and only resets the globals,
// giving the test known values whatever ran before it.
EngineTest::EngineTest() : Tree(TestTreeName()) { Stop(); }

EngineTest::~EngineTest() { Stop(); }

void EngineTest::Stop() {
  // The engine goes first, while Core and the file manager it may use are still up.
  if (Engine) Engine->Destroy();
  Engine = nullptr;
  // GFileManager is touched only if Core was started. Its raw helper pointer is cleared before the
  // helper is freed, so it does not dangle in between.
  if (Core) {
    GFileManager->SteamClientHelper = nullptr;
    Helper.reset();
    Core.reset();
  }
  SteamControl_Reset();
  GSteamStatsSecurityPassed = GSteamStatsEnabled = GSteamNotReadyLogged = 0;
  GSteamCallbackTimer = 0.f;
  FSteamGameServerSession::DetailsLogCounter = 6;
  SetExpectedPackageDigests(nullptr, 0);
  GIsClient = 0;
  GIsRequestingExit = 0;
}

void EngineTest::Start(const std::wstring& CommandLine) {
  // Entered before Core starts, so that Core comes up in the System folder.
  Tree.Enter(L"System");
  Core = std::make_unique<FCoreSession>(CommandLine);
  Helper = std::make_unique<FSteamClientHelper>();
  // The file manager only borrows the helper; the fixture keeps ownership until Stop.
  GFileManager->SteamClientHelper = Helper.get();
  Engine = ConstructObject<UEngine>(UEngine::StaticClass());
  // Drops the calls made during startup, so counts and indexes cover only what the test does.
  SteamControl_ClearCallLog();
}

ULevel* EngineTest::MakeLevel(const wchar_t* Map, INT Port) {
  FURL URL;
  URL.Map = Map;
  URL.Port = Port;
  ULevel* Level = new ULevel(Engine, URL);
  AGameInfo* Game = Level->Spawn<AGameInfo>();
  Level->GetLevelInfo()->Game = Game;
  Game->GameReplicationInfo = Level->Spawn<AGameReplicationInfo>();
  Game->GameReplicationInfo->ServerName = TEXT("Test Server");
  return Level;
}

ULevel* EngineTest::ListeningLevel(const wchar_t* Map) {
  ULevel* Level = MakeLevel(Map);
  FString Error;
  // Not fatal: a level that failed to listen is still returned, with the error in the test's
  // output.
  EXPECT_TRUE(Level->Listen(Error)) << Narrow(*Error);
  return Level;
}

std::vector<std::string> SteamCallLines() {
  std::vector<std::string> Lines;
  std::istringstream In(SteamControl_CallLog());
  // An empty log gives no lines, and a newline at the end adds no empty one.
  for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
  return Lines;
}

std::vector<std::string> EngineTest::SteamCalls() const { return SteamCallLines(); }

int EngineTest::CountSteamCalls(const std::string& Prefix) const {
  int Count = 0;
  for (const std::string& Line : SteamCalls())
    if (Line.compare(0, Prefix.size(), Prefix) == 0) Count++;
  return Count;
}

int EngineTest::SteamCallIndex(const std::string& Line) const {
  std::vector<std::string> Lines = SteamCalls();
  for (size_t i = 0; i < Lines.size(); i++)
    if (Lines[i] == Line) return static_cast<int>(i);
  return -1;
}

// Matches whole lines, not parts of them, and needs Core to be started because the log lives
// there.
int EngineTest::CountLog(const std::wstring& Text) const {
  int Count = 0;
  for (const FRecordingLog::FLine& Line : Core->Log.Lines)
    if (Line.Text == Text) Count++;
  return Count;
}

ASteamStatsAndAchievementsBase* SpawnStats(ULevel* Level, APlayerController** Controller) {
  APlayerController* Player = Level->Spawn<APlayerController>();
  // The player is passed as the owner. Unlike GiveStats, this sets no MyOwner.
  ASteamStatsAndAchievementsBase* Stats = Level->Spawn<ASteamStatsAndAchievementsBase>(Player);
  Player->SteamStatsAndAchievements = Stats;
  if (Controller) *Controller = Player;
  return Stats;
}

ASteamStatsAndAchievementsBase* GiveStats(APlayerController* Controller) {
  ULevel* Level = Controller->XLevel;
  ASteamStatsAndAchievementsBase* Stats = Level->Spawn<ASteamStatsAndAchievementsBase>(Controller);
  Controller->SteamStatsAndAchievements = Stats;
  Stats->MyOwner = Controller;
  return Stats;
}

APlayerController* SpawnLocalPlayer(ULevel* Level) {
  APlayerController* Controller = Level->Spawn<APlayerController>();
  UViewport* Viewport = ConstructObject<UViewport>(UViewport::StaticClass());
  // Viewport and controller must point at each other, since either may be the starting point of a
  // lookup.
  Viewport->Actor = Controller;
  Controller->Player = Viewport;
  return Controller;
}

void ConnectAsClient(ULevel* Level, APlayerController* Controller) {
  Level->GetLevelInfo()->NetMode = NM_Client;
  Level->NetDriver = ConstructObject<UNetDriver>(UNetDriver::StaticClass());
  FString Error;
  // The connection is used only after InitConnect succeeds. A failure leaves this helper alone, so
  // the calling test runs on.
  ASSERT_TRUE(Level->NetDriver->InitConnect(Level, Level->URL, Error)) << Narrow(*Error);
  Level->NetDriver->ServerConnection->Actor = Controller;
}

void CallExported(UObject* Object, const char* ExportName, FFrame& Stack, void* Result) {
  FARPROC Exported = GetProcAddress(GetModuleHandleW(L"Engine.dll"), ExportName);
  ASSERT_NE(Exported, nullptr) << ExportName;
  Native Func;
  // The exported symbol is a variable holding the member function pointer, so its contents are
  // copied and then called on Object.
  memcpy(&Func, reinterpret_cast<void*>(Exported), sizeof(Func));
  (Object->*Func)(Stack, Result);
}

std::string PackageSummaryBytes(DWORD Tag, const FGuid& Guid) {
  std::string Bytes;
  // Appends a word lowest byte first. The version word 128 | (29 << 16) is 0x001D0080 and becomes
  // the bytes 80 00 1D 00.
  auto Put = [&Bytes](DWORD Value) {
    for (int i = 0; i < 4; i++) Bytes += static_cast<char>((Value >> (8 * i)) & 0xff);
  };
  Put(Tag);
  Put(128 | (29 << 16));
  Put(1);
  // With these six zeros the summary comes to 14 words, 56 bytes.
  for (int i = 0; i < 6; i++) Put(0);
  for (DWORD Part : {Guid.A, Guid.B, Guid.C, Guid.D}) Put(Part);
  Put(0);
  return Bytes;
}

// An object that is neither a class nor a function.
class UTestData : public UObject {
  DECLARE_CLASS(UTestData, UObject, 0, EngineTests)
};
IMPLEMENT_CLASS(UTestData, nullptr)

ULinkerLoad* LoadPackage(const std::wstring& File, bool bCode) {
  // The package takes its name from the file name without folder or extension.
  UPackage* Package = UObject::CreatePackage(nullptr, *appFileBaseName(File.c_str()));
  // Always present, so the package has an export even without code. It carries RF_Public, the flag
  // passed to SavePackage below.
  ConstructObject<UTestData>(UTestData::StaticClass(), Package, FName(TEXT("Data")), RF_Public);
  if (bCode) ConstructObject<UFunction>(UFunction::StaticClass(), Package, FName(TEXT("Script")), RF_Public);
  // Comes before the save, which needs the folder to exist.
  GFileManager->MakeDirectory(*appFilePath(File.c_str()));
  EXPECT_TRUE(UObject::SavePackage(Package, nullptr, RF_Public, File.c_str(), GWarn)) << Narrow(File);
  // Reads the saved file back. The checks are not fatal, so the result can be null after a
  // failure.
  ULinkerLoad* Linker = UObject::GetPackageLinker(nullptr, File.c_str(), 0);
  EXPECT_NE(Linker, nullptr) << Narrow(File);
  return Linker;
}

std::wstring DigestOf(const std::string& Bytes) {
  FMD5Context Context;
  appMD5Init(&Context);
  appMD5Update(&Context, reinterpret_cast<const BYTE*>(Bytes.data()), static_cast<INT>(Bytes.size()));
  BYTE Digest[16];
  appMD5Final(Digest, &Context);
  std::wstring Text;
  // Two digits per byte keep leading zeros: 0x0a gives "0a", and 16 bytes give 32 characters.
  for (BYTE Byte : Digest) Text += *FString::Printf(TEXT("%02x"), Byte);
  return Text;
}

namespace {

// Forwards to a real reader, recording every read; a read can fail.
class FRecordingReader : public FArchive {
 public:
  FRecordingReader(FArchive* InInner, FRecordingFileManager& InOwner) : Inner(InInner), Owner(InOwner) {
    // Marks the archive as a reader for code that serializes both ways.
    ArIsLoading = 1;
  }
  // The wrapper owns the real reader. It only refers to the file manager, which must therefore
  // outlive it.
  ~FRecordingReader() override { delete Inner; }
  void Serialize(void* Data, INT Length) override {
    // Recorded before the failure check, so the list's size is this read's number, counted from 1
    // over all files of the manager. FailingRead 2 fails the second read, and 0 matches none.
    Owner.Reads.push_back(Length);
    if (static_cast<int>(Owner.Reads.size()) == Owner.FailingRead || ArIsError) {
      // The error sticks, so later reads from this reader fail too. The buffer is zeroed and the
      // real reader does not move.
      ArIsError = 1;
      appMemzero(Data, Length);
      return;
    }
    Inner->Serialize(Data, Length);
    if (Inner->IsError()) ArIsError = 1;
  }
  INT Tell() override { return Inner->Tell(); }
  INT TotalSize() override { return Inner->TotalSize(); }
  void Seek(INT Position) override { Inner->Seek(Position); }

 private:
  FArchive* Inner;
  FRecordingFileManager& Owner;
};

}  // namespace

// Previous is saved before GFileManager is replaced. The Steam slots are copied over so that code
// reaching them through the global still finds them.
FRecordingFileManager::FRecordingFileManager() : Previous(GFileManager) {
  SteamClientHelper = Previous->SteamClientHelper;
  SteamGameServerSession = Previous->SteamGameServerSession;
  GFileManager = this;
}

FRecordingFileManager::~FRecordingFileManager() {
  // Copies the slots back, keeping changes made meanwhile. Nested managers must be destroyed in
  // reverse order, or GFileManager ends up pointing at one that is gone.
  Previous->SteamClientHelper = SteamClientHelper;
  Previous->SteamGameServerSession = SteamGameServerSession;
  GFileManager = Previous;
}

FArchive* FRecordingFileManager::CreateFileReader(const TCHAR* Filename, DWORD ReadFlags, FOutputDevice* Error) {
  // Noted before the open, so files that could not be opened are listed as well.
  Opened.push_back(Filename);
  FArchive* Inner = FFileManagerWindows::CreateFileReader(Filename, ReadFlags, Error);
  return Inner ? new FRecordingReader(Inner, *this) : nullptr;
}
