/*
 * Checks user accounts, their password records and their rights on shares, from the single
 * functions up to what is stored. The Accounts fixture gives each test its own folder,
 * configuration and two shares; a test then builds a MountManager and, on top of it, an
 * AccountManager. User entries have to be in the configuration before the AccountManager is built,
 * because it reads them then. Stored results are checked through a configuration opened anew from
 * the folder, not through the one in use.
 */
#include "foundation/account_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_model_support.h"
#include "foundation/message_box.h"
#include "foundation/password_hash.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::ScopedLanguage;
using Testing::TestFolder;
using Testing::TraceRecorder;

// A "users" entry as an older version stored it: the scrambled password.
std::string LegacyUserEntry(const std::string& id, std::string password) {
  // The password comes by value, so the caller's text stays as it was. It is scrambled with the
  // unencoded id as key, then encoded, with a "." closing the entry.
  ScramblePassword(password, id);
  return UrlEncode(id) + "|" + UrlEncode(password) + ".";
}

// The password record of a "users" entry.
std::string StoredRecord(const std::string& entry) {
  // Encoding turns a "|" inside a field into "%7c", so a bare "|" is a separator. The closing "."
  // is dropped; an entry without exactly two fields gives "".
  std::vector<std::string> fields = SplitString(entry, "|");
  std::string record = fields.size() == 2 ? FormDecode(fields[1], false) : "";
  if (!record.empty()) record.pop_back();
  return record;
}

// L, D, U and A stand for 1, 2, 4 and 8, so "A..L" gives 9. Other characters, lower-case letters
// included, are passed over, and a repeated letter counts once. Formatting has its own fixed
// order, which is why "UxD" comes back as "DU".
TEST(AuthorityLetters, ParseAndFormat) {
  struct Case {
    const char* text;
    uint32_t bits;
    const char* formatted;
  } cases[] = {
      {"LDUA", 15, "LDUA"}, {"LD", 3, "LD"}, {"", 0, ""},      {"ldua", 0, ""},
      {"A..L", 9, "LA"},    {"UxD", 6, "DU"}, {"AAAA", 8, "A"},
  };
  for (const Case& c : cases) {
    Authority parsed = ParseAuthorityLetters(c.text);
    EXPECT_EQ(parsed.bits, c.bits) << c.text;
    EXPECT_EQ(FormatAuthorityLetters(parsed), c.formatted) << c.text;
  }
  EXPECT_EQ(Authority{}.bits, Authority::List | Authority::Download);
}

TEST(PasswordHash, ScramblingIsItsOwnInverseAndKeyedByTheId) {
  std::string text = "xyz";
  ScramblePassword(text, "ab");
  EXPECT_EQ(text, "\xB9\x9B\xD8");
  ScramblePassword(text, "ab");
  EXPECT_EQ(text, "xyz");
  // An empty id leaves the text unscrambled.
  ScramblePassword(text, "");
  EXPECT_EQ(text, "xyz");
}

TEST(PasswordHash, RecordsVerifyOnlyTheirPassword) {
  std::string record = HashPassword("correct horse", 1000);
  ASSERT_TRUE(IsWellFormedPasswordHash(record));
  EXPECT_EQ(record.rfind("$pbkdf2-sha256$1000$", 0), 0u);
  // After the prefix come 32 characters of salt, a "$" and 64 hex digits, the length of a SHA-256
  // result.
  EXPECT_EQ(record.size(), std::string("$pbkdf2-sha256$1000$").size() + 32 + 1 + 64);
  EXPECT_NE(HashPassword("correct horse", 1000), record);  // a new salt each time
  EXPECT_TRUE(VerifyPasswordHash("correct horse", record));
  EXPECT_FALSE(VerifyPasswordHash("correct horsE", record));
  EXPECT_FALSE(VerifyPasswordHash("", record));
  // Among these are an iteration count of zero, a salt that is not hex and a digest that is too
  // short; each must be answered with false.
  const std::string malformed[] = {"", "plain", "$pbkdf2-sha256$", "$pbkdf2-sha256$0$00$" + std::string(64, '0'),
                                   "$pbkdf2-sha256$10$zz$" + std::string(64, '0'), "$pbkdf2-sha256$10$00$abc"};
  for (const std::string& text : malformed) EXPECT_FALSE(VerifyPasswordHash("x", text)) << text;
  // Without a count argument the record is made with 100000 iterations.
  EXPECT_EQ(HashPassword("x").rfind("$pbkdf2-sha256$100000$", 0), 0u);
}

