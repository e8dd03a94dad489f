// Renaming a share with users and rights in "mount.ini" and an English
// language file: the translated log line, the rights on the new name, and
// the saved file against its golden form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data_model_support.h"
#include "foundation/account_manager.h"
#include "foundation/language_files.h"
#include "foundation/localization_table.h"
#include "foundation/mount_manager.h"
#include "foundation/password_hash.h"
#include "foundation/string_utils.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::FixturePath;
using Testing::ReadWholeFile;
using Testing::TestFolder;
using Testing::TraceLine;
using Testing::TraceRecorder;
using Testing::WriteFileAt;

// Replaces the password record of every "users" line by "<hash>" and
// collects the records.
std::string MaskPasswordRecords(const std::string& file, std::vector<std::string>& records) {
  std::string masked;
  // getline removes only the '\n', so each line of a CRLF file still ends in '\r'. The offsets
  // below count on that.
  std::istringstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string prefix = "users+=";
    size_t bar = line.find('|');
    // A line ends in ".\r" after the record, and those two characters are cut. For
    // "users+=bob|abc.\r" the bar is at 10 and the size is 16, so the record has 16 - 10 - 3 = 3
    // characters, "abc". Asking for a size above bar + 2 keeps that subtraction from wrapping
    // around.
    if (line.rfind(prefix, 0) == 0 && bar != std::string::npos && line.size() > bar + 2) {
      std::string record = FormDecode(line.substr(bar + 1, line.size() - bar - 3), false);
      // A record that is no password hash stays as it is and so shows up as a difference from the
      // golden file.
      if (IsPasswordHash(record)) {
        records.push_back(record);
        line = line.substr(0, bar + 1) + "<hash>.\r";
      }
    }
    masked += line + "\n";
  }
  return masked;
}

class ShareRename : public testing::Test {
 protected:
  // The fixture files are copied, so that the rename saves into the test's own folder and leaves
  // the fixture unchanged.
  ShareRename() : folder_(L"share_rename") {
    WriteFileAt(folder_.File(L"mount.ini"), ReadWholeFile(FixturePath(L"rename\\mount.ini")));
    WriteFileAt(folder_.File(L"Language\\en.wul"), ReadWholeFile(FixturePath(L"rename\\Language\\en.wul")));
  }
  // The localization table outlives the test, so it is loaded from an empty stream for the tests
  // that follow.
  ~ShareRename() override {
    std::istringstream empty;
    GetLocalizationTable().LoadFromStream(empty);
  }
  TestFolder folder_;
};

TEST_F(ShareRename, MovesTheRightsLogsTheTranslatedLineAndSavesTheGoldenFile) {
  QuindleConfig config(folder_.Path());
  ASSERT_TRUE(LoadLanguageFile(L"en.wul"));
  MountManager mounts(config);
  // AccountManager is given a pointer to mounts, so mounts must be declared first and is destroyed
  // last.
  AccountManager accounts(&mounts, config);
  {
    TraceRecorder traces;
    ASSERT_TRUE(mounts.RenameMount("docs", "files"));
    // The second rename has to fail and log an error without undoing the first; the rights are
    // asked under "files" afterwards.
    EXPECT_FALSE(mounts.RenameMount("files", "music"));
    EXPECT_EQ(traces.Lines(), (std::vector<TraceLine>{{TraceShare, "Share renamed: docs -> files"},
                                                     {TraceError, "Share rename failed: files -> music"}}));
  }
  Authority rights;
  ASSERT_TRUE(accounts.GetAuthority("alice", "files", rights));
  EXPECT_EQ(FormatAuthorityLetters(rights), "LDU");
  ASSERT_TRUE(accounts.GetAuthority("bob", "files", rights));
  EXPECT_EQ(FormatAuthorityLetters(rights), "L");
  EXPECT_FALSE(accounts.GetAuthority("bob", "docs", rights));

  std::vector<std::string> records;
  // The file is read while both managers still exist, so the rename itself must have saved it, not
  // a destructor.
  std::string saved = MaskPasswordRecords(ReadWholeFile(folder_.File(L"mount.ini")), records);
  std::vector<std::string> unused;
  EXPECT_EQ(saved, MaskPasswordRecords(ReadWholeFile(FixturePath(L"rename\\mount_golden.ini")), unused));
  // The records come in the order of the file: alice's first, then bob's. The hashes are masked in
  // the comparison above, so the passwords are checked against them separately.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(VerifyPasswordHash("secret", records[0]));
  EXPECT_TRUE(VerifyPasswordHash("hunter2", records[1]));
  EXPECT_TRUE(accounts.VerifyPassword("alice", "secret"));
  EXPECT_TRUE(accounts.VerifyPassword("bob", "hunter2"));
  EXPECT_FALSE(accounts.VerifyPassword("bob", "secret"));
}

}  // namespace
}  // namespace Oxlet
