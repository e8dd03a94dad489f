/*
 * Decides how each parsed request is answered. Dispatch is a chain of tests in which a branch that
 * matches sends its response and returns, so moving a test changes who may reach what lies below
 * it. Public answers come first, then the IP filter, the login, the rights and finally the
 * processors that touch the share. One handler serves many connection threads at once: per-request
 * state stays in locals and in the request, while the throttle, the cancel event and the two
 * replaceable functions are shared.
 */
#include "server/request_dispatch.h"

#include <memory>

#include "foundation/account_manager.h"
#include "foundation/localization_table.h"
#include "foundation/mirv_file.h"
#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"
#include "server/byte_range.h"
#include "server/connection_count_limit.h"
#include "server/download_processor.h"
#include "server/folder_creation_processor.h"
#include "server/folder_items.h"
#include "server/folder_listing_processor.h"
#include "server/http_credentials.h"
#include "server/identification.h"
#include "server/ip_filter.h"
#include "server/plugin_request_processor.h"
#include "server/request_path.h"
#include "server/server_context.h"
#include "server/skin_pages.h"
#include "server/subdir_request_processor.h"
#include "server/system_files.h"
#include "server/upload_processor.h"
#include "server/upload_progress_processor.h"

namespace Oxlet {

namespace {

constexpr DWORD kOfflineAttribute = FILE_ATTRIBUTE_OFFLINE;  // 0x1000; also set in INVALID_FILE_ATTRIBUTES

bool IsAction(const std::string& action, const char* name) { return action == name; }

// The request's path carries no leading slash, so the label supplies it.
std::string AddressText(const HttpRequest& request) {
  return std::string(TranslateNarrow("주소: /")) + request.GetPath();
}

void SendBadRequest(HttpRequest& request) {
  request.BeginResponse(400, "Bad Request");
  request.EndResponse();
}

void SendNotFound(HttpRequest& request, ServerContext& server) {
  SendErrorPage(request, server, 404, TranslateNarrow("Not Found"),
                std::string(TranslateNarrow("파일 혹은 디렉토리가 존재하지 않음: ")) + request.GetPath());
}

// Runs the step with a connection-count token for the client; a limit that
// is reached answers 503 instead.
template <typename Step>
void WithConnectionToken(HttpRequest& request, ServerContext& server, Step step) {
  try {
    // Scoped to the try block, so the token lives exactly as long as the step and is gone before
    // an error page is sent.
    CounterToken token;
    // Throws when a limit is reached. The step has not run by then, so the 503 page is the first
    // thing sent.
    server.GetConnectionLimits().Acquire(token, request.GetPeerAddress());
    step();
  } catch (const ConnectionCountLimitException& limit) {
    if (limit.GetReason() == ConnectionCountLimitException::TotalLimit) {
      SendErrorPage(request, server, 503, "Service Unavailable", TranslateNarrow("사용자 수가 너무 많음"));
    } else if (limit.GetReason() == ConnectionCountLimitException::PerIPLimit) {
      SendErrorPage(request, server, 503, "Service Unavailable", TranslateNarrow("IP별 동시접속 제한 초과"));
    }
  }
}

// " Example.COM:80 " becomes "example.com", while "example.com:8080" keeps its port because it
// ends in "080", not ":80".
std::string LowerHost(std::string_view host) {
  std::string text(TrimBlanks(host));
  MakeLower(text);
  if (text.size() > 3 && text.compare(text.size() - 3, 3, ":80") == 0) text.erase(text.size() - 3);
  return text;
}

}  // namespace

// Appends to the list without clearing it. "a\r\nb" yields "a", an empty piece between CR and LF
// that is dropped, and "b". Trimming comes before decoding, so an encoded blank at the edge of a
// name survives.
void ParseSelectedFiles(std::string_view text, std::vector<std::string>& list) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = TrimBlanks(text.substr(start, end - start));
    if (!piece.empty()) list.push_back(FormDecode(piece, false));
    start = end + 1;
  }
}

