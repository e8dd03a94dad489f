// The request handler of the end-to-end tests: every path names a file of
// one folder and goes to the download processor, after the IP filter, the
// file and range checks and a connection-count token, in the order the
// share server's handler takes them.
#pragma once

#include <string>

#include "server/connection_count_limit.h"
#include "server/ip_filter.h"
#include "server/request_handler.h"

namespace Oxlet::Testing {

class FolderDownloadHandler : public HttpRequestHandler {
 public:
  FolderDownloadHandler(const std::wstring& folder, IPFilter& filter, ConnectionCountLimitManager& limits)
      : folder_(folder), filter_(filter), limits_(limits) {}
  void Handle(HttpRequest& request) override;

 private:
  std::wstring folder_;
  IPFilter& filter_;
  ConnectionCountLimitManager& limits_;
};

}  // namespace Oxlet::Testing
