/*
 * Runs the page-sending functions against a test server and compares the raw HTTP answers.
 * Exchange takes request text and a callback that answers the request; HeaderOf and BodyOf then
 * split the result. The skin is picked by the skin query parameter or else by the default held in
 * SkinManager. That manager is one shared instance, so a test that changes the default has to put
 * it back.
 */
#include "server/skin_pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>

#include "foundation/localization_table.h"
#include "foundation/skin_manager.h"
#include "server/folder_listing_processor.h"
#include "test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::BasicAuthorization;
using ServerTesting::BodyOf;
using ServerTesting::Exchange;
using ServerTesting::HeaderOf;
using ServerTesting::TestServer;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Shows every variable a page may carry, one per line.
constexpr char kVariablesSkin[] =
    "skin=$skin\nversion=$version\nrevision=$revision\naddr=$server_addr\nport=$server_port\n"
    "path=$server_path\nencoded=$server_path_encoded\nlogin=$current_login_id\n"
    "title=$title\naddress=$address\ncontent=$content\n#if( $content_hide_back_button )no back#end";

// Registers three small skins before each test: vars prints the page variables, while develop and
// plain show just the title, which keeps their expected bodies short.
class SkinPagesTest : public ::testing::Test {
 protected:
  SkinPagesTest() : server_(L"skin_pages") {
    SkinManager& skins = SkinManager::Instance();
    skins.AddSkin("vars", "text/html", kVariablesSkin, std::strlen(kVariablesSkin));
    // The lengths are passed by hand and must follow the text: develop:$title has 8 + 6 = 14
    // characters, plain:$title 6 + 6 = 12. The empty type is served as text/html.
    skins.AddSkin("develop", "", "develop:$title", 14);
    skins.AddSkin("plain", "text/plain", "plain:$title", 12);
  }

  TestServer server_;
};

// The request's own data is shown in the page, so markup in the path, the login name and the
// page's values must come out escaped. The encoded path is built anew from the decoded one, which
// is why %3C in the request returns as %3c.
TEST_F(SkinPagesTest, ServerVariablesReplaceThePagesOwnAndAreEscaped) {
  const std::string answer = Exchange("GET /docs/a%20%3Cb%3E.txt?skin=vars HTTP/1.1\r\nHost: x\r\n" +
                                          BasicAuthorization("bob<i>", "wrong"),
                                      [&](HttpRequest& request) {
                                        TextContent page;
                                        // Has to lose against the server's value, 18080 in the
                                        // expected body.
                                        page.SetVariable("$server_port", "page's own");
                                        page.SetVariable("$title", "T&\"'");
                                        page.SetVariable("$content", "<script>x</script>");
                                        HtmlPageSender sender(server_, request, 200, "OK");
                                        sender.SendSkinPage(page);
                                      });
  // Compared as a whole, so the order of the header lines counts as well.
  EXPECT_EQ(HeaderOf(answer), "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection:close\r\n\r\n");
  // $address was never set and therefore stays as literal text, whereas the #if block with its
  // unset variable vanishes, leaving nothing after the last line break.
  EXPECT_EQ(BodyOf(answer),
            "skin=vars\nversion=0.952\nrevision=1157\naddr=127.0.0.1\nport=18080\n"
            "path=docs/a &lt;b&gt;.txt\nencoded=docs/a%20%3cb%3e.txt\nlogin=bob&lt;i&gt;\n"
            "title=T&amp;&quot;&#39;\naddress=$address\ncontent=&lt;script&gt;x&lt;/script&gt;\n");
}

