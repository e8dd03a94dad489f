/*
 * Checks how a file is sent as an HTTP answer: the block size, the header, the ranges and the ways
 * a transfer can break off. Exchange runs the sending code on one end of a loopback pair while a
 * thread reads the other end. The fixture's Serve wraps it for the whole processor and keeps the
 * transfer table's last record, while the later tests call SendFileBlocks directly with a file or
 * an aggregator of their own.
 */
#include "server/download_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "foundation/mime_type_table.h"
#include "foundation/mirv_file.h"
#include "loopback.h"
#include "processor_test_server.h"
#include "server/http_request.h"
#include "server/transfer_table.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using ServerTesting::PatternBytes;
using Testing::TestFolder;
using Testing::TraceCapture;
using Testing::WriteWholeFile;
using ::testing::HasSubstr;

// The size is half the speed, cut to whole multiples of 1024 and held between 1024 and 262144. For
// 10000 the half is 5000, which gives 4096; for 524287 it is 262143, which gives 255 times 1024,
// or 261120.
TEST(TransferChunkSizeTest, HalfTheSpeedInWholeKilobytesWithinBounds) {
  struct {
    int64_t speed;
    size_t size;
  } cases[] = {
      {0, 1024},      {2047, 1024},     {4096, 2048},      {600000, 262144}, {-5000, 1024},
      {10000, 4096},  {524287, 261120}, {524288, 262144},  {INT64_MAX, 262144},
  };
  for (const auto& c : cases) {
    ByteBuffer buffer;
    TransferChunkSize(buffer, c.speed);
    EXPECT_EQ(buffer.size(), c.size) << c.speed;
  }
}

// Keeping the memory down to half its capacity avoids a new allocation at each small change of
// speed. Size 1024 is far below half of 262144, so there the memory is given up.
TEST(TransferChunkSizeTest, BufferShrinksOnlyBelowHalfItsCapacity) {
  ByteBuffer buffer;
  TransferChunkSize(buffer, 1000000);
  ASSERT_EQ(buffer.size(), 262144u);
  TransferChunkSize(buffer, 262144);  // 131072: exactly half, kept
  EXPECT_EQ(buffer.size(), 131072u);
  EXPECT_GE(buffer.capacity(), 262144u);
  TransferChunkSize(buffer, 0);
  EXPECT_EQ(buffer.size(), 1024u);
  EXPECT_LT(buffer.capacity(), 262144u);
}

// Runs serve on the server end of a loopback pair with a request bound to
// the aggregator; answers what the client received until the server end
// closed, or, with a limit, until the client left after that many bytes.
std::string Exchange(TransferStatusAggregator* aggregator, const std::function<void(HttpRequest&)>& serve,
                     size_t leaveAfter = static_cast<size_t>(-1)) {
  // Declared first, so it is destroyed last, after the sockets of the pair.
  Testing::SocketLibrary sockets;
  Testing::SocketPair pair;
  std::string received;
  // The client reads on its own thread, because a large answer would fill the socket buffers and
  // block the sender for good if nobody read meanwhile.
  std::thread reader([&] {
    if (leaveAfter == static_cast<size_t>(-1)) {
      received = Testing::ReadUntilClosed(pair.client);
      return;
    }
    char buffer[65536];
    try {
      while (received.size() < leaveAfter) received.append(buffer, pair.client.Receive(buffer, sizeof buffer));
    } catch (const socket_exception&) {
    }
    // Closing here, with the server still sending, is what makes its later sends fail.
    pair.client.Close();
  });
  {
    // The inner block ends the request, and with it its table entry, before the socket it refers
    // to is closed.
    HttpRequest request(pair.server, aggregator);
    request.MutableHead().path = "docs/file";
    serve(request);
  }
  // The close must come before the join: the reader without a limit returns only when this end is
  // closed. After the join, the received text can be read without a lock.
  pair.server.Close();
  reader.join();
  return received;
}

class DownloadProcessorTest : public ::testing::Test {
 protected:
  // The table gets its clock from now_, which stays at 0 here, so no measured time passes during a
  // test.
  DownloadProcessorTest() : folder_(L"download_processor"), table_([this] { return now_; }) {
    WriteWholeFile(folder_.File(L"thousand.txt"), PatternBytes(1000));
    WriteWholeFile(folder_.File(L"empty.bin"), "");
    static const char kTypes[] = "text/plain txt\r\napplication/x-test bin\r\n";
    // The minus one leaves out the literal's closing zero byte. The table is a single instance
    // shared by the whole process.
    MimeTypeTable::Instance().Load(kTypes, sizeof kTypes - 1);
  }