TEST(PasswordHash, ConstantTimeEqualityIsPlainEquality) {
  EXPECT_TRUE(ConstantTimeEquals("", ""));
  EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
  // Differs only by a trailing zero byte, which a comparison as C strings would miss.
  EXPECT_FALSE(ConstantTimeEquals("ab", std::string("ab\0", 3)));
}

class Accounts : public testing::Test {
 protected:
  // folder_ is declared before config_ because config_ is built from its path; members are
  // initialised in the order of declaration.
  Accounts() : folder_(L"accounts"), config_(folder_.Path()) {
    config_.mounts = {"docs|C%3a%5cdocs||yes|x|no", "song.mp3|C%3a%5csong.mp3||no|x|no"};
  }
  // Opens the stored configuration anew, so a change held only in config_ would not be seen.
  std::vector<std::string> SavedUsers() { return QuindleConfig(folder_.Path()).users; }
  std::vector<std::string> SavedAuthorities() { return QuindleConfig(folder_.Path()).authorities; }

  TestFolder folder_;
  QuindleConfig config_;
};

TEST_F(Accounts, WithoutUsersOnlyTheAnonymousUserExistsAndListsAndDownloads) {
  MountManager mounts(config_);
  AccountManager accounts(&mounts, config_);
  std::vector<std::wstring> ids;
  accounts.GetUserIds(ids);
  EXPECT_EQ(ids, (std::vector<std::wstring>{L".anonymous"}));
  Authority rights;
  ASSERT_TRUE(accounts.GetAuthority(".anonymous", "docs", rights));
  // 3 is List and Download, the default of a new Authority, as no rights were configured.
  EXPECT_EQ(rights.bits, 3u);
  EXPECT_FALSE(accounts.GetAuthority(".anonymous", "missing", rights));
  EXPECT_FALSE(accounts.GetAuthority("nobody", "docs", rights));
  // The anonymous user logs in with the empty password; named accounts without a password are
  // refused, as other tests here check.
  EXPECT_TRUE(accounts.VerifyPassword(".anonymous", ""));
  EXPECT_FALSE(accounts.VerifyPassword(".anonymous", "x"));
  EXPECT_FALSE(accounts.HasPassword(".anonymous"));
}

// A refused login costs one derivation whether or not its id exists, so
// the time it takes tells no id.
TEST_F(Accounts, AWrongLoginCostsOneDerivationWhatTheIdMayBe) {
  MountManager mounts(config_);
  AccountManager accounts(&mounts, config_);
  ASSERT_TRUE(accounts.AddUser(L"bob", L"pw"));
  ASSERT_TRUE(accounts.AddUser(L"nopass", L""));
  struct {
    const char* id;
    const char* password;
  } cases[] = {
      {"bob", "wrong"}, {"nobody", "wrong"}, {"nobody", ""}, {"bob", ""}, {"nopass", "x"}, {".anonymous", "x"},
  };
  for (const auto& c : cases) {
    // Only the difference is compared, so derivations made earlier do not matter.
    const uint64_t before = GetPasswordDerivationCount();
    EXPECT_FALSE(accounts.VerifyPassword(c.id, c.password)) << c.id;
    EXPECT_EQ(GetPasswordDerivationCount() - before, 1u) << c.id << ":" << c.password;
  }
  EXPECT_TRUE(IsWellFormedPasswordHash(GetDummyPasswordRecord()));
  EXPECT_TRUE(accounts.VerifyPassword("bob", "pw"));
}

TEST_F(Accounts, ALegacyPasswordVerifiesAndIsStoredHashed) {
  // carol's password is empty, so her entry must stay without a record after the load, while
  // alice's is replaced by a hash.
  config_.users = {LegacyUserEntry("alice", "secret"), LegacyUserEntry("carol", "")};
  MountManager mounts(config_);
  {
    AccountManager accounts(&mounts, config_);
    EXPECT_TRUE(accounts.VerifyPassword("alice", "secret"));
    EXPECT_TRUE(accounts.VerifyPassword("alice", "secret"));  // the remembered tag
    EXPECT_FALSE(accounts.VerifyPassword("alice", "Secret"));
    EXPECT_FALSE(accounts.VerifyPassword("alice", ""));
    EXPECT_FALSE(accounts.VerifyPassword("nobody", "secret"));
    // A named account without a password never logs in.
    EXPECT_FALSE(accounts.VerifyPassword("carol", ""));
    EXPECT_TRUE(accounts.HasPassword("alice"));
    EXPECT_FALSE(accounts.HasPassword("carol"));
  }
  std::vector<std::string> users = SavedUsers();
  // Three entries from two: the anonymous user was added and stands first.
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0], ".anonymous|.");
  EXPECT_TRUE(IsWellFormedPasswordHash(StoredRecord(users[1]))) << users[1];
  EXPECT_EQ(users[1].find("secret"), std::string::npos);
  EXPECT_TRUE(VerifyPasswordHash("secret", StoredRecord(users[1])));
  EXPECT_EQ(users[2], "carol|.");

  // Logging in from a fresh load shows that the stored hash works without the scrambled entry.
  QuindleConfig reloaded(folder_.Path());
  AccountManager again(&mounts, reloaded);
  EXPECT_TRUE(again.VerifyPassword("alice", "secret"));
}

