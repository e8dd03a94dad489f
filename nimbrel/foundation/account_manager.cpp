/*
 * Keeps users, their password records and their rights on shares in process-wide tables behind one
 * lock. Construction fills the tables from the config's text entries, and each change rewrites
 * those entries through StoreTables before the config is saved. Rights are held by number and
 * translated from and to names through the mount manager, so mounts must be known before a manager
 * is built. Password checks copy the record under the lock, derive outside it, and remember a tag
 * of the password that passed so that later logins can skip the slow step.
 */
#include "foundation/account_manager.h"

#include <windows.h>

#include "foundation/critical_section.h"
#include "foundation/localization_table.h"
#include "foundation/password_hash.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "foundation/unique_id.h"

namespace Oxlet {

namespace {

// The position of a letter is its bit number: L is 1, D is 2, U is 4 and A is 8. GetAuthorityName
// lists its names in the same order.
constexpr char kAuthorityLetters[] = "LDUA";

struct UserInfo {
  // "" (no password) or a password hash record.
  std::string record;
  UniqueId id;
  // The tag of the password last verified against this record.
  std::string verifiedTag;
};

// The tables are process-wide: they outlive a manager and are replaced by
// each Load.
struct AccountTables {
  // Guards both maps. StoreTables takes it again while its callers hold it, so it has to be
  // re-entrant within a thread.
  CriticalSection lock;
  std::map<std::string, UserInfo> users;
  // The key is the user's number, then the share's. Names are used only in the config and in
  // calls, and are resolved at each use.
  std::map<std::pair<int, int>, Authority> rights;
};

AccountTables& Tables() {
  static AccountTables tables;
  return tables;
}

void Wipe(std::string& text) {
  // SecureZeroMemory is not optimised away as a plain fill could be. It must run before clear,
  // after which size() would be 0 and nothing would be overwritten.
  SecureZeroMemory(text.data(), text.size());
  text.clear();
}

// The stored record of a new password: "" for the empty one.
bool MakeRecord(const std::string& password, std::string& record) {
  record = password.empty() ? std::string() : HashPassword(password);
  // An empty record stands for "no password", so when a password was given it can only mean that
  // hashing failed.
  return password.empty() || !record.empty();
}

Authority ForShare(Authority authority, const MountInfo& share) {
  if (!share.isDirectory) {
    // A share that is a single file can be listed whatever the stored right says, and cannot be
    // uploaded to.
    authority.bits |= Authority::List;
    authority.bits &= ~Authority::Upload;
  }
  return authority;
}

std::wstring TrimWide(const std::wstring& text) {
  const wchar_t* blanks = L"\r\n\t ";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::wstring::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

const char* GetAnonymousUserId() { return ".anonymous"; }

Authority ParseAuthorityLetters(std::string_view text) {
  Authority authority;
  // Cleared first, so only letters in the text count: "UA" gives 4 + 8 = 12. Order, repeats and
  // unknown letters make no difference.
  authority.bits = 0;
  for (int bit = 0; bit < 4; ++bit) {
    if (text.find(kAuthorityLetters[bit]) != std::string_view::npos) authority.bits |= 1u << bit;
  }
  return authority;
}

std::string FormatAuthorityLetters(Authority authority) {
  std::string letters;
  for (int bit = 0; bit < 4; ++bit) {
    if ((authority.bits & (1u << bit)) != 0) letters.push_back(kAuthorityLetters[bit]);
  }
  return letters;
}

AccountManager::AccountManager(MountManager* mounts, QuindleConfig& config) : mounts_(mounts), config_(config) {
  Load();
  // The listener captures this, so a change of mounts reaches the config entries, and the
  // destructor has to remove it.
  mounts_->SetStoreListener([this] { StoreTables(); });
}

AccountManager::~AccountManager() {
  // Removed before the final save, so the mount manager holds no call into an object that is going
  // away.
  mounts_->SetStoreListener(nullptr);
  Save();
}

void AccountManager::Load() {
  AccountTables& tables = Tables();
  ScopedLock lock(tables.lock);
  tables.users.clear();
  for (const std::string& entry : config_.users) {
    std::vector<std::string> fields = SplitString(entry, "|");
    // A wrong number of fields leaves id empty, so both kinds of bad entry are skipped by the one
    // test below.
    std::string id = fields.size() == 2 ? FormDecode(fields[0], false) : std::string();
    if (id.empty()) {
      TraceLog(TraceError, "%s", TranslateNarrow("설정파일 해석중 오류 발생: User"));
      continue;
    }
    std::string stored = FormDecode(fields[1], false);
    // Drops the "." that StoreTables puts after the record, which keeps the second field non-empty
    // even for a user without a password.
    if (!stored.empty()) stored.pop_back();
    UserInfo info;
    if (IsPasswordHash(stored)) {
      if (!IsWellFormedPasswordHash(stored)) TraceLog(TraceError, "%s", TranslateNarrow("설정파일 해석중 오류 발생: User"));
      // A malformed hash is reported but kept, so the user does not turn into one without a
      // password.
      info.record = stored;
    } else {
      // Text that is no hash record is put through ScramblePassword with the id and hashed, so the
      // next store writes it as a record. The readable text is wiped afterwards.
      ScramblePassword(stored, id);
      if (!MakeRecord(stored, info.record)) {
        TraceLog(TraceError, "%s", TranslateNarrow("설정파일 해석중 오류 발생: User"));
      }
      Wipe(stored);
    }
    // When an id occurs twice, the later entry wins.
    tables.users.insert_or_assign(id, std::move(info));
  }
  // The anonymous user exists after every Load, with no password unless the config gave one.
  if (tables.users.count(GetAnonymousUserId()) == 0) tables.users.emplace(GetAnonymousUserId(), UserInfo{});

  tables.rights.clear();
  for (const std::string& entry : config_.authorities) {
    std::vector<std::string> fields = SplitString(entry, "|");
    if (fields.size() != 3) {
      TraceLog(TraceError, "%s", TranslateNarrow("설정파일 해석중 오류 발생: Authority"));
      continue;
    }
    std::string user = FormDecode(fields[0], true);
    std::string share = FormDecode(fields[1], true);
    auto found = tables.users.find(user);
    MountInfo info;
    if (found == tables.users.end() || !mounts_->GetMountInfo(share, info)) {
      TraceLog(TraceError, "%s", TranslateNarrow("설정파일 해석중 오류 발생: Authority"));
      continue;
    }
    // Needs the users loaded above, since the key uses the number each of them was given in this
    // Load.
    tables.rights[{found->second.id.GetValue(), info.id.GetValue()}] = ParseAuthorityLetters(fields[2]);
  }
}

void AccountManager::StoreTables() {
  AccountTables& tables = Tables();
  ScopedLock lock(tables.lock);
  std::vector<std::string> names;
  mounts_->GetMountNames(names);
  std::vector<int> shareIds;
  for (const std::string& name : names) {
    MountInfo info;
    // A share that vanished since the names were read still gets an entry, -1, to keep shareIds in
    // step with names.
    shareIds.push_back(mounts_->GetMountInfo(name, info) ? info.id.GetValue() : -1);
  }
  config_.users.clear();
  config_.authorities.clear();
  for (const auto& [id, info] : tables.users) {
    config_.users.push_back(UrlEncode(id) + "|" + UrlEncode(info.record) + ".");
    // Walks the shares mounted now, so a right on a share that is gone stays in the table but is
    // not written to the config.
    for (size_t i = 0; i < names.size(); ++i) {
      auto right = tables.rights.find({info.id.GetValue(), shareIds[i]});
      if (right == tables.rights.end()) continue;
      config_.authorities.push_back(UrlEncode(id) + "|" + UrlEncode(names[i]) + "|" +
                                    FormatAuthorityLetters(right->second));
    }
  }
}

void AccountManager::StoreToConfig() { StoreTables(); }

void AccountManager::Save() {
  StoreTables();
  config_.Save();
}

bool AccountManager::AddUser(const std::wstring& id, const std::wstring& password) {
  std::string userId = WideToUtf8(id);
  // A first check that avoids hashing for an id already taken; the emplace below decides if
  // another thread adds the id meanwhile.
  if (userId.empty() || HasUser(userId)) return false;
  UserInfo info;
  std::string text = WideToUtf8(password);
  bool hashed = MakeRecord(text, info.record);
  // Wiped before the result is tested, so the copy is cleared on failure too.
  Wipe(text);
  if (!hashed) return false;
  {
    AccountTables& tables = Tables();
    ScopedLock lock(tables.lock);
    if (!tables.users.emplace(userId, std::move(info)).second) return false;
    StoreTables();
  }
  config_.Save();
  return true;
}

bool AccountManager::RemoveUser(const std::wstring& id) {
  {
    AccountTables& tables = Tables();
    ScopedLock lock(tables.lock);
    // The user's rights stay in the table, but StoreTables goes by users and so no longer writes
    // them.
    if (tables.users.erase(WideToUtf8(id)) == 0) return false;
    StoreTables();
  }
  config_.Save();
  return true;
}

void AccountManager::SyncUsers(const std::vector<std::wstring>& ids) {
  // AddUser refuses an id that exists, so present users keep their passwords and only new ones
  // start without one.
  for (const std::wstring& id : ids) AddUser(id, L"");
  std::vector<std::wstring> existing;
  GetUserIds(existing);
  for (const std::wstring& id : existing) {
    bool listed = false;
    for (const std::wstring& wanted : ids) listed = listed || wanted == id;
    if (!listed) RemoveUser(id);
  }
}

bool AccountManager::SetPassword(const std::string& id, const std::string& password) {
  if (!HasUser(id)) return false;
  // The slow derivation runs outside the lock, so logins go on meanwhile.
  std::string record;
  if (!MakeRecord(password, record)) return false;
  {
    AccountTables& tables = Tables();
    ScopedLock lock(tables.lock);
    auto found = tables.users.find(id);
    // Looked up again because the user may have been removed while the record was being derived.
    if (found == tables.users.end()) return false;
    found->second.record = record;
    // VerifyPassword accepts a matching tag without looking at the record, so a tag left here
    // would let the old password in.
    found->second.verifiedTag.clear();
    StoreTables();
  }
  config_.Save();
  return true;
}

bool AccountManager::VerifyPassword(const std::string& id, const std::string& password) const {
  AccountTables& tables = Tables();
  std::string record;
  std::string knownTag;
  int userId = -1;
  bool known = false;
  {
    // Copies what the check needs and releases the lock, so a slow derivation does not hold up
    // other logins.
    ScopedLock lock(tables.lock);
    auto found = tables.users.find(id);
    if (found != tables.users.end()) {
      known = true;
      record = found->second.record;
      knownTag = found->second.verifiedTag;
      userId = found->second.id.GetValue();
    }
  }
  // Only the anonymous user may enter without a password; any other id with an empty record is
  // refused below.
  if (known && record.empty() && id == GetAnonymousUserId() && password.empty()) return true;
  if (!known || record.empty() || password.empty()) {
    // Refused all the same after one derivation, as a wrong password of a
    // known id is: the time taken does not tell which ids exist.
    VerifyPasswordHash(password, GetDummyPasswordRecord());
    return false;
  }
  std::string tag = PasswordTag(password);
  // An empty tag on either side proves nothing, so then the full derivation decides.
  if (!tag.empty() && !knownTag.empty() && ConstantTimeEquals(tag, knownTag)) return true;
  if (!VerifyPasswordHash(password, record)) return false;
  ScopedLock lock(tables.lock);
  auto found = tables.users.find(id);
  // The password may have changed, or the id been removed and added again, during the derivation.
  // The tag is kept only if number and record are still those checked; otherwise it would vouch
  // for a password the new record does not match.
  if (found != tables.users.end() && found->second.id.GetValue() == userId && found->second.record == record) {
    found->second.verifiedTag = tag;
  }
  return true;
}

bool AccountManager::HasUser(const std::string& id) const {
  AccountTables& tables = Tables();
  ScopedLock lock(tables.lock);
  return tables.users.count(id) != 0;
}

bool AccountManager::HasPassword(const std::string& id) const {
  AccountTables& tables = Tables();
  ScopedLock lock(tables.lock);
  auto found = tables.users.find(id);
  return found != tables.users.end() && !found->second.record.empty();
}

void AccountManager::GetUserIds(std::vector<std::wstring>& ids) const {
  AccountTables& tables = Tables();
  ScopedLock lock(tables.lock);
  ids.clear();
  for (const auto& entry : tables.users) ids.push_back(Utf8ToWide(entry.first));
}

bool AccountManager::GetAuthority(const std::string& id, const std::string& shareName, Authority& authority) const {
  AccountTables& tables = Tables();
  ScopedLock lock(tables.lock);
  auto user = tables.users.find(id);
  MountInfo share;
  if (user == tables.users.end() || !mounts_->GetMountInfo(shareName, share)) return false;
  auto right = tables.rights.find({user->second.id.GetValue(), share.id.GetValue()});
  // A pair with no stored right gets the default Authority. ForShare is applied on reading too,
  // since Load stores the parsed letters without it.
  authority = ForShare(right != tables.rights.end() ? right->second : Authority{}, share);
  return true;
}

bool AccountManager::SetAuthority(const std::string& id, const std::string& shareName, Authority authority) {
  {
    AccountTables& tables = Tables();
    ScopedLock lock(tables.lock);
    auto user = tables.users.find(id);
    MountInfo share;
    if (user == tables.users.end() || !mounts_->GetMountInfo(shareName, share)) return false;
    tables.rights[{user->second.id.GetValue(), share.id.GetValue()}] = ForShare(authority, share);
    StoreTables();
  }
  config_.Save();
  return true;
}

std::wstring AccountManager::GetAuthorityName(int bit) {
  static const char* const kNames[] = {"목록 보기", "다운로드", "업로드", "관리"};
  // Bits are numbered 0 to 3; anything else gives an empty name instead of reading past the table.
  if (bit < 0 || bit > 3) return {};
  return TrimWide(Translate(kNames[bit]));
}

}  // namespace Oxlet