  // Serves the file through the processor; what the client received.
  std::string Serve(const std::wstring& name, const char* range = nullptr, size_t leaveAfter = size_t(-1)) {
    return Exchange(
        &table_,
        [&](HttpRequest& request) {
          ByteRangeSet ranges;
          if (range != nullptr) {
            ranges.Parse(range);
            const int64_t size = GetPathFileSize(folder_.File(name));
            // A file that cannot be measured has a negative size and is checked as an empty one.
            EXPECT_TRUE(ranges.Validate(size < 0 ? 0 : size));
          }
          DownloadRequestProcessor processor("docs/file", folder_.File(name), range != nullptr, ranges);
          if (kickFirst_) {
            // The address is set first so that the table has a record for this request; back() on
            // an empty snapshot would be undefined.
            table_.SetAddress(&request.GetReporter(), "127.0.0.1");
            table_.KickConnection(table_.Snapshot().back().displayId);
          }
          processor.Process(request);
          // The record is copied while the request still lives, as its end removes the connection.
          if (!table_.Snapshot().empty()) lastRecord_ = table_.Snapshot().back();
        },
        leaveAfter);
  }

  TestFolder folder_;
  int64_t now_ = 0;
  GuiTransferStatusAggregator table_;
  TraceCapture trace_;
  ConnectionStatus lastRecord_;
  bool kickFirst_ = false;
};

TEST_F(DownloadProcessorTest, WholeFileAnswers200) {
  EXPECT_EQ(Serve(L"thousand.txt"),
            "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\n" +
                PatternBytes(1000));
  EXPECT_EQ(lastRecord_.download.totalSize, 1000u);
  EXPECT_EQ(lastRecord_.download.position, 1000u);
  EXPECT_TRUE(trace_.Contains("SendFile"));
  EXPECT_EQ(table_.GetConnectionCount(), 0u);  // the request's end removed it
}

TEST_F(DownloadProcessorTest, RangesAnswer206InThePartsOrder) {
  struct {
    const char* range;
    size_t first, length;
    const char* contentRange;
  } cases[] = {
      {"bytes=0-99", 0, 100, "bytes 0-99/1000"},
      {"bytes=0-0", 0, 1, "bytes 0-0/1000"},
      {"bytes=-200", 800, 200, "bytes 800-999/1000"},
      {"bytes=500-", 500, 500, "bytes 500-999/1000"},
  };
  const std::string file = PatternBytes(1000);
  // For "bytes=-200" the range starts at 1000 - 200 = 800, and the position ends at 800 + 200 =
  // 1000.
  for (const auto& c : cases) {
    EXPECT_EQ(Serve(L"thousand.txt", c.range),
              std::string("HTTP/1.1 206 Partial Content\r\nContent-range: ") + c.contentRange +
                  "\r\nContent-Length: " + std::to_string(c.length) +
                  "\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\n" + file.substr(c.first, c.length))
        << c.range;
    // Progress counts against the whole file, from the range's first byte.
    EXPECT_EQ(lastRecord_.download.totalSize, 1000u) << c.range;
    EXPECT_EQ(lastRecord_.download.position, c.first + c.length) << c.range;
  }
}

TEST_F(DownloadProcessorTest, EmptyFileAnswersLengthZeroWithoutBody) {
  EXPECT_EQ(Serve(L"empty.bin"),
            "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nContent-Type: application/x-test\r\nConnection:close\r\n\r\n");
}

TEST_F(DownloadProcessorTest, UnknownExtensionIsOctetStream) {
  // The name has no extension, so neither of the two loaded types can match.
  WriteWholeFile(folder_.File(L"noext"), "xyz");
  EXPECT_THAT(Serve(L"noext"), HasSubstr("\r\nContent-Type: application/octet-stream\r\n"));
}

TEST_F(DownloadProcessorTest, FileThatCannotBeOpenedAnswers500) {
  const std::string answer = Serve(L"missing.txt");
  EXPECT_THAT(answer, HasSubstr("HTTP/1.1 500 Internal Server Error\r\n"));
  EXPECT_THAT(answer, HasSubstr("\r\n\r\nCannot open file"));
  EXPECT_TRUE(trace_.Contains("(Cannot open file)"));
}

