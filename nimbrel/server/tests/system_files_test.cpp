/*
 * Checks the table of files the server answers from memory, and the processor that turns a request
 * path into one of them. The fixture fills the type table, routes the resource hooks into the
 * system file table and reloads it, so each test starts with the built-in entries only. Tests then
 * register further files and compare whole answers, byte for byte, over a loopback exchange.
 */
#include "server/system_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/mime_type_table.h"
#include "foundation/resource_hooks.h"
#include "foundation/resource_reload.h"
#include "test_server.h"

namespace Oxlet {
namespace {

using ServerTesting::BodyOf;
using ServerTesting::Exchange;
using ServerTesting::HeaderOf;

class SystemFilesTest : public ::testing::Test {
 protected:
  SystemFilesTest() {
    static const char kTypes[] = "text/plain txt\r\nimage/x-icon ico\r\ntext/css css\r\n";
    // The size leaves out the literal's terminating zero, which is not part of the table text.
    MimeTypeTable::Instance().Load(kTypes, sizeof kTypes - 1);
    ResourceHooks hooks;
    hooks.clearSystemFiles = [] { ClearSystemFiles(); };
    hooks.registerSystemFile = [](const std::string& name, const char* bytes, size_t length) {
      RegisterSystemFile(name, bytes, length);
    };
    previous_ = GetResourceHooks();
    // The hooks go in before the load, so that whatever it registers through them lands in the
    // table under test.
    SetResourceHooks(hooks);
    ClearSystemFiles();
    LoadSystemFiles();
  }
  // The hooks are process-wide and outlive the fixture. Registered files may stay behind, since
  // the next fixture clears the table first.
  ~SystemFilesTest() override { SetResourceHooks(previous_); }

  static std::string Get(const std::string& path) {
    SystemRequestProcessor processor;
    return Exchange("GET /" + path + " HTTP/1.1", [&](HttpRequest& request) { processor.Process(request); });
  }

  ResourceHooks previous_;
};

TEST_F(SystemFilesTest, BuiltInRobotsAndFaviconKeepTheConnectionOpen) {
  const std::string robots = Get("robots.txt");
  // The length is 26: 13 characters, a line break of 2, and 11 more without a final line break.
  EXPECT_EQ(HeaderOf(robots), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 26\r\n\r\n");
  EXPECT_EQ(BodyOf(robots), "User-Agent: *\r\nDisallow: /");

  const std::string icon = Get("favicon.ico");
  EXPECT_EQ(HeaderOf(icon), "HTTP/1.1 200 OK\r\nContent-Type: image/x-icon\r\nContent-Length: 318\r\n\r\n");
  ASSERT_EQ(BodyOf(icon).size(), 318u);
  // The explicit length 4 is needed because the expected bytes contain zeros, at which a plain
  // literal would end.
  EXPECT_EQ(BodyOf(icon).substr(0, 4), std::string("\0\0\1\0", 4));
}

TEST_F(SystemFilesTest, NamesAreExactAndUnknownOnesGet404) {
  RegisterSystemFile("blue/style.css", "b{}", 3);
  RegisterSystemFile("blue/data.xyz", "x", 1);
  EXPECT_EQ(Get("blue/style.css"), "HTTP/1.1 200 OK\r\nContent-Type: text/css\r\nContent-Length: 3\r\n\r\nb{}");
  // No type was loaded for "xyz", so the general binary type is the fallback.
  EXPECT_EQ(HeaderOf(Get("blue/data.xyz")),
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1\r\n\r\n");
  for (const char* missing : {"Blue/style.css", "blue/style.css/", "nothing"}) {
    EXPECT_EQ(Get(missing), "HTTP/1.1 404 Not found\r\nConnection:close\r\n\r\n404 Not found :(") << missing;
  }
}

TEST_F(SystemFilesTest, EmptyFileIsACompleteAnswer) {
  RegisterSystemFile("skin/empty.css", "", 0);
  // A length of 0 must still be sent: the connection stays open, so the client has no other sign
  // that the answer is over.
  EXPECT_EQ(Get("skin/empty.css"), "HTTP/1.1 200 OK\r\nContent-Type: text/css\r\nContent-Length: 0\r\n\r\n");
}

TEST_F(SystemFilesTest, ReloadReplacesEntriesButHeldBlocksStay) {
  RegisterSystemFile("s/a.txt", "old", 3);
  // This shared pointer keeps the old block alive after the table has dropped it, as an answer
  // still being sent would need.
  std::shared_ptr<const ByteBuffer> held = FindSystemFile("s/a.txt");
  ClearSystemFiles();
  EXPECT_EQ(FindSystemFile("s/a.txt"), nullptr);
  EXPECT_EQ(FindSystemFile("robots.txt"), nullptr);
  RegisterSystemFile("s/a.txt", "new!", 4);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(std::string(held->begin(), held->end()), "old");
  EXPECT_EQ(BodyOf(Get("s/a.txt")), "new!");
}

TEST(UIntToStringTest, PlainDecimal) {
  EXPECT_EQ(UIntToString(0), "0");
  EXPECT_EQ(UIntToString(1234567), "1234567");
  EXPECT_EQ(UIntToString(4294967295u), "4294967295");
}

}  // namespace
}  // namespace Oxlet
