/*
 * Tests how text is turned into bytes and back, saved to and loaded from files, and how paths are
 * split. Text is stored with one byte per character where that is enough, and otherwise as
 * sixteen-bit units behind a byte order mark.
 */
#include <gtest/gtest.h>

#include "unreal/core.h"

namespace {

TEST(TextFiles, EightBitUnlessACharacterNeedsSixteen) {
  struct FCase {
    const TCHAR* Text;
    TArray<BYTE> Bytes;
  };
  TArray<BYTE> Plain, Wide;
  for (BYTE Byte : {0x61, 0xe9}) Plain.AddItem(Byte);
  // FF FE is the little-endian mark, and each unit follows low byte first, so U+AC48 becomes 48
  // AC.
  for (BYTE Byte : {0xff, 0xfe, 0x61, 0x00, 0x48, 0xac}) Wide.AddItem(Byte);
  FCase Cases[] = {{TEXT("a\u00e9"), Plain}, {TEXT("a\uac48"), Wide}};
  for (const FCase& Case : Cases) {
    TArray<BYTE> Bytes = appStringToBytes(Case.Text);
    ASSERT_EQ(Bytes.Num(), Case.Bytes.Num());
    EXPECT_EQ(appMemcmp(Bytes.GetData(), Case.Bytes.GetData(), Bytes.Num()), 0);
    EXPECT_STREQ(*appBytesToString(Bytes), Case.Text);
  }
}

TEST(TextFiles, SavedTextReadsBack) {
  // The character U+C218 does not fit in eight bits, so this round trip uses the sixteen-bit form.
  FString Text(TEXT("[S]\r\nName=\uc218\r\n"));
  ASSERT_TRUE(appSaveStringToFile(Text, TEXT("text_file.ini")));
  FString Read;
  ASSERT_TRUE(appLoadFileToString(Read, TEXT("text_file.ini")));
  EXPECT_STREQ(*Read, *Text);
  EXPECT_FALSE(appLoadFileToString(Read, TEXT("no_such_file.ini")));
  // A negative size is how a missing file is told from an empty one.
  EXPECT_LT(GFileManager->FileSize(TEXT("no_such_file.ini")), 0);
}

TEST(Paths, SplitIntoFolderNameAndBaseName) {
  // The folder keeps its last separator, so folder and name together give the path again. A dot in
  // a folder or at the start of a name does not begin an extension.
  struct FCase {
    const TCHAR* Path;
    const TCHAR* Folder;
    const TCHAR* Name;
    const TCHAR* Base;
  } Cases[] = {
      {TEXT("..\\Maps\\DM-Foo.ut2"), TEXT("..\\Maps\\"), TEXT("DM-Foo.ut2"), TEXT("DM-Foo")},
      {TEXT("../a.b/Pkg"), TEXT("../a.b/"), TEXT("Pkg"), TEXT("Pkg")},
      {TEXT("Engine.u"), TEXT(""), TEXT("Engine.u"), TEXT("Engine")},
      {TEXT(".hidden"), TEXT(""), TEXT(".hidden"), TEXT(".hidden")},
  };
  for (const FCase& Case : Cases) {
    EXPECT_STREQ(*appFilePath(Case.Path), Case.Folder);
    EXPECT_STREQ(*appFileName(Case.Path), Case.Name);
    EXPECT_STREQ(*appFileBaseName(Case.Path), Case.Base);
  }
}

}  // namespace
