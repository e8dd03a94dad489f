// The Throttle page: speed limits in KB/s and the download limits.
#include <gtest/gtest.h>

#include <climits>

#include "foundation/quindle_config.h"
#include "options_fixture.h"
#include "server/connection_count_limit.h"
#include "server/quindle_server.h"
#include "server/transfer_table.h"
#include "window/resource.h"
#include "window/throttle_page.h"

namespace Oxlet::WindowTesting {
namespace {

// Text after the digits is ignored, while text without leading digits counts as 0 and so as no
// limit. A number too large for the type ends at INT_MAX instead of wrapping to a negative one.
TEST(ThrottleTextTest, ALimitIsTheLeadingNumberAboveZero) {
  const struct Case {
    const wchar_t* text;
    int value;
  } cases[] = {{L"12abc", 12}, {L"  7", 7}, {L"+3", 3}, {L"-5", -1}, {L"0", -1},
               {L"", -1},      {L"abc", -1}, {L"99999999999", INT_MAX}};
  for (const Case& c : cases) EXPECT_EQ(ReadLimitText(c.text), c.value) << std::wstring(c.text).size();
}

// 2147483 is INT_MAX / 1000, the largest count of kilobytes whose product still fits an int. One
// more must give the same 2147483000, not an overflow.
TEST(ThrottleTextTest, KilobytesBecomeBytesWithinTheSettingsRange) {
  const struct Case {
    int kilobytes;
    int bytes;
  } cases[] = {{-1, -1000}, {2, 2000}, {2147483, 2147483000}, {2147484, 2147483000}, {INT_MAX, 2147483000}};
  for (const Case& c : cases) EXPECT_EQ(SpeedLimitFromKilobytes(c.kilobytes), c.bytes) << c.kilobytes;
}

// Each case opens the options with one configured value, checks what the page shows, perhaps types
// a new value, and presses OK. A speed of 2500 shows as 2 and is stored as 2000, because the page
// holds whole kilobytes. A speed of 500 shows as off and comes back as -1000.
TEST_F(OptionsTest, ThrottleValuesAreShownAndStored) {
  // These values index checks, edits and values below, so the three arrays must keep this order.
  enum Key { kUpload, kDownload, kConnections, kPerAddress };
  const struct Case {
    Key key;
    int configured;
    bool shownOn;
    const wchar_t* shownText;
    const wchar_t* typed;  // null: nothing typed; otherwise ticked first
    int stored;
  } cases[] = {
      {kDownload, -1, false, L"", L"12abc", 12000},      {kDownload, 2500, true, L"2", nullptr, 2000},
      {kDownload, 500, false, L"", nullptr, -1000},      {kUpload, -1, false, L"", L"-5", -1000},
      {kUpload, -1, false, L"", L"9999999", 2147483000}, {kConnections, 5, true, L"5", nullptr, 5},
      {kPerAddress, -1, false, L"", L"0", -1},
  };
  const int checks[] = {IDC_UPLOAD_LIMIT_ON, IDC_DOWNLOAD_LIMIT_ON, IDC_CONNECTION_LIMIT_ON, IDC_PER_IP_LIMIT_ON};
  const int edits[] = {IDC_UPLOAD_LIMIT, IDC_DOWNLOAD_LIMIT, IDC_CONNECTION_LIMIT, IDC_PER_IP_LIMIT};
  QuindleConfig& config = GetConfig();
  int* values[] = {&config.totalUploadSpeedLimit, &config.totalDownloadSpeedLimit, &config.downloadConnectionLimit,
                   &config.perIPdownloadConnectionLimit};
  Started();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.configured);
    // Puts all the limits back to none, so what an earlier case stored cannot reach this one; then
    // the case's own value is set.
    config.totalUploadSpeedLimit = config.totalDownloadSpeedLimit = -1;
    config.downloadConnectionLimit = config.perIPdownloadConnectionLimit = -1;
    config.useDownloadConnectionLimit = config.usePerIPDownloadConnectionLimit = false;
    *values[c.key] = c.configured;
    RunOptions([&](OptionsWindow& options) {
      OptionsWindow throttle = options.Page(kThrottleEntry);
      EXPECT_EQ(throttle.IsChecked(checks[c.key]), c.shownOn);
      // The edit is enabled exactly when its box is ticked, so one expected value serves both
      // checks.
      EXPECT_EQ(throttle.IsEnabled(edits[c.key]), c.shownOn);
      EXPECT_EQ(throttle.Text(edits[c.key]), c.shownText);
      // Without typed text, OK alone must store the value as the page shows it.
      if (c.typed != nullptr) {
        throttle.SetCheck(checks[c.key], true);
        // Ticking has to enable the edit before text goes in, which exercises the page's switch
        // handler.
        EXPECT_TRUE(throttle.IsEnabled(edits[c.key]));
        throttle.SetText(edits[c.key], c.typed);
      }
      options.Ok();
    });
    EXPECT_EQ(*values[c.key], c.stored);
    // A connection pair shown on turns its flag on.
    if (c.key == kConnections) EXPECT_TRUE(config.useDownloadConnectionLimit);
    // The settings file must hold the same number as the configuration in memory, under the key
    // belonging to the case.
    EXPECT_TRUE(MountIniHas(std::string(c.key == kUpload       ? "totalUploadSpeedLimit="
                                         : c.key == kDownload  ? "totalDownloadSpeedLimit="
                                         : c.key == kConnections ? "downloadConnectionLimit="
                                                                 : "perIPdownloadConnectionLimit=") +
                            std::to_string(c.stored)));
    // The transfer table must already have both speed limits, in bytes per second, not just the
    // one the case changed.
    EXPECT_EQ(GetTransferStatusAggregator().GetTotalSpeedLimit(TransferUpload), config.totalUploadSpeedLimit);
    EXPECT_EQ(GetTransferStatusAggregator().GetTotalSpeedLimit(TransferDownload), config.totalDownloadSpeedLimit);
  }
  // One check for all cases: even texts such as "-5" or "0" are taken as no limit without a
  // message.
  EXPECT_TRUE(Boxes().empty());
}

// Starts from a limit of 2 whose flag is off. The page ticks the box from the number alone, and OK
// derives the flag from the tick, so accepting the page unchanged turns the limit on.
TEST_F(OptionsTest, AConnectionLimitShownOnTurnsItsFlagOnAndReachesTheServer) {
  GetConfig().downloadConnectionLimit = 2;
  GetConfig().useDownloadConnectionLimit = false;
  Started();
  RunOptions([](OptionsWindow& options) { options.Ok(); });
  EXPECT_TRUE(GetConfig().useDownloadConnectionLimit);
  EXPECT_TRUE(MountIniHas("useDownloadConnectionLimit=1"));
  // The three addresses differ, so the refusal of the third comes from the total limit of 2 and
  // not from a count per address.
  ConnectionCountLimitManager& limits = Frame().GetServer()->GetConnectionLimits();
  CounterToken first, second, third;
  limits.Acquire(first, "127.0.0.1");
  limits.Acquire(second, "127.0.0.2");
  EXPECT_THROW(limits.Acquire(third, "127.0.0.3"), ConnectionCountLimitException);
}

}  // namespace
}  // namespace Oxlet::WindowTesting
