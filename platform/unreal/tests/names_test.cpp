/*
 * Exercises the name table and the history that guard blocks add to thrown errors. The fixture
 * installs an error device that throws, so a fatal error arrives as an FFatalError that a test can
 * catch. It empties the name table after each test, which is why the tests register the hardcoded
 * names themselves. The last test needs neither and runs without the fixture.
 */
#include <gtest/gtest.h>

#include "unreal/core.h"

namespace {

// Fatal errors thrown, so that this test program can catch them: it links
// the platform's objects, nothing crosses a module border.
class Names : public ::testing::Test {
 protected:
  // PreviousError is initialised before the body replaces GError, so the destructor can put the
  // old device back. Without that, GError would point into a destroyed fixture.
  Names() : PreviousError(GError) { GError = &Throwing; }
  ~Names() override {
    FName::StaticExit();
    GError = PreviousError;
  }
  FOutputDeviceErrorThrow Throwing;
  FOutputDeviceError* PreviousError;
};

TEST_F(Names, LookupsIgnoreCaseAndNewTextsGetTheNextIndex) {
  FName::RegisterHardcodedTable(GPlatformHardcodedNames, GPlatformHardcodedNameCount);
  EXPECT_EQ(FName(TEXT("friendlyerror")), FName(NAME_FriendlyError));
  EXPECT_EQ(FName::GetHashBin(TEXT("SubHeading")), FName::GetHashBin(TEXT("SUBHEADING")));
  EXPECT_EQ(FName(TEXT("NotThere"), FNAME_Find), FName(NAME_None));
  FName Added(TEXT("BrandNew"));
  // The failed FNAME_Find lookup of NotThere took no index, so BrandNew gets the first one after
  // the hardcoded table. The number has to follow if the table grows.
  EXPECT_EQ(Added.GetIndex(), 928);
  EXPECT_EQ(FName(TEXT("brandnew"), FNAME_Find), Added);
  EXPECT_STREQ(*Added, TEXT("BrandNew"));
  EXPECT_EQ(FName(TEXT("")), FName(NAME_None));
  EXPECT_STREQ(*FName(static_cast<EName>(17)), TEXT(""));  // a gap of the table
}

TEST_F(Names, DuplicatesInTheHardcodedTableAreFatal) {
  // The first table repeats an index, the second repeats a text in other case under a new index.
  // The message quotes the later entry's spelling.
  struct FCase {
    FHardcodedName Table[2];
    const TCHAR* Error;
  } Cases[] = {
      {{{1, TEXT("One"), 0}, {1, TEXT("Other"), 0}}, TEXT("Hardcoded name 1 was duplicated")},
      {{{1, TEXT("Same"), 0}, {2, TEXT("SAME"), 0}}, TEXT("Name 'SAME' was duplicated")},
  };
  for (const FCase& Case : Cases) {
    try {
      FName::RegisterHardcodedTable(Case.Table, 2);
      ADD_FAILURE() << "not refused: " << Case.Error;
    } catch (const FFatalError& Fatal) {
      EXPECT_STREQ(*Fatal.Message, Case.Error);
      EXPECT_EQ(Fatal.Event, NAME_Critical);
      // The searched text has 17 characters, so finding it at Len() - 17 means it ends the history
      // as the outermost guard.
      EXPECT_EQ(Fatal.History.InStr(TEXT("FName::StaticInit")), Fatal.History.Len() - 17) << *Fatal.History;
    }
    // Clears what the refused table left behind, so the next case starts from an empty table.
    FName::StaticExit();
  }
}

TEST_F(Names, TheTableIsBuiltOnce) {
  FName::RegisterHardcodedTable(GPlatformHardcodedNames, GPlatformHardcodedNameCount);
  EXPECT_THROW(FName::RegisterHardcodedTable(GPlatformHardcodedNames, GPlatformHardcodedNameCount), FFatalError);
}

TEST(Guard, ThrownErrorsCarryTheGuardedFunctionsInnermostFirst) {
  try {
    guard(Outer);
    guard(Inner);
    appThrowf(TEXT("failed at %i"), 3);
    unguard;
    unguard;
  } catch (const FThrownError& Error) {
    EXPECT_STREQ(*Error.Message, TEXT("failed at 3"));
    EXPECT_STREQ(*Error.History, TEXT("Inner <- Outer"));
  }
  // Once the error is caught, no guarded function may remain in the history.
  EXPECT_STREQ(*appGuardHistory(), TEXT(""));
}

}  // namespace
