// What the request handler, the page functions and the request processors
// reach of the server object: its share, account and connection-limit
// managers and the port it listens on. QuindleServer implements it; tests
// give a small object of their own.
#pragma once

namespace Oxlet {

class AccountManager;
class ConnectionCountLimitManager;
class MountManager;

class ServerContext {
 public:
  virtual ~ServerContext() = default;

  virtual MountManager& GetMountManager() = 0;
  virtual AccountManager& GetAccountManager() = 0;
  virtual ConnectionCountLimitManager& GetConnectionLimits() = 0;
  // The port of the running web server, -1 while stopped.
  virtual int GetPort() const = 0;
};

}  // namespace Oxlet
