// Accounts and their rights on shares. Users log in with a user id and a
// password; requests without credentials run as ".anonymous". Each (user,
// share) pair may carry rights of its own, four bits "LDUA": list,
// download, upload, administer. Both tables are stored in the configuration
// lists "users" and "authorities" of "mount.ini".
//
// Passwords are kept only as salted hashes (see password_hash.h): they can
// be verified and replaced, never read back. A user with an empty password
// cannot log in, except the anonymous user, whose empty password is the
// login of requests without credentials.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"

namespace Oxlet {

// The rights of one user on one share; new rights hold list and download.
struct Authority {
  static constexpr uint32_t List = 1;
  static constexpr uint32_t Download = 2;
  static constexpr uint32_t Upload = 4;
  static constexpr uint32_t Admin = 8;

  uint32_t bits = List | Download;

  bool Has(uint32_t right) const { return (bits & right) == right; }
  bool operator==(const Authority& other) const { return bits == other.bits; }
};

// The id of requests without credentials: ".anonymous".
const char* GetAnonymousUserId();

// Bit i is set when letter i of "LDUA" occurs anywhere (upper case only).
Authority ParseAuthorityLetters(std::string_view text);
// The letters of the set bits in bit order ("LD", "" for none).
std::string FormatAuthorityLetters(Authority authority);

class AccountManager {
 public:
  // Loads both tables from the configuration. The share manager must
  // outlive this object.
  explicit AccountManager(MountManager* mounts, QuindleConfig& config = GetConfig());
  // Stores and saves.
  virtual ~AccountManager();
  AccountManager(const AccountManager&) = delete;
  AccountManager& operator=(const AccountManager&) = delete;

  // Replaces both tables from the configuration lists. A password stored by
  // an older version (scrambled) is read and hashed, so the next store
  // writes it hashed.
  void Load();
  // Rebuilds both lists of the configuration from the tables.
  void StoreToConfig();
  // StoreToConfig, then saves "mount.ini".
  void Save();

  // False when the id is empty or exists; otherwise adds, stores, saves.
  bool AddUser(const std::wstring& id, const std::wstring& password);
  // False when the id is unknown; otherwise removes, stores, saves.
  bool RemoveUser(const std::wstring& id);
  // Adds each missing id with an empty password, then removes every user
  // that is not listed.
  void SyncUsers(const std::vector<std::wstring>& ids);
  // Replaces the password (the empty one clears it), stores and saves;
  // false for an unknown id or when it cannot be hashed.
  bool SetPassword(const std::string& id, const std::string& password);
  // Whether the password is the user's, compared in constant time.
  bool VerifyPassword(const std::string& id, const std::string& password) const;
  bool HasUser(const std::string& id) const;
  // Whether a password is set (the options page shows this, not the text).
  bool HasPassword(const std::string& id) const;
  // Every user id in id order.
  void GetUserIds(std::vector<std::wstring>& ids) const;

  // The stored rights, else list and download; a single-file share always
  // has list and never upload. False when the user or share is unknown.
  bool GetAuthority(const std::string& id, const std::string& shareName, Authority& authority) const;
  // Stores the rights (adjusted for a single-file share) and saves.
  bool SetAuthority(const std::string& id, const std::string& shareName, Authority authority);

  // The translated name of right bit 0..3, trimmed.
  static std::wstring GetAuthorityName(int bit);

 private:
  // Builds the lists under the account lock (the share lock inside it).
  void StoreTables();

  MountManager* mounts_;
  QuindleConfig& config_;
};

}  // namespace Oxlet