std::string OriginHostOfUrl(std::string_view url) {
  url = TrimBlanks(url);
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  const size_t at = rest.rfind('@');
  if (at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string schemeName(url.substr(0, scheme));
  MakeLower(schemeName);
  std::string host = schemeName == "http" ? LowerHost(rest) : std::string(rest);
  if (schemeName != "http") MakeLower(host);
  return host;
}

// The header names are looked up in upper case, the form in which the head stores them.
bool IsSameOriginRequest(const HttpRequestHead& head) {
  auto header = [&](const char* name) -> const std::string* {
    auto found = head.headers.find(name);
    return found == head.headers.end() ? nullptr : &found->second;
  };
  if (const std::string* site = header("SEC-FETCH-SITE")) {
    std::string value = *site;
    MakeLower(value);
    // Other values, such as "same-origin" or "none", do not settle the matter; the host comparison
    // below still runs.
    if (value == "cross-site" || value == "same-site") return false;
  }
  const std::string* source = header("ORIGIN");
  if (source == nullptr) source = header("REFERER");
  // With neither header there is nothing to compare, so clients that send none, such as simple
  // command-line tools, pass.
  if (source == nullptr) return true;
  const std::string* host = header("HOST");
  const std::string origin = OriginHostOfUrl(*source);
  return host != nullptr && !origin.empty() && origin == LowerHost(*host);
}

// The event is manual-reset and starts unset, so a single SetEvent releases all the threads
// waiting on it, not just one.
QuindleHttpRequestHandler::QuindleHttpRequestHandler(ServerContext& server)
    : server_(server),
      cancelEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      readAttributes_([](const std::wstring& path) { return GetFileAttributesW(path.c_str()); }),
      clock_([] { return GetTickCount64(); }) {}

QuindleHttpRequestHandler::~QuindleHttpRequestHandler() {
  if (cancelEvent_ != nullptr) CloseHandle(cancelEvent_);
}

// The event is not reset afterwards, so a delay that begins later ends at once too. Each start of
// the server builds a new handler with an unset event.
void QuindleHttpRequestHandler::CancelWaits() {
  if (cancelEvent_ != nullptr) SetEvent(cancelEvent_);
}

bool QuindleHttpRequestHandler::Login(HttpRequest& request, std::string& loginId) {
  // Anonymous requests neither wait nor count in the throttle.
  if (!request.HasCredentials()) {
    loginId = GetAnonymousUserId();
    return true;
  }
  loginId = request.GetLoginId();
  const std::string address = request.GetPeerAddress();
  // The delay comes from earlier failures and is served before the password is looked at, so a
  // right password waits as well. Only this connection's thread sleeps.
  const uint32_t delay = throttle_.GetDelay(address, clock_());
  if (delay > 0 && cancelEvent_ != nullptr) WaitForSingleObject(cancelEvent_, delay);
  const HttpCredentials* credentials = request.GetCredentials();
  // The order matters: the password is read and checked only for a Basic login with a non-empty
  // name. Whatever fails here counts as a failed attempt.
  const bool valid = !loginId.empty() && credentials->GetScheme() == AuthenticationBasic &&
                     server_.GetAccountManager().VerifyPassword(loginId, credentials->GetPassword());
  if (valid) {
    throttle_.RecordSuccess(address);
  } else {
    // The clock is read again because the wait above may have used up time.
    throttle_.RecordFailure(address, clock_());
    request.Log(TraceConnection, "Login failed");
  }
  return valid;
}

void QuindleHttpRequestHandler::SendRefusal(HttpRequest& request, const std::string& content, bool hideBackButton) {
  SendMessagePage(request, server_, AddressText(request), content, hideBackButton, 403, "Forbidden");
}

void QuindleHttpRequestHandler::Handle(HttpRequest& request) { Dispatch(request); }

void QuindleHttpRequestHandler::Dispatch(HttpRequest& request) {
  const std::string action = request.GetQueryValue("action");
  // Some tests below want an exact number of parameters: "?identify" is answered at once, while
  // "?identify&x=1" goes on to the later tests.
  const size_t parameters = request.GetQuery().size();
  MountManager& mounts = server_.GetMountManager();

  // Query values that name a folder or a skin never hold a zero byte (the
  // system would cut the name there).
  for (const char* name : {"name", "skin"}) {
    if (request.GetQueryValue(name).find('\0') != std::string::npos) return SendBadRequest(request);
  }

  // The path form.
  const RequestPath requested(request.GetPath());
  // Everything below can count on a path of valid form, since any other is redirected before a
  // share is looked up.
  if (!requested.IsValidForm()) return SendRedirect(request, "/" + requested.GetNormalizedPath());

  // The identification answer, before the IP filter and any login.
  if (request.GetMethod() == HttpGet && request.GetPath().empty() && parameters == 1 && request.HasQuery("identify")) {
    return IdentificationRequestProcessor().Process(request);
  }

  // robots.txt anywhere that no share holds one.
  if (ExtractFileName(request.GetPath()) == "robots.txt" &&
      !mounts.Exists(requested.GetShareName(), requested.GetSubPath())) {
    // Changed in the request itself, so the next test sees it: "docs/robots.txt" is answered like
    // the one at the root.
    request.MutableHead().path = "robots.txt";
  }

  // System files.
  MountInfo unused;
  const std::string& path = request.GetPath();
  // A share named "favicon.ico" takes precedence over the built-in icon. These answers need
  // neither the IP filter nor a login.
  if (path == "robots.txt" || (path == "favicon.ico" && !mounts.GetMountInfo("favicon.ico", unused)) ||
      (IsAction(action, "SkinFile") && parameters == 1)) {
    return SystemRequestProcessor().Process(request);
  }

  // Plugin resources.
  if (IsAction(action, "PluginResource")) return PluginRequestProcessor(server_).ProcessResource(request);

  // The IP filter.
  if (!IsIpAllowed(request.GetPeerAddress())) return SendRefusal(request, "403 Forbidden", false);

  // The upload progress page needs no login.
  if (IsAction(action, "UploadStatus") && parameters == 2) {
    return UploadStatusReportingRequestProcessor().Process(request);
  }

  // The login.
  std::string loginId;
  if (!Login(request, loginId)) return SendLoginChallenge(request, server_);
  const bool anonymous = loginId == GetAnonymousUserId();
  // The challenge makes a browser ask for a name and password. Once it sends them the user is no
  // longer anonymous, and the same URL is served as an ordinary request. A logout without a login
  // likewise falls through.
  if (IsAction(action, "Login") && anonymous) return SendLoginChallenge(request, server_);
  if (IsAction(action, "Logout") && !anonymous) return SendLogoutPage(request, server_);

  // Selected files of a plugin action.
  std::vector<std::string> selected;
  if (request.HasFormField("selectedFiles")) ParseSelectedFiles(request.GetFormValue("selectedFiles"), selected);
  for (const std::string& entry : selected) {
    // One malformed entry turns the whole request away, before any right is worked out.
    if (!RequestPath(entry).IsValidForm()) return SendRedirect(request, "/");
  }

  // The rights.
  AccountManager& accounts = server_.GetAccountManager();
  Authority rights;
  std::wstring localPath;
  // The root belongs to no single share, so its rights start from Authority's default bits; a path
  // inside a share takes the rights of that share instead.
  if (path.empty()) {
    if (!GetConfig().canRootAccess) rights.bits &= ~Authority::List;
    if (!selected.empty()) {
      // Set first so that the masking below decides: Download survives only if every selected
      // share grants it.
      rights.bits |= Authority::Download;
      for (std::string entry : selected) {
        // A selected folder such as "docs/" must lose its slash to match the share name "docs".
        // The loop works on a copy, so the selection itself stays as sent.
        if (!entry.empty() && entry.back() == '/') entry.pop_back();
        Authority share;
        if (!accounts.GetAuthority(loginId, entry, share)) {
          return SendRefusal(request, TranslateNarrow("인증 오류"), false);
        }
        // Keeps the rights common to all selected shares: Download and Upload in one with only
        // Download in another leaves Download.
        rights.bits &= share.bits;
      }
    }
  } else {
    localPath = mounts.ResolvePath(requested.GetShareName(), requested.GetSubPath());
    // An unresolved share answers 404 before the account's rights are asked for.
    if (localPath.empty()) return SendNotFound(request, server_);
    if (!accounts.GetAuthority(loginId, requested.GetShareName(), rights)) {
      return SendRefusal(request, TranslateNarrow("인증 오류"), false);
    }
  }

  if (IsAction(action, "Subdir") && parameters == 1) {
    // The listing right is only passed on; the processor, not this function, deals with its
    // absence.
    return SubdirRequestProcessor(server_).Process(request, rights.Has(Authority::List));
  }
  // Plugin actions.
  if (IsAction(action, "Plugin")) {
    // Plugin actions count towards the connection limits, as downloads do. Capturing by reference
    // is fine because the step runs before this call returns.
    return WithConnectionToken(request, server_,
                               [&] { PluginRequestProcessor(server_).ProcessAction(request, rights); });
  }

  // Both branches return, which the rest relies on: at the root localPath is still empty.
  if (path.empty()) {
    if (rights.Has(Authority::List)) return ListRequestProcessor(server_, rights).Process(request);
    return SendRefusal(request, TranslateNarrow("이 서버에서는 최상위 목록 보기가 금지되어 있습니다."), true);
  }

  // Uploads and new folders change the share: never for another site's page.
  const bool changes = request.IsMultipart() || IsAction(action, "MakeDirectory");
  if (changes && !IsSameOriginRequest(request.GetHead())) return SendRefusal(request, "403 Forbidden", false);
  if (request.IsMultipart()) {
    // A challenge rather than a 403 lets the visitor log in with an account that has the right.
    if (!rights.Has(Authority::Upload)) return SendLoginChallenge(request, server_);
    return UploadRequestProcessor(server_).ReceiveFile(request);
  }
  if (IsAction(action, "MakeDirectory")) {
    if (!rights.Has(Authority::Upload)) return SendLoginChallenge(request, server_);
    return MakeDirectoryRequestProcessor(server_).Process(request);
  }

  // The file system.
  const DWORD attributes = readAttributes_(localPath);
  // One bit covers two cases: a missing file reads as 0xFFFFFFFF, which includes 0x1000. The test
  // must precede the directory test, because that value has the directory bit set as well.
  if ((attributes & kOfflineAttribute) != 0) return SendNotFound(request, server_);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (!rights.Has(Authority::List)) return SendLoginChallenge(request, server_);
    return ListRequestProcessor(server_, rights).Process(request);
  }
  if (!rights.Has(Authority::Download)) return SendLoginChallenge(request, server_);
  // A file that is still arriving (or was left by a cut upload) is no file
  // of the share.
  if (IsUploadTemporaryName(Utf8ToWide(ExtractFileName(path)))) return SendNotFound(request, server_);
  SendDownload(request, localPath);
}

