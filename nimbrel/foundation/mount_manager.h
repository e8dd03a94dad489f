// Shares ("mounts"): local folders or single files published under a name.
// MountManager keeps the table, stores it in the configuration list
// "mounts" of "mount.ini", and turns a request path (share name and sub
// path) into a local path that never leaves the share.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/critical_section.h"
#include "foundation/quindle_config.h"
#include "foundation/unique_id.h"

namespace Oxlet {

// One share.
struct MountInfo {
  std::wstring localPath;   // without trailing backslash ("C:" for a drive root)
  std::string text;         // kept and stored; nothing depends on it
  bool isDirectory = false; // false for a single-file share
  bool flag = false;        // kept and stored; nothing depends on it
  UniqueId id;
};

// The six "|"-joined fields of a "mounts" entry.
bool ParseMountEntry(const std::string& entry, std::string& name, MountInfo& info);
std::string FormatMountEntry(const std::string& name, const MountInfo& info);

// The name a new share gets for a UTF-8 path (its last component; a drive
// root keeps its backslash).
std::string GetLastPathComponent(const std::string& path);

class MountManager {
 public:
  // How file attributes are read (GetFileAttributesW unless a test says).
  using AttributeReader = std::function<DWORD(const std::wstring& path)>;
  // Called after each change of the table has been stored into the
  // configuration and before "mount.ini" is saved, without the share lock
  // held; the account manager uses it to store its rights in the same save.
  using StoreListener = std::function<void()>;

  // Loads the shares of the configuration's "mounts"; bad entries are left
  // out and announced in one message box.
  explicit MountManager(QuindleConfig& config = GetConfig());
  virtual ~MountManager() = default;
  MountManager(const MountManager&) = delete;
  MountManager& operator=(const MountManager&) = delete;

  // Replaces the table; false when any entry was bad (the good ones stay;
  // of two entries with one name the first wins).
  bool LoadFromConfig(const std::vector<std::string>& entries);
  // Replaces the list with one entry per share, in name order.
  void StoreToConfig(std::vector<std::string>& list) const;
  void Save();

  // The new share's name, "" when the path is missing or the name is taken.
  std::string AddMount(const std::wstring& path);
  bool RemoveMount(const std::string& name);
  bool RenameMount(const std::string& oldName, const std::string& newName);
  bool ChangeMountInfo(const std::string& name, const MountInfo& info);
  bool GetMountInfo(const std::string& name, MountInfo& info) const;
  // Appends every name in name order.
  void GetMountNames(std::vector<std::string>& names) const;

  // The local path of a request path inside a share; "" for an unknown
  // share, for a sub path under a single-file share, and for a sub path
  // that could leave the share. The empty sub path of a folder share gives
  // the folder with a trailing backslash.
  std::wstring ResolvePath(const std::string& shareName, const std::string& subPath) const;
  // True when ResolvePath gives a path that exists.
  bool Exists(const std::string& shareName, const std::string& subPath) const;
  // For any request path type with the members shareName and subPath.
  template <typename RequestPathType>
  std::wstring ResolvePath(const RequestPathType& path) const {
    return ResolvePath(path.shareName, path.subPath);
  }
  template <typename RequestPathType>
  bool Exists(const RequestPathType& path) const {
    return Exists(path.shareName, path.subPath);
  }

  void SetAttributeReader(AttributeReader reader) { readAttributes_ = std::move(reader); }
  void SetStoreListener(StoreListener listener);

 private:
  // Stores the table into the configuration (under the lock).
  void StoreLocked();
  // Lets the listener add its lists, then saves "mount.ini".
  void NotifyAndSave();

  QuindleConfig& config_;
  mutable CriticalSection lock_;
  std::map<std::string, MountInfo> mounts_;
  AttributeReader readAttributes_;
  StoreListener storeListener_;
};

}  // namespace Oxlet
