/*
 * Gives the core tests a searchable log, a folder tree on disk, a complete start and shutdown of
 * the core, and a clock that stands still. The tree, the session and the clock work on
 * process-wide state that their destructors restore or reset, so their lifetimes must nest. The
 * clock's time lies in a global, because the hook is a plain function that has no object to read
 * it from.
 */
#include <gtest/gtest.h>

#include "core_test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// The whole text of a line must match, while IndexOfPart accepts a piece of it. Both give the
// first hit.
int FRecordingLog::IndexOf(const std::wstring& Text) const {
  for (size_t i = 0; i < Lines.size(); i++)
    if (Lines[i].Text == Text) return static_cast<int>(i);
  return -1;
}

int FRecordingLog::IndexOfPart(const std::wstring& Part) const {
  for (size_t i = 0; i < Lines.size(); i++)
    if (Lines[i].Text.find(Part) != std::wstring::npos) return static_cast<int>(i);
  return -1;
}

std::wstring FRecordingLog::AllText() const {
  std::wstring All;
  for (const FLine& Line : Lines) All += Line.Category + L": " + Line.Text + L"\n";
  return All;
}

FTempTree::FTempTree(const std::wstring& Name) {
  std::string Base = TEST_BINARY_DIR;
  // Each byte becomes one wide character, which fits a build path in plain ASCII.
  Root = std::filesystem::path(std::wstring(Base.begin(), Base.end())) / L"trees" / Name;
  PreviousDirectory = std::filesystem::current_path();
  // A death test's child starts in the folder its parent is in, which may lie
  // in this tree: such a folder stays (emptied of files).
  std::filesystem::create_directories(Root);
  // With an error code, remove_all reports a failure without throwing, so a folder still in use
  // does not stop the test.
  std::error_code Ignored;
  for (const auto& Entry : std::filesystem::directory_iterator(Root)) std::filesystem::remove_all(Entry.path(), Ignored);
}

// Only the current folder is put back. The files stay until the next tree of the same name clears
// them.
FTempTree::~FTempTree() { std::filesystem::current_path(PreviousDirectory); }

void FTempTree::Write(const std::wstring& Relative, const std::string& Bytes) const {
  std::filesystem::create_directories(Path(Relative).parent_path());
  // Binary mode keeps \r\n as given; in text mode Windows would write \r\r\n.
  std::ofstream(Path(Relative), std::ios::binary) << Bytes;
}

std::string FTempTree::Read(const std::wstring& Relative) const {
  std::ifstream In(Path(Relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

bool FTempTree::Exists(const std::wstring& Relative) const { return std::filesystem::exists(Path(Relative)); }

std::vector<std::wstring> FTempTree::Files() const {
  std::vector<std::wstring> Result;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root))
    if (Entry.is_regular_file()) Result.push_back(std::filesystem::relative(Entry.path(), Root).wstring());
  // Directory iteration has no fixed order; sorting lets two listings be compared.
  std::sort(Result.begin(), Result.end());
  return Result;
}

void FTempTree::Enter(const std::wstring& Relative) const {
  // A test may enter a folder into which it has written nothing.
  std::filesystem::create_directories(Path(Relative));
  std::filesystem::current_path(Path(Relative));
}

std::wstring IniValue(const std::filesystem::path& File, const wchar_t* Section, const wchar_t* Key) {
  FConfigFile Ini;
  Ini.Read(File.wstring().c_str());
  const FConfigSection* Found = Ini.FindSection(Section);
  // A missing section and a missing key both end as null and cannot be told apart by the caller.
  const FString* Value = Found ? Found->Find(Key) : nullptr;
  return Value ? std::wstring(**Value) : L"<missing>";
}

FCoreSession::FCoreSession(const std::wstring& CommandLine, UBOOL RequireConfig) {
  appInit(TEXT("Grimward"), CommandLine.c_str(), nullptr, &Log, &Error, &Warnings, nullptr, FConfigCacheIni::Factory,
          RequireConfig);
}

FCoreSession::~FCoreSession() {
  // The linkers are deleted before appExit shuts the core down.
  UObject::ResetLoaders();
  appExit();
  // The devices handed to appInit die with this session, so the globals are pointed at objects
  // that outlive it.
  static FOutputDeviceErrorExit DefaultError;
  static FFeedbackContextNull DefaultWarnings;
  GLog = GNull;
  GError = &DefaultError;
  GWarn = &DefaultWarnings;
}

namespace {

struct FClockTime {
  INT Year, Month, Day, Hour, Minute, Second;
} GClockTime;

void ReadFixedClock(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec) {
  Year = GClockTime.Year;
  Month = GClockTime.Month;
  // The weekday is not worked out from the date.
  DayOfWeek = 0;
  Day = GClockTime.Day;
  Hour = GClockTime.Hour;
  Min = GClockTime.Minute;
  Sec = GClockTime.Second;
  MSec = 0;
}

}  // namespace

// Keeps the hook that was active before, so that the destructor can put it back.
FFixedClock::FFixedClock(INT Year, INT Month, INT Day, INT Hour, INT Minute, INT Second)
    : Previous(appSetSystemTimeHook(ReadFixedClock)) {
  Set(Year, Month, Day, Hour, Minute, Second);
}

FFixedClock::~FFixedClock() { appSetSystemTimeHook(Previous); }

void FFixedClock::Set(INT Year, INT Month, INT Day, INT Hour, INT Minute, INT Second) {
  GClockTime = FClockTime{Year, Month, Day, Hour, Minute, Second};
}

std::string Narrow(const std::wstring& Text) {
  std::string Result;
  for (wchar_t Char : Text) Result += Char < 128 ? static_cast<char>(Char) : '?';
  return Result;
}

std::string LiteralPattern(const std::wstring& Text) {
  std::string Pattern;
  for (char Char : Narrow(Text)) {
    // Narrow turns characters from 128 up into question marks, so a question mark has to match any
    // character here.
    if (Char == '?') {
      Pattern += '.';
      continue;
    }
    // Escaped, the name .. becomes \.\. and matches two dots only.
    if (ispunct(static_cast<unsigned char>(Char))) Pattern += '\\';
    Pattern += Char;
  }
  return Pattern;
}
