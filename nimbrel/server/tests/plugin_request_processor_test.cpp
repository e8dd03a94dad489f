// The plugin request processor and the host functions, with plugins made of
// functions of this test (attached to the process's plugin manager), over a
// loopback connection: what the host functions read of a request, the
// refusals before a plugin runs, and plugin resources.
#include "server/plugin_request_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data_model_support.h"
#include "foundation/mime_type_table.h"
#include "foundation/quindle_config.h"
#include "foundation/skin_manager.h"
#include "foundation/text_conversion.h"
#include "loopback.h"
#include "processor_test_server.h"
#include "server/http_request.h"
#include "server/plugin_manager.h"
#include "server/request_parsing.h"
#include "test_server.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::BodyOf;
using ServerTesting::Exchange;
using ServerTesting::HeaderOf;
using ServerTesting::PatternBytes;
using ServerTesting::TestServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// What the plugin of a test does; set by the test.
std::function<void(void* context)> g_onRequest;
// The entry points are plain functions that receive no object of the test, so what they answer
// passes through these globals. The fixture resets them for each test; the tests without the
// fixture set the ones they depend on.
int32_t g_type = NIMBREL_PLUGIN_VIEW;
std::string g_rights;
int g_calls = 0;

// The last character lies outside ASCII, so the plugin list has to show it converted to the UTF-8
// bytes EA B0 80.
const wchar_t* __cdecl PluginName() { return L"In process \xAC00"; }
int32_t __cdecl PluginType() { return g_type; }
int32_t __cdecl PluginInitialize(const PluginHostApi*) { return 1; }
int32_t __cdecl PluginFinalize() { return 1; }
// Without a step set by the test the plugin sends nothing, so the client's side stays empty
// although the call was counted.
int32_t __cdecl PluginOnRequest(void* context) {
  ++g_calls;
  if (g_onRequest) g_onRequest(context);
  return 1;
}
// The pointer leads into g_rights and holds only until a test assigns new rights.
const char* __cdecl PluginRights() { return g_rights.c_str(); }

std::unique_ptr<Plugin> MakePlugin(const std::string& id, const std::wstring& folder, bool withRights) {
  PluginEntryPoints entries;
  entries.getName = &PluginName;
  entries.getType = &PluginType;
  entries.initialize = &PluginInitialize;
  entries.finalize = &PluginFinalize;
  entries.onRequest = &PluginOnRequest;
  // Left unset, the entry stands for a library without this export, and the plugin then requires
  // the default LD.
  if (withRights) entries.getRequiredAuthority = &PluginRights;
  auto plugin = std::make_unique<Plugin>();
  EXPECT_TRUE(plugin->Attach(entries, id, folder));
  return plugin;
}

const PluginHostApi& Host() { return GetPluginHostApi(); }

// A null answer becomes a visible text, which keeps it apart from an empty one and avoids building
// a string from null.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }
std::string Text(const wchar_t* text) { return text != nullptr ? WideToUtf8(text) : "<null>"; }

Authority Rights(const char* letters) { return ParseAuthorityLetters(letters); }

// Puts a test server with the share docs and the user bob beside an in-process plugin called
// inproc. The plugin is registered with the manager of the whole process, so the destructor has to
// take it out again.
class PluginProcessorTest : public ::testing::Test {
 protected:
  PluginProcessorTest() : server_(L"plugin_processor") {
    docs_ = server_.AddFolderShare(L"docs");
    Testing::WriteWholeFile(docs_ + L"\\a.txt", "a");
    server_.AddUser("bob", "pw");
    server_.SetRights("bob", "docs", "LDU");
    g_onRequest = nullptr;
    g_type = NIMBREL_PLUGIN_VIEW;
    g_rights = "";
    g_calls = 0;
    EXPECT_TRUE(PluginManager::GetInstance().Add(MakePlugin("inproc", server_.Folder().File(L"inproc"), true)));
  }
  ~PluginProcessorTest() override {
    // The manager refuses a second plugin with the same id, so one left behind would make the next
    // test's Add fail.
    PluginManager::GetInstance().UnloadAll();
    // The step often captures local variables of the test by reference, and these are gone by now.
    g_onRequest = nullptr;
  }

