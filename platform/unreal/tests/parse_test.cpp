/*
 * Tests how options, switches and commands are picked out of a command line. Parse copies the
 * value after a key, ParseParam only reports whether a switch is present, and ParseCommand moves
 * the caller's pointer past a word it recognises. The cases are tables of input and expected
 * result, and the stream is printed when an option or switch case fails.
 */
#include <gtest/gtest.h>

#include "unreal/core.h"

namespace {

TEST(Parse, FindsOptionsAtAWordStartAndTakesTheirValue) {
  // A value ends at a blank unless it is quoted. INI= is not found inside USERINI= because a
  // letter precedes it. A question mark may come before a key but does not end a value, so Name=
  // yields "Bob?Team=1".
  struct FCase {
    const TCHAR* Stream;
    const TCHAR* Match;
    bool bFound;
    const TCHAR* Value;
  } Cases[] = {
      {TEXT("-MOD=Foo -log"), TEXT("-MOD="), true, TEXT("Foo")},
      {TEXT("-log -mod=Foo"), TEXT("-MOD="), true, TEXT("Foo")},
      {TEXT("-MOD=\"My Mod\" -log"), TEXT("-MOD="), true, TEXT("My Mod")},
      {TEXT("-MOD= -log"), TEXT("-MOD="), true, TEXT("")},
      {TEXT("-MOD="), TEXT("-MOD="), true, TEXT("")},
      {TEXT("USERINI=U.ini"), TEXT("INI="), false, TEXT("")},
      {TEXT("USERINI=U.ini INI=M.ini"), TEXT("INI="), true, TEXT("M.ini")},
      {TEXT("DM-Ruins?Name=Bob?Team=1"), TEXT("Name="), true, TEXT("Bob?Team=1")},
      {TEXT("-log"), TEXT("-MOD="), false, TEXT("")},
  };
  for (const FCase& Case : Cases) {
    FString Value;
    EXPECT_EQ(Parse(Case.Stream, Case.Match, Value) != 0, Case.bFound) << Case.Stream;
    if (Case.bFound) {
      EXPECT_STREQ(*Value, Case.Value);
    }
  }
  // Holds three characters and the terminating zero, so "Longer.ini" is cut to "Lon".
  TCHAR Short[4];
  EXPECT_TRUE(Parse(TEXT("INI=Longer.ini"), TEXT("INI="), Short, ARRAY_COUNT(Short)));
  EXPECT_STREQ(Short, TEXT("Lon"));
  INT Number = 0;
  EXPECT_TRUE(Parse(TEXT("Port=7707"), TEXT("Port="), Number));
  EXPECT_EQ(Number, 7707);
}

TEST(Parse, SwitchesAndCommands) {
  // A switch needs a dash or slash in front and must be the whole word: neither -STRICTER nor
  // -SHIP=1 counts.
  struct FCase {
    const TCHAR* Stream;
    const TCHAR* Param;
    bool bFound;
  } Switches[] = {
      {TEXT("-log -STRICT"), TEXT("STRICT"), true}, {TEXT("/strict"), TEXT("STRICT"), true},
      {TEXT("-STRICTER"), TEXT("STRICT"), false},   {TEXT("STRICT"), TEXT("STRICT"), false},
      {TEXT("-SHIP=1"), TEXT("SHIP"), false},
  };
  for (const FCase& Case : Switches) EXPECT_EQ(ParseParam(Case.Stream, Case.Param) != 0, Case.bFound) << Case.Stream;

  const TCHAR* Stream = TEXT("  PROFILESCRIPT   stop now");
  // PROFILE is only the start of the word, so this fails and must leave Stream where it was for
  // the next call.
  EXPECT_FALSE(ParseCommand(&Stream, TEXT("PROFILE")));
  EXPECT_TRUE(ParseCommand(&Stream, TEXT("profilescript")));
  EXPECT_TRUE(ParseCommand(&Stream, TEXT("STOP")));
  // The blanks after a matched command are skipped too, so Stream points straight at the rest.
  EXPECT_STREQ(Stream, TEXT("now"));
}

TEST(CommandLine, TheProgramsNameIsSkipped) {
  // A quoted name runs to its closing quote, blanks included. If that quote is missing, nothing is
  // left over.
  struct FCase {
    const TCHAR* Line;
    const TCHAR* Rest;
  } Cases[] = {
      {TEXT("Grimward.exe -MOD=Foo"), TEXT("-MOD=Foo")},
      {TEXT("\"C:\\Program Files\\Grimward\\Grimward.exe\"  -log"), TEXT("-log")},
      {TEXT("Grimward.exe"), TEXT("")},
      {TEXT("\"unterminated"), TEXT("")},
  };
  for (const FCase& Case : Cases) EXPECT_STREQ(*appSkipProgramName(Case.Line), Case.Rest);
}

}  // namespace
