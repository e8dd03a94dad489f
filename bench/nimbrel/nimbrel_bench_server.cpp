// The share server's download path for scripts/bench: the web server with
// the process's transfer table and the log writer installed as the server
// object installs them (trace mask without the debug level, daily log file
// on), answering every path with the file of that name in one folder. The
// request "/quit" ends the program.
//   nimbrel_bench_server.exe PORT FOLDER DOWNLOAD_LIMIT
// DOWNLOAD_LIMIT is the total download limit in bytes per second, -1 for
// none.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "foundation/log_queue.h"
#include "foundation/log_writer.h"
#include "foundation/mirv_file.h"
#include "foundation/quindle_config.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/byte_range.h"
#include "server/connection_count_limit.h"
#include "server/download_processor.h"
#include "server/http_request.h"
#include "server/request_handler.h"
#include "server/transfer_table.h"
#include "server/web_server.h"

namespace Oxlet {
namespace {

class BenchHandler : public HttpRequestHandler {
 public:
  BenchHandler(const std::wstring& folder, HANDLE quit) : folder_(folder), quit_(quit) {}

  void Handle(HttpRequest& request) override {
    const std::string& path = request.GetPath();
    if (path == "quit") {
      Answer(request, 200, "OK");
      SetEvent(quit_);
      return;
    }
    const std::wstring local = folder_ + L"\\" + Utf8ToWide(ReplaceAll(path, "/", "\\"));
    MirvFile file;
    if (path.empty() || !IsSafeSubPath("/" + path) || !file.Open(local, MirvFileRead, false)) {
      Answer(request, 404, "Not Found");
      return;
    }
    CounterToken token;
    limits_.Acquire(token, request.GetPeerAddress());
    DownloadRequestProcessor(path, local, false, ByteRangeSet()).Process(request);
  }

 private:
  static void Answer(HttpRequest& request, int status, const char* reason) {
    request.BeginResponse(status, reason);
    request.SendHeader("Content-Length", "0");
    request.EndResponse();
  }

  std::wstring folder_;
  HANDLE quit_;
  ConnectionCountLimitManager limits_;
};

int Main(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fwprintf(stderr, L"usage: nimbrel_bench_server PORT FOLDER DOWNLOAD_LIMIT\n");
    return 2;
  }
  const int port = _wtoi(argv[1]);
  const std::wstring folder = argv[2];
  const int limit = _wtoi(argv[3]);

  GetConfig().writeLog = true;
  SetLogFolder(folder + L"\\Log");
  SetTraceLevel(0x7ffffffe);
  SetTraceSink(&LogSinkCallback, &GetLogQueue());

  GuiTransferStatusAggregator& table = GetTransferStatusAggregator();
  table.SetTotalSpeedLimit(TransferDownload, limit);
  HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BenchHandler handler(folder, quit);
  WebServer server;
  server.SetRequestHandler(&handler);
  server.SetTransferStatusAggregator(&table);
  if (!server.Listen(static_cast<uint16_t>(port))) {
    std::fwprintf(stderr, L"nimbrel_bench_server: cannot listen on %d\n", port);
    return 1;
  }
  WaitForSingleObject(quit, INFINITE);
  Sleep(100);  // lets the answer to "/quit" leave
  server.Stop();
  table.RemoveAllConnections();
  CloseHandle(quit);
  return 0;
}

}  // namespace
}  // namespace Oxlet

int wmain(int argc, wchar_t** argv) { return Oxlet::Main(argc, argv); }
