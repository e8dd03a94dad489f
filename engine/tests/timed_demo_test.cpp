/*
 * Checks the text helpers of timed demos directly, then plays whole demos through UDemoRecDriver
 * and compares the files they leave. StartGame has to come before PlayDemo: it lays out the game
 * folders, starts the engine with a command line, fixes the processor, video and clock values that
 * end up in the results, and points GLog at a log kept by the fixture. PlayDemo then feeds ticks
 * to the driver until the end is found, which is where the result files and the exit request come
 * from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

// Zero and negative times fail the Seconds > 0 test and give 0 instead of a division; 1 frame in 3
// seconds is 1 * 0.333333.
TEST(TimedDemoText, FpsLinesAndTimeStamps) {
  struct FFpsCase {
    INT Frames;
    DOUBLE Seconds;
    const wchar_t* Line;
  } FpsCases[] = {
      {300, 10.0, L"30.000000 fps         rand[7]\r\n"},
      {1, 3.0, L"0.333333 fps         rand[7]\r\n"},
      {0, 10.0, L"0.000000 fps         rand[7]\r\n"},
      {300, 0.0, L"0.000000 fps         rand[7]\r\n"},
      {300, -1.0, L"0.000000 fps         rand[7]\r\n"},
  };
  for (const FFpsCase& Case : FpsCases)
    EXPECT_STREQ(*appBenchmarkLine(appTimeDemoFps(Case.Frames, Case.Seconds), 7), Case.Line)
        << Case.Frames << " in " << Case.Seconds;
  // Month 5 and hour 4 have to come out as 05 and 04, so that the names sort by time.
  EXPECT_STREQ(*appBenchmarkTimeStamp(2009, 5, 19, 17, 4, 9), L"2009-05-19-17-04-09");
  EXPECT_STREQ(*appBenchmarkTimeStamp(2010, 12, 31, 0, 0, 0), L"2010-12-31-00-00-00");
}

// The engine's log file: lines reach ri2004.log (in the current folder)
// when the log is flushed.
class FFileLog : public FOutputDevice {
 public:
  // Only buffers the line, so text reaches the disk, and any copy of the log, only after a Flush.
  void Serialize(const TCHAR* Text, EName) override {
    Pending += Narrow(Text);
    Pending += "\r\n";
  }
  void Flush() override {
    // Binary mode keeps the CR LF as written, and append mode keeps what earlier flushes wrote.
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anyone copies it.
    std::ofstream(L"ri2004.log", std::ios::binary | std::ios::app) << Pending;
    Pending.clear();
  }

 private:
  std::string Pending;
};

// 300 frames in 10 seconds give the fixed 30.000000; the number in rand[] differs from run to run,
// so any digits match.
const std::regex FpsLine("30\\.000000 fps {9}rand\\[(\\d+)\\]\r\n");

class TimedDemo : public EngineTest {
 protected:
  // FileLog is a member and dies after this body, so GLog must stop pointing at it here. Previous
  // is null when StartGame never ran or the test has already put the log back.
  ~TimedDemo() override {
    if (Previous) GLog = Previous;
  }

  // Starts Core in the game's System folder with CommandLine, beside
  // ..\Benchmark with its two folders when bFolders.
  void StartGame(const std::wstring& CommandLine, bool bFolders = true) {
    Tree.Write(L"System/Build.ini", "[BuildVersion]\r\nLabel=Grimward Build 1157\r\n");
    if (bFolders) {
      std::filesystem::create_directories(Tree.Path(L"Benchmark/Results"));
      std::filesystem::create_directories(Tree.Path(L"Benchmark/Logs"));
    }
    Start(CommandLine);
    // Set after Start, so these texts are the ones in place when the demo ends.
    appStrncpy(GMachineCPU, TEXT("Test Processor 3.0 GHz"), ARRAY_COUNT(GMachineCPU));
    appStrncpy(GMachineVideo, TEXT("Test Video Card"), ARRAY_COUNT(GMachineVideo));
    Clock.Set(2009, 5, 19, 17, 4, 9);
    // Saves the log to restore later. A second StartGame without restoring first would save
    // FileLog itself here and lose the real one.
    Previous = GLog;
    GLog = &FileLog;
  }

  // Plays a demo of Frames frames (timed with bTimed); the tick that finds
  // its end brings the time to Seconds.
  UDemoRecDriver* PlayDemo(bool bTimed = true, INT Frames = 300, DOUBLE Seconds = 10.0) {
    ULevel* Level = MakeLevel();
    UDemoRecDriver* Driver = ConstructObject<UDemoRecDriver>(UDemoRecDriver::StaticClass());
    Level->DemoRecDriver = Driver;
    FURL URL;
    URL.Map = TEXT("Demo1");
    // TickDispatch looks for this option when the demo ends; without it no results are written.
    if (bTimed) URL.AddOption(TEXT("timedemo"));
    FString Error;
    EXPECT_TRUE(Driver->InitConnect(Level, URL, Error));
    Driver->DemoFrames = Frames;
    // These ticks use up the frames without adding time, so the whole duration comes from the one
    // tick after the loop: 300 frames, then 10 seconds, make 30 fps.
    for (INT i = 0; i < Frames; i++) Driver->TickDispatch(0.f);
    EXPECT_FALSE(GIsRequestingExit) << "ended early";
    Driver->TickDispatch(static_cast<FLOAT>(Seconds));
    return Driver;
  }

  // Files below the Benchmark folder and beside the program, but the log.
  std::vector<std::wstring> WrittenFiles() const {
    std::vector<std::wstring> Files;
    // The log is left out because a flush may create it at any moment; both path separators are
    // accepted.
    for (const std::wstring& File : Tree.Files())
      if (File != L"System\\ri2004.log" && File != L"System/ri2004.log") Files.push_back(File);
    return Files;
  }

  std::vector<std::wstring> FilesIn(const std::wstring& Folder) const {
    std::vector<std::wstring> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Tree.Path(Folder)))
      Names.push_back(Entry.path().filename().wstring());
    // A directory iterator gives entries in no fixed order, so they are sorted before comparison.
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  FFixedClock Clock{2009, 5, 19, 17, 4, 9};
  FFileLog FileLog;
  FOutputDevice* Previous = nullptr;
};

TEST_F(TimedDemo, ExitAfterDemoWritesTheResultsAndAsksToExit) {
  StartGame(L"Grimward.exe -EXITAFTERDEMO AdminPassword=hunter2");
  // Logged before the demo, so finding it in the copied log shows that the buffer was flushed
  // before the copy.
  debugf(TEXT("Before the demo"));
  PlayDemo();
  EXPECT_TRUE(GIsRequestingExit);

  std::string Benchmark = Tree.Read(L"Benchmark/benchmark.log");
  std::smatch Match;
  ASSERT_TRUE(std::regex_match(Benchmark, Match, FpsLine)) << Benchmark;
  // Kept with its random number, since the results file must end in the very same line as
  // benchmark.log.
  std::string Line = Match[0];
  EXPECT_EQ(Tree.Read(L"Benchmark/Results/avgfps-2009-05-19-17-04-09.log"),
            "Grimward Build 1157\r\n" + Narrow(appOSDescription()) +
                "\r\nTest Processor 3.0 GHz\r\nTest Video Card\r\n\r\n-EXITAFTERDEMO AdminPassword=***\r\n\r\n" + Line);
  std::string Log = Tree.Read(L"Benchmark/Logs/Grimward-2009-05-19-17-04-09.log");
  EXPECT_EQ(Log, Tree.Read(L"System/ri2004.log"));
  EXPECT_NE(Log.find("Before the demo\r\n"), std::string::npos) << Log;
  EXPECT_NE(Log.find("Demo Demo1 ended: 300 frames in 10.000000 seconds"), std::string::npos) << Log;
  EXPECT_FALSE(Tree.Exists(L"System/dummy.ben"));

  // A second run a second later.
  GIsRequestingExit = 0;
  Clock.Set(2009, 5, 19, 17, 4, 10);
  PlayDemo();
  EXPECT_TRUE(GIsRequestingExit);
  Benchmark = Tree.Read(L"Benchmark/benchmark.log");
  // Guards the substr calls below, and shows that the second run added to the log instead of
  // replacing it.
  ASSERT_GT(Benchmark.size(), Line.size());
  EXPECT_EQ(Benchmark.substr(0, Line.size()), Line);
  std::string Second = Benchmark.substr(Line.size());
  EXPECT_TRUE(std::regex_match(Second, FpsLine)) << Second;
  EXPECT_EQ(FilesIn(L"Benchmark/Results"),
            std::vector<std::wstring>({L"avgfps-2009-05-19-17-04-09.log", L"avgfps-2009-05-19-17-04-10.log"}));
  EXPECT_EQ(FilesIn(L"Benchmark/Logs"),
            std::vector<std::wstring>({L"Grimward-2009-05-19-17-04-09.log", L"Grimward-2009-05-19-17-04-10.log"}));
  std::string SecondResults = Tree.Read(L"Benchmark/Results/avgfps-2009-05-19-17-04-10.log");
  EXPECT_EQ(SecondResults.substr(SecondResults.size() - Second.size()), Second);
}

TEST_F(TimedDemo, UptAlsoWritesTheFpsAlone) {
  StartGame(L"Grimward.exe -EXITAFTERDEMO -UPT");
  PlayDemo();
  EXPECT_EQ(Tree.Read(L"System/dummy.ben"), "30.000000");
}

TEST_F(TimedDemo, NoTimeGivesZeroFps) {
  StartGame(L"Grimward.exe -EXITAFTERDEMO");
  PlayDemo(true, 300, 0.0);
  std::string Benchmark = Tree.Read(L"Benchmark/benchmark.log");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(Benchmark.rfind("0.000000 fps         rand[", 0), 0u) << Benchmark;
}

// The first three rows must write nothing and go on running; the fourth has nowhere to write but
// must still ask to exit. The -UPT rows show that dummy.ben depends on the same conditions as the
// other files.
TEST_F(TimedDemo, OnlyATimedDemoWithExitAfterDemoWritesAndOnlyThatExits) {
  struct FCase {
    const char* Name;
    std::wstring CommandLine;
    bool bTimed;
    bool bFolders;
    bool bExit;
  } Cases[] = {
      {"without EXITAFTERDEMO", L"Grimward.exe -UPT", true, true, false},
      {"not timed", L"Grimward.exe -EXITAFTERDEMO -UPT", false, true, false},
      {"EXITAFTERDEMO as an option's value", L"Grimward.exe Demo1?Note=EXITAFTERDEMO", true, true, false},
      {"without the Benchmark folder", L"Grimward.exe -EXITAFTERDEMO", true, false, true},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    StartGame(Case.CommandLine, Case.bFolders);
    std::vector<std::wstring> Before = WrittenFiles();
    UDemoRecDriver* Driver = PlayDemo(Case.bTimed);
    EXPECT_TRUE(Driver->bDemoEnded);
    EXPECT_EQ(WrittenFiles(), Before);
    EXPECT_EQ(GIsRequestingExit, Case.bExit ? 1u : 0u);
    // GLog goes back before Stop, and Previous is cleared so that the destructor does not restore
    // it a second time.
    GLog = Previous;
    Previous = nullptr;
    Stop();
    // Without this the last row would still find the folders made by the rows before it.
    std::filesystem::remove_all(Tree.Path(L"Benchmark"));
  }
}

TEST_F(TimedDemo, TheEndIsFoundOnce) {
  StartGame(L"Grimward.exe -EXITAFTERDEMO");
  UDemoRecDriver* Driver = PlayDemo();
  // Cleared so that a second request from the extra tick would show.
  GIsRequestingExit = 0;
  Driver->TickDispatch(1.f);
  EXPECT_FALSE(GIsRequestingExit);
  EXPECT_EQ(FilesIn(L"Benchmark/Results").size(), 1u);
}

}  // namespace
