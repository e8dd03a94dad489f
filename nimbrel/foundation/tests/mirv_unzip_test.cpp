/*
 * Builds small ZIP archives in memory and checks what the reader finds in them and what it
 * refuses. One shared archive holds a duplicate name, a leading slash and an empty member, and
 * lookups by name are compared with the stored content. The second test takes one reader object
 * through failed, damaged, empty and good archives, so it also covers reopening and closing.
 */
#include "foundation/mirv_unzip.h"

#include <gtest/gtest.h>

#include "foundation/loaders.h"
#include "zip_builder.h"

namespace Oxlet {
namespace {

using Testing::ZipBuilder;

std::string AsString(const ByteBuffer& buffer) { return std::string(buffer.begin(), buffer.end()); }

std::string SkinArchive() {
  ZipBuilder zip;
  zip.Add("setting.ini", "skin=skin.html\r\n", true);
  zip.Add("img/logo.png", "\x01\x02\x03", false);
  // The same name with other content, so that the bytes read back tell which of the two a lookup
  // chose.
  zip.Add("img/logo.png", "\x09", false);
  zip.Add("/top.txt", "top", true);
  zip.Add("empty.txt", "", true);
  return zip.Build();
}

TEST(Unzip, FindsMembersByBackslashNamesBytewiseAndTheFirstDuplicateWins) {
  std::string bytes = SkinArchive();
  Mirv::Unzip archive;
  ASSERT_TRUE(archive.Open(bytes.data(), bytes.size()));
  // The archive keeps its own copy.
  bytes.assign(bytes.size(), '\0');

  struct Case {
    const char* name;
    bool found;
    std::string content;
  } cases[] = {
      {"img\\logo.png", true, "\x01\x02\x03"},
      {"setting.ini", true, "skin=skin.html\r\n"},
      {"top.txt", true, "top"},
      {"empty.txt", true, ""},
      {"img/logo.png", false, ""},
      {"SETTING.INI", false, ""},
      {"\\top.txt", false, ""},
      {"logo.png", false, ""},
  };
  for (const Case& c : cases) {
    // The leftover byte must be gone after a hit; for empty.txt the buffer has to end up empty,
    // not untouched.
    ByteBuffer buffer = {'x'};
    EXPECT_EQ(ReadZipItem(buffer, c.name, archive), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(AsString(buffer), c.content) << c.name;
    }
  }
  ByteBuffer setting;
  ASSERT_TRUE(archive.ReadItem(setting, "setting.ini"));
  // The 14 characters of the setting plus CR and LF.
  EXPECT_EQ(setting.size(), 16u);
}

TEST(Unzip, RefusesBrokenArchivesAndDamagedMembers) {
  Mirv::Unzip archive;
  ByteBuffer buffer;
  EXPECT_FALSE(archive.ReadItem(buffer, "setting.ini"));
  EXPECT_FALSE(archive.Open("not a zip archive at all, just text", 35));
  EXPECT_FALSE(archive.IsOpen());

  std::string bytes = SkinArchive();
  // The last 22 bytes are the size of a ZIP end record without a comment. Kept behind half of the
  // data, it gives a directory position that no longer fits, so Open has to fail.
  std::string cut = bytes.substr(0, bytes.size() / 2) + bytes.substr(bytes.size() - 22);
  EXPECT_FALSE(archive.Open(cut.data(), cut.size()));

  ZipBuilder damaged;
  damaged.Add("a.txt", std::string(200, 'a') + "tail", true);
  damaged.corruptLastMember = true;
  std::string damagedBytes = damaged.Build();
  ASSERT_TRUE(archive.Open(damagedBytes.data(), damagedBytes.size()));
  // Damage inside a member shows only when it is read; the Open above still succeeds.
  EXPECT_FALSE(archive.ReadItem(buffer, "a.txt"));

  std::string empty = ZipBuilder().Build();
  ASSERT_TRUE(archive.Open(empty.data(), empty.size()));
  EXPECT_TRUE(archive.GetIndex().empty());

  // Opening again replaces everything; Close ends it.
  ASSERT_TRUE(archive.Open(bytes.data(), bytes.size()));
  EXPECT_TRUE(archive.ReadItem(buffer, "top.txt"));
  EXPECT_EQ(archive.GetIndex().count("a.txt"), 0u);
  archive.Close();
  EXPECT_FALSE(archive.ReadItem(buffer, "top.txt"));
}

}  // namespace
}  // namespace Oxlet
