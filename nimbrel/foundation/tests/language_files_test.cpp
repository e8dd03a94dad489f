/*
 * Writes small language files into a temporary folder and checks how their headers are read, how
 * they are loaded and how they are listed. The code under test looks in the "Language" folder
 * below the current directory, so the fixture makes its own folder the current one. Loading
 * changes one translation table shared by the whole process, so the fixture empties it after each
 * test.
 */
#include "foundation/language_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "data_model_support.h"
#include "foundation/localization_table.h"
#include "foundation/text_conversion.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::ScopedCurrentDirectory;
using Testing::TestFolder;
using Testing::WriteFileAt;

// The UTF-8 signature. Files meant to be valid start with it; leaving it out is one of the faults
// tested.
const char kBom[] = "\xEF\xBB\xBF";

// Builds the four header lines in order: the identifying line, a free second line, the language's
// name and its description.
std::string Header(const std::string& firstLine, const std::string& description) {
  return firstLine + "\r\nline two\r\nEnglish\r\n" + description + "\r\n";
}

class LanguageFiles : public testing::Test {
 protected:
  LanguageFiles() : folder_(L"language_files"), cwd_(folder_.Path()) {}
  ~LanguageFiles() override {
    std::istringstream empty;
    // Loading an empty stream drops the translations, so tests that run later see the built-in
    // texts again.
    GetLocalizationTable().LoadFromStream(empty);
  }
  void Write(const std::wstring& name, const std::string& bytes) {
    WriteFileAt(folder_.File(L"Language\\" + name), bytes);
  }

  TestFolder folder_;
  // Has to stay after folder_: it is built from that folder's path and is destroyed first, before
  // the folder goes.
  ScopedCurrentDirectory cwd_;
};

// Blanks around the identifying line are dropped, but letter case and extra characters count. The
// last case has the right first line and still fails, as the header is incomplete.
TEST_F(LanguageFiles, TheHeaderIsCheckedAfterTrimming) {
  struct Case {
    std::string header;
    bool accepted;
  } cases[] = {
      {Header("Quindle Nimbrel UI Language File", "Language: English"), true},
      {Header("Quindle Nimbrel UI Language File \t ", "x"), true},
      {Header("  Quindle Nimbrel UI Language File", "x"), true},
      {Header("Quindle Nimbrel UI Language file", "x"), false},
      {Header("Quindle Nimbrel UI Language File!", "x"), false},
      {"Quindle Nimbrel UI Language File\nonly two lines\n", false},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.header);
    LanguageFileInfo info;
    EXPECT_EQ(ReadLanguageFileHeader(in, info), c.accepted) << c.header;
  }
  std::istringstream in(Header("Quindle Nimbrel UI Language File", "Language: English"));
  LanguageFileInfo info;
  ASSERT_TRUE(ReadLanguageFileHeader(in, info));
  EXPECT_EQ(info.headerLine2, L"line two");
  EXPECT_EQ(info.name, L"English");
  EXPECT_EQ(info.description, L"Language: English");
}

TEST_F(LanguageFiles, LoadingReplacesTheTableAndReportsEveryFailure) {
  std::string header = Header(kLanguageFileMagic, "Language: English");
  Write(L"en.wul", kBom + header + "\"업로드\" = \"Upload\"\r\n");
  Write(L"nobom.wul", header + "\"업로드\" = \"Upload\"\r\n");
  Write(L"badhead.wul", kBom + Header("Some other file", "x") + "\"업로드\" = \"Upload\"\r\n");
  // The value lacks its quotes, so the header passes and only the body fails.
  Write(L"badbody.wul", kBom + header + "\"업로드\" = Upload\r\n");

  // An empty name selects the built-in texts. These are the lookup keys themselves, so a key
  // without an entry translates to itself.
  EXPECT_TRUE(LoadLanguageFile(L""));
  EXPECT_STREQ(TranslateNarrow("업로드"), "업로드");
  EXPECT_TRUE(LoadLanguageFile(L"en.wul"));
  EXPECT_STREQ(TranslateNarrow("업로드"), "Upload");
  // Failures before the body leave the table as it was.
  EXPECT_FALSE(LoadLanguageFile(L"missing.wul"));
  EXPECT_FALSE(LoadLanguageFile(L"nobom.wul"));
  EXPECT_FALSE(LoadLanguageFile(L"badhead.wul"));
  EXPECT_STREQ(TranslateNarrow("업로드"), "Upload");
  // A bad body leaves the built-in texts.
  EXPECT_FALSE(LoadLanguageFile(L"badbody.wul"));
  EXPECT_STREQ(TranslateNarrow("업로드"), "업로드");
}

TEST_F(LanguageFiles, TheListStartsWithTheBuiltInTextsAndHoldsOnlyValidFiles) {
  std::string header = Header(kLanguageFileMagic, "Language: English");
  // A header without entries is enough here, since listing does not need a body.
  Write(L"en.wul", kBom + header);
  Write(L"de.wul", kBom + Header(kLanguageFileMagic, "Sprache: Deutsch"));
  Write(L"broken.wul", kBom + Header("Not a language file", "x"));
  Write(L"nobom.wul", header);
  Write(L"readme.txt", kBom + header);

  std::vector<LanguageFileInfo> list = ListLanguageFiles();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, Utf8ToWide("한국어"));
  EXPECT_EQ(list[0].description, Utf8ToWide("언어: 한국어 (default)"));
  EXPECT_EQ(list[0].headerLine2, L"");
  // The empty file name is the one LoadLanguageFile takes for the built-in texts.
  EXPECT_EQ(list[0].fileName, L"");
  std::vector<std::wstring> files = {list[1].fileName, list[2].fileName};
  // The order in which a folder is listed is not fixed, so the names are sorted before comparing.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::wstring>{L"de.wul", L"en.wul"}));
  for (size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(list[i].description, list[i].fileName == L"en.wul" ? L"Language: English" : L"Sprache: Deutsch");
  }
}

TEST(LanguageFilesWithoutFolder, ListOnlyTheBuiltInTexts) {
  TestFolder folder(L"language_none");
  ScopedCurrentDirectory cwd(folder.Path());
  EXPECT_EQ(ListLanguageFiles().size(), 1u);
}

}  // namespace
}  // namespace Oxlet