// An unknown skin name does not fall back to the default skin: the answer is a fixed text/html
// message.
TEST_F(SkinPagesTest, SkinParameterChoosesTheSkinAndItsType) {
  struct {
    const char* query;
    const char* type;
    const char* body;
  } cases[] = {
      {"?skin=develop", "text/html", "develop:Hi"},
      {"?skin=plain", "text/plain", "plain:Hi"},
      {"?skin=nosuch", "text/html", "Unable to find the skin."},
  };
  for (const auto& c : cases) {
    const std::string answer = Exchange(std::string("GET /") + c.query + " HTTP/1.1", [&](HttpRequest& request) {
      SendMessagePage(request, server_, "Hi", "", false);
    });
    // The line breaks on both sides make the type match the full header value, not just a part of
    // it.
    EXPECT_THAT(HeaderOf(answer), HasSubstr(std::string("\r\nContent-Type: ") + c.type + "\r\n")) << c.query;
    EXPECT_EQ(BodyOf(answer), c.body) << c.query;
  }
}

// Without a skin parameter the page follows whatever default is set at the time of the request.
TEST_F(SkinPagesTest, PagesWithoutSkinParameterUseTheDefaultSkin) {
  SkinManager& skins = SkinManager::Instance();
  const std::string previous = skins.GetDefaultSkinName();
  skins.SetDefaultSkin("develop");
  const std::string answer =
      Exchange("GET / HTTP/1.1", [&](HttpRequest& request) { SendMessagePage(request, server_, "D", "", false); });
  // Restored before the check, so that later tests find the earlier default.
  skins.SetDefaultSkin(previous);
  EXPECT_EQ(BodyOf(answer), "develop:D");
}

