// QuindleServer: the HTTP share server as the window sees it. It owns the
// share, account and connection-limit managers for the program's life,
// installs the log writer as the trace sink, loads every resource when it
// is built, and starts and stops the web server with its request handler.
// It also keeps the address text that the window and the pages show.
//
// Everything here runs on the window's thread; the address threads write
// the address text through the shared ServerAddress.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "foundation/account_manager.h"
#include "foundation/mount_manager.h"
#include "server/address_threads.h"
#include "server/connection_count_limit.h"
#include "server/server_context.h"

namespace Oxlet {

class GuiTransferStatusAggregator;
class QuindleHttpRequestHandler;
class WebServer;

class QuindleServer : public ServerContext {
 public:
  // Builds the managers on the process's configuration, loads the
  // resources, applies the limits and starts the version check.
  explicit QuindleServer(GuiTransferStatusAggregator& transferTable);
  // Stops; "wasRunning" keeps the state the server had, for the next start.
  ~QuindleServer() override;
  QuindleServer(const QuindleServer&) = delete;
  QuindleServer& operator=(const QuindleServer&) = delete;

  // Listens on the configured port; true also when running already. A port
  // that cannot be had is reported at level 32 and answers false.
  bool Start();
  void Stop();
  bool IsRunning() const { return webServer_ != nullptr; }
  // The port of the running web server, -1 while stopped.
  int GetPort() const override;
  bool ChangePort(int port);

  // Works the address text out again in the background.
  void StartUpdateIPStringThread();
  // "http://" + address text (+ ":port" unless 80 or the text has its own)
  // + "/"; "" while stopped.
  std::string GetAddress() const;
  std::string GetUrl(const std::string& path) const;
  // True once an address thread of the run stored the address text (until
  // then the address has no host part).
  bool IsAddressKnown() const { return IsRunning() && !address_->GetText().empty(); }
  std::wstring GetUrlW(const std::wstring& path) const;
  // Asks the check server whether the running server can be reached at its
  // address; false without a check server and on any failure.
  bool CheckRunning();
  // The message posted to the window each time an address text is stored.
  void SetAddressNotice(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  MountManager& GetMountManager() override { return *mountManager_; }
  AccountManager& GetAccountManager() override { return *accountManager_; }
  ConnectionCountLimitManager& GetConnectionLimits() override { return *connectionLimits_; }
  GuiTransferStatusAggregator& GetTransferTable() { return transferTable_; }

 private:
  // The handler is freed after the web server that calls it.
  std::unique_ptr<QuindleHttpRequestHandler> handler_;
  std::unique_ptr<WebServer> webServer_;
  std::unique_ptr<MountManager> mountManager_;
  std::unique_ptr<AccountManager> accountManager_;
  GuiTransferStatusAggregator& transferTable_;
  std::unique_ptr<ConnectionCountLimitManager> connectionLimits_;
  std::shared_ptr<ServerAddress> address_;
};

// The server's services that the resource reload calls (the system-file
// table, the sub-folder template, the plugins, the IP filter rules).
void InstallServerResourceHooks();

}  // namespace Oxlet
