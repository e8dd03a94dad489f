// PluginRequestProcessor runs a plugin for a request (the query action
// "Plugin", after the login, the share and a connection-count token) and
// serves the files plugins keep in their folders ("PluginResource", before
// the IP filter and any login). The processor is also the context that the
// plugin's "OnRequest" gets and passes back to the host functions.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/account_manager.h"
#include "server/plugin_host_api.h"

namespace Oxlet {

class HttpRequest;
class Plugin;
class ServerContext;

// The host table every plugin gets in "Initialize"; one per process.
const PluginHostApi& GetPluginHostApi();

class PluginRequestProcessor {
 public:
  explicit PluginRequestProcessor(ServerContext& server);
  virtual ~PluginRequestProcessor() = default;
  PluginRequestProcessor(const PluginRequestProcessor&) = delete;
  PluginRequestProcessor& operator=(const PluginRequestProcessor&) = delete;

  // Runs the plugin the query parameter "type" names with the user's rights
  // on the request's share: 400 for an unknown plugin, 401 (with the Basic
  // challenge) when the rights are short of the plugin's, 400 for an action
  // plugin without a POST of "selectedFiles"; otherwise the plugin answers.
  void ProcessAction(HttpRequest& request, Authority rights);
  // Sends the file that "file" names in the folder of the plugin "type".
  // Nothing at all is sent for an unknown plugin or a name that leaves the
  // folder (a leading "/", "//", a ".." segment, a device name, a stream).
  void ProcessResource(HttpRequest& request);
  // The file below the folder: 200 with its length and type, or 404.
  void SendResource(const std::wstring& folder, const std::string& name);

 private:
  friend struct PluginHost;

  // Host and port by which the client reached the server, worked out once.
  void FindServerHost();
  // The local path of the request path, "" under no share.
  std::wstring ResolveLocalPath(const std::string& path) const;

  const Plugin* plugin_ = nullptr;
  HttpRequest* request_ = nullptr;
  ServerContext& server_;
  std::string clientAddress_;
  std::string serverHost_;
  std::wstring localPath_;
  std::wstring lookedUpPath_;
  uint16_t serverPort_ = 0;
  bool clientAddressKnown_ = false;
  bool serverHostKnown_ = false;
};

}  // namespace Oxlet