TEST_F(DownloadProcessorTest, KickedConnectionEndsWithTheFailureLine) {
  kickFirst_ = true;
  // The header block's send is the first progress step; it fails there, so
  // no body byte follows.
  EXPECT_EQ(Serve(L"thousand.txt"),
            "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nContent-Type: text/plain\r\nConnection:close\r\n\r\n");
  EXPECT_TRUE(trace_.Contains("(Connection was kicked.): docs/file"));
  EXPECT_FALSE(trace_.Contains("SendFile 성공"));
}

TEST_F(DownloadProcessorTest, ClientThatLeavesEndsWithTheFailureLine) {
  // The 32 MB are far more than the socket buffers take, so the server is still sending when the
  // client leaves after about 100000 bytes.
  WriteWholeFile(folder_.File(L"big.bin"), std::string(32 << 20, 'x'));
  const std::string received = Serve(L"big.bin", nullptr, 100000);
  EXPECT_LT(received.size(), size_t(32 << 20));
  // The Korean words mean start, failure and success, so the trace must show a transfer that began
  // and failed.
  EXPECT_TRUE(trace_.Contains("SendFile 시작"));
  EXPECT_TRUE(trace_.Contains("SendFile 실패"));
  EXPECT_FALSE(trace_.Contains("SendFile 성공"));
}

// Delivers only the first limit bytes of the file, as a file that shrank
// while it was sent would.
class ShrinkingFile : public MirvFile {
 public:
  explicit ShrinkingFile(uint32_t limit) : left_(limit) {}
  // Once the limit is used up, the count becomes 0 and the read returns 0, just as at the end of a
  // file.
  uint32_t Read(void* buffer, uint32_t count) override {
    const uint32_t got = MirvFile::Read(buffer, std::min(count, left_));
    left_ -= got;
    return got;
  }

 private:
  uint32_t left_;
};

TEST_F(DownloadProcessorTest, ShrunkFileIsNeverPadded) {
  const std::string received = Exchange(&table_, [&](HttpRequest& request) {
    request.SetHeaderEnded();  // only the body is looked at
    ShrinkingFile file(600);
    // ASSERT_TRUE leaves only the lambda, which must return void for it; Exchange still closes the
    // socket and joins its reader.
    ASSERT_TRUE(file.Open(folder_.File(L"thousand.txt"), MirvFileRead, false));
    // The caller promised 1000 bytes and the file gives 600. The exception ends the transfer, and
    // the client gets those 600 without filler for the missing 400.
    EXPECT_THROW(SendFileBlocks(request, file, 1000), std::runtime_error);
  });
  EXPECT_EQ(received, PatternBytes(600));
}

// Answers a fixed speed and counts how often it was asked: once per block.
class FixedSpeedAggregator : public NullTransferStatusAggregator {
 public:
  explicit FixedSpeedAggregator(int32_t speed) : speed_(speed) {}
  int32_t GetSpeed(ConnectionKey, int direction) override {
    EXPECT_EQ(direction, TransferDownload);
    ++blocks;
    return speed_;
  }
  // With the header marked as ended, only body bytes are counted, so the sum must equal the file's
  // size.
  void Progress(ConnectionKey, int, uint32_t bytes) override { sent += bytes; }
  int blocks = 0;
  uint64_t sent = 0;

 private:
  int32_t speed_;
};

// The file has 1048576 bytes. Speed 1000000 gives blocks of 262144, so 4 of them; speed 0 gives
// 1024 blocks of 1024; speed 8192 gives 256 blocks of 4096.
TEST_F(DownloadProcessorTest, BlocksFollowTheMeasuredSpeed) {
  WriteWholeFile(folder_.File(L"mega.bin"), std::string(1 << 20, 'm'));
  struct {
    int32_t speed;
    int blocks;
  } cases[] = {{1000000, 4}, {0, 1024}, {8192, 256}};
  for (const auto& c : cases) {
    FixedSpeedAggregator aggregator(c.speed);
    const std::string received = Exchange(&aggregator, [&](HttpRequest& request) {
      request.SetHeaderEnded();
      MirvFile file;
      ASSERT_TRUE(file.Open(folder_.File(L"mega.bin"), MirvFileRead, false));
      SendFileBlocks(request, file, 1 << 20);
    });
    EXPECT_EQ(received.size(), size_t(1) << 20);
    // The speed is asked once per block, so one more request after the last byte would fail this
    // check.
    EXPECT_EQ(aggregator.blocks, c.blocks) << c.speed;
    EXPECT_EQ(aggregator.sent, uint64_t(1) << 20) << c.speed;
  }
}

}  // namespace
}  // namespace Oxlet
