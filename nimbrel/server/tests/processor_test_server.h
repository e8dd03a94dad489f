// A web server on 127.0.0.1 whose handler hands each request to the
// listing, sub-folder, upload, upload-progress and folder-creation
// processors the way the share server's dispatch does, with rights the
// test sets; and a client that sends raw requests and reads whole answers.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/account_manager.h"
#include "server/request_handler.h"
#include "server/upload_progress_processor.h"
#include "server/web_server.h"
#include "test_server.h"

namespace Oxlet::ServerTesting {

class ProcessorRoutes : public HttpRequestHandler {
 public:
  explicit ProcessorRoutes(ServerContext& server) : server_(server) {}
  void Handle(HttpRequest& request) override;

  // The rights every request has on its share.
  Authority rights{Authority::List | Authority::Download | Authority::Upload};
  // The pause of the progress page (no pause unless a test sets one).
  UploadStatusReportingRequestProcessor::PauseFunction progressPause = [](DWORD) {};
  // Replaces the upload processor when set.
  std::function<void(HttpRequest&)> upload;

 private:
  ServerContext& server_;
};

class ProcessorTestServer {
 public:
  // Shares and users go into the context's scratch folder of that name.
  explicit ProcessorTestServer(const std::wstring& folderName);
  ~ProcessorTestServer();

  bool IsListening() const { return context.GetPort() > 0; }
  // Sends the raw request and reads until the server closes the
  // connection; closeAfter closes the client's end after that many bytes
  // of the request instead.
  std::string Send(const std::string& rawRequest, size_t closeAfter = std::string::npos);
  // A GET of the target ("/docs/?action=x") without further headers.
  std::string Get(const std::string& target);

  TestServer context;
  ProcessorRoutes routes{context};

 private:
  std::unique_ptr<WebServer> web_;
};

// A multipart/form-data body of the parts; a part without a file name is a
// plain field. The boundary is kMultipartBoundary.
struct FormPart {
  std::string name;
  std::string fileName;  // "" for a plain field
  std::string content;
  bool isFile = true;
};
constexpr char kMultipartBoundary[] = "----NimbrelTestBoundary7MA4YWxk";
std::string MultipartBody(const std::vector<FormPart>& parts);
// A POST of the body to the target with its Content-Type and Content-Length.
std::string MultipartPost(const std::string& target, const std::string& body);

// The bytes a test file holds: a pattern that differs from byte to byte.
std::string PatternBytes(size_t size);

// The names in a folder ("." and ".." left out), sorted.
std::set<std::wstring> NamesIn(const std::wstring& folder);

// A local time to the minute, and the file time (UTC) it stands for.
SYSTEMTIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute);
FILETIME LocalFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute);

}  // namespace Oxlet::ServerTesting