void QuindleHttpRequestHandler::SendDownload(HttpRequest& request, const std::wstring& localPath) {
  // Held open until the request ends.
  MirvFile file;
  if (!file.Open(localPath, MirvFileRead, false)) {
    return SendErrorPage(request, server_, 500, "Internal Server Error", TranslateNarrow("파일을 열지 못함"));
  }
  // A Range header that is no valid range set is ignored: the whole file.
  ByteRangeSet ranges;
  // The second operand has a side effect: it fills the range set. A failed parse leaves rangeGiven
  // false, so the checks below are skipped.
  const bool rangeGiven = request.HasHeader("RANGE") && ranges.Parse(request.GetHeader("RANGE"));
  if (rangeGiven) {
    const uint64_t size = static_cast<uint64_t>(file.GetSize());
    // Checked against the size of the file opened above. For a file of 1000 bytes, "bytes=2000-"
    // cannot be met and gets a 416 that tells the client the real size.
    if (!ranges.Validate(size)) {
      return SendErrorPage(request, server_, 416, kRangeNotSatisfiableReason, TranslateNarrow("잘못된 부분 요청"),
                           kContentRangeHeader, ByteRangeSet::MakeUnsatisfiedContentRange(size));
    }
    // "bytes=0-9,20-29" holds two ranges, which would need a multipart answer.
    if (ranges.GetCount() > 1) {
      return SendErrorPage(request, server_, 501, "Not Implemented", TranslateNarrow("구현되지 않았음"));
    }
  }
  // The token is taken only now, so requests refused above do not use up a connection count.
  WithConnectionToken(request, server_, [&] {
    DownloadRequestProcessor processor(request.GetPath(), localPath, rangeGiven, ranges);
    // The processor reads from the file already open here, which outlives it because the lambda
    // finishes before this function does.
    processor.UseOpenFile(file);
    processor.Process(request);
  });
}

}  // namespace Oxlet
