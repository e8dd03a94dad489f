/*
 * Checks the component that hands out the shell's icons: how an extension becomes a pattern, which
 * index a file, folder or special folder gets, and how the image list is bound. The lists belong
 * to the shell, so the last test follows their handles through size changes and past the
 * component's end.
 */
#include "orbisk/library/system_images.h"

#include <gtest/gtest.h>

#include "vcl/text_utils.h"

#include "test_files.h"

namespace {

TEST(SystemImages, TurnExtensionsIntoPatterns) {
  struct Case {
    const wchar_t* extension;
    const wchar_t* pattern;
  } cases[] = {{L"txt", L"*.txt"}, {L".txt", L"*.txt"}, {L"*.txt", L"*.txt"}, {L"", L""}, {L"*", L"*"}};
  for (const Case& c : cases) EXPECT_EQ(ExtensionPattern(c.extension), c.pattern) << c.extension;
  EXPECT_EQ(SpecialFolderIconCsidl(0), 0x00);
  // Indexes 0 to 22 map to CSIDL values that do not follow the index, as 12 gives 0x11; from 23 on
  // the answer is -1.
  EXPECT_EQ(SpecialFolderIconCsidl(12), 0x11);
  EXPECT_EQ(SpecialFolderIconCsidl(22), 0x1B);
  EXPECT_EQ(SpecialFolderIconCsidl(23), -1);
}

// The three spellings come down to the same pattern, *.txt, and so must share one icon index.
TEST(SystemImages, AnswerTheSameIndexForEverySpellingOfAnExtension) {
  TObjectPtr<TVelmarSystemImages> images(TVelmarSystemImages::Create(nullptr));
  int index = images->GetExtensionIconIndex(L"txt", 0);
  EXPECT_GE(index, 0);
  EXPECT_EQ(images->GetExtensionIconIndex(L".txt", 0), index);
  EXPECT_EQ(images->GetExtensionIconIndex(L"*.txt", 0), index);
  EXPECT_GE(images->GetExtensionIconIndex(L"", FILE_ATTRIBUTE_DIRECTORY), 0);  // a folder
}

TEST(SystemImages, FindIconsOfExistingFilesOnly) {
  std::wstring folder = MakeTestFolder(L"Images");
  WriteAll(folder + L"note.txt", "x");
  TObjectPtr<TVelmarSystemImages> images(TVelmarSystemImages::Create(nullptr));
  EXPECT_GE(images->GetFileIconIndex(folder + L"note.txt"), 0);
  EXPECT_EQ(images->GetAnsiFileIconIndex(WideToAnsi(folder + L"note.txt")), images->GetFileIconIndex(folder + L"note.txt"));
  EXPECT_GE(images->GetFileIconIndex(folder), 0);
  // A missing file answers -1 and not the icon of its extension, although "txt" alone has one.
  EXPECT_EQ(images->GetFileIconIndex(folder + L"missing.txt"), -1);
  EXPECT_EQ(images->GetAnsiFileIconIndex(WideToAnsi(folder + L"missing.txt")), -1);
  EXPECT_GE(images->GetSpecialFolderIconIndex(0), 0);  // the desktop
  EXPECT_EQ(images->GetSpecialFolderIconIndex(23), -1);
  EXPECT_EQ(images->GetSpecialFolderIconIndex(-1), -1);
  RemoveTestFolder(folder);
}

TEST(SystemImages, ShareTheShellsListsAndBindOnlyWhenTheSizeChanges) {
  // Held by a plain pointer, because the test frees it halfway and then looks at the lists it
  // used.
  TVelmarSystemImages* images = TVelmarSystemImages::Create(nullptr);
  EXPECT_EQ(images->ImageSize(), visSmallIcons);
  HIMAGELIST small = images->Handle();
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(images->ShareImages());
  EXPECT_GT(images->Count(), 0);

  // A list of the test's own makes a new binding visible: setting the same size must leave this
  // handle in place, and a changed size must replace it.
  HIMAGELIST stand = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  images->SetHandle(stand);
  images->SetImageSize(visSmallIcons);  // unchanged: no new binding
  EXPECT_EQ(images->Handle(), stand);
  images->SetImageSize(visLargeIcons);
  HIMAGELIST large = images->Handle();
  EXPECT_NE(large, stand);
  EXPECT_NE(large, small);
  EXPECT_GT(images->Width(), 16);
  images->SetImageSize(visSmallIcons);
  EXPECT_EQ(images->Handle(), small);
  EXPECT_EQ(images->Width(), 16);
  images->Free();
  EXPECT_GT(ImageList_GetImageCount(small), 0);  // the shell's list stays
  EXPECT_GT(ImageList_GetImageCount(large), 0);
  // The component shares its images and so does not destroy a handle it was given; the test has to
  // free its own list.
  ImageList_Destroy(stand);

  EXPECT_EQ(GetSystemImages(), GetSystemImages());
  // The common instance binds to the very same list, since the small handle does not depend on the
  // component that asks.
  EXPECT_EQ(GetSystemImages()->Handle(), small);
}

}  // namespace