// Covers the optional arguments: the status is 200 OK unless given, and true as the flag sets
// $content_hide_back_button, which makes the vars skin print "no back".
TEST_F(SkinPagesTest, MessageAddressAndErrorPages) {
  auto page = [&](const std::function<void(HttpRequest&)>& send) {
    return Exchange("GET /docs/?skin=vars HTTP/1.1", send);
  };
  const std::string message = page([&](HttpRequest& r) { SendMessagePage(r, server_, "M", "body", true); });
  EXPECT_THAT(message, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(message, HasSubstr("title=M\naddress=$address\ncontent=body\nno back"));

  const std::string refused =
      page([&](HttpRequest& r) { SendMessagePage(r, server_, "M", "403 Forbidden", false, 403, "Forbidden"); });
  EXPECT_THAT(refused, StartsWith("HTTP/1.1 403 Forbidden\r\n"));
  EXPECT_THAT(refused, Not(HasSubstr("no back")));

  // An empty title leaves $title unset, so the skin shows the variable's name instead of a blank.
  const std::string address = page([&](HttpRequest& r) { SendAddressPage(r, server_, "", "/docs/", "c"); });
  EXPECT_THAT(address, HasSubstr("title=$title\naddress=/docs/\ncontent=c\n"));

  // The expected text goes through the same translation table, so the test does not depend on the
  // language in use. SendErrorPage puts it both in the status line and, after the number, in the
  // title.
  const char* notFound = TranslateNarrow("Not Found");
  const std::string error = page([&](HttpRequest& r) { SendErrorPage(r, server_, 404, notFound, "gone"); });
  EXPECT_THAT(error, StartsWith(std::string("HTTP/1.1 404 ") + notFound + "\r\n"));
  EXPECT_THAT(error, HasSubstr(std::string("title=404 ") + notFound + "\naddress=$address\ncontent=gone\n"));
}

// Both pages answer 401 with the same challenge. Basic authentication has no logout of its own, so
// a fresh 401 is what makes a browser ask for the login again.
TEST_F(SkinPagesTest, ChallengeAndLogoutSendTheBasicChallengeBeforeTheType) {
  const std::string header = BasicAuthorization("carol", "bad");
  const std::string challenge = Exchange("GET /docs/?skin=vars HTTP/1.1\r\n" + header,
                                         [&](HttpRequest& r) { SendLoginChallenge(r, server_); });
  EXPECT_EQ(HeaderOf(challenge),
            "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"/\"\r\nContent-Type: text/html\r\n"
            "Connection:close\r\n\r\n");
  // The name comes from the Authorization header of the refused request, so the user can see which
  // login failed.
  EXPECT_THAT(challenge, HasSubstr("login=carol\n"));
  EXPECT_THAT(challenge,
              HasSubstr(std::string("title=401 Unauthorized\naddress=$address\ncontent=") + TranslateNarrow("로그인하지 못했습니다.")));

  const std::string logout = Exchange("GET /docs/?skin=vars HTTP/1.1\r\n" + header,
                                      [&](HttpRequest& r) { SendLogoutPage(r, server_); });
  EXPECT_THAT(logout, StartsWith("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"/\"\r\n"));
  EXPECT_THAT(logout, HasSubstr(std::string("title=Logout\naddress=$address\ncontent=") + TranslateNarrow("로그아웃했습니다.")));
}

// The space and each UTF-8 byte of the Korean letter become percent codes in lower-case hex, while
// the slashes stay. Comparing the full answer also proves that there is no Content-Type and no
// body.
TEST_F(SkinPagesTest, RedirectEncodesItsTargetAndSendsNoBody) {
  const std::string answer =
      Exchange("GET /x HTTP/1.1", [&](HttpRequest& r) { SendRedirect(r, "/docs/a b/\xED\x95\x9C.txt"); });
  EXPECT_EQ(answer,
            "HTTP/1.1 301 Moved Permanently\r\nLocation: /docs/a%20b/%ed%95%9c.txt\r\nConnection:close\r\n\r\n");
}

// Every page of the built-in skin has each of its variables filled in or
// left out: none shows as "$name".
TEST_F(SkinPagesTest, TheBuiltInSkinShowsNoVariableUnexpanded) {
  SkinManager& skins = SkinManager::Instance();
  // Read before LoadBuiltInSkin, because the requests below name no skin and so use the default,
  // which is put back at the end.
  const std::string previous = skins.GetDefaultSkinName();
  LoadBuiltInSkin();
  // The folder rows need this share to exist under /docs/.
  server_.AddFolderShare(L"docs");
  // Listing with all rights and with none, as the rows do, reaches parts of the page that depend
  // on them, such as uploading.
  Authority all{Authority::List | Authority::Download | Authority::Upload};
  struct Page {
    const char* name;
    const char* target;
    std::function<void(HttpRequest&)> send;
  } pages[] = {
      {"share list", "/", [&](HttpRequest& r) { ListRequestProcessor(server_, all).Process(r); }},
      {"folder", "/docs/", [&](HttpRequest& r) { ListRequestProcessor(server_, all).Process(r); }},
      {"folder without upload", "/docs/", [&](HttpRequest& r) { ListRequestProcessor(server_, Authority{}).Process(r); }},
      {"message", "/docs/", [&](HttpRequest& r) { SendMessagePage(r, server_, "T", "c", false); }},
      {"address", "/docs/", [&](HttpRequest& r) { SendAddressPage(r, server_, "", "/docs/", "c"); }},
      {"error", "/docs/x", [&](HttpRequest& r) { SendErrorPage(r, server_, 404, "Not Found", "gone"); }},
      {"login", "/docs/", [&](HttpRequest& r) { SendLoginChallenge(r, server_); }},
      {"logout", "/docs/", [&](HttpRequest& r) { SendLogoutPage(r, server_); }},
  };
  // A letter or underscore must follow the dollar sign, so a price like $5 in a page would not
  // count as a variable.
  const std::regex variable("\\$[A-Za-z_][A-Za-z0-9_]*");
  for (const Page& page : pages) {
    const std::string body = BodyOf(Exchange(std::string("GET ") + page.target + " HTTP/1.1\r\nHost: x", page.send));
    // Guards the search below: an empty body or the "Unable to find the skin." text holds no
    // variable either and would pass it.
    EXPECT_THAT(body, HasSubstr("</html>")) << page.name;
    std::smatch found;
    // On failure, found names the first variable left in the page.
    EXPECT_FALSE(std::regex_search(body, found, variable)) << page.name << ": " << found.str();
  }
  skins.SetDefaultSkin(previous);
}

}  // namespace
}  // namespace Oxlet
