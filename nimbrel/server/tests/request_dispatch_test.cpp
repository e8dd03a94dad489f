/*
 * Sends raw request headers through QuindleHttpRequestHandler and checks which stage of the
 * dispatch answers, such as the path redirect, the identification, the address ban, the login or
 * the rights. Several tests prove an order by making a later stage fail and expecting the earlier
 * one's answer, for example a progress page despite a wrong password. The fixture offers the share
 * "docs" with a 1000-byte file, an empty sub-folder and the user bob, and Get builds on Send,
 * which hands the parsed request to the handler. Skin, root access and IP filter are process-wide,
 * so the destructor resets them.
 */
#include "server/request_dispatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/localization_table.h"
#include "foundation/quindle_config.h"
#include "foundation/skin_manager.h"
#include "server/identification.h"
#include "server/ip_filter.h"
#include "server/system_files.h"
#include "server/upload_status.h"
#include "test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::BasicAuthorization;
using ServerTesting::BodyOf;
using ServerTesting::HeaderOf;
using ServerTesting::TestServer;
using Testing::PathExists;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Shows the page's title, content, back-button flag and rows.
constexpr char kDispatchSkin[] =
    "[$title][$content]#if( $content_hide_back_button )[no back]#end#foreach( $files )<$name>#end";

std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

class RequestDispatchTest : public ::testing::Test {
 protected:
  // server_ is declared before handler_, so it exists when the handler takes it and outlives it.
  RequestDispatchTest() : server_(L"request_dispatch"), handler_(server_) {
    SkinManager& skins = SkinManager::Instance();
    previousSkin_ = skins.GetDefaultSkinName();
    skins.AddSkin("dispatch", "text/html", kDispatchSkin, std::strlen(kDispatchSkin));
    skins.SetDefaultSkin("dispatch");
    previousRootAccess_ = GetConfig().canRootAccess;
    GetConfig().canRootAccess = true;
    GetIPFilter().Load({});
    // The length leaves out the terminating zero: 13 characters, CRLF and 11 more make 26.
    RegisterSystemFile("robots.txt", "User-Agent: *\r\nDisallow: /", 26);
    RegisterSystemFile("favicon.ico", "ICON", 4);

    docs_ = server_.AddFolderShare(L"docs");
    WriteWholeFile(docs_ + L"\\a.txt", std::string(1000, 'a'));
    CreateDirectoryW((docs_ + L"\\sub").c_str(), nullptr);
    server_.AddUser("bob", "pw");
    server_.SetRights("bob", "docs", "LDU");
  }

  ~RequestDispatchTest() override {
    GetIPFilter().Load({});
    GetConfig().canRootAccess = previousRootAccess_;
    SkinManager::Instance().SetDefaultSkin(previousSkin_);
  }

  // The answer to a raw request header (request line and header lines).
  std::string Send(const std::string& rawHeader, const std::function<void(HttpRequest&)>& prepare = {}) {
    return ServerTesting::Exchange(rawHeader, [&](HttpRequest& request) {
      // Runs after the header is parsed and before the handler sees the request, so a test can
      // fill in form fields that a body would have brought.
      if (prepare) prepare(request);
      handler_.Handle(request);
    });
  }
  std::string Get(const std::string& target, const std::string& headers = "") {
    // Extra headers are joined with CRLF and must not end in one. The fixed host and port are what
    // the cross-site test's Origin values are compared with.
    return Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:18080" + (headers.empty() ? "" : "\r\n" + headers));
  }
  std::string Bob() const { return BasicAuthorization("bob", "pw"); }

  TestServer server_;
  QuindleHttpRequestHandler handler_;
  std::wstring docs_;
  std::string previousSkin_;
  bool previousRootAccess_ = true;
};

TEST_F(RequestDispatchTest, MalformedPathsAreRedirectedToTheirNormalForm) {
  // A path with ".." is not resolved but sent to the root: /docs/../x leads to / and not to /x.
  // Doubled slashes merely collapse, and %5c and %2f count as separators after decoding.
  struct {
    const char* target;
    const char* location;
  } cases[] = {
      {"/docs//a.txt", "/docs/a.txt"}, {"/docs/../x", "/"}, {"//x", "/x"},
      {"/docs%5c..%5cx", "/"},         {"/..", "/"},        {"/docs%2f%2fa.txt", "/docs/a.txt"},
  };
  for (const auto& c : cases) {
    const std::string answer = Get(c.target);
    EXPECT_EQ(HeaderOf(answer), std::string("HTTP/1.1 301 Moved Permanently\r\nLocation: ") + c.location +
                                    "\r\nConnection:close\r\n\r\n")
        << c.target;
  }
}

