// Uploads, their progress page, folder creation and listings over real HTTP:
// the processors behind a web server on 127.0.0.1, and curl as the client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "curl_run.h"
#include "foundation/localization_table.h"
#include "foundation/skin_manager.h"
#include "processor_test_server.h"
#include "server/upload_progress_processor.h"

namespace Oxlet {
namespace {

using ServerTesting::NamesIn;
using ServerTesting::PatternBytes;
using ServerTesting::ProcessorTestServer;
using Testing::CurlResult;
using Testing::CurlRun;
using Testing::PathExists;
using Testing::ReadWholeFile;
using Testing::UnixPath;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Serves as the progress page's pause and really sleeps, so the page's polls spread over the time
// that a parallel curl upload takes.
void RealPause(DWORD milliseconds) { Sleep(milliseconds); }

// Whether any fragment of a progress page reports more than 0 per cent.
bool HasProgressAboveZero(const std::string& page) {
  // The test is for "0)" with its bracket, not for a leading 0: "onUpdateProgress(0);" is passed
  // over, while "onUpdateProgress(0.5);" compares "0." and counts as progress.
  const std::string call = "parent.onUpdateProgress(";
  for (size_t at = page.find(call); at != std::string::npos; at = page.find(call, at + 1)) {
    const size_t start = at + call.size();
    if (page.compare(start, 2, "0)") != 0) return true;
  }
  return false;
}

// Writes one line for each file: name, size and date parted by single blanks, with " folder" added
// for a folder. The two closing lists have no line end, so with no view plugin the output ends in
// " views=".
constexpr char kListingSkin[] =
    "#foreach( $files )$name $size $date#if( $is_folder ) folder#end\n#end"
    "skins=#foreach( $skins )$name,#end views=#foreach( $view_plugins )$id,#end";

class Upload_e2e : public ::testing::Test {
 protected:
  // The source file lies in a folder of its own, outside the share, so the exact name sets checked
  // in docs_ hold just a.txt, sub and what a test uploads or creates.
  Upload_e2e() : server_(L"upload_e2e") {
    docs_ = server_.context.AddFolderShare(L"docs");
    WriteWholeFile(docs_ + L"\\a.txt", std::string(1000, 'a'));
    CreateDirectoryW((docs_ + L"\\sub").c_str(), nullptr);
    curlFolder_ = server_.context.Folder().File(L"curl");
    CreateDirectoryW(curlFolder_.c_str(), nullptr);
    source_ = curlFolder_ + L"\\report.pdf";
    WriteWholeFile(source_, PatternBytes(600000));
    server_.routes.progressPause = &RealPause;
    // The skin manager is one for the whole process, so the fixture of each test adds the same
    // text under the same name again. The length leaves out the terminating zero.
    SkinManager::Instance().AddSkin("listing", "text/plain", kListingSkin, std::strlen(kListingSkin));
  }

  std::string Url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(server_.context.GetPort()) + target;
  }
  // The empty "Expect:" stops curl from asking for a 100 Continue, so the body follows the header
  // without a wait. The key in the target is what a progress page must name to find this upload.
  std::vector<std::string> UploadArguments(const std::string& key) const {
    return {"-s", "-H", "Expect:", "-u", "bob:pw", "-F", "uploadfile=@" + UnixPath(source_), Url("/docs/?key=" + key)};
  }
  // Blocks until curl has ended. A test that needs curl to run beside something else holds a
  // CurlRun itself and waits for it later.
  CurlResult Fetch(const std::vector<std::string>& arguments) { return CurlRun(curlFolder_, arguments).Wait(); }

  ProcessorTestServer server_;
  std::wstring docs_;
  std::wstring curlFolder_;
  std::wstring source_;
};

TEST_F(Upload_e2e, TwoUploadsOfOneFileKeepBothCopiesByteForByte) {
  ASSERT_TRUE(server_.IsListening());
  for (int round = 0; round < 2; ++round) {
    // Both rounds use one key, so the page asked for below reads the status that the second upload
    // left.
    const CurlResult result = Fetch(UploadArguments("k1"));
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "OK") << round;
  }
  EXPECT_EQ(NamesIn(docs_), (std::set<std::wstring>{L"a.txt", L"sub", L"report.pdf", L"report(1).pdf"}));
  const std::string source = ReadWholeFile(source_);
  // Compared inside EXPECT_TRUE, so that a mismatch does not print 600,000 bytes.
  EXPECT_TRUE(ReadWholeFile(docs_ + L"\\report.pdf") == source);
  EXPECT_TRUE(ReadWholeFile(docs_ + L"\\report(1).pdf") == source);

