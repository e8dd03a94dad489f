/*
 * Runs tables of inputs through the engine's text helpers for Steam and compares the results. No
 * engine is started and each row stands alone, so a new case needs only one more row.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"

namespace {

TEST(SteamText, PersonaNamesBecomeOnePlayerNameLine) {
  std::string Long(300, 'x');
  Long[10] = ' ';
  Long[256] = ' ';  // past the first 255: stays a blank
  Long[257] = '\n';
  // The 300 characters are cut to 259. Blanks become underscores only at positions 0 to 254, so
  // the one at 256 stays, while the line break at 257 is still replaced.
  std::wstring LongName(259, L'x');
  LongName[10] = L'_';
  LongName[256] = L' ';
  LongName[257] = L'_';
  struct FCase {
    std::string Persona;
    std::wstring Name;
  } Cases[] = {
      {"Big Bad Wolf", L"Big_Bad_Wolf"},
      {"  two  ", L"__two__"},
      {"line\r\n[Engine.Engine]\tx", L"line__[Engine.Engine]_x"},
      {"del\x7f", L"del_"},
      {"caf\xe9", L"caf\u00e9"},
      {"", L""},
      {Long, LongName},
  };
  for (const FCase& Case : Cases)
    EXPECT_STREQ(*appPersonaNameAsPlayerName(Case.Persona.c_str()), Case.Name.c_str()) << Case.Persona;
  EXPECT_STREQ(*appPersonaNameAsPlayerName(nullptr), L"");
}

// The limit of 253 characters counts the host alone, so a full host followed by :65535 passes. The
// port must be plain digits from 1 to 65535, five at most, which is why 000001 fails although its
// value is 1.
TEST(SteamText, OnlyHostsAndPortsAreServerAddresses) {
  struct FCase {
    std::string Address;
    bool bValid;
  } Cases[] = {
      {"127.0.0.1:7777", true},
      {"127.0.0.1", true},
      {"game-1.example.org:7707", true},
      {"a", true},
      {std::string(253, 'h'), true},
      {std::string(253, 'h') + ":65535", true},
      {"h:1", true},
      {"127.0.0.1?Listen", false},
      {"1.2.3.4 quit", false},
      {"", false},
      {std::string(254, 'h'), false},
      {std::string(300, 'h'), false},
      {":7777", false},
      {"h:", false},
      {"h:0", false},
      {"h:65536", false},
      {"h:000001", false},
      {"h:+77", false},
      {"h:77a", false},
      {"h:1:2", false},
      {"h_1", false},
      {"h;open", false},
      {"caf\xe9", false},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(appIsServerAddress(Case.Address.c_str()) != 0, Case.bValid) << Case.Address;
  EXPECT_FALSE(appIsServerAddress(nullptr));
}

// Difficulties 1, 2, 4 and 7 become 0, 1, 2 and 3. Other values, such as 0, 3 or 4.5, give a dash.
TEST(SteamText, GameTagsTellKindStatisticsAndDifficulty) {
  struct FCase {
    bool bDedicated, bStats;
    FLOAT Difficulty;
    const wchar_t* Tags;
  } Cases[] = {
      {true, true, 4.f, L"d;1;2"}, {false, false, 1.f, L"l;0;0"}, {true, false, 2.f, L"d;0;1"},
      {false, true, 7.f, L"l;1;3"}, {true, true, 3.f, L"d;1;-"},  {true, true, 0.f, L"d;1;-"},
      {true, true, 4.5f, L"d;1;-"},
  };
  for (const FCase& Case : Cases)
    EXPECT_STREQ(*appSteamGameTags(Case.bDedicated, Case.bStats, Case.Difficulty), Case.Tags) << Case.Difficulty;
}

// The default counts only when the option is absent. With the option given, a missing value or one
// such as yes turns secure mode off even if the default is on.
TEST(SteamText, SecureModeFollowsTheCommandLineOption) {
  struct FCase {
    const wchar_t* CmdLine;
    bool bDefault, bSecure;
  } Cases[] = {
      {L"DM-Foo -log", true, true},
      {L"DM-Foo -log", false, false},
      {L"-VACSecured=1", false, true},
      {L"-VACSecured=TRUE", false, true},
      {L"-vacsecured=true", false, true},
      {L"-VACSecured=10", false, true},
      {L"-VACSecured=0", true, false},
      {L"-VACSecured=yes", true, false},
      {L"-VACSecured", true, false},
      {L"-VACSecured=", true, false},
      {L"-VACSecuredX=1", true, false},
  };
  for (const FCase& Case : Cases)
    EXPECT_EQ(appSteamSecureMode(Case.CmdLine, Case.bDefault) != 0, Case.bSecure)
        << Narrow(Case.CmdLine) << " default " << Case.bDefault;
}

// The cut is at the first dot and not the last: DM-Foo.a.b gives DM-Foo.
TEST(SteamText, MapNamesLoseTheirExtension) {
  struct FCase {
    const wchar_t* Map;
    const wchar_t* Name;
  } Cases[] = {{L"DM-Foo.ut2", L"DM-Foo"}, {L"DM-Foo.a.b", L"DM-Foo"}, {L"DM-Foo", L"DM-Foo"}, {L"", L""}};
  for (const FCase& Case : Cases) EXPECT_STREQ(*appMapNameWithoutExtension(Case.Map), Case.Name);
}

TEST(SteamText, CopiesAreCutAndTerminated) {
  // Filled without a terminator, so the one found later must come from the copy. Of abcdef, 4
  // bytes hold three letters and the terminator.
  char Buffer[4] = {'x', 'x', 'x', 'x'};
  appCopyAnsi(Buffer, 4, "abcdef");
  EXPECT_STREQ(Buffer, "abc");
  appCopyAnsi(Buffer, 4, nullptr);
  EXPECT_STREQ(Buffer, "");
  appCopyAnsi(Buffer, 4, "ab");
  EXPECT_STREQ(Buffer, "ab");
}

}  // namespace
