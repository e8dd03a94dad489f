// QuindleHttpRequestHandler: the request handler of the share server. Each
// request passes one fixed order of tests, and the first that decides
// answers it: the path form (301), the identification answer, system files,
// plugin resources, the IP filter (403), the upload progress page, the
// login (401), the logout page, the share (404), the rights, and then the
// processor of the request: sub-folders, plugin action, listing, upload,
// folder creation or download.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "server/http_request.h"
#include "server/login_throttle.h"
#include "server/request_handler.h"

namespace Oxlet {

class ServerContext;

// The lines of a "selectedFiles" field: split at every CR and LF, trimmed,
// empty ones dropped, each form-decoded.
void ParseSelectedFiles(std::string_view text, std::vector<std::string>& list);

// The host and port of an absolute URL, lower case, without a default port
// 80 of http ("" when the text has no "scheme://").
std::string OriginHostOfUrl(std::string_view url);
// False when the request's Origin (or, without one, its Referer) names
// another host than its Host header, or when its Sec-Fetch-Site says
// "cross-site" or "same-site": the state-changing requests (uploads, new
// folders) of a page of another site are refused. A browser sends
// Sec-Fetch-Site also where it leaves Origin and Referer out.
bool IsSameOriginRequest(const HttpRequestHead& head);

class QuindleHttpRequestHandler : public HttpRequestHandler {
 public:
  // How file attributes are read (GetFileAttributesW unless a test says).
  using AttributeReader = std::function<DWORD(const std::wstring& path)>;
  // The clock of the login throttle (GetTickCount64 unless a test says).
  using Clock = std::function<uint64_t()>;

  explicit QuindleHttpRequestHandler(ServerContext& server);
  ~QuindleHttpRequestHandler() override;

  void Handle(HttpRequest& request) override;
  // The login of the request: true for requests without credentials (as
  // ".anonymous") and for Basic credentials of a known user with the right
  // password; false for every other Authorization header. Attempts from an
  // address with too many failures wait first.
  bool Login(HttpRequest& request, std::string& loginId);
  // Ends every login delay at once (the server is stopping).
  void CancelWaits();

  void SetAttributeReader(AttributeReader reader) { readAttributes_ = std::move(reader); }
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  LoginThrottle& GetLoginThrottle() { return throttle_; }

 private:
  void Dispatch(HttpRequest& request);
  void SendDownload(HttpRequest& request, const std::wstring& localPath);
  // The answer for a request the dispatch may not serve.
  void SendRefusal(HttpRequest& request, const std::string& content, bool hideBackButton);

  ServerContext& server_;
  LoginThrottle throttle_;
  HANDLE cancelEvent_;
  AttributeReader readAttributes_;
  Clock clock_;
};

}  // namespace Oxlet
