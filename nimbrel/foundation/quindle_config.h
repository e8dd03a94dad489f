// QuindleConfig: every setting of the server, the shares, the IP filter
// rules, the accounts and their rights, stored in "mount.ini" (UTF-8 with
// its signature, CR LF lines) in the program's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/abstract_config.h"

namespace Oxlet {

class QuindleConfig : public AbstractConfig {
 public:
  // Registers every key with its default and loads "mount.ini" from the
  // program's folder, or from the given folder.
  QuindleConfig();
  explicit QuindleConfig(const std::wstring& folder);
  // Saves when SetSaveOnExit was called, so that only the instance that owns
  // the configuration writes it at exit.
  ~QuindleConfig() override;

  // Makes the folder the current directory and reads "mount.ini" from it; a
  // missing file changes nothing. A file without signature reads the same.
  // A file that is not read whole (no signature, UTF-16, line ends of CR
  // alone, a cut last line, any line skipped or refused) is noted in the
  // load report, and the next Save first copies it to "mount.ini.bak".
  void Load();
  // Makes the folder the current directory and replaces "mount.ini" in one
  // move; false when the file could not be written (the old one stays), or
  // when a file that was not read whole could not be copied first.
  bool Save();
  // One line per problem of the last Load ("mount.ini line 3: ..."); empty
  // when the file was read whole or was missing.
  const std::vector<std::string>& GetLoadReport() const { return loadReport_; }

  void SetSaveOnExit(bool on) { saveOnExit_ = on; }
  // The folder of "mount.ini"; a test may point the configuration elsewhere.
  const std::wstring& GetFolder() const { return folder_; }
  void SetFolder(const std::wstring& folder) { folder_ = folder; }
  std::wstring GetFilePath() const { return folder_ + L"\\mount.ini"; }
  std::wstring GetBackupPath() const { return GetFilePath() + L".bak"; }

  // The members, read and written directly by their users; strings hold
  // UTF-8. Speed limits are bytes per second, -1 for none.
  uint16_t port;
  bool wasRunning;
  bool bootOnTray;
  bool singleInstance;
  bool canRootAccess;
  bool useHostName;
  bool getPublicIP;
  std::string HostName;
  std::string preferredLancardAddress;
  bool useVersionCheck;
  bool writeLog;
  bool skinDevelopersMode;
  bool showHiddenFiles;
  int totalUploadSpeedLimit;
  int totalDownloadSpeedLimit;
  bool useDownloadConnectionLimit;
  int downloadConnectionLimit;
  bool usePerIPDownloadConnectionLimit;
  int perIPdownloadConnectionLimit;
  int defaultUrlCodepage;
  std::string defaultSkin;
  std::string uiLanguageFile;
  std::string lastAddMountDirectory;
  // The base address of the check server (its pages check/*.php lie below
  // it); empty: no check request is sent.
  std::string checkServerAddress;
  // Connections served at once, in all and per client address, and how
  // long a connection may keep the server waiting (milliseconds): for a
  // whole request header, for each receive of a body and each send of an
  // answer, and for the next request on a kept-open connection.
  int maxConnections;
  int perIPConnectionLimit;
  int headerTimeout;
  int bodyTimeout;
  int keepAliveTimeout;
  // Lists rebuilt by their managers; entries are "|"-joined, percent-encoded
  // fields.
  std::vector<std::string> mounts;
  std::vector<std::string> ipFilterTable;
  std::vector<std::string> users;
  std::vector<std::string> authorities;

 protected:
  // The port is a plain decimal number from 1 to 65535.
  bool AcceptsValue(const std::string& key, const std::string& text) const override;

 private:
  void RegisterKeys();
  // Reads the file's bytes (Load); false when they were not read whole.
  bool LoadContent(std::string content);

  std::wstring folder_;
  bool saveOnExit_ = false;
  std::vector<std::string> loadReport_;
  // The file on disk was not read whole: it is copied before it is saved
  // over.
  bool backupDue_ = false;
};

// The process's one configuration, built (and loaded) during static
// initialisation, before the program's entry runs; building it makes the
// program's folder the current directory. The entry calls SetSaveOnExit(true)
// once it knows it is the instance that runs.
QuindleConfig& GetConfig();

// The bytes Save writes for a configuration: EF BB BF, then the lines of
// AbstractConfig::Save with CR LF line ends.
std::string ConfigFileBytes(const AbstractConfig& config);

}  // namespace Oxlet
