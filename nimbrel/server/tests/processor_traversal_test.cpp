// Hostile paths and names against every processor of a share's folder:
// nothing outside the share is listed, created or written, whatever form
// the way out takes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "processor_test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::FormPart;
using ServerTesting::MultipartBody;
using ServerTesting::MultipartPost;
using ServerTesting::ProcessorTestServer;
using Testing::PathExists;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::Not;

// Request paths (percent-encoded as a client may send them) that try to
// leave the share "docs" for the folder "outside" beside it.
const char* const kHostileFolders[] = {
    "/docs/..%2F..%2Foutside/",
    "/docs/..%5Coutside/",
    "/docs/%2e%2e/outside/",
    "/docs/%2E%2E%5Coutside/",
    "/docs/%c0%ae%c0%ae/outside/",
    "/docs/%c0%ae%c0%ae%c0%afoutside/",
    "/docs/%e0%80%ae%e0%80%ae%5coutside/",
    "/docs/....%5Coutside/",
    "/docs/..%20/outside/",
    "/docs/.%20./outside/",
    "/..%5Coutside/",
    "/docs%5C..%5Coutside/",
    "/outside/",
    "/docs/CON/",
    "/docs/sub::$DATA/",
    "/docs/sub%3Astream/",
    "/docs/%5C%5C127.0.0.1%5Cc$/",
    "/docs/C:%5CWindows/",
    "/docs/sub/..%5C..%5C..%5C/",
};

// Names for new files and folders that try the same.
const char* const kHostileNames[] = {
    "..%5Cpwned", "..%2Fpwned", "..%5C..%5Cpwned", "%2e%2e%5cpwned", "%c0%ae%c0%ae%5cpwned",
    "CON", "pwned%3A%3A$DATA", "pwned.", "pwned%20", "%5Cpwned", "C:%5Cpwned", "sub%5C..%5C..%5Cpwned",
};

class ProcessorTraversalTest : public ::testing::Test {
 protected:
  ProcessorTraversalTest() : server_(L"processor_traversal") {
    docs_ = server_.context.AddFolderShare(L"docs");
    CreateDirectoryW((docs_ + L"\\sub").c_str(), nullptr);
    outside_ = server_.context.Folder().File(L"outside");
    CreateDirectoryW(outside_.c_str(), nullptr);
    CreateDirectoryW((outside_ + L"\\sentinel-folder").c_str(), nullptr);
    WriteWholeFile(outside_ + L"\\sentinel-file.txt", "secret");
  }

  // Nothing named "pwned" anywhere outside the share.
  void ExpectNothingWrittenOutside(const std::string& context) {
    const std::wstring scratch = server_.context.Folder().Path();
    for (const std::wstring& folder : {scratch, outside_, scratch + L"\\.."}) {
      for (const wchar_t* name : {L"pwned", L"pwned.txt"}) {
        EXPECT_FALSE(PathExists(folder + L"\\" + name)) << context;
      }
    }
  }

  ProcessorTestServer server_;
  std::wstring docs_;
  std::wstring outside_;
};

TEST_F(ProcessorTraversalTest, HostileFoldersAreNeitherListedNorWritten) {
  ASSERT_TRUE(server_.IsListening());
  for (const char* folder : kHostileFolders) {
    const std::string target = folder;
    EXPECT_THAT(server_.Get(target), Not(HasSubstr("sentinel"))) << target;
    EXPECT_THAT(server_.Get(target + "?action=Subdir"), Not(HasSubstr("sentinel"))) << target;
    server_.Get(target + "?action=MakeDirectory&name=pwned");
    server_.Send(MultipartPost(target + "?key=t", MultipartBody({{"uploadfile", "pwned.txt", "x", true}})));
    ExpectNothingWrittenOutside(target);
  }
}

TEST_F(ProcessorTraversalTest, HostileNamesCreateNothingOutsideTheShare) {
  ASSERT_TRUE(server_.IsListening());
  for (const char* name : kHostileNames) {
    server_.Get(std::string("/docs/sub/?action=MakeDirectory&name=") + name);
    ExpectNothingWrittenOutside(name);
  }
  // Upload names: the reader keeps only the last path component, the
  // processor refuses the rest.
  for (const char* name : {"..", "CON", "pwned.txt::$DATA", "pwned.txt.", "pwned.txt ", "aux.txt"}) {
    server_.Send(MultipartPost("/docs/sub/?key=t", MultipartBody({{"uploadfile", name, "x", true}})));
    ExpectNothingWrittenOutside(name);
  }
  EXPECT_FALSE(PathExists(docs_ + L"\\pwned"));
}

}  // namespace
}  // namespace Oxlet
