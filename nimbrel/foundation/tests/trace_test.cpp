/*
 * Checks that trace lines pass the level mask, are formatted and cut, and then reach the installed
 * sink. The sink and the mask are global, so the fixture installs a recording sink before each
 * test and restores the defaults afterwards.
 */
#include "foundation/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Oxlet {
namespace {

struct Received {
  int level;
  std::string text;
};

// sinkObject must be the vector registered with the sink; the text is copied, so later checks need
// no buffer of the sender.
void RecordingSink(void* sinkObject, int level, const char* text) {
  static_cast<std::vector<Received>*>(sinkObject)->push_back({level, text});
}

class Trace : public testing::Test {
 protected:
  Trace() { SetTraceSink(&RecordingSink, &received_); }
  ~Trace() override {
    // Otherwise the sink would keep pointing to received_ after its end.
    SetTraceSink(nullptr, nullptr);
    SetTraceLevel(0x7fffffff);
  }
  std::vector<Received> received_;
};

TEST_F(Trace, MaskFiltersLevelsBeforeTheSink) {
  EXPECT_EQ(GetTraceLevel(), 0x7fffffffu);
  TraceLog(TraceDebug, "debug %d", 1);
  // Clears the lowest bit alone, which drops TraceDebug and lets the others through.
  SetTraceLevel(0x7ffffffe);
  EXPECT_EQ(GetTraceLevel(), 0x7ffffffeu);
  TraceLog(TraceDebug, "dropped %d", 2);
  TraceLog(TraceInfo, "info %s %d", "line", 3);
  TraceLog(TraceFatal, "fatal");
  ASSERT_EQ(received_.size(), 3u);
  EXPECT_EQ(received_[0].level, TraceDebug);
  EXPECT_EQ(received_[0].text, "debug 1");
  EXPECT_EQ(received_[1].level, TraceInfo);
  EXPECT_EQ(received_[1].text, "info line 3");
  EXPECT_EQ(received_[2].level, TraceFatal);
}

TEST_F(Trace, LongLinesReachTheSinkCutTo1023Bytes) {
  std::string longText(2000, 'x');
  // Index 1022 is the last of 1023 characters, so finding the "y" at the end proves the exact cut.
  longText[1022] = 'y';
  TraceLog(TraceError, "%s", longText.c_str());
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].text.size(), 1023u);
  EXPECT_EQ(received_[0].text.back(), 'y');
}

TEST_F(Trace, ANullSinkSwallowsLines) {
  SetTraceSink(nullptr, &received_);
  TraceLog(TraceInfo, "nowhere");
  EXPECT_TRUE(received_.empty());
}

}  // namespace
}  // namespace Oxlet
