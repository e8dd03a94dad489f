// Helpers of the Core tests: recording devices, temporary game trees and a
// started Core.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"

// Every line logged, with its category.
class FRecordingLog : public FFeedbackContext {
 public:
  struct FLine {
    std::wstring Category;
    std::wstring Text;
  };
  void Serialize(const TCHAR* Text, EName Event) override { Lines.push_back({*FName(Event), Text}); }
  // The first line with this text, or -1.
  int IndexOf(const std::wstring& Text) const;
  // The first line whose text contains Part, or -1.
  int IndexOfPart(const std::wstring& Part) const;
  std::wstring AllText() const;

  std::vector<FLine> Lines;
};

// A folder below the test's build folder, emptied when made.
class FTempTree {
 public:
  explicit FTempTree(const std::wstring& Name);
  ~FTempTree();
  FTempTree(const FTempTree&) = delete;
  FTempTree& operator=(const FTempTree&) = delete;

  std::filesystem::path Path(const std::wstring& Relative) const { return Root / Relative; }
  void Write(const std::wstring& Relative, const std::string& Bytes) const;
  std::string Read(const std::wstring& Relative) const;
  bool Exists(const std::wstring& Relative) const;
  // Every file below the root, as relative paths, sorted.
  std::vector<std::wstring> Files() const;
  // Makes a folder of the tree the current folder until the tree goes.
  void Enter(const std::wstring& Relative) const;

 private:
  std::filesystem::path Root;
  std::filesystem::path PreviousDirectory;
};

// The value of Key in Section of an ini file, or "<missing>".
std::wstring IniValue(const std::filesystem::path& File, const wchar_t* Section, const wchar_t* Key);

// Runs appInit with recording devices while it lives, appExit at its end.
class FCoreSession {
 public:
  explicit FCoreSession(const std::wstring& CommandLine, UBOOL RequireConfig = 1);
  ~FCoreSession();
  FCoreSession(const FCoreSession&) = delete;
  FCoreSession& operator=(const FCoreSession&) = delete;

  FRecordingLog Log;
  FRecordingLog Warnings;
  FOutputDeviceErrorExit Error;
};

// While it lives, the engine's clock (appSystemTime) reads the local time
// it was last given, 0 milliseconds into the second.
class FFixedClock {
 public:
  FFixedClock(INT Year, INT Month, INT Day, INT Hour, INT Minute, INT Second);
  ~FFixedClock();
  FFixedClock(const FFixedClock&) = delete;
  FFixedClock& operator=(const FFixedClock&) = delete;
  void Set(INT Year, INT Month, INT Day, INT Hour, INT Minute, INT Second);

 private:
  FSystemTimeHook Previous;
};

// A gtest death-test pattern that matches Text literally.
std::string LiteralPattern(const std::wstring& Text);
std::string Narrow(const std::wstring& Text);

// The fatal-error exit of Core's error device.
inline ::testing::ExitedWithCode FatalExit() { return ::testing::ExitedWithCode(FOutputDeviceErrorExit::ExitCode); }
