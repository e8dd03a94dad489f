// Headless Chromium against the server host: the share list and a folder
// listing of the built-in skin, with screenshots, and an upload through the
// page's upload dialog. The browser is driven over its DevTools pipe by
// browser/drive_browser.py, which reports what it saw in report.json; the
// screenshots stay in "screenshots" below the test's build folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "curl_run.h"
#include "host_program.h"
#include "processor_test_server.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::HostProgram;
using Testing::CurlResult;
using Testing::PathExists;
using Testing::ReadWholeFile;
using Testing::TestFolder;
using Testing::UnixPath;
using Testing::UnixRun;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::wstring Widen(const char* text) {
  std::wstring wide;
  for (const char* c = text; *c; ++c) wide += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
  return wide;
}

bool IsPng(const std::wstring& path) { return ReadWholeFile(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

TEST(Browser_e2e, SharesListingAndAnUploadThroughThePage) {
  if (GetFileAttributesW(L"Z:\\usr\\bin\\chromium") == INVALID_FILE_ATTRIBUTES) {
    // scripts/test runs scripts/setup first, which installs Chromium: there
    // a missing browser is a failure. A bare run of the program skips.
    if (GetEnvironmentVariableW(L"NIMBREL_SETUP_DONE", nullptr, 0) != 0) FAIL() << "Chromium is missing after setup";
    GTEST_SKIP() << "no chromium";
  }
  TestFolder folder(L"browser_e2e");
  TestFolder work(L"browser_e2e_work");
  ServerTesting::WriteHostFolder(folder.Path(), 0);
  const std::wstring upload = work.File(L"photos.bin");
  WriteWholeFile(upload, ServerTesting::PatternBytes(200000));
  const std::wstring screenshots = Widen(TEST_BINARY_DIR) + L"\\screenshots";
  CreateDirectoryW(screenshots.c_str(), nullptr);
  for (const wchar_t* name : {L"share-list.png", L"folder-listing.png", L"upload-finished.png", L"report.json"}) {
    DeleteFileW((screenshots + L"\\" + name).c_str());
  }

  HostProgram host(folder.Path());
  ASSERT_TRUE(host.WaitForAddress()) << host.Output();
  const std::string base = "http://127.0.0.1:" + std::to_string(host.GetPort());
  const std::string driver = UnixPath(Widen(TEST_SOURCE_DIR) + L"\\browser\\drive_browser.py");
  const CurlResult run = UnixRun(work.Path(), {"python3", driver, "--chromium", "/usr/bin/chromium", "--base", base,
                                               "--user", "bob", "--password", "pw", "--folder", "docs", "--upload",
                                               UnixPath(upload), "--out", UnixPath(screenshots)},
                                 150)
                             .Wait(180000);
  ASSERT_TRUE(run.finished);
  const std::string report = ReadWholeFile(screenshots + L"\\report.json");
  EXPECT_EQ(run.exitCode, 0) << report;

  EXPECT_THAT(report, HasSubstr("\"shares\": [\n  \"docs\"\n ]"));
  EXPECT_THAT(report, HasSubstr("\"files\": [\n  \"sub\",\n  \"a.txt\"\n ]"));
  EXPECT_THAT(report, HasSubstr("\"title\": \"/docs/ \\u00b7 Nimbrel\""));
  EXPECT_THAT(report, HasSubstr("\"upload\": \"Upload finished.\""));
  EXPECT_THAT(report, HasSubstr("\"files_after\": [\n  \"sub\",\n  \"a.txt\",\n  \"photos.bin\"\n ]"));
  EXPECT_EQ(ReadWholeFile(folder.File(L"docs\\photos.bin")), ReadWholeFile(upload));
  EXPECT_TRUE(IsPng(screenshots + L"\\share-list.png"));
  EXPECT_TRUE(IsPng(screenshots + L"\\folder-listing.png"));
  EXPECT_TRUE(IsPng(screenshots + L"\\upload-finished.png"));
  EXPECT_TRUE(host.Stop());
}

}  // namespace
}  // namespace Oxlet
