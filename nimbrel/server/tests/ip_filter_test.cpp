/*
 * Covers the address filter from a single pattern up to the saved table: matching, pattern
 * validation, the text form of a rule and the ordered list that decides on an address. The fixture
 * ties an IPFilter to a configuration in a temporary folder, so a change can be checked in the
 * rules, in config_.ipFilterTable and in mount.ini. Load takes over entries without validating
 * their patterns, whereas SetRules and AddRule refuse a bad one.
 */
#include "server/ip_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/quindle_config.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::ReadWholeFile;
using Testing::TestFolder;

TEST(MatchIpPatternTest, Table) {
  struct {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"10.0.0.7", "10.0.0.7", true},
      {"10.0.0.7", "10.0.0.70", false},
      {"10.0.0.70", "10.0.0.7", false},
      {"192.168.1.*", "192.168.1.200", true},
      {"192.168.1.*", "192.168.1.", false},  // "*" needs one character at least
      {"*.*.*.*", "127.0.0.1", true},
      {"*.*.*.*", "127.0.0", false},
      {"1?.0.0.1", "10.0.0.1", true},
      {"1?.0.0.1", "1.0.0.1", false},
      {"*1", "1", false},
      {"*1", "11", true},
      {"1*1", "1.2.3.1", true},
      {"", "", true},
      {"", "1", false},
      {"*", "", false},
      {"ABC", "abc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchIpPattern(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

// Each star needs a character, so 200 of them cannot fit into 64. A matcher that tried every way
// of sharing the text among the stars would practically never finish finding that out.
TEST(MatchIpPatternTest, ManyStarsStayCheap) {
  // A hand-edited entry may hold any number of stars.
  EXPECT_FALSE(MatchIpPattern(std::string(200, '*') + "x", std::string(64, '1')));
  // 32 stars need at least 32 characters and there are 64, so this one has to match.
  EXPECT_TRUE(MatchIpPattern(std::string(32, '*'), std::string(64, '1')));
}

TEST(IsValidIpPatternTest, Table) {
  struct {
    const char* pattern;
    bool valid;
  } cases[] = {
      {"1.2.3.4", true},      {"*.*.*.*", true},    {" 1.2.3.4 ", true}, {"\t1.2.3.*\r\n", true},
      {"1..2.3", true},       {"300.1.1.1", true},  {"1.2.3", false},    {"1.2.3.4.5", false},
      {".1.2.3", false},      {"1.2.3.", false},    {"1.2.a.4", false},  {"1.2.?.4", false},
      {"", false},            {"   ", false},       {"1.2.3.4:80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidIpPattern(c.pattern), c.valid) << "'" << c.pattern << "'";
}

TEST(IPFilterRuleTest, ParseAndToString) {
  struct {
    const char* entry;
    bool parsed;
    bool allow;
    const char* pattern;
  } cases[] = {
      {"192.168.0.*:allow", true, true, "192.168.0.*"},
      {"10.0.0.7:ban", true, false, "10.0.0.7"},
      {" 1.2.3.4 :ban", true, false, " 1.2.3.4 "},  // the pattern is not trimmed
      {"1.2.3.?:allow", true, true, "1.2.3.?"},     // nor tested
      {"1.2.3.4:allow:x", false, true, ""},
      {"1.2.3.4:Allow", false, true, ""},
      {"1.2.3.4", false, true, ""},
      {"1.2.3.4:", false, true, ""},
      {"", false, true, ""},
  };
  for (const auto& c : cases) {
    // A new rule per row keeps the fields checked after a failed Parse from being those of the row
    // before.
    IPFilterRule rule;
    EXPECT_EQ(rule.Parse(c.entry), c.parsed) << c.entry;
    // A refused entry leaves allow true and the pattern empty, so callers have to go by the return
    // value; the verdict alone would read as an allow rule.
    EXPECT_EQ(rule.allow, c.allow) << c.entry;
    EXPECT_EQ(rule.pattern, c.pattern) << c.entry;
    if (c.parsed) EXPECT_EQ(rule.ToString(), c.entry);
  }
}

class IPFilterTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration below, and each one here is built
  // from the one before it, so that order must stay.
  IPFilterTest() : folder_(L"ip_filter"), config_(folder_.Path()), filter_(config_) {}

  // The text is "<missing>" as long as nothing has been saved.
  std::string SavedFile() const { return ReadWholeFile(folder_.File(L"mount.ini")); }

  TestFolder folder_;
  QuindleConfig config_;
  IPFilter filter_;
};

TEST_F(IPFilterTest, FirstMatchingRuleDecides) {
  struct Case {
    std::vector<std::string> entries;
    const char* address;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {{}, "10.0.0.5", true},
      {{"10.0.0.*:ban", "*.*.*.*:allow"}, "10.0.0.5", false},
      {{"10.0.0.*:ban", "*.*.*.*:allow"}, "10.0.1.5", true},
      {{"*.*.*.*:ban", "127.0.0.1:allow"}, "127.0.0.1", false},
      {{"127.0.0.1:allow", "*.*.*.*:ban"}, "127.0.0.1", true},
      {{"127.0.0.1:allow", "*.*.*.*:ban"}, "127.0.0.2", false},
      {{"192.168.1.*:ban"}, "192.168.1.", true},
      // An address that could not be read is refused once there are rules.
      {{}, "", true},
      {{"*.*.*.*:allow"}, "", false},
  };
  for (const Case& c : cases) {
    // Load replaces the whole list, so the rows do not add up and one filter serves them all.
    filter_.Load(c.entries);
    EXPECT_EQ(filter_.IsIpAllowed(c.address), c.allowed) << c.address << " with " << c.entries.size() << " rules";
  }
}

TEST_F(IPFilterTest, LoadSkipsMalformedEntriesAndKeepsOrder) {
  // Three of the six survive. The others have a second colon, a verdict in the wrong case or no
  // verdict at all; "bad" stays because its pattern is not tested here.
  filter_.Load({"1.2.3.4:allow:x", "1.1.1.1:ban", "1.2.3.4:Allow", "bad:allow", "2.2.2.2:allow", "nocolon"});
  std::vector<IPFilterRule> rules;
  filter_.GetRules(rules);
  const std::vector<IPFilterRule> expected = {{false, "1.1.1.1"}, {true, "bad"}, {true, "2.2.2.2"}};
  EXPECT_EQ(rules, expected);
}

TEST_F(IPFilterTest, SetRulesValidatesAllBeforeChangingAnything) {
  filter_.Load({"9.9.9.9:ban"});
  // The first rule is fine and the second has only three parts; the call must take neither and
  // leave the loaded rule in place.
  EXPECT_FALSE(filter_.SetRules({{true, "1.2.3.4"}, {false, "1.2.3"}}));
  std::vector<IPFilterRule> rules;
  filter_.GetRules(rules);
  EXPECT_EQ(rules, (std::vector<IPFilterRule>{{false, "9.9.9.9"}}));
  // Neither Load nor the refused SetRules may write the file.
  EXPECT_EQ(SavedFile(), "<missing>");

  EXPECT_TRUE(filter_.SetRules({{false, "10.0.0.*"}, {true, "*.*.*.*"}}));
  EXPECT_EQ(config_.ipFilterTable, (std::vector<std::string>{"10.0.0.*:ban", "*.*.*.*:allow"}));
  const std::string saved = SavedFile();
  // Each rule has a line of its own, in list order, because the order decides the verdict after a
  // reload.
  EXPECT_NE(saved.find("ipFilterTable+=10.0.0.*:ban\r\nipFilterTable+=*.*.*.*:allow\r\n"), std::string::npos) << saved;

  // An empty list is a valid table too.
  EXPECT_TRUE(filter_.SetRules({}));
  EXPECT_TRUE(config_.ipFilterTable.empty());
  EXPECT_EQ(SavedFile().find("ipFilterTable"), std::string::npos);
}

TEST_F(IPFilterTest, AddRuleGoesToTheFrontOnce) {
  EXPECT_TRUE(filter_.SetRules({{true, "*.*.*.*"}}));
  EXPECT_TRUE(filter_.AddRule(false, "127.0.0.2"));
  // Repeating a rule with the same pattern and verdict succeeds but adds nothing, so three rules
  // remain at the end, newest first.
  EXPECT_TRUE(filter_.AddRule(false, "127.0.0.2"));
  EXPECT_FALSE(filter_.AddRule(false, "127.0.0"));
  EXPECT_TRUE(filter_.AddRule(true, "127.0.0.2"));  // another verdict is another rule
  std::vector<IPFilterRule> rules;
  filter_.GetRules(rules);
  const std::vector<IPFilterRule> expected = {{true, "127.0.0.2"}, {false, "127.0.0.2"}, {true, "*.*.*.*"}};
  EXPECT_EQ(rules, expected);
  EXPECT_EQ(config_.ipFilterTable, (std::vector<std::string>{"127.0.0.2:allow", "127.0.0.2:ban", "*.*.*.*:allow"}));
  EXPECT_TRUE(filter_.IsIpAllowed("127.0.0.3"));
}

TEST_F(IPFilterTest, AddRuleStoresThePatternUntrimmed) {
  EXPECT_TRUE(filter_.AddRule(false, " 1.2.3.4 "));
  std::vector<IPFilterRule> rules;
  filter_.GetRules(rules);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].pattern, " 1.2.3.4 ");
}

TEST_F(IPFilterTest, SavedTableLoadsBackIntoAFreshConfiguration) {
  EXPECT_TRUE(filter_.SetRules({{false, "10.0.0.*"}, {true, "*.*.*.*"}}));
  // A second configuration on the same folder has to get the table from the file, not from the
  // memory of config_.
  QuindleConfig reread(folder_.Path());
  IPFilter other(reread);
  other.Load(reread.ipFilterTable);
  std::vector<IPFilterRule> rules;
  other.GetRules(rules);
  EXPECT_EQ(rules, (std::vector<IPFilterRule>{{false, "10.0.0.*"}, {true, "*.*.*.*"}}));
}

}  // namespace
}  // namespace Oxlet