TEST_F(RequestDispatchTest, IdentificationNeedsExactlyTheOneParameter) {
  // With the client banned, and then with a wrong password as well, the token still comes, so
  // identification is decided ahead of both checks.
  GetIPFilter().Load({"127.0.0.1:ban"});
  EXPECT_EQ(BodyOf(Get("/?identify")), GetIdentificationToken());
  EXPECT_EQ(BodyOf(Get("/?identify", BasicAuthorization("bob", "wrong"))), GetIdentificationToken());
  // One more parameter or another method makes it an ordinary request, which the ban then refuses.
  EXPECT_THAT(Get("/?identify&x=1"), StartsWith("HTTP/1.1 403 Forbidden\r\n"));
  EXPECT_THAT(Send("POST /?identify HTTP/1.1"), StartsWith("HTTP/1.1 403 Forbidden\r\n"));
}

TEST_F(RequestDispatchTest, SystemFilesUnlessAShareHoldsTheName) {
  EXPECT_EQ(BodyOf(Get("/robots.txt")), "User-Agent: *\r\nDisallow: /");
  EXPECT_EQ(BodyOf(Get("/docs/sub/robots.txt")), "User-Agent: *\r\nDisallow: /");
  WriteWholeFile(docs_ + L"\\sub\\robots.txt", "mine");
  EXPECT_EQ(BodyOf(Get("/docs/sub/robots.txt")), "mine");

  EXPECT_EQ(BodyOf(Get("/favicon.ico")), "ICON");
  server_.AddFileShare(L"favicon.ico", "share icon");
  EXPECT_EQ(BodyOf(Get("/favicon.ico")), "share icon");

  // This file is registered together with its folder. The action has to be the sole parameter; a
  // second one turns the answer into a 404.
  RegisterSystemFile("blue/style.css", "b{}", 3);
  EXPECT_EQ(BodyOf(Get("/blue/style.css?action=SkinFile")), "b{}");
  EXPECT_THAT(Get("/blue/style.css?action=SkinFile&x=1"), StartsWith("HTTP/1.1 404 "));
}

