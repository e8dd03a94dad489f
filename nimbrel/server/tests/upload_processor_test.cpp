/*
 * Posts multipart uploads to a server on loopback and checks three results of each: the answer's
 * text, the files in the share and the status kept under the request's key. Each test builds its
 * body from parts and sends it in one request, and the processor gives a file its final name by a
 * rename once the part is complete. Two tests swap the upload route for a processor with a rename
 * function of their own, to play a lost race and a refusal. The status table outlives a single
 * server, so the tests use different keys. Expected messages go through the translation, as the
 * answers do.
 */
#include "server/upload_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/localization_table.h"
#include "foundation/trace.h"
#include "loopback.h"
#include "processor_test_server.h"
#include "server/http_request.h"
#include "server/upload_status.h"

namespace Oxlet {
namespace {

using ServerTesting::FormPart;
using ServerTesting::MultipartBody;
using ServerTesting::MultipartPost;
using ServerTesting::NamesIn;
using ServerTesting::PatternBytes;
using ServerTesting::ProcessorTestServer;
using Testing::ReadWholeFile;
using Testing::TraceCapture;
using Testing::WriteWholeFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string BodyOf(const std::string& answer) { return ServerTesting::BodyOf(answer); }

// The name is split at its last dot: "archive.tar.gz" with 2 becomes "archive.tar" + "(2)" +
// ".gz". Without a dot the number goes to the end, and a name that starts with its only dot gets
// it in front. Numbers from 1000 on carry a thousands separator.
TEST(NumberedFileNameTest, NumberGoesBeforeTheLastDot) {
  struct {
    const wchar_t* name;
    int64_t n;
    const wchar_t* numbered;
  } cases[] = {
      {L"report.pdf", 1, L"report(1).pdf"},
      {L"notes", 1, L"notes(1)"},
      {L"archive.tar.gz", 2, L"archive.tar(2).gz"},
      {L"uploading_report.pdf.NIMBREL", 1, L"uploading_report.pdf(1).NIMBREL"},
      {L"big.bin", 1000, L"big(1,000).bin"},
      {L".profile", 3, L"(3).profile"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberedFileName(c.name, c.n), c.numbered) << c.name;
}

class UploadProcessorTest : public ::testing::Test {
 protected:
  // The folder share starts empty, so a test can compare the full set of names in it. The
  // single-file share is there as a target that exists but takes no uploads.
  UploadProcessorTest() : server_(L"upload_processor") {
    docs_ = server_.context.AddFolderShare(L"docs");
    server_.context.AddFileShare(L"c.txt", "single");
  }

  // Returns the whole answer with its header; BodyOf cuts out the text.
  std::string Upload(const std::string& target, const std::vector<FormPart>& parts) {
    return server_.Send(MultipartPost(target, MultipartBody(parts)));
  }
  // The flag is true even for an empty file name, so File("", "") stays a file field in which
  // nothing was chosen.
  static FormPart File(const std::string& fileName, const std::string& content) {
    return {"uploadfile", fileName, content, true};
  }

  ProcessorTestServer server_;
  std::wstring docs_;
};

TEST_F(UploadProcessorTest, UploadsOfOneNameGetNumberedCopiesAndNoTemporaryFileStays) {
  ASSERT_TRUE(server_.IsListening());
  const std::string bytes = PatternBytes(300000);
  for (int round = 0; round < 3; ++round) {
    // The same name and key three times: round 0 stores report.pdf, round 1 finds it taken and
    // stores report(1).pdf, round 2 report(2).pdf.
    const std::string answer = Upload("/docs/?key=same-name", {File("report.pdf", bytes)});
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n")) << round;
    EXPECT_EQ(BodyOf(answer), "OK") << round;
  }
  EXPECT_EQ(NamesIn(docs_), (std::set<std::wstring>{L"report.pdf", L"report(1).pdf", L"report(2).pdf"}));
  for (const wchar_t* name : {L"report.pdf", L"report(1).pdf", L"report(2).pdf"}) {
    EXPECT_TRUE(ReadWholeFile(docs_ + L"\\" + name) == bytes) << name;
  }
  UploadStatus status;
  ASSERT_TRUE(GetUploadStatus("same-name", status));
  EXPECT_EQ(status.state, UploadStatus::Done);
  // The count is that of the last upload, 300,000 and not 900,000, since each new file under a key
  // starts again at 0. The name is the one the client sent, not the numbered one on the disk.
  EXPECT_EQ(status.received, bytes.size());
  EXPECT_EQ(status.fileName, "report.pdf");
}

TEST_F(UploadProcessorTest, FilesGoIntoTheSubFolderOfThePath) {
  ASSERT_TRUE(server_.IsListening());
  CreateDirectoryW((docs_ + L"\\sub").c_str(), nullptr);
  // Two files in one request give a single "OK", not one for each.
  const std::string answer = Upload("/docs/sub/?key=sub", {File("a.txt", "one"), File("b.txt", "two")});
  EXPECT_EQ(BodyOf(answer), "OK");
  EXPECT_EQ(NamesIn(docs_ + L"\\sub"), (std::set<std::wstring>{L"a.txt", L"b.txt"}));
  EXPECT_EQ(ReadWholeFile(docs_ + L"\\sub\\b.txt"), "two");
}

// Each refusal is a 200 with a message as its text, because the uploading page shows the text. The
// cases are a missing key, an unknown share, a share that is a single file, a subfolder that does
// not exist, and path components that climb, name a device or hold a colon.
TEST_F(UploadProcessorTest, RefusedTargetsReceiveNothing) {
  ASSERT_TRUE(server_.IsListening());
  struct {
    const char* target;
    const char* message;
  } cases[] = {
      {"/docs/", "GET[key]가 없습니다."},
      {"/nosuch/?key=k", "업로드 대상으로 지정된 폴더가 존재하지 않습니다."},
      {"/c.txt?key=k", "업로드가 금지된 폴더입니다."},
      {"/docs/missing/?key=k", "업로드 대상으로 지정된 폴더가 존재하지 않습니다."},
      {"/docs/../x/?key=k", "잘못된 경로입니다."},
      {"/docs/CON/?key=k", "잘못된 경로입니다."},
      {"/docs/a:b/?key=k", "잘못된 경로입니다."},
  };
  for (const auto& c : cases) {
    const std::string answer = Upload(c.target, {File("x.txt", PatternBytes(50000))});
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 200 OK\r\n")) << c.target;
    EXPECT_EQ(BodyOf(answer), TranslateNarrow(c.message)) << c.target;
  }
  // An empty share also shows that the "missing" subfolder was not created on the way.
  EXPECT_TRUE(NamesIn(docs_).empty());
  // A file let through by "/docs/../x/" could land beside the share, so the scratch folder is
  // checked as well.
  EXPECT_EQ(NamesIn(server_.context.Folder().Path()).count(L"x.txt"), 0u);
}

TEST_F(UploadProcessorTest, RefusedPartsAddOneLineEachAndASuccessResetsTheMessage) {
  ASSERT_TRUE(server_.IsListening());
  // Nine parts give nine lines in the order of the parts, joined by line ends with none after the
  // last. The first two count as no file chosen, the third has a wrong field name, and the other
  // six have names that are refused: a climb, two device names (one with an extension), a stream,
  // a trailing dot and the form of the temporary files.
  const std::string refused = Upload("/docs/?key=parts", {
                                                             {"comment", "", "hello", false},
                                                             File("", ""),
                                                             {"other", "x.txt", "x", true},
                                                             File("..", "x"),
                                                             File("CON", "x"),
                                                             File("lpt1.txt", "x"),
                                                             File("a.txt:stream", "x"),
                                                             File("trail.", "x"),
                                                             File("uploading_x.NIMBREL", "x"),
                                                         });
  EXPECT_EQ(BodyOf(refused), std::string(TranslateNarrow("올릴 파일이 선택되지 않았습니다.")) + "\r\n" +
                                 TranslateNarrow("올릴 파일이 선택되지 않았습니다.") + "\r\n" +
                                 TranslateNarrow("잘못된 형식의 요청입니다.") + "\r\n" +
                                 TranslateNarrow("잘못된 경로입니다.") + "\r\n" + TranslateNarrow("잘못된 경로입니다.") +
                                 "\r\n" + TranslateNarrow("잘못된 경로입니다.") + "\r\n" +
                                 TranslateNarrow("잘못된 경로입니다.") + "\r\n" + TranslateNarrow("잘못된 경로입니다.") +
                                 "\r\n" + TranslateNarrow("잘못된 경로입니다."));
  EXPECT_TRUE(NamesIn(docs_).empty());

  // A browser that sends the client's whole path: only its last component
  // is used, so the file lands in the share.
  const std::string stored =
      Upload("/docs/?key=parts", {{"comment", "", "hello", false}, File("..\\..\\C:\\evil.txt", "safe")});
  // The comment field alone would have left its "no file chosen" line. The file stored after it
  // replaces that line, so the answer is a bare "OK".
  EXPECT_EQ(BodyOf(stored), "OK");
  EXPECT_EQ(NamesIn(docs_), std::set<std::wstring>{L"evil.txt"});
  EXPECT_EQ(NamesIn(server_.context.Folder().Path()).count(L"evil.txt"), 0u);
}

TEST_F(UploadProcessorTest, ABodyWithoutPartsAnswersAnEmptyText) {
  ASSERT_TRUE(server_.IsListening());
  // The body is just the closing delimiter, so the processor meets no part, neither stores nor
  // refuses anything, and its message stays empty.
  const std::string answer = server_.Send(MultipartPost("/docs/?key=none", std::string("--") +
                                                                               ServerTesting::kMultipartBoundary +
                                                                               "--\r\n"));
  EXPECT_EQ(answer, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\n");
}

TEST_F(UploadProcessorTest, AClientThatLeavesMidwayLeavesNoFileAndAFailedStatus) {
  ASSERT_TRUE(server_.IsListening());
  TraceCapture trace;
  SetTraceLevel(TraceConnection);
  const std::string request = MultipartPost("/docs/?key=gone", MultipartBody({File("big.bin", PatternBytes(400000))}));
  // Half of the request is about 200,000 bytes, far past the part's header, so the connection
  // breaks inside the file's data.
  server_.Send(request, request.size() / 2);
  // The part's end is logged at level 4, the only level let through.
  ASSERT_TRUE(trace.WaitFor("ReceiveFile 끝", 20000));
  // The server notices the lost client on its own thread. The checks from here on hold because the
  // line awaited above is written after the status is set and the temporary file removed.
  UploadStatus status;
  ASSERT_TRUE(GetUploadStatus("gone", status));
  EXPECT_EQ(status.state, UploadStatus::Failed);
  EXPECT_GT(status.received, 0u);
  EXPECT_TRUE(NamesIn(docs_).empty());
}

// A part is stored only once its delimiter has come: a body that ends
// first leaves neither the file nor a temporary file, and the answer tells
// the failure.
TEST_F(UploadProcessorTest, OnlyPartsThatEndAtTheirDelimiterAreStored) {
  ASSERT_TRUE(server_.IsListening());
  const std::string content = PatternBytes(17000);
  const std::string whole = MultipartBody({File("cut.bin", content)});
  // Written out by hand so that a body can stop at places where MultipartBody would go on to the
  // delimiter.
  const std::string partHead = std::string("--") + ServerTesting::kMultipartBoundary +
                               "\r\nContent-Disposition: form-data; name=\"uploadfile\"; filename=\"cut.bin\"\r\n\r\n";
  struct Case {
    const char* what;
    // The Content-Length matches these bytes, so the server does not wait for more: it sees the
    // body end inside the part. The second case keeps about 12,000 of the 17,000 content bytes,
    // and the third ends in something that only begins like a delimiter.
    std::string body;  // as many bytes as the Content-Length says
  } cases[] = {
      {"no closing delimiter", partHead + content},
      {"a Content-Length shorter than the data", whole.substr(0, partHead.size() + 12002)},
      {"the delimiter cut short", partHead + content + "\r\n--" + std::string(ServerTesting::kMultipartBoundary, 5)},
  };
  for (const Case& c : cases) {
    const std::string answer = server_.Send(MultipartPost("/docs/?key=cut", c.body));
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n")) << c.what;
    EXPECT_EQ(BodyOf(answer), TranslateNarrow("업로드가 실패했습니다.")) << c.what;
    EXPECT_TRUE(NamesIn(docs_).empty()) << c.what;
    UploadStatus status;
    ASSERT_TRUE(GetUploadStatus("cut", status));
    EXPECT_EQ(status.state, UploadStatus::Failed) << c.what;
  }
  // The same part with its delimiter is stored whole.
  EXPECT_EQ(BodyOf(server_.Send(MultipartPost("/docs/?key=cut", whole))), "OK");
  // The file has its plain name without a number, which also shows that the three failed uploads
  // left nothing under it.
  EXPECT_TRUE(ReadWholeFile(docs_ + L"\\cut.bin") == content);
}

TEST_F(UploadProcessorTest, AFileNameWithAZeroByteIsABadRequest) {
  ASSERT_TRUE(server_.IsListening());
  // The length 14 is needed to get past the zero byte: 9 characters, the zero and ".jpg". Taken as
  // a C string the name would be "hello.txt", a valid one. The refusal is a 400 for the whole
  // request, because a Windows file call would stop at the zero and create a file of another name
  // than the one sent.
  const std::string answer = Upload("/docs/?key=zero", {File(std::string("hello.txt\0.jpg", 14), "x")});
  EXPECT_EQ(answer, "HTTP/1.1 400 Bad Request\r\nConnection:close\r\n\r\n");
  EXPECT_TRUE(NamesIn(docs_).empty());
}

// Another upload takes the chosen name just before the rename.
bool RenameAfterARace(const std::wstring& from, const std::wstring& to) {
  // Counts over the life of the process, so only the very first call makes the rival file; the
  // retry and later calls just rename.
  static int calls = 0;
  if (calls++ == 0) WriteWholeFile(to, "the other upload");
  // MoveFileW does not replace an existing file, so the first call fails and the rival file keeps
  // its content.
  return MoveFileW(from.c_str(), to.c_str()) != 0;
}

// The last error is not one of a name already taken, so another number would not help and the
// upload has to be given up.
bool RenameRefused(const std::wstring&, const std::wstring&) {
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

TEST_F(UploadProcessorTest, ARenameThatLosesARaceTakesTheNextNumber) {
  ASSERT_TRUE(server_.IsListening());
  // Replaces the route before the request is sent. Each request gets a fresh processor, and the
  // rename function must be set before ReceiveFile, which does the whole upload.
  server_.routes.upload = [this](HttpRequest& request) {
    UploadRequestProcessor processor(server_.context);
    processor.SetRenameFunction(&RenameAfterARace);
    processor.ReceiveFile(request);
  };
  EXPECT_EQ(BodyOf(Upload("/docs/?key=race", {File("report.pdf", "mine")})), "OK");
  // The first rename aims at report.pdf and finds the other upload there, the second aims at
  // report(1).pdf and succeeds. Neither content is lost.
  EXPECT_EQ(NamesIn(docs_), (std::set<std::wstring>{L"report.pdf", L"report(1).pdf"}));
  EXPECT_EQ(ReadWholeFile(docs_ + L"\\report.pdf"), "the other upload");
  EXPECT_EQ(ReadWholeFile(docs_ + L"\\report(1).pdf"), "mine");
}

TEST_F(UploadProcessorTest, AFailedRenameIsReportedAndRemovesTheTemporaryFile) {
  ASSERT_TRUE(server_.IsListening());
  server_.routes.upload = [this](HttpRequest& request) {
    UploadRequestProcessor processor(server_.context);
    processor.SetRenameFunction(&RenameRefused);
    processor.ReceiveFile(request);
  };
  EXPECT_EQ(BodyOf(Upload("/docs/?key=refused", {File("report.pdf", "mine")})),
            TranslateNarrow("업로드 후 파일 이름 변경 실패"));
  // The data had arrived in full by the time the rename failed, so the temporary file must be
  // deleted explicitly for the share to be empty.
  EXPECT_TRUE(NamesIn(docs_).empty());
  UploadStatus status;
  ASSERT_TRUE(GetUploadStatus("refused", status));
  EXPECT_EQ(status.state, UploadStatus::Failed);
}

}  // namespace
}  // namespace Oxlet
