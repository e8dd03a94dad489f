/*
 * Exercises how the server finds the address it shows and how it learns of a newer revision. The
 * first tests cover the parsing of addresses and replies, the check page URLs and the fetch; the
 * next cover the choice between address sources. The last ones start the worker threads and wait
 * for their results through a polled text or an event. Canned local servers give the HTTP replies,
 * so the expected values do not depend on an outside service.
 */
#include "server/address_threads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canned_http_server.h"
#include "foundation/localization_table.h"
#include "server/check_server.h"

namespace Oxlet {
namespace {

using ServerTesting::CannedHttpServer;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// Lies in the range from WM_APP on that Windows leaves to applications, so no system message is
// counted as a notice.
constexpr UINT kAddressNotice = WM_APP + 7;

TEST(CheckServerTest, StrictDottedAddresses) {
  struct {
    const char* text;
    bool strict;
  } cases[] = {
      {"1.2.3.4", true},        {"255.255.255.255", true}, {"0.0.0.0", true},     {"10.0.20.255", true},
      {"256.1.1.1", false},     {"1.2.3", false},          {"1.2.3.4.5", false},  {"01.2.3.4", false},
      {"1.2.3.4 ", false},      {" 1.2.3.4", false},       {"1.2.3.", false},     {".1.2.3", false},
      {"a.b.c.d", false},       {"1..2.3", false},         {"1.2.3.4x", false},   {"1234.1.1.1", false},
      {"<b>1.2.3.4</b>", false}, {"", false},              {"-1.2.3.4", false},   {"1.2.3.+4", false},
  };
  // Strict means four decimal parts from 0 to 255 and nothing else: a leading zero, a blank at
  // either end or surrounding markup fails. The text is printed on failure to tell the cases
  // apart.
  for (const auto& c : cases) EXPECT_EQ(IsStrictIPv4Address(c.text), c.strict) << c.text;
}

TEST(CheckServerTest, RepliesAreReadStrictly) {
  EXPECT_EQ(ParsePublicAddressReply("1.2.3.4"), "1.2.3.4");
  // Blanks and line ends around the address are dropped before the strict test, but markup is not
  // searched for an address inside it.
  EXPECT_EQ(ParsePublicAddressReply("  1.2.3.4\r\n"), "1.2.3.4");
  EXPECT_EQ(ParsePublicAddressReply("<html>1.2.3.4</html>"), "");
  EXPECT_EQ(ParsePublicAddressReply("a.b.c.d"), "");

  struct {
    const char* reply;
    int revision;
  } cases[] = {
      {"1157", 1157}, {"1158\r\n", 1158}, {" 42 ", 42}, {"abc", 1},  {"", 1},
      {"1158abc", 1}, {"-5", 1},          {"11 58", 1}, {"99999999999999999999", 2147483647},
  };
  // A reply that is not wholly a number, blanks at its ends aside, counts as revision 1, and so
  // does a negative one. Too many digits give the largest 32-bit int instead of wrapping.
  for (const auto& c : cases) EXPECT_EQ(ParseRevisionReply(c.reply), c.revision) << c.reply;
}

TEST(CheckServerTest, PagesLieBelowTheBaseAddress) {
  EXPECT_EQ(CheckServerUrl("http://check.example/", kRevisionPage), "http://check.example/check/revision.php");
  // The base gets a slash only when it does not end in one. A blank base gives no URL at all.
  EXPECT_EQ(CheckServerUrl("http://check.example/q", kPublicAddressPage), "http://check.example/q/check/ipaddr.php");
  EXPECT_EQ(CheckServerUrl("", kRevisionPage), "");
  EXPECT_EQ(CheckServerUrl("  ", kRevisionPage), "");
}

TEST(CheckServerTest, FetchSendsTheFieldsAndReadsAtMost199Bytes) {
  CannedHttpServer server([](const std::string& line) {
    // Longer than the limit on purpose: of these 500 bytes only the first 199 may reach the
    // caller.
    if (line.find("/check/revision.php") != std::string::npos) return CannedHttpServer::Ok(std::string(500, 'x'));
    if (line.find("/check/runningcheck.php") != std::string::npos) return CannedHttpServer::Ok("token");
    return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  });
  std::string reply;
  ASSERT_TRUE(FetchCheckPage(server.BaseAddress(), kRevisionPage, {}, reply));
  EXPECT_EQ(reply, std::string(199, 'x'));
  ASSERT_TRUE(FetchCheckPage(server.BaseAddress(), kRunningCheckPage, {{"port", "18080"}, {"addr", "1.2.3.4"}}, reply));
  EXPECT_EQ(reply, "token");
  // A 404 makes the fetch fail, although the server answered and the request is recorded below.
  EXPECT_FALSE(FetchCheckPage(server.BaseAddress(), kPublicAddressPage, {}, reply));
  // The query fields keep the order in which they were given, and a page without fields gets no
  // question mark.
  EXPECT_THAT(server.RequestLines(), ElementsAre(StartsWith("GET /check/revision.php "),
                                                 StartsWith("GET /check/runningcheck.php?port=18080&addr=1.2.3.4 "),
                                                 StartsWith("GET /check/ipaddr.php ")));
  // Without a base address nothing is asked.
  EXPECT_FALSE(FetchCheckPage("", kRevisionPage, {}, reply));
  // Still three, so the call without a base failed before any request reached this server.
  EXPECT_EQ(server.RequestLines().size(), 3u);
}

TEST(AddressRuleTest, PublicAddressHostNameLocalAddressInThatOrder) {
  struct {
    bool getPublicIP;
    const char* checkServer;
    const char* lookup;  // what the public lookup gives
    bool useHostName;
    const char* hostName;
    const char* preferred;
    std::vector<std::string> local;
    const char* expected;
  } cases[] = {
      {true, "http://c/", "1.2.3.4", true, "host", "5.5.5.5", {"9.9.9.9"}, "1.2.3.4"},
      {true, "http://c/", "?.?.?.?", true, "host", "", {"9.9.9.9"}, "?.?.?.?"},
      {true, "http://c/", "", true, "host", "", {"9.9.9.9"}, "host"},
      {true, "http://c/", "", false, "host", "", {"9.9.9.9", "8.8.8.8"}, "9.9.9.9"},
      {true, "", "1.2.3.4", false, "", "5.5.5.5", {"9.9.9.9"}, "5.5.5.5"},
      {false, "http://c/", "1.2.3.4", true, "", "5.5.5.5", {}, ""},
      {false, "", "", false, "", "", {}, "?.?.?.?"},
  };
  // An empty lookup result moves on to the host name, but "?.?.?.?" is taken as the answer and
  // ends the search. A host name in use wins even when empty, as the sixth case shows. After that
  // come the preferred address and then the first local one.
  for (const auto& c : cases) {
    AddressSettings settings;
    settings.getPublicIP = c.getPublicIP;
    settings.checkServerAddress = c.checkServer;
    settings.useHostName = c.useHostName;
    settings.hostName = c.hostName;
    settings.preferredLancardAddress = c.preferred;
    int lookups = 0;
    // The sources are passed as functions so that the rule runs a lookup only when it needs one;
    // the counter shows whether it did.
    const std::string text = ChooseAddressText(
        settings, [&] { return ++lookups, std::string(c.lookup); }, [&] { return c.local; });
    EXPECT_EQ(text, c.expected) << c.expected;
    // One lookup at most, and none when it is switched off or no check server is set.
    EXPECT_EQ(lookups, c.getPublicIP && *c.checkServer ? 1 : 0) << c.expected;
  }
}

TEST(AddressRuleTest, PublicLookupThroughTheCheckServer) {
  std::string answer = "1.2.3.4\n";
  // The answer is captured by reference, so assigning to it changes what the next request gets.
  CannedHttpServer server([&](const std::string&) { return CannedHttpServer::Ok(answer); });
  EXPECT_EQ(LookUpPublicAddress(server.BaseAddress()), "1.2.3.4");
  answer = "<html><body>no address</body></html>";
  // A server that replies without an address gives an empty text, unlike one that cannot be
  // reached, which gives the unknown address below.
  EXPECT_EQ(LookUpPublicAddress(server.BaseAddress()), "");
  // Nothing listens on the port of a stopped server.
  std::string gone;
  {
    CannedHttpServer stopped([](const std::string&) { return std::string(); });
    // The address is copied out before the block ends and the server with it.
    gone = stopped.BaseAddress();
  }
  EXPECT_EQ(LookUpPublicAddress(gone), kUnknownAddress);
}

// A message-only window on the test's thread that counts the notices.
class NoticeWindow {
 public:
  NoticeWindow() : window_(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
  ~NoticeWindow() { DestroyWindow(window_); }
  HWND Handle() const { return window_; }
  int TakeNotices() {
    int count = 0;
    // PeekMessageW sees only windows of the calling thread, so this must run on the thread that
    // made the window. Removing the messages makes a second call count only newer notices.
    MSG message;
    while (PeekMessageW(&message, window_, kAddressNotice, kAddressNotice, PM_REMOVE)) ++count;
    return count;
  }

 private:
  HWND window_;
};

// Waits until the address holds a text, at most timeoutMs.
bool WaitForText(const ServerAddress& address, int timeoutMs = 10000) {
  // Polls every 10 ms, so the default limit allows up to 1000 waits. The last read decides the
  // result, which also covers a text that arrives during the final sleep.
  for (int waited = 0; waited < timeoutMs && address.GetText().empty(); waited += 10) Sleep(10);
  return !address.GetText().empty();
}

TEST(UpdateIPStringThreadTest, StoresTheTextForItsRunAndPostsTheNotice) {
  NoticeWindow window;
  auto address = std::make_shared<ServerAddress>();
  address->SetNotice(window.Handle(), kAddressNotice, 0, 0);
  address->BeginRun();
  AddressSettings settings;
  settings.getPublicIP = false;
  settings.preferredLancardAddress = "127.0.0.1";
  // The pointer is not kept; the test follows the thread only through the shared address.
  new UpdateIPStringThread(address, settings);
  ASSERT_TRUE(WaitForText(*address));
  EXPECT_EQ(address->GetText(), "127.0.0.1");
  EXPECT_EQ(window.TakeNotices(), 1);
}

TEST(UpdateIPStringThreadTest, LateResultsOfAnEndedRunOrOwnerAreDropped) {
  NoticeWindow window;
  auto address = std::make_shared<ServerAddress>();
  address->SetNotice(window.Handle(), kAddressNotice, 0, 0);
  address->BeginRun();
  const uint64_t run = address->GetRun();
  address->BeginRun();  // the server stopped meanwhile
  // The number was taken before the second BeginRun, so it belongs to an ended run and its text is
  // refused.
  EXPECT_FALSE(address->Publish(run, "1.1.1.1"));
  EXPECT_EQ(address->GetText(), "");
  EXPECT_TRUE(address->Publish(address->GetRun(), "2.2.2.2"));
  address->Retire();
  // The run number is current here, so the refusal comes from Retire alone.
  EXPECT_FALSE(address->Publish(address->GetRun(), "3.3.3.3"));
  EXPECT_EQ(address->GetText(), "2.2.2.2");
  // Of three attempts to publish only the accepted one posted a notice.
  EXPECT_EQ(window.TakeNotices(), 1);
}

TEST(VersionCheckTest, OnlyANewerRevisionIsAnnounced) {
  std::string revision;
  CannedHttpServer server([&](const std::string&) { return CannedHttpServer::Ok(revision); });
  struct {
    const char* reply;
    bool latest;
  } cases[] = {{"1157", true}, {"1158", false}, {"abc", true}, {"900\r\n", true}};
  // 1158 is newer and 1157 is not. "abc" reads as revision 1, so an unreadable reply never
  // announces an update.
  for (const auto& c : cases) {
    revision = c.reply;
    EXPECT_EQ(IsLatestRevision(server.BaseAddress()), c.latest) << c.reply;
  }
  EXPECT_TRUE(IsLatestRevision(""));

  HANDLE shown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::wstring text, link, caption;
  SetNewerRevisionNotice([&](const std::wstring& t, const std::wstring& l, const std::wstring& c) {
    // The texts are stored before the event is set, so they are complete once the wait below
    // returns.
    text = t, link = l, caption = c;
    SetEvent(shown);
  });
  revision = "1158";
  new VersionCheckThread(server.BaseAddress());
  EXPECT_EQ(WaitForSingleObject(shown, 10000), WAIT_OBJECT_0);
  // The callback refers to local strings and the event, so it is taken out before the handle is
  // closed.
  SetNewerRevisionNotice(nullptr);
  CloseHandle(shown);
  EXPECT_EQ(text, Translate("현재 실행되고 있는 Quindle Nimbrel가 최신 버전이 아닙니다.\n다음 링크에서 최신 버전을 받으실 수 있습니다."));
  EXPECT_EQ(link, L"http://www.quindle.example/");
  EXPECT_EQ(caption, L"Quindle Nimbrel");
}

}  // namespace
}  // namespace Oxlet