  // The page asked for after the upload ends at once with the completion.
  const CurlResult page = Fetch({"-s", Url("/?action=UploadStatus&key=k1")});
  EXPECT_THAT(page.output, StartsWith("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>\n\n<script"));
  EXPECT_THAT(page.output, HasSubstr("opener.location.reload();self.close();"));
  // The completion fragment sets the bar to 0, not to 100.
  EXPECT_THAT(page.output, HasSubstr("parent.onUpdateProgress(0);\n</script>\n"));
}

TEST_F(Upload_e2e, TheProgressPageStreamsWhileASlowUploadRuns) {
  ASSERT_TRUE(server_.IsListening());
  std::vector<std::string> slow = UploadArguments("slow");
  // curl's k is 1024, so 600,000 bytes at 153,600 a second take about 4 seconds. That is longer
  // than the page's 3-second pause between polls, so a poll can fall into the middle of the
  // upload.
  slow.insert(slow.begin(), {"--limit-rate", "150k"});
  CurlRun upload(curlFolder_, slow);
  // The upload must already run in its own process here, because this call returns only when the
  // page has ended, and the page ends with the upload. Should the page come first, it waits for
  // the key for a few polls.
  const CurlResult page = Fetch({"-s", Url("/?action=UploadStatus&key=slow")});
  const CurlResult uploaded = upload.Wait();
  EXPECT_EQ(uploaded.output, "OK");
  ASSERT_TRUE(page.finished);
  // Progress lines with sizes and a percentage above 0 came before the end.
  EXPECT_THAT(page.output, HasSubstr(" KB/s \\u0026nbsp;"));
  EXPECT_TRUE(HasProgressAboveZero(page.output)) << page.output;
  EXPECT_THAT(page.output, HasSubstr("opener.location.reload();self.close();"));
  EXPECT_TRUE(ReadWholeFile(docs_ + L"\\report.pdf") == ReadWholeFile(source_));
}

TEST_F(Upload_e2e, MakeDirectoryCreatesOneFolderInsideTheShareOnly) {
  ASSERT_TRUE(server_.IsListening());
  const CurlResult made = Fetch({"-si", "-u", "bob:pw", Url("/docs/?action=MakeDirectory&name=new")});
  // Success redirects to ".", the folder's own listing. A refusal is told by a 200 page, so the
  // status line alone separates the two.
  EXPECT_THAT(made.output, StartsWith("HTTP/1.1 301 Moved Permanently\r\nLocation: .\r\n"));
  EXPECT_TRUE(PathExists(docs_ + L"\\new"));
  // %5C is a backslash and %2F a slash, so the names decode to "..\x" and "../../x"; CON is a
  // Windows device name. The last two targets put the climb into the path instead of the name.
  for (const char* target : {"/docs/?action=MakeDirectory&name=..%5Cx", "/docs/?action=MakeDirectory&name=CON",
                             "/docs/?action=MakeDirectory&name=..%2F..%2Fx", "/..%5Cdocs/?action=MakeDirectory&name=x",
                             "/docs/..%5C..%5C/?action=MakeDirectory&name=x"}) {
    // Without --path-as-is curl may resolve dot segments itself, and the server would not see the
    // path as written.
    const CurlResult refused = Fetch({"-si", "-u", "bob:pw", "--path-as-is", Url(target)});
    EXPECT_THAT(refused.output, StartsWith("HTTP/1.1 200 OK\r\n")) << target;
  }
  const std::wstring scratch = server_.context.Folder().Path();
  // The targets climb one or two levels, so the scratch folder and its parent are both looked at.
  EXPECT_FALSE(PathExists(scratch + L"\\x"));
  EXPECT_FALSE(PathExists(scratch + L"\\..\\x"));
  EXPECT_EQ(NamesIn(docs_), (std::set<std::wstring>{L"a.txt", L"sub", L"new"}));
}

TEST_F(Upload_e2e, ListingsShowSizesDatesSkinsAndNoPlugins) {
  ASSERT_TRUE(server_.IsListening());
  const CurlResult listing = Fetch({"-s", Url("/docs/?skin=listing")});
  // A folder has an empty size, which leaves two blanks before the date; "20" is the start of the
  // year. The folder comes before a.txt, whose 1000 bytes show as "1,000".
  EXPECT_THAT(listing.output, StartsWith("sub  20"));
  EXPECT_THAT(listing.output, HasSubstr(" folder\na.txt 1,000 20"));
  EXPECT_THAT(listing.output, HasSubstr("skins="));
  EXPECT_THAT(listing.output, HasSubstr("listing,"));
  EXPECT_THAT(listing.output, ::testing::EndsWith(" views="));
  const CurlResult shares = Fetch({"-s", Url("/?skin=listing")});
  // At the root the share itself is listed, in the same form as a folder.
  EXPECT_THAT(shares.output, StartsWith("docs  20"));
}

}  // namespace
}  // namespace Oxlet