TEST_F(Accounts, SetPasswordStoresAtOnceAndForgetsTheOldPassword) {
  MountManager mounts(config_);
  AccountManager accounts(&mounts, config_);
  ASSERT_TRUE(accounts.AddUser(L"dave", L"first"));
  EXPECT_FALSE(accounts.AddUser(L"dave", L"other"));
  EXPECT_FALSE(accounts.AddUser(L"", L"x"));
  // A successful login comes first so that anything remembered from it would let "first" pass
  // after the change, which must not happen.
  EXPECT_TRUE(accounts.VerifyPassword("dave", "first"));
  ASSERT_TRUE(accounts.SetPassword("dave", "second"));
  EXPECT_FALSE(accounts.SetPassword("nobody", "x"));
  EXPECT_FALSE(accounts.VerifyPassword("dave", "first"));
  EXPECT_TRUE(accounts.VerifyPassword("dave", "second"));
  std::vector<std::string> users = SavedUsers();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_TRUE(VerifyPasswordHash("second", StoredRecord(users[1])));
  // An empty password is accepted as a setting but closes the account to logins, and the entry
  // keeps only its closing ".".
  ASSERT_TRUE(accounts.SetPassword("dave", ""));
  EXPECT_FALSE(accounts.VerifyPassword("dave", ""));
  EXPECT_EQ(SavedUsers()[1], "dave|.");
}

TEST_F(Accounts, IdsAndPasswordsWithAnyBytesSurviveAStoreAndLoad) {
  std::string id = std::string("a|b%c+d\0e\xED\x95\x9C", 10);
  // The length is given because the literal holds a zero byte that would otherwise end it. "|",
  // "%" and "+" have a meaning in stored entries and must come back as plain characters.
  std::string password = std::string("p|%+\0\xFF", 6);
  config_.users = {LegacyUserEntry(id, password)};
  MountManager mounts(config_);
  {
    AccountManager accounts(&mounts, config_);
    EXPECT_TRUE(accounts.VerifyPassword(id, password));
    EXPECT_TRUE(accounts.HasUser(id));
  }
  QuindleConfig reloaded(folder_.Path());
  AccountManager again(&mounts, reloaded);
  EXPECT_TRUE(again.VerifyPassword(id, password));
}

TEST_F(Accounts, BadEntriesAreLoggedAndSkipped) {
  // The first three entries fail for one field, three fields and an empty id; only eve is loaded.
  config_.users = {"onlyone", "a|b|c", "|.", LegacyUserEntry("eve", "pw")};
  // The first four fail for two fields, four fields, an unknown user and an unknown share.
  // Together with the users that makes the seven errors expected below, users first.
  config_.authorities = {"eve|docs", "eve|docs|LDUA|x", "nobody|docs|L", "eve|missing|L", "eve|docs|LDUA"};
  MountManager mounts(config_);
  // Has to exist before the AccountManager, whose constructor logs the errors.
  TraceRecorder traces;
  AccountManager accounts(&mounts, config_);
  std::vector<std::string> errors = traces.Texts(TraceError);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "설정파일 해석중 오류 발생: User", "설정파일 해석중 오류 발생: User",
                        "설정파일 해석중 오류 발생: User", "설정파일 해석중 오류 발생: Authority",
                        "설정파일 해석중 오류 발생: Authority", "설정파일 해석중 오류 발생: Authority",
                        "설정파일 해석중 오류 발생: Authority"}));
  std::vector<std::wstring> ids;
  accounts.GetUserIds(ids);
  EXPECT_EQ(ids, (std::vector<std::wstring>{L".anonymous", L"eve"}));
  Authority rights;
  ASSERT_TRUE(accounts.GetAuthority("eve", "docs", rights));
  // The good entry at the end still counts after the four bad ones.
  EXPECT_EQ(rights.bits, 15u);
}