  // The request (its header text without the empty line) with the form
  // fields, run as the plugin action with the rights; what the client got.
  std::string Action(const std::string& header, Authority rights, const ParameterMap& form = {}) {
    return Exchange(header, [&](HttpRequest& request) {
      // The header text carries no body, so the form fields are put straight into the parsed
      // request.
      request.MutableHead().form = form;
      // The rights are passed in as they are and not looked up for the request's user, so a test
      // can let them differ from what the user holds on a share.
      PluginRequestProcessor(server_).ProcessAction(request, rights);
    });
  }

  // The plugin runs the step with its context and answers nothing.
  std::string RunInPlugin(const std::string& header, std::function<void(void*)> step) {
    // The fixture's plugin asks for no rights and is a view, so with LDU a GET is enough to get
    // the step run.
    g_onRequest = std::move(step);
    return Action(header, Rights("LDU"));
  }

  TestServer server_;
  std::wstring docs_;
};

TEST_F(PluginProcessorTest, HostFunctionsReadTheRequest) {
  std::vector<std::string> seen;
  RunInPlugin("POST /docs/a.txt?type=inproc&x=%41+1 HTTP/1.1\r\nHost: name:8080\r\nUser-Agent: test",
              [&](void* context) {
                const PluginHostApi& host = Host();
                // The texts are copied within the call, while the request behind the context is
                // still there.
                seen = {
                    std::to_string(host.GetRequestMethod(context)),
                    Text(host.GetHttpVersion(context)),
                    Text(host.GetRequestTarget(context)),
                    Text(host.GetRequestPath(context)),
                    Text(host.GetHeader(context, "USER-AGENT")),
                    Text(host.GetHeader(context, "User-Agent")),
                    Text(host.GetQueryParam(context, "x")),
                    Text(host.GetQueryParam(context, "y")),
                    Text(host.GetFormParam(context, "x")),
                    Text(host.GetClientAddress(context)),
                    Text(host.GetPluginDirectory(context)),
                    Text(host.GetLocalPath(context)),
                    Text(host.GetLocalPathOf(context, "/docs/sub/b.txt")),
                    Text(host.GetLocalPathOf(context, "nosuch/b.txt")),
                    Text(host.GetLocalPathOf(context, "docs/../x")),
                };
              });
  const std::string docs = WideToUtf8(docs_);
  // The target stays as it was sent, while the parameter is decoded: %41 is A and the plus sign a
  // blank, which gives "A 1". A header is found under its name in upper case only. The path of
  // sub/b.txt is answered although no such file exists, but an unknown share or a step upwards
  // gives null.
  EXPECT_THAT(seen, ElementsAre("1", "HTTP/1.1", "/docs/a.txt?type=inproc&x=%41+1", "docs/a.txt", "test", "<null>",
                                "A 1", "<null>", "<null>", "127.0.0.1",
                                WideToUtf8(server_.Folder().File(L"inproc")), docs + "\\a.txt",
                                docs + "\\sub\\b.txt", "<null>", "<null>"));
}

TEST_F(PluginProcessorTest, LocalPathsOnlyWhereTheUserHoldsThePluginsRights) {
  server_.AddFolderShare(L"music");
  server_.SetRights(".anonymous", "docs", "LDU");
  server_.SetRights(".anonymous", "music", "LD");
  g_rights = "LDU";
  std::vector<std::string> seen;
  // The rights passed to Action only let the plugin start. For each path the host looks up what
  // the user holds on that share and compares it with the plugin's rights: LD on music lacks the U
  // of LDU, so that path is null.
  g_onRequest = [&](void* context) {
    seen = {Text(Host().GetLocalPathOf(context, "docs/a.txt")), Text(Host().GetLocalPathOf(context, "music/x.mp3"))};
  };
  Action("GET /docs/?type=inproc HTTP/1.1", Rights("LDU"));
  EXPECT_THAT(seen, ElementsAre(WideToUtf8(docs_) + "\\a.txt", "<null>"));
  // bob holds LDU on docs and the default (LD) on music.
  Action("GET /docs/?type=inproc HTTP/1.1\r\n" + ServerTesting::BasicAuthorization("bob", "pw"), Rights("LDU"));
  EXPECT_THAT(seen, ElementsAre(WideToUtf8(docs_) + "\\a.txt", "<null>"));
  // Now L is enough, and the LD that anonymous holds on music covers it.
  g_rights = "L";
  Action("GET /docs/?type=inproc HTTP/1.1", Rights("LDU"));
  EXPECT_EQ(seen[1], WideToUtf8(server_.Folder().File(L"music")) + "\\x.mp3");
}

