/*
 * Pins the edges of the parameter lookup: index 0 gives the program's full path, and an index
 * below zero or past the count gives an empty string.
 */
#include "vcl/command_line.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(CommandLine, StartsWithTheProgramFilesFullPath) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(ParamStr(0), self);
  EXPECT_GE(ParamCount(), 0);
  EXPECT_EQ(ParamStr(ParamCount() + 1), L"");
  EXPECT_EQ(ParamStr(-1), L"");
}

}  // namespace
