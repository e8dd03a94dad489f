/*
 * Keeps the share server's long-lived managers and builds a fresh web server and request handler
 * for each run. The constructor sets up tracing, managers, resources and limits in that order;
 * Start and Stop then create and drop the pair that serves requests. A non-null web server pointer
 * is what "running" means, and Start sets it only once the port is open. The address text lives in
 * a shared object that background threads fill, so the address getters just read what has arrived
 * so far. The configuration's "wasRunning" is saved at each start and stop and once more on
 * destruction.
 */
#include "server/quindle_server.h"

#include <utility>

#include "foundation/localization_table.h"
#include "foundation/log_queue.h"
#include "foundation/log_writer.h"
#include "foundation/quindle_config.h"
#include "foundation/resource_hooks.h"
#include "foundation/resource_reload.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/check_server.h"
#include "server/identification.h"
#include "server/ip_filter.h"
#include "server/plugin_manager.h"
#include "server/request_dispatch.h"
#include "server/subdir_request_processor.h"
#include "server/system_files.h"
#include "server/transfer_table.h"
#include "server/web_server.h"

namespace Oxlet {

namespace {

// Every level but the debug level.
constexpr uint32_t kServerTraceMask = 0x7ffffffe;

// A setting of zero or below leaves the default that ConnectionTimeouts brings. The test also
// guards the cast: -1 would otherwise become 4294967295.
ConnectionTimeouts TimeoutsFromConfig(const QuindleConfig& config) {
  ConnectionTimeouts timeouts;
  if (config.headerTimeout > 0) timeouts.header = static_cast<uint32_t>(config.headerTimeout);
  if (config.bodyTimeout > 0) timeouts.body = static_cast<uint32_t>(config.bodyTimeout);
  if (config.keepAliveTimeout > 0) timeouts.keepAlive = static_cast<uint32_t>(config.keepAliveTimeout);
  return timeouts;
}

}  // namespace

// Must run before ReloadResources, which works through these hooks. The lambdas capture nothing,
// so they hold no pointer to a QuindleServer and do not depend on its lifetime.
void InstallServerResourceHooks() {
  ResourceHooks hooks;
  hooks.clearSystemFiles = [] { ClearSystemFiles(); };
  hooks.registerSystemFile = [](const std::string& name, const char* bytes, size_t length) {
    RegisterSystemFile(name, bytes, length);
  };
  hooks.loadSubdirTemplate = [] { LoadSubdirTemplate(); };
  hooks.unloadAllPlugins = [] { PluginManager::GetInstance().UnloadAll(); };
  hooks.loadPlugin = [](const std::wstring& path) { return PluginManager::GetInstance().Load(path); };
  hooks.reloadIPFilterRules = [] { ReloadIPFilterRules(); };
  SetResourceHooks(std::move(hooks));
}

// The transfer table is kept by reference and used again in Stop, which the destructor calls, so
// it must outlive this object.
QuindleServer::QuindleServer(GuiTransferStatusAggregator& transferTable)
    : transferTable_(transferTable), address_(std::make_shared<ServerAddress>()) {
  QuindleConfig& config = GetConfig();
  SetTraceLevel(kServerTraceMask);
  // Installed before the first message, so the problems found while loading the configuration
  // reach the log queue too.
  SetTraceSink(&LogSinkCallback, &GetLogQueue());
  TraceLog(TraceInfo, "=======================");
  TraceLog(TraceInfo, "%s", TranslateNarrow("Quindle Nimbrel 시작..."));
  // What of "mount.ini" could not be read; the file is kept as
  // "mount.ini.bak" before it is first saved over.
  for (const std::string& problem : config.GetLoadReport()) TraceLog(TraceError, "%s", problem.c_str());

  mountManager_ = std::make_unique<MountManager>(config);
  // Receives a raw pointer to the mount manager, which is therefore built first and released last
  // in the destructor.
  accountManager_ = std::make_unique<AccountManager>(mountManager_.get(), config);
  connectionLimits_ = std::make_unique<ConnectionCountLimitManager>();

  InstallServerResourceHooks();
  ReloadResources();

  transferTable_.SetTotalSpeedLimit(TransferDownload, config.totalDownloadSpeedLimit);
  transferTable_.SetTotalSpeedLimit(TransferUpload, config.totalUploadSpeedLimit);
  connectionLimits_->SetTotalLimit(config.useDownloadConnectionLimit, config.downloadConnectionLimit);
  connectionLimits_->SetPerIPLimit(config.usePerIPDownloadConnectionLimit, config.perIPdownloadConnectionLimit);

  if (config.useVersionCheck) new VersionCheckThread(config.checkServerAddress);
}

QuindleServer::~QuindleServer() {
  address_->Retire();
  // Read before Stop, which saves false. When the program closes with the server running, Stop
  // writes false, then the saved true replaces it and the second Save stores that.
  const bool wasRunning = IsRunning();
  Stop();
  QuindleConfig& config = GetConfig();
  config.wasRunning = wasRunning;
  config.Save();
  TraceLog(TraceInfo, "%s", TranslateNarrow("Quindle Nimbrel 종료"));
  connectionLimits_.reset();
  accountManager_.reset();
  mountManager_.reset();
}

// Works on local objects until the port is open, so a failed start leaves IsRunning false and the
// members untouched.
bool QuindleServer::Start() {
  if (IsRunning()) return true;
  QuindleConfig& config = GetConfig();
  auto handler = std::make_unique<QuindleHttpRequestHandler>(*this);
  auto webServer = std::make_unique<WebServer>();
  // The web server gets a raw pointer, so the handler must live longer. Moving the unique_ptr into
  // handler_ later does not move the handler itself.
  webServer->SetRequestHandler(handler.get());
  webServer->SetTransferStatusAggregator(&transferTable_);
  if (config.maxConnections > 0) webServer->SetMaxConnections(static_cast<size_t>(config.maxConnections));
  if (config.perIPConnectionLimit > 0) {
    webServer->SetMaxConnectionsPerAddress(static_cast<size_t>(config.perIPConnectionLimit));
  }
  webServer->SetTimeouts(TimeoutsFromConfig(config));
  const int port = config.port;
  // Handler, limits and timeouts are all set before this call, so the first connection already
  // meets them.
  if (!webServer->Listen(port)) {
    // The translated text is itself the format string: a translation has to keep its one %d for
    // the port.
    TraceLog(TraceFatal,
             TranslateNarrow("TCP/IP 포트 %d에서 서버를 열지 못했습니다. 다른 프로그램이 이미 사용중인 것 같습니다.\n"
                             "환경설정에서 포트를 변경해 보십시오."),
             port);
    webServer.reset();
    handler.reset();
    config.wasRunning = false;
    config.Save();
    return false;
  }
  handler_ = std::move(handler);
  webServer_ = std::move(webServer);
  // The run is opened before its address thread starts, so the text that thread stores belongs to
  // this run.
  address_->BeginRun();
  StartUpdateIPStringThread();
  config.wasRunning = true;
  config.Save();
  TraceLog(TraceInfo, TranslateNarrow("서버 시작: TCP/IP 포트 %d에서 대기중"), port);
  return true;
}

void QuindleServer::Stop() {
  if (!IsRunning()) return;
  // Logins waiting out their delay give up at once.
  handler_->CancelWaits();
  // Comes after CancelWaits, because a connection thread inside Login may otherwise sleep out its
  // whole delay.
  webServer_->Stop();
  // IsRunning is false from here on. The web server goes before the handler it points to.
  webServer_.reset();
  handler_.reset();
  address_->BeginRun();
  TraceLog(TraceInfo, "%s", TranslateNarrow("서버 중지"));
  transferTable_.RemoveAllConnections();
  QuindleConfig& config = GetConfig();
  config.wasRunning = false;
  config.Save();
}

int QuindleServer::GetPort() const { return webServer_ ? webServer_->GetPort() : -1; }

// Moves only the running web server. The configured port is not changed here, so the next Start
// uses whatever the configuration then holds.
bool QuindleServer::ChangePort(int port) { return webServer_ ? webServer_->ChangePort(port) : false; }

// The settings are read here, on the calling thread; the new thread gets them and a share of the
// address object, not this server.
void QuindleServer::StartUpdateIPStringThread() {
  new UpdateIPStringThread(address_, ReadAddressSettings(GetConfig()));
}

std::string QuindleServer::GetAddress() const {
  if (!IsRunning()) return {};
  const std::string text = address_->GetText();
  std::string address = "http://" + text;
  const int port = GetPort();
  if (text.find(':') == std::string::npos && port != 80) address += ":" + std::to_string(port);
  return address + "/";
}

// The address ends in a slash, so the path is given without a leading one. While stopped, only the
// encoded path comes back.
std::string QuindleServer::GetUrl(const std::string& path) const { return GetAddress() + UrlEncode(path); }

std::wstring QuindleServer::GetUrlW(const std::wstring& path) const {
  return Utf8ToWide(GetAddress()) + Utf8ToWide(UrlEncode(WideToUtf8(path)));
}

// A configured host name takes precedence over the address text found by the threads. The reply
// must equal this server's own token, so a fetch that succeeds but reaches a different server
// still gives false.
bool QuindleServer::CheckRunning() {
  if (!IsRunning()) return false;
  const QuindleConfig& config = GetConfig();
  const std::string address = config.useHostName ? config.HostName : address_->GetText();
  std::string reply;
  if (!FetchCheckPage(config.checkServerAddress, kRunningCheckPage,
                      {{"port", std::to_string(GetPort())}, {"addr", address}}, reply)) {
    return false;
  }
  return reply == GetIdentificationToken();
}

void QuindleServer::SetAddressNotice(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  address_->SetNotice(window, message, wParam, lParam);
}

}  // namespace Oxlet
