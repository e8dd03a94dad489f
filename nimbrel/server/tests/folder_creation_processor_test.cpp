/*
 * Sends MakeDirectory requests to a test server and checks both the HTTP answer and what appeared
 * on disk. The fixture registers a skin and two shares, a folder and a single file, before a
 * request goes out. Success is a 301 back to the listing, while a refusal is a 200 page rendered
 * through the skin, so the two outcomes are told apart by status line and body.
 */
#include "server/folder_creation_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/localization_table.h"
#include "foundation/skin_manager.h"
#include "foundation/trace.h"
#include "loopback.h"
#include "processor_test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::BodyOf;
using ServerTesting::ProcessorTestServer;
using Testing::PathExists;
using Testing::TraceCapture;
using Testing::WriteWholeFile;

constexpr char kMessageSkin[] = "title=$title content=$content";

std::string T(const char* text) { return TranslateNarrow(text); }

class MakeDirectoryTest : public ::testing::Test {
 protected:
  MakeDirectoryTest() : server_(L"folder_creation") {
    SkinManager::Instance().AddSkin("message", "text/plain", kMessageSkin, std::strlen(kMessageSkin));
    docs_ = server_.context.AddFolderShare(L"docs");
    server_.context.AddFileShare(L"c.txt", "file share");
  }

  // The name goes into the query as given, so callers must percent-encode it: "..%5Cx" reaches the
  // server as "..\x".
  std::string MakeDirectory(const std::string& folder, const std::string& encodedName) {
    return server_.Get(folder + "?action=MakeDirectory&skin=message&name=" + encodedName);
  }

  ProcessorTestServer server_;
  std::wstring docs_;
};

TEST_F(MakeDirectoryTest, ANewFolderSendsTheBrowserBackToTheListing) {
  ASSERT_TRUE(server_.IsListening());
  TraceCapture trace;
  // The relative "." resolves against the request path without its query, so /docs/?action=...
  // leads back to /docs/.
  EXPECT_EQ(MakeDirectory("/docs/", "new"),
            "HTTP/1.1 301 Moved Permanently\r\nLocation: .\r\nConnection:close\r\n\r\n");
  EXPECT_TRUE(PathExists(docs_ + L"\\new"));
  EXPECT_TRUE(trace.Contains("MakeDirectory"));
  // Inside a sub-folder, with the blanks around the name dropped.
  EXPECT_THAT(MakeDirectory("/docs/new/", "%20%20deeper%09"), ::testing::StartsWith("HTTP/1.1 301 "));
  EXPECT_TRUE(PathExists(docs_ + L"\\new\\deeper"));
}

TEST_F(MakeDirectoryTest, RefusedNamesAndFoldersCreateNothing) {
  ASSERT_TRUE(server_.IsListening());
  // Both names are taken beforehand, one by a folder and one by a file, so the "exists" and
  // "file.txt" cases fail at the creation itself.
  CreateDirectoryW((docs_ + L"\\exists").c_str(), nullptr);
  WriteWholeFile(docs_ + L"\\file.txt", "f");
  struct {
    const char* folder;
    const char* name;
    const char* message;
  } cases[] = {
      {"/docs/", "%20%20%20", "폴더 이름이 입력되지 않았습니다."},
      {"/docs/", "", "폴더 이름이 입력되지 않았습니다."},
      {"/docs/", "..%5Cx", "잘못된 경로입니다."},
      {"/docs/", "..%2Fx", "잘못된 경로입니다."},
      {"/docs/", "sub%5C..%5C..%5Cx", "잘못된 경로입니다."},
      {"/docs/", "..", "잘못된 경로입니다."},
      {"/docs/", "CON", "잘못된 경로입니다."},
      {"/docs/", "nul.txt", "잘못된 경로입니다."},
      {"/docs/", "a%3Astream", "잘못된 경로입니다."},
      {"/docs/", "trailing.", "잘못된 경로입니다."},
      {"/docs/", "%5Cx", "잘못된 경로입니다."},
      {"/docs/", "exists", "폴더를 만들지 못했습니다."},
      {"/docs/", "file.txt", "폴더를 만들지 못했습니다."},
      {"/docs/", "n1%5Cn2", "폴더를 만들지 못했습니다."},
      {"/nosuch/", "x", "폴더를 만들도록 지정된 폴더가 존재하지 않습니다."},
      {"/..%5Cdocs/", "x", "폴더를 만들도록 지정된 폴더가 존재하지 않습니다."},
      {"/docs/..%5C..%5C/", "x", "잘못된 경로입니다."},
      {"/c.txt", "x", "업로드가 금지된 폴더입니다."},
      {"/docs/missing/", "x", "폴더를 만들도록 지정된 폴더가 존재하지 않습니다."},
      {"/docs/CON/", "x", "잘못된 경로입니다."},
  };
  for (const auto& c : cases) {
    // A fresh capture per case, so a trace left by an earlier case cannot satisfy the check below.
    TraceCapture trace;
    SetTraceLevel(TraceConnection);
    const std::string answer = MakeDirectory(c.folder, c.name);
    EXPECT_THAT(answer, ::testing::StartsWith("HTTP/1.1 200 OK\r\n")) << c.folder << c.name;
    EXPECT_EQ(BodyOf(answer), "title=" + T("폴더 만들기 실패") + " content=" + T(c.message)) << c.folder << c.name;
    EXPECT_TRUE(trace.Contains("MakeDirectory")) << c.folder << c.name;
  }
  const std::wstring scratch = server_.context.Folder().Path();
  // "n1%5Cn2" names a child of a missing folder, and the missing parent must not be created along
  // the way.
  EXPECT_FALSE(PathExists(docs_ + L"\\n1"));
  EXPECT_FALSE(PathExists(scratch + L"\\x"));
  // Where "/docs/..%5C..%5C/" with "x" would end up: two levels above docs.
  EXPECT_FALSE(PathExists(scratch + L"\\..\\x"));
  EXPECT_FALSE(PathExists(docs_ + L"\\x"));
}

}  // namespace
}  // namespace Oxlet