struct HostCase {
  const char* header;  // "" for none
  bool useHostName;
  const char* hostName;
  const char* host;
  int port;
};

TEST_F(PluginProcessorTest, ServerHostAndPortComeFromTheRequestOrTheSettings) {
  // This port is the answer when neither a Host header nor the configured name brings one.
  server_.SetPort(18123);
  QuindleConfig& config = GetConfig();
  // The configuration belongs to the whole process, so the test keeps the old values and puts them
  // back at the end.
  const bool useHostName = config.useHostName;
  const std::string hostName = config.HostName;
  const HostCase cases[] = {
      {"name:8080", false, "", "name", 8080},       {"name", false, "", "name", 80},
      {"name:x1", false, "", "name", 0},            {"name:8080", true, "other:81", "name", 8080},
      {"", true, "h.example:81", "h.example", 81},  {"", true, "h.example", "h.example", 18123},
      {"", false, "h.example", "127.0.0.1", 18123},
  };
  // A Host header wins over the configured name. Without a port it gives 80, and a port that is
  // not a number gives 0. The configured name counts only when its switch is on, and without a
  // port of its own it takes the server's, 18123. With neither, the connection's address is used.
  for (const HostCase& c : cases) {
    config.useHostName = c.useHostName;
    config.HostName = c.hostName;
    std::string host;
    // A value outside the table's, so a plugin that did not run cannot pass for a match.
    int port = -1;
    RunInPlugin(std::string("GET /docs/?type=inproc HTTP/1.1") + (*c.header ? "\r\nHost: " : "") + c.header,
                [&](void* context) {
                  port = Host().GetServerPort(context);
                  host = Text(Host().GetServerHost(context));
                });
    EXPECT_EQ(host, c.host) << c.header << " " << c.hostName;
    EXPECT_EQ(port, c.port) << c.header << " " << c.hostName;
  }
  config.useHostName = useHostName;
  config.HostName = hostName;
}

std::vector<std::string> g_shares;
int32_t __cdecl StopAtSecond(const char* name, int32_t userValue) {
  g_shares.push_back(std::string(name) + "/" + std::to_string(userValue));
  // Zero stops the enumeration. The second call is still made and counted.
  return g_shares.size() == 2 ? 0 : 1;
}

// The shares come in name order: a, b and then the fixture's docs. The callback stops at b, so
// docs is never reached and the result is 2.
TEST_F(PluginProcessorTest, EnumerateSharesCountsTheCallsUpToTheStop) {
  server_.AddFolderShare(L"b");
  server_.AddFolderShare(L"a");
  QuindleConfig& config = GetConfig();
  const bool rootAccess = config.canRootAccess;
  int32_t result = 0;
  g_onRequest = [&](void* context) { result = Host().EnumerateShares(context, &StopAtSecond, 7); };
  config.canRootAccess = true;
  g_shares.clear();
  Action("GET /?type=inproc HTTP/1.1", Rights("LDU"));
  EXPECT_EQ(result, 2);
  EXPECT_THAT(g_shares, ElementsAre("a/7", "b/7"));
  // Without access to the root the list itself is refused: the result is -1, which differs from an
  // empty list, and the callback is not called.
  config.canRootAccess = false;
  g_shares.clear();
  Action("GET /?type=inproc HTTP/1.1", Rights("LDU"));
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(g_shares.empty());
  config.canRootAccess = rootAccess;
}