TEST_F(Accounts, RightsOfSingleFileSharesAlwaysListAndNeverUpload) {
  MountManager mounts(config_);
  AccountManager accounts(&mounts, config_);
  Authority upload;
  // The value is 6. On song.mp3 it becomes 3, as Upload is taken away and List added; on docs it
  // stays 6, without List.
  upload.bits = Authority::Upload | Authority::Download;
  ASSERT_TRUE(accounts.SetAuthority(".anonymous", "song.mp3", upload));
  EXPECT_FALSE(accounts.SetAuthority(".anonymous", "missing", upload));
  EXPECT_FALSE(accounts.SetAuthority("nobody", "docs", upload));
  Authority rights;
  ASSERT_TRUE(accounts.GetAuthority(".anonymous", "song.mp3", rights));
  EXPECT_EQ(rights.bits, Authority::List | Authority::Download);
  ASSERT_TRUE(accounts.SetAuthority(".anonymous", "docs", upload));
  ASSERT_TRUE(accounts.GetAuthority(".anonymous", "docs", rights));
  EXPECT_EQ(rights.bits, upload.bits);
  // docs is stored first although song.mp3 was set first.
  EXPECT_EQ(SavedAuthorities(), (std::vector<std::string>{".anonymous|docs|DU", ".anonymous|song.mp3|LD"}));
}

TEST_F(Accounts, RightsFollowTheShareAndTheStoredListFollowsEveryShareChange) {
  MountManager mounts(config_);
  AccountManager accounts(&mounts, config_);
  Authority admin;
  admin.bits = 15;
  ASSERT_TRUE(accounts.SetAuthority(".anonymous", "docs", admin));
  // Only the share manager is called here, yet the rights must move to the new name and the stored
  // list must change with them.
  ASSERT_TRUE(mounts.RenameMount("docs", "papers"));
  Authority rights;
  ASSERT_TRUE(accounts.GetAuthority(".anonymous", "papers", rights));
  EXPECT_EQ(rights.bits, 15u);
  EXPECT_EQ(SavedAuthorities(), (std::vector<std::string>{".anonymous|papers|LDUA"}));

  MountInfo info;
  ASSERT_TRUE(mounts.GetMountInfo("papers", info));
  ASSERT_TRUE(mounts.RemoveMount("papers"));
  // Default rights are not stored: the anonymous user can still use song.mp3, but the list is
  // empty.
  EXPECT_TRUE(SavedAuthorities().empty());
  // Reports every path as a folder, so AddMount can be tested without a real C:\papers.
  mounts.SetAttributeReader([](const std::wstring&) -> DWORD { return FILE_ATTRIBUTE_DIRECTORY; });
  ASSERT_EQ(mounts.AddMount(L"C:\\papers"), "papers");
  ASSERT_TRUE(accounts.GetAuthority(".anonymous", "papers", rights));
  // A new share under an old name starts from the default 3, not from the 15 set before the
  // removal.
  EXPECT_EQ(rights.bits, 3u);
}

TEST_F(Accounts, SyncUsersMakesTheTableMatchTheList) {
  config_.users = {LegacyUserEntry("alice", "a")};
  MountManager mounts(config_);
  AccountManager accounts(&mounts, config_);
  // alice is in the list and keeps her password, bob is created without one, and the anonymous
  // user is removed because the list does not name it.
  accounts.SyncUsers({L"bob", L"alice"});
  std::vector<std::wstring> ids;
  accounts.GetUserIds(ids);
  EXPECT_EQ(ids, (std::vector<std::wstring>{L"alice", L"bob"}));
  EXPECT_TRUE(accounts.VerifyPassword("alice", "a"));
  EXPECT_FALSE(accounts.HasPassword("bob"));
  EXPECT_EQ(SavedUsers().size(), 2u);
  // The next load brings the anonymous user back.
  accounts.Load();
  accounts.GetUserIds(ids);
  EXPECT_EQ(ids, (std::vector<std::wstring>{L".anonymous", L"alice", L"bob"}));
}

TEST(AuthorityNames, AreTranslatedAndTrimmed) {
  EXPECT_EQ(AccountManager::GetAuthorityName(0), Utf8ToWide("목록 보기"));
  EXPECT_EQ(AccountManager::GetAuthorityName(3), Utf8ToWide("관리"));
  // The doubled backslashes put the escapes themselves into the language text; once read, the
  // blanks and line breaks around the names must be trimmed away.
  ScopedLanguage language("\"다운로드\"=\" Download \\r\\n\"\n\"업로드\"=\"\\tUpload\"\n");
  ASSERT_TRUE(language.loaded);
  EXPECT_EQ(AccountManager::GetAuthorityName(1), L"Download");
  EXPECT_EQ(AccountManager::GetAuthorityName(2), L"Upload");
  // Names exist for 0 to 3; a number beyond them gives an empty name.
  EXPECT_EQ(AccountManager::GetAuthorityName(4), L"");
}

}  // namespace
}  // namespace Oxlet