TEST_F(RequestDispatchTest, ABannedClientGetsOnlySystemFilesAndTheRefusal) {
  GetIPFilter().Load({"127.0.0.1:ban"});
  EXPECT_THAT(Get("/robots.txt"), StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(Get("/favicon.ico"), StartsWith("HTTP/1.1 200 OK\r\n"));
  for (const char* target : {"/", "/docs/", "/docs/a.txt", "/docs/?action=Subdir"}) {
    const std::string answer = Get(target, Bob());
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 403 Forbidden\r\n")) << target;
    EXPECT_THAT(BodyOf(answer), HasSubstr("][403 Forbidden]")) << target;
  }
  EXPECT_THAT(BodyOf(Get("/docs/")), StartsWith(std::string("[") + TranslateNarrow("주소: /") + "docs/]"));
}

TEST_F(RequestDispatchTest, UploadProgressComesBeforeTheLogin) {
  BeginUploadStatus("k1", "report.pdf", 100);
  EndUploadStatus("k1", true);
  const std::string progress = Get("/docs/?action=UploadStatus&key=k1", BasicAuthorization("bob", "wrong"));
  EXPECT_THAT(progress, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(progress, HasSubstr("parent.onUpdateProgress("));
  // Without its key the action is no progress page; the login decides.
  EXPECT_THAT(Get("/docs/?action=UploadStatus", BasicAuthorization("bob", "wrong")),
              StartsWith("HTTP/1.1 401 Unauthorized\r\n"));
}

TEST_F(RequestDispatchTest, FailedLoginsGetTheChallengeEverywhere) {
  const std::string headers[] = {
      BasicAuthorization("bob", "wrong"), BasicAuthorization("nobody", "pw"), BasicAuthorization("", "pw"),
      "Authorization: Digest username=\"bob\"", "Authorization: Basic !!!", "Authorization: Bearer x",
  };
  // Six headers times three targets give 18 failures from one address, which is why each is
  // followed by a recorded success.
  for (const std::string& header : headers) {
    for (const char* target : {"/", "/docs/", "/docs/a.txt"}) {
      const std::string answer = Get(target, header);
      EXPECT_THAT(answer, StartsWith("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"/\"\r\n"))
          << header << " " << target;
      // Not more failures than the throttle lets through at once.
      handler_.GetLoginThrottle().RecordSuccess("127.0.0.1");
    }
  }
  EXPECT_THAT(Get("/docs/a.txt", Bob()), StartsWith("HTTP/1.1 200 OK\r\n"));
  // No Authorization header at all means an anonymous visitor, who may read the share; a header
  // that cannot be used is a failed login instead.
  EXPECT_THAT(Get("/docs/a.txt"), StartsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(RequestDispatchTest, LoginAndLogoutActions) {
  // Login asks for credentials although the folder is open to anonymous visitors, and serves the
  // page once valid ones arrive.
  EXPECT_THAT(Get("/docs/?action=Login"), StartsWith("HTTP/1.1 401 Unauthorized\r\n"));
  EXPECT_THAT(Get("/docs/?action=Login", Bob()), StartsWith("HTTP/1.1 200 OK\r\n"));
  // Logout is answered with a challenge as long as credentials come along; without them the same
  // URL gives 200.
  const std::string logout = Get("/docs/?action=Logout", Bob());
  EXPECT_THAT(logout, StartsWith("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"/\"\r\n"));
  EXPECT_THAT(BodyOf(logout), StartsWith("[Logout]"));
  EXPECT_THAT(Get("/docs/?action=Logout"), StartsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(RequestDispatchTest, RootListingFollowsTheRootAccessSetting) {
  const std::string list = Get("/");
  EXPECT_THAT(list, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(BodyOf(list), HasSubstr("<docs>"));
  // The setting changes on a live handler, so it has to be read for each request.
  GetConfig().canRootAccess = false;
  const std::string refused = Get("/");
  EXPECT_THAT(refused, StartsWith("HTTP/1.1 403 Forbidden\r\n"));
  EXPECT_THAT(BodyOf(refused),
              HasSubstr(std::string("][") + TranslateNarrow("이 서버에서는 최상위 목록 보기가 금지되어 있습니다.") + "][no back]"));
  // Shares below the root stay reachable.
  EXPECT_THAT(Get("/docs/"), StartsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(RequestDispatchTest, SelectedFilesAreCheckedBeforeTheRights) {
  auto withSelection = [](const char* text) {
    return [text](HttpRequest& request) { request.MutableHead().form["selectedFiles"] = text; };
  };
  // The double slash in the second entry is enough for a redirect to the request's own path.
  EXPECT_THAT(Send("POST / HTTP/1.1", withSelection("docs/\r\ndocs//a.txt")),
              StartsWith("HTTP/1.1 301 Moved Permanently\r\nLocation: /\r\n"));
  const std::string unknown = Send("POST / HTTP/1.1", withSelection("docs/\r\nnosuch/"));
  EXPECT_THAT(unknown, StartsWith("HTTP/1.1 403 Forbidden\r\n"));
  EXPECT_THAT(BodyOf(unknown), HasSubstr(std::string("][") + TranslateNarrow("인증 오류") + "]"));
  // Blank lines and surrounding spaces do not count, and a share may be named without its slash.
  EXPECT_THAT(Send("POST / HTTP/1.1", withSelection("docs/\n\n  docs  ")), StartsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(RequestDispatchTest, SharesFilesAndRights) {
  server_.AddUser("eve", "pw2");
  // Eve's login is valid but carries no rights, and the cases expect 401 for that, not 403.
  server_.SetRights("eve", "docs", "");
  const std::string eve = BasicAuthorization("eve", "pw2");
  struct {
    const char* target;
    const std::string* headers;
    const char* status;
  } cases[] = {
      {"/nosuch/", nullptr, "HTTP/1.1 404 "},
      {"/docs/missing.txt", nullptr, "HTTP/1.1 404 "},
      {"/docs/sub/", nullptr, "HTTP/1.1 200 OK"},
      {"/docs/sub", nullptr, "HTTP/1.1 301 Moved Permanently"},
      {"/docs/sub/", &eve, "HTTP/1.1 401 Unauthorized"},
      {"/docs/a.txt", &eve, "HTTP/1.1 401 Unauthorized"},
      {"/docs/?action=MakeDirectory&name=x", &eve, "HTTP/1.1 401 Unauthorized"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(Get(c.target, c.headers ? *c.headers : ""), StartsWith(c.status)) << c.target;
  }
  const std::string missing = Get("/nosuch/");
  EXPECT_EQ(StatusLine(missing), std::string("HTTP/1.1 404 ") + TranslateNarrow("Not Found"));
  EXPECT_THAT(BodyOf(missing), HasSubstr(std::string(TranslateNarrow("파일 혹은 디렉토리가 존재하지 않음: ")) + "nosuch/"));
}

TEST_F(RequestDispatchTest, OfflineFilesAreMissing) {
  // Makes a.txt look offline without touching the disk, so the 404 comes from the attribute alone.
  handler_.SetAttributeReader([](const std::wstring&) -> DWORD { return FILE_ATTRIBUTE_OFFLINE; });
  EXPECT_THAT(Get("/docs/a.txt"), StartsWith("HTTP/1.1 404 "));
}

TEST_F(RequestDispatchTest, RangesOfOneFile) {
  // A gap between the ranges, 10 to 19 here, gives 501. Touching ranges are merged: 0-9 and 10-19
  // become 0-19 and one 206 answer.
  EXPECT_THAT(Get("/docs/a.txt", "Range: bytes=0-9,20-29"), StartsWith("HTTP/1.1 501 Not Implemented\r\n"));
  EXPECT_THAT(Get("/docs/a.txt", "Range: bytes=0-9,10-19"),
              StartsWith("HTTP/1.1 206 Partial Content\r\nContent-range: bytes 0-19/1000\r\n"));
  const std::string unsatisfiable = Get("/docs/a.txt", "Range: bytes=1000-");
  EXPECT_THAT(unsatisfiable, StartsWith("HTTP/1.1 416 Requested Range Not Satisfiable\r\nContent-range: bytes */1000\r\n"));
  // A suffix longer than the file is the whole file.
  EXPECT_THAT(Get("/docs/a.txt", "Range: bytes=-5000"),
              StartsWith("HTTP/1.1 206 Partial Content\r\nContent-range: bytes 0-999/1000\r\n"));
  // What is no valid range set is ignored: the answer without a Range.
  const std::string whole = Get("/docs/a.txt");
  ASSERT_THAT(whole, StartsWith("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n"));
  for (const char* range : {"items=0-5", "bytes=5-1", "bytes 0-5", "bytes=0x10-0x20", "a-b", "bytes=1-2-3",
                            "bytes=-5-10", "bytes=0-9,abc", "Bytes=0-1"}) {
    // Comparing the whole answer shows that one bad piece voids the set: bytes=0-9,abc does not
    // even give the first ten bytes. The unit is case-sensitive, so Bytes=0-1 is ignored as well.
    EXPECT_EQ(Get("/docs/a.txt", std::string("Range: ") + range), whole) << range;
  }
}

TEST_F(RequestDispatchTest, UploadTemporaryFilesAreNeitherListedNorServed) {
  WriteWholeFile(docs_ + L"\\uploading_big.iso.NIMBREL", "half a file");
  WriteWholeFile(docs_ + L"\\Uploading_b(1).nimbrel", "another half");
  CreateDirectoryW((docs_ + L"\\uploading_folder.NIMBREL").c_str(), nullptr);
  const std::string listing = Get("/docs/", Bob());
  EXPECT_THAT(listing, HasSubstr("<a.txt>"));
  EXPECT_THAT(listing, Not(HasSubstr("<uploading_big.iso.NIMBREL>")));
  EXPECT_THAT(listing, Not(HasSubstr("<Uploading_b(1).nimbrel>")));
  EXPECT_THAT(listing, HasSubstr("<uploading_folder.NIMBREL>"));  // a folder is the user's
  // Prefix and ending match without regard to case. The last target differs in case from the file
  // on disk, which Windows would open all the same.
  for (const char* target : {"/docs/uploading_big.iso.NIMBREL", "/docs/Uploading_b(1).nimbrel",
                             "/docs/uploading_big.iso.nimbrel"}) {
    const std::string answer = Get(target, Bob());
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 404 ")) << target;
    // Both temporary files contain "half", so one search covers the content of either.
    EXPECT_THAT(answer, Not(HasSubstr("half"))) << target;
  }
  EXPECT_THAT(Get("/docs/?action=Subdir", Bob()), Not(HasSubstr("uploading_big")));
}

TEST_F(RequestDispatchTest, NamesWithAZeroByteAreBadRequests) {
  // %00 decodes to a zero byte, where a Windows call would end the string; dir%00evil would then
  // create "dir", which is checked for below.
  for (const char* target : {"/docs/?action=MakeDirectory&name=dir%00evil", "/docs/?skin=a%00b"}) {
    EXPECT_EQ(Get(target, Bob()), "HTTP/1.1 400 Bad Request\r\nConnection:close\r\n\r\n") << target;
  }
  EXPECT_FALSE(PathExists(docs_ + L"\\dir"));
  EXPECT_FALSE(PathExists(docs_ + L"\\dir%00evil"));
}

TEST_F(RequestDispatchTest, ConnectionLimitsRefuseDownloadsButNotListings) {
  // Switched on with a limit of 0, so even the first download is one too many.
  server_.GetConnectionLimits().SetTotalLimit(true, 0);
  const std::string refused = Get("/docs/a.txt");
  EXPECT_THAT(refused, StartsWith("HTTP/1.1 503 Service Unavailable\r\n"));
  EXPECT_THAT(BodyOf(refused), HasSubstr(TranslateNarrow("사용자 수가 너무 많음")));
  EXPECT_THAT(Get("/docs/"), StartsWith("HTTP/1.1 200 OK\r\n"));
  server_.GetConnectionLimits().SetTotalLimit(false, 0);
  server_.GetConnectionLimits().SetPerIPLimit(true, 0);
  EXPECT_THAT(BodyOf(Get("/docs/a.txt")), HasSubstr(TranslateNarrow("IP별 동시접속 제한 초과")));
  server_.GetConnectionLimits().SetPerIPLimit(false, 0);
  EXPECT_EQ(server_.GetConnectionLimits().GetTotalCount(), 0);
}

TEST_F(RequestDispatchTest, StateChangesFromAnotherSiteAreRefused) {
  const std::string target = "/docs/?action=MakeDirectory&name=";
  // Each row creates a folder under its own name, so one row's result cannot be mistaken for
  // another's. Row evil4 has the right host only as a prefix, and evil7 shows that Sec-Fetch-Site
  // outweighs a matching Origin.
  struct {
    const char* name;
    const char* headers;
    const char* status;
    bool created;
  } cases[] = {
      {"evil1", "Origin: http://evil.example", "HTTP/1.1 403 Forbidden", false},
      {"evil2", "Referer: http://evil.example/docs/", "HTTP/1.1 403 Forbidden", false},
      {"evil3", "Origin: null", "HTTP/1.1 403 Forbidden", false},
      {"evil4", "Origin: http://127.0.0.1:18080.evil.example", "HTTP/1.1 403 Forbidden", false},
      // A browser always tells where the request comes from, also when it
      // leaves Origin and Referer out.
      {"evil5", "Sec-Fetch-Site: cross-site", "HTTP/1.1 403 Forbidden", false},
      {"evil6", "Sec-Fetch-Site: same-site", "HTTP/1.1 403 Forbidden", false},
      {"evil7", "Sec-Fetch-Site: Cross-Site\r\nOrigin: http://127.0.0.1:18080", "HTTP/1.1 403 Forbidden", false},
      {"same3", "Sec-Fetch-Site: same-origin", "HTTP/1.1 301 Moved Permanently", true},
      {"same4", "Sec-Fetch-Site: none", "HTTP/1.1 301 Moved Permanently", true},
      {"same1", "Origin: http://127.0.0.1:18080", "HTTP/1.1 301 Moved Permanently", true},
      {"same2", "Referer: http://127.0.0.1:18080/docs/", "HTTP/1.1 301 Moved Permanently", true},
      {"plain", "", "HTTP/1.1 301 Moved Permanently", true},
  };
  for (const auto& c : cases) {
    std::string headers = Bob();
    // An empty string adds no line, as a blank line would end the header early.
    if (*c.headers) headers += std::string("\r\n") + c.headers;
    EXPECT_THAT(Get(target + c.name, headers), StartsWith(c.status)) << c.headers;
    EXPECT_EQ(PathExists(docs_ + L"\\" + std::wstring(c.name, c.name + std::strlen(c.name))), c.created) << c.name;
  }
}

TEST(OriginTest, HostsOfUrlsAndHeaders) {
  struct {
    const char* url;
    const char* host;
  } cases[] = {
      {"http://Example.COM:80/x?y", "example.com"}, {"http://a:8080", "a:8080"},
      {"https://a:443/", "a:443"},                  {"http://user@a/", "a"},
      {"null", ""},                                 {"/relative", ""},
  };
  // In these cases http loses its default port 80, while a:8080 and https with 443 keep theirs.
  // The user part goes, the host is lower-cased, and text without a host gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(OriginHostOfUrl(c.url), c.host) << c.url;

  HttpRequestHead head;
  EXPECT_TRUE(IsSameOriginRequest(head));
  head.headers["ORIGIN"] = "http://a:80";
  EXPECT_FALSE(IsSameOriginRequest(head));
  head.headers["HOST"] = "A";
  // Both sides are normalised first: a:80 loses its port and A its case, leaving a on each.
  EXPECT_TRUE(IsSameOriginRequest(head));
  head.headers["REFERER"] = "http://b/";
  // Origin decides alone while it is there; the foreign Referer counts once Origin is erased.
  EXPECT_TRUE(IsSameOriginRequest(head));
  head.headers.erase("ORIGIN");
  EXPECT_FALSE(IsSameOriginRequest(head));
}

TEST(SelectedFilesTest, LinesAreTrimmedAndDecoded) {
  std::vector<std::string> list;
  // CR, LF and both together each end a line, so the input has three entries plus an empty line
  // that is skipped. Both %20 and + become a space.
  ParseSelectedFiles("docs/a%20b.txt\r\n\r\n  docs/c+d  \rdocs/e\n", list);
  EXPECT_EQ(list, (std::vector<std::string>{"docs/a b.txt", "docs/c d", "docs/e"}));
  list.clear();
  ParseSelectedFiles("", list);
  EXPECT_TRUE(list.empty());
}

TEST_F(RequestDispatchTest, RepeatedFailedLoginsFromOneAddressWait) {
  uint64_t now = 1000;
  // The throttle's clock stands still at 1000, while the waiting itself takes real time and is
  // measured with GetTickCount64.
  handler_.SetClock([&] { return now; });
  for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) {
    EXPECT_THAT(Get("/docs/", BasicAuthorization("bob", "guess")), StartsWith("HTTP/1.1 401 "));
  }
  EXPECT_EQ(handler_.GetLoginThrottle().GetDelay("127.0.0.1", now), LoginThrottle::kFirstDelayMs);
  const ULONGLONG before = GetTickCount64();
  // Even the correct password has to wait, since the delay belongs to the address.
  EXPECT_THAT(Get("/docs/", Bob()), StartsWith("HTTP/1.1 200 OK\r\n"));
  // The 50 ms allow for the coarse steps of the tick counter.
  EXPECT_GE(GetTickCount64() - before, LoginThrottle::kFirstDelayMs - 50);
  // The right password forgave the address.
  EXPECT_EQ(handler_.GetLoginThrottle().GetDelay("127.0.0.1", now), 0u);
  // Once cancelled (the server stops), nobody waits out the longest delay.
  for (int i = 0; i < 10; ++i) handler_.GetLoginThrottle().RecordFailure("127.0.0.1", now);
  // Ten more failures reach the cap, so without the cancel the next request would wait
  // kMaxDelayMs.
  ASSERT_EQ(handler_.GetLoginThrottle().GetDelay("127.0.0.1", now), LoginThrottle::kMaxDelayMs);
  handler_.CancelWaits();
  const ULONGLONG cancelled = GetTickCount64();
  EXPECT_THAT(Get("/docs/", Bob()), StartsWith("HTTP/1.1 200 OK\r\n"));
  // Half the delay leaves room for a slow machine and still tells a skipped wait from a full one.
  EXPECT_LT(GetTickCount64() - cancelled, LoginThrottle::kMaxDelayMs / 2);
}

}  // namespace
}  // namespace Oxlet