struct TranslateCase {
  int32_t size;
  const char* key;
  int32_t result;
  const char* text;  // the buffer afterwards
};

// The size includes the terminating zero, and each of the Korean letters takes three bytes in
// UTF-8. Size 5 leaves room for 4 bytes, so one letter fits and the second is dropped whole; size
// 7 holds both with the zero. The result counts the bytes without the zero. A text that has no
// translation comes back as it is.
TEST(PluginHostTranslate, CutsAtACharacterBorderAndTerminates) {
  const TranslateCase cases[] = {
      {1, "잘못된 요청입니다.", 0, ""},
      {5, "가나", 3, "가"},
      {4, "가나", 3, "가"},
      {7, "가나", 6, "가나"},
      {64, "plain key", 9, "plain key"},
      {3, "abc", 2, "ab"},
      {8, nullptr, 0, ""},
      {0, "abc", 0, "untouched"},
      {-1, "abc", 0, "untouched"},
  };
  for (const TranslateCase& c : cases) {
    // The filling shows whether the buffer was written at all: sizes of 0 and below must leave it
    // alone, while a null key leaves an empty text.
    char buffer[64] = "untouched";
    EXPECT_EQ(GetPluginHostApi().Translate(nullptr, buffer, c.size, c.key), c.result) << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
  }
}

TEST_F(PluginProcessorTest, ResponseFunctionsAnswerZeroOnceTheClientHasGone) {
  Testing::SocketLibrary sockets;
  for (bool clientCloses : {false, true}) {
    Testing::SocketPair pair;
    // The client's end is closed before the request is even made, so the connection is already
    // gone when the plugin first answers. That is why this test builds the request on a socket
    // pair of its own.
    if (clientCloses) pair.client.Close();
    int32_t status = -1;
    g_onRequest = [&](void* context) { status = Host().SendStatus(context, 200, "OK"); };
    HttpRequest request(pair.server, nullptr);
    ParseRequestHead("GET /docs/?type=inproc HTTP/1.1", request.MutableHead());
    PluginRequestProcessor(server_).ProcessAction(request, Rights("LDU"));
    EXPECT_EQ(status, clientCloses ? 0 : 1);
  }
  // Outside OnRequest there is no request to answer.
  EXPECT_EQ(Host().SendStatus(nullptr, 200, "OK"), 0);
  // A null context is answered with null or 0 and must not be followed.
  EXPECT_EQ(Host().GetRequestPath(nullptr), nullptr);
}

TEST_F(PluginProcessorTest, ThePluginWritesTheWholeResponseAndLogsUnderItsId) {
  Testing::TraceRecorder trace;
  const std::string answer = RunInPlugin("GET /docs/?type=inproc HTTP/1.1", [](void* context) {
    const PluginHostApi& host = Host();
    // The host puts the plugin's id before the text, so the recorder sees "inproc: hello".
    host.Log(context, 16, "hello");
    EXPECT_EQ(host.SendStatus(context, 299, "Fine"), 1);
    EXPECT_EQ(host.SendHeader(context, "X-Plugin", "yes"), 1);
    EXPECT_EQ(host.Write(context, "body", 4), 1);
    // A negative length is refused with 0 and adds nothing, so the body below is "body" alone.
    EXPECT_EQ(host.Write(context, "", -1), 0);
    EXPECT_EQ(host.EndResponse(context), 1);
  });
  // The plugin sent one header; the Connection line is added by the host when the header ends.
  EXPECT_EQ(answer, "HTTP/1.1 299 Fine\r\nX-Plugin: yes\r\nConnection:close\r\n\r\nbody");
  EXPECT_THAT(trace.Texts(16), ElementsAre("inproc: hello"));
}

