// A server context for tests of the request handler, the pages and the
// processors: a configuration, shares and accounts in a scratch folder, a
// connection-limit manager and a port; and the exchange of one request over
// a loopback pair.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/account_manager.h"
#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "server/connection_count_limit.h"
#include "server/http_request.h"
#include "server/server_context.h"
#include "test_support.h"

namespace Oxlet::ServerTesting {

class TestServer : public ServerContext {
 public:
  // The scratch folder of that name holds "mount.ini".
  explicit TestServer(const std::wstring& folderName);
  ~TestServer() override;

  MountManager& GetMountManager() override { return *mounts_; }
  AccountManager& GetAccountManager() override { return *accounts_; }
  ConnectionCountLimitManager& GetConnectionLimits() override { return limits_; }
  int GetPort() const override { return port_; }
  void SetPort(int port) { port_ = port; }

  // A folder (or file) below the scratch folder, shared under its name.
  std::wstring AddFolderShare(const std::wstring& name);
  std::wstring AddFileShare(const std::wstring& name, const std::string& bytes);
  // A user with a password and rights ("LDU") on a share.
  void AddUser(const std::string& id, const std::string& password);
  void SetRights(const std::string& id, const std::string& share, const std::string& letters);

  const Testing::TestFolder& Folder() const { return folder_; }
  QuindleConfig& Config() { return config_; }

 private:
  Testing::TestFolder folder_;
  QuindleConfig config_;
  std::unique_ptr<MountManager> mounts_;
  std::unique_ptr<AccountManager> accounts_;
  ConnectionCountLimitManager limits_;
  int port_ = 18080;
};

// Parses the raw request header ("GET /x HTTP/1.1\r\nHost: h" without the
// empty line) into a request on a loopback pair, lets answer respond and
// returns what the client received.
std::string Exchange(const std::string& rawHeader, const std::function<void(HttpRequest&)>& answer);

// "user:password" as a Basic Authorization header line.
std::string BasicAuthorization(const std::string& user, const std::string& password);

// The header block of an answer (up to its empty line) and its body.
std::string HeaderOf(const std::string& answer);
std::string BodyOf(const std::string& answer);

}  // namespace Oxlet::ServerTesting
