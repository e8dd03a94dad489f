/*
 * Sends "action=Subdir" requests to a running test server and checks the array of folder names
 * that comes back. The fixture shares two folders, one file and one folder that it then deletes,
 * so the root listing has something to leave out. Tests that need sub-folders create them on disk
 * below share "B" before they ask. The setting for hidden files is global, so the fixture switches
 * it off for each test and restores it afterwards.
 */
#include "server/subdir_request_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/quindle_config.h"
#include "foundation/trace.h"
#include "loopback.h"
#include "processor_test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::BodyOf;
using ServerTesting::HeaderOf;
using ServerTesting::ProcessorTestServer;
using Testing::TraceCapture;
using Testing::WriteWholeFile;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The quoted elements of the reply's array literal, in order.
std::vector<std::string> Elements(const std::string& body) {
  std::vector<std::string> elements;
  for (size_t open = body.find('"'); open != std::string::npos; open = body.find('"', open)) {
    const size_t close = body.find('"', open + 1);
    if (close == std::string::npos) break;
    elements.push_back(body.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return elements;
}

class SubdirRequestProcessorTest : public ::testing::Test {
 protected:
  // The old setting is read in the initializer list, before the body overwrites it. "B" is shared
  // before "A", so the sorted root reply cannot come from the order of adding.
  SubdirRequestProcessorTest() : server_(L"subdir_processor"), showHidden_(GetConfig().showHiddenFiles) {
    music_ = server_.context.AddFolderShare(L"B");
    server_.context.AddFolderShare(L"A");
    server_.context.AddFileShare(L"c.txt", "file share");
    gone_ = server_.context.AddFolderShare(L"gone");
    // Only the directory goes; the share stays registered, which is the state the root listing
    // must cope with.
    RemoveDirectoryW(gone_.c_str());
    GetConfig().showHiddenFiles = false;
  }
  ~SubdirRequestProcessorTest() override { GetConfig().showHiddenFiles = showHidden_; }

  std::wstring MakeFolder(const std::wstring& relative) {
    const std::wstring path = music_ + L"\\" + relative;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
  }

  ProcessorTestServer server_;
  std::wstring music_;
  std::wstring gone_;
  bool showHidden_;
};

TEST_F(SubdirRequestProcessorTest, WithoutTheListRightTheReplyIsUnauthorized) {
  ASSERT_TRUE(server_.IsListening());
  // Download and upload are granted, so what is refused here is listing alone. The refusal still
  // has status 200; a client has to look at the body to notice it.
  server_.routes.rights = Authority{Authority::Download | Authority::Upload};
  EXPECT_EQ(server_.Get("/B/?action=Subdir"),
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection:close\r\n\r\n'UNAUTHORIZED'");
}

TEST_F(SubdirRequestProcessorTest, TheRootListsTheFolderSharesAndLogsMissingOnes) {
  ASSERT_TRUE(server_.IsListening());
  TraceCapture trace;
  const std::string answer = server_.Get("/?action=Subdir");
  EXPECT_EQ(HeaderOf(answer), "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection:close\r\n\r\n");
  // Neither the file share nor the deleted folder appears, and "/" closes the list.
  EXPECT_EQ(BodyOf(answer), "[\r\n\r\n\"A\",\r\n\r\n\"B\",\r\n\r\n\"/\"]\r\n");
  EXPECT_TRUE(trace.Contains("gone"));
}

TEST_F(SubdirRequestProcessorTest, AFolderListsItsSubFoldersOnly) {
  ASSERT_TRUE(server_.IsListening());
  MakeFolder(L"rock");
  MakeFolder(L"x");
  MakeFolder(L"x\\deeper");
  MakeFolder(L"it's & more");
  WriteWholeFile(music_ + L"\\rock\\song.mp3", "la");
  WriteWholeFile(music_ + L"\\notes.txt", "n");
  const std::string answer = server_.Get("/B/?action=Subdir");
  EXPECT_EQ(HeaderOf(answer), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\n");
  std::vector<std::string> elements = Elements(BodyOf(answer));
  ASSERT_FALSE(elements.empty());
  // The closing "/" is checked by position and then removed, because the order of the folders
  // before it is not part of the check.
  EXPECT_EQ(elements.back(), "/");
  elements.pop_back();
  // Names reach the script as JSON string content.
  EXPECT_THAT(elements, UnorderedElementsAre("rock", "x", "it\\u0027s \\u0026 more"));
  EXPECT_THAT(Elements(BodyOf(server_.Get("/B/rock/?action=Subdir"))), ElementsAre("/"));
  EXPECT_THAT(Elements(BodyOf(server_.Get("/B/x?action=Subdir"))), ElementsAre("deeper", "/"));
}

TEST_F(SubdirRequestProcessorTest, APathThatNamesNoFolderIsNotFound) {
  ASSERT_TRUE(server_.IsListening());
  WriteWholeFile(music_ + L"\\notes.txt", "n");
  // In turn: a missing folder, a file in place of a folder, an unknown share, a path below a file
  // share, a reserved device name, and parent steps whose backslashes arrive encoded as %5c.
  for (const char* target : {"/B/nosuch/?action=Subdir", "/B/notes.txt?action=Subdir", "/nosuch/?action=Subdir",
                             "/c.txt/x?action=Subdir", "/B/CON/?action=Subdir", "/B/..%5c..%5c?action=Subdir"}) {
    EXPECT_EQ(server_.Get(target), "HTTP/1.1 404 Not found\r\nConnection:close\r\n\r\n['404 Not found :(']")
        << target;
  }
}

TEST_F(SubdirRequestProcessorTest, HiddenFoldersOnlyWhileHiddenFilesAreShown) {
  ASSERT_TRUE(server_.IsListening());
  MakeFolder(L"seen");
  const std::wstring hidden = MakeFolder(L"secret");
  SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_NE(GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_THAT(Elements(BodyOf(server_.Get("/B/?action=Subdir"))), ElementsAre("seen", "/"));
  // The server keeps running across the change, so the setting has to take effect with the next
  // request.
  GetConfig().showHiddenFiles = true;
  EXPECT_THAT(Elements(BodyOf(server_.Get("/B/?action=Subdir"))), UnorderedElementsAre("seen", "secret", "/"));
}

}  // namespace
}  // namespace Oxlet