TEST_F(PluginProcessorTest, RefusalsComeBeforeThePluginRuns) {
  struct Case {
    const char* header;
    int32_t type;
    const char* rights;  // the plugin's
    const char* user;    // the user's
    bool selected;       // a selectedFiles field
    const char* start;   // of the answer; "" when the plugin runs
    const char* text;
  };
  static const char kPage[] = "$title|$content";
  // A bare skin with title and content, chosen by skin=page in the query, lets the cases compare
  // the refusal's text without the markup of a real page. The length leaves out the terminating
  // zero.
  SkinManager::Instance().AddSkin("page", "text/plain", kPage, sizeof kPage - 1);
  // Type 1 runs on a GET, while type 2 needs both a POST and a selectedFiles field; each half
  // missing is a case of its own. Missing rights give 401 and the other refusals 400. UX against
  // LU runs because X is not a right and U is held.
  const Case cases[] = {
      {"GET /docs/?type=nosuch&skin=page HTTP/1.1", 1, "", "LDU", false, "HTTP/1.1 400 Bad Request\r\n",
       "\r\n\r\n400 Bad Request|없는 플러그인에 대한 요청입니다."},
      {"GET /docs/?type=inproc HTTP/1.1", 1, "LDU", "LD", false,
       "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"/\"\r\nContent-Type: text/html; "
       "charset=UTF-8\r\nConnection:close\r\n\r\n이 플러그인을 실행할 권한이 없습니다.",
       ""},
      {"GET /docs/?type=inproc&skin=page HTTP/1.1", 2, "", "LDU", true, "HTTP/1.1 400 Bad Request\r\n",
       "\r\n\r\n400 Bad Request|잘못된 요청입니다."},
      {"POST /docs/?type=inproc&skin=page HTTP/1.1", 2, "", "LDU", false, "HTTP/1.1 400 Bad Request\r\n",
       "\r\n\r\n400 Bad Request|잘못된 요청입니다."},
      {"POST /docs/?type=inproc HTTP/1.1", 2, "UX", "LU", true, "", ""},
      {"GET /docs/?type=inproc HTTP/1.1", 1, "", "", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    g_type = c.type;
    g_rights = c.rights;
    g_calls = 0;
    ParameterMap form;
    if (c.selected) form["selectedFiles"] = "a.txt";
    const std::string answer = Action(c.header, Rights(c.user), form);
    EXPECT_THAT(answer, StartsWith(c.start));
    EXPECT_THAT(answer, HasSubstr(c.text));
    // An empty start or text matches any answer, so the cases in which the plugin runs need this
    // exact check: it writes nothing and the host adds nothing.
    if (*c.start == '\0') {
      EXPECT_EQ(answer, "");
    }
    EXPECT_EQ(g_calls, *c.start == '\0' ? 1 : 0);
  }
}

TEST(PluginAuthority, RightLettersAndTheDefault) {
  struct Case {
    const char* required;  // nullptr: no GetRequiredAuthority
    const char* held;
    bool allowed;
  };
  // All the letters asked for must be held, so LDUA is more than LDU grants. Letters that name no
  // right are passed over, among them lower-case ones: "ldu" asks for nothing and is open to a
  // user without rights.
  const Case cases[] = {
      {nullptr, "LD", true}, {nullptr, "L", false}, {"UX", "U", true}, {"UX", "LD", false},
      {"", "", true},        {"LDUA", "LDU", false}, {"ldu", "", true},
  };
  for (const Case& c : cases) {
    g_rights = c.required != nullptr ? c.required : "";
    auto plugin = MakePlugin("p", L"", c.required != nullptr);
    EXPECT_EQ(plugin->HasAuthority(Rights(c.held)), c.allowed) << (c.required ? c.required : "<default>") << " " << c.held;
  }
  EXPECT_STREQ(DefaultGetRequiredAuthority(), "LD");
}

TEST(PluginList, InIdOrderAndOnlyWhatTheRightsAllow) {
  g_type = NIMBREL_PLUGIN_FOLDER_VIEW;
  g_rights = "LU";
  PluginManager& plugins = PluginManager::GetInstance();
  EXPECT_TRUE(plugins.Add(MakePlugin("b", L"", false)));
  EXPECT_TRUE(plugins.Add(MakePlugin("a", L"", false)));
  EXPECT_TRUE(plugins.Add(MakePlugin("c", L"", true)));
  // An id can be taken only once; the second a is refused and the first stays.
  EXPECT_FALSE(plugins.Add(MakePlugin("a", L"", false)));
  // The entry put in beforehand must disappear, as the list is replaced and not added to.
  std::vector<PluginInfo> list{{"stale", "", 0}};
  // a and b need the default LD, while c asks for LU and drops out for want of U. With LU below it
  // is the other way round: D is missing for a and b, and c alone is left.
  plugins.GetPluginList(list, Rights("LD"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "a");
  EXPECT_EQ(list[0].name, "In process \xEA\xB0\x80");
  EXPECT_EQ(list[0].type, NIMBREL_PLUGIN_FOLDER_VIEW);
  EXPECT_EQ(list[1].id, "b");
  plugins.GetPluginList(list, Rights("LU"));
  EXPECT_EQ(list.size(), 1u);
  // Besides being tested itself, this empties the process-wide manager for the tests that follow.
  plugins.UnloadAll();
  plugins.GetPluginList(list, Rights("LDUA"));
  EXPECT_TRUE(list.empty());
}

// Adds files to the fixture's plugin folder and asks for them through ProcessResource, which is
// given no rights to check.
class PluginResourceTest : public PluginProcessorTest {
 protected:
  PluginResourceTest() {
    static const char kTypes[] = "image/png png\r\n";
    MimeTypeTable::Instance().Load(kTypes, sizeof kTypes - 1);
    Testing::WriteFileAt(server_.Folder().File(L"inproc\\icons\\a.png"), PatternBytes(70000));
    // Lies right beside the plugin's folder, so ../secret.txt names a file that exists, and
    // following it would show in the answer.
    Testing::WriteFileAt(server_.Folder().File(L"secret.txt"), "secret");
  }
  std::string Resource(const std::string& query) {
    return Exchange("GET /?action=PluginResource&" + query + " HTTP/1.1", [&](HttpRequest& request) {
      PluginRequestProcessor(server_).ProcessResource(request);
    });
  }
};

TEST_F(PluginResourceTest, AFileOfThePluginsFolderGoesOutWhole) {
  const std::string answer = Resource("type=inproc&file=icons/a.png");
  EXPECT_EQ(HeaderOf(answer),
            "HTTP/1.1 200 OK\r\nContent-Length: 70000\r\nContent-Type: image/png\r\nConnection:close\r\n\r\n");
  EXPECT_EQ(BodyOf(answer), PatternBytes(70000));
  // A name that stays inside the folder but has no file gets a 404, unlike the names of the next
  // test, which get no reply.
  EXPECT_EQ(Resource("type=inproc&file=icons/b.png"), "HTTP/1.1 404 Not found\r\nConnection:close\r\n\r\n404 Not found :(");
}

TEST_F(PluginResourceTest, NamesThatLeaveTheFolderGetNoAnswer) {
  // Besides the ways upwards (%5C is a backslash) these are an absolute path, a doubled slash,
  // device names, which Windows recognizes in any folder and even with an extension, a named
  // stream of an existing file, a drive and a network path. The last two ask for a good file but
  // name an unknown plugin or none.
  for (const char* query : {"type=inproc&file=../secret.txt", "type=inproc&file=/icons/a.png",
                            "type=inproc&file=..%5Csecret.txt", "type=inproc&file=icons//a.png",
                            "type=inproc&file=icons/../../secret.txt", "type=inproc&file=CON",
                            "type=inproc&file=icons/nul.png", "type=inproc&file=icons/a.png:stream",
                            "type=inproc&file=Z:%5Csecret.txt", "type=inproc&file=%5C%5C127.0.0.1%5Cc$",
                            "type=nosuch&file=icons/a.png", "file=icons/a.png"}) {
    EXPECT_EQ(Resource(query), "") << query;
  }
}

}  // namespace
}  // namespace Oxlet
