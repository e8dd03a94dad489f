/*
 * Checks how AbstractConfig reads, converts, stores and writes "key=value" and "key+=value" lines.
 * SampleConfig registers its members under keys in its constructor, which also gives the scalars
 * their defaults, so a test can compare members directly after a load. LoadText and SaveText run
 * Load and Save over string streams, so no file is needed. The cases go from line splitting over
 * refused values and list access to saving, bad streams and the line limit.
 */
#include "foundation/abstract_config.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Oxlet {
namespace {

// A small configuration with one member of every kind.
class SampleConfig : public AbstractConfig {
 public:
  SampleConfig() {
    RegisterUShort("port", port, 80);
    RegisterBool("flag", flag, true);
    RegisterInt("limit", limit, -1);
    RegisterString("HostName", host, "default");
    RegisterList("mounts", mounts);
    RegisterList("users", users);
    // A second registration binds nothing and sets no default.
    RegisterInt("limit", other, 99);
    RegisterList("users", otherList);
  }

  uint16_t port;
  bool flag;
  int limit;
  std::string host;
  std::vector<std::string> mounts;
  std::vector<std::string> users;
  // Starts at 5, not at the 99 of the second registration, so that a default wrongly applied there
  // would show.
  int other = 5;
  std::vector<std::string> otherList;

  bool LoadText(const std::string& text) {
    std::istringstream in(text);
    return Load(in);
  }
  std::string SaveText() const {
    std::ostringstream out;
    EXPECT_TRUE(Save(out));
    return out.str();
  }
};

TEST(AbstractConfig, LinesAreTrimmedAndSplitAtTheFirstEquals) {
  SampleConfig config;
  // The first "=" ends the key, so "a=b" stays whole as a value. A blank before "+=" is accepted,
  // one between "+" and "=" is not, which leaves two entries in mounts. "users+=" adds one empty
  // entry. The wrong operator for a member's kind ("limit+=", "mounts=") changes nothing.
  ASSERT_TRUE(config.LoadText(
      "port = 8080\r\n"
      "HostName=a=b  \t\r\n"
      "\n"
      "=no key\n"
      "no equals sign\n"
      "mounts+=a\n"
      "mounts +=a\n"
      "mounts+ =ignored\n"
      "users+=\n"
      "limit+=7\n"
      "mounts=ignored\n"
      "unknown=1\n"
      "flag=0"));
  EXPECT_EQ(config.port, 8080);
  EXPECT_EQ(config.host, "a=b");
  EXPECT_EQ(config.mounts, (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(config.users, (std::vector<std::string>{""}));
  EXPECT_EQ(config.limit, -1);
  EXPECT_FALSE(config.flag);
  EXPECT_EQ(config.other, 5);
  EXPECT_TRUE(config.otherList.empty());

  // A second load into the same object: lists the text does not mention end up empty.
  ASSERT_TRUE(config.LoadText("HostName=\n"));
  EXPECT_EQ(config.host, "");
  EXPECT_TRUE(config.mounts.empty()) << "a list is exactly what the file holds";
  EXPECT_TRUE(config.users.empty());
}

TEST(AbstractConfig, NumbersReadAsAStreamAndRefusedTextsKeepTheValue) {
  // Each row gets a fresh configuration, so a refused text must leave the registered default.
  // Reading stops at the first character that does not fit: "80x" gives 80 and "0x10" gives 0.
  // 65535 and 65536 are the two sides of the port's range.
  struct Case {
    const char* key;
    const char* text;
    bool accepted;
    const char* value;  // GetItem afterwards
  } cases[] = {
      {"port", "80x", true, "80"},        {"port", " 81", true, "81"},      {"port", "65535", true, "65535"},
      {"port", "65536", false, "80"},     {"port", "-1", false, "80"},      {"port", "abc", false, "80"},
      {"port", "", false, "80"},          {"port", "0x10", true, "0"},      {"limit", "-5", true, "-5"},
      {"limit", "+12", true, "12"},       {"limit", "99999999999", false, "-1"},
      {"flag", "0", true, "0"},           {"flag", "1abc", true, "1"},      {"flag", "2", false, "1"},
      {"flag", "yes", false, "1"},        {"HostName", "a b", true, "a b"}, {"HostName", "a\nb", false, "default"},
      {"HostName", "a\rb", false, "default"}, {"missing", "1", false, nullptr},
  };
  for (const Case& c : cases) {
    SampleConfig config;
    EXPECT_EQ(config.SetItem(c.key, c.text), c.accepted) << c.key << "=" << c.text;
    std::string value;
    EXPECT_EQ(config.GetItem(c.key, value), c.value != nullptr) << c.key;
    if (c.value != nullptr) {
      EXPECT_EQ(value, c.value) << c.key << "=" << c.text;
    }
  }
}

TEST(AbstractConfig, ListAccessByKey) {
  SampleConfig config;
  EXPECT_TRUE(config.AddToContainer("mounts", "x"));
  EXPECT_TRUE(config.AddToContainer("mounts", "y"));
  EXPECT_FALSE(config.AddToContainer("mounts", "line\nbreak"));
  EXPECT_FALSE(config.AddToContainer("port", "1"));
  // The old entry must be gone afterwards: the values replace the vector's content.
  std::vector<std::string> values = {"old"};
  EXPECT_TRUE(config.GetContainerValues("mounts", values));
  EXPECT_EQ(values, (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(config.GetContainerValues("port", values));
  EXPECT_TRUE(config.ClearContainer("mounts"));
  EXPECT_TRUE(config.mounts.empty());
  EXPECT_FALSE(config.ClearContainer("nothing"));
}

TEST(AbstractConfig, SavesScalarsInByteOrderThenListsAndNeverSplitsAValue) {
  SampleConfig config;
  config.mounts = {"x", "y"};
  config.users = {"u"};
  // Byte order puts the capital "H" before the lower-case keys.
  EXPECT_EQ(config.SaveText(), "HostName=default\nflag=1\nlimit=-1\nport=80\nmounts+=x\nmounts+=y\nusers+=u\n");

  // Members written directly can still hold a line break: such a value is
  // left out instead of becoming an extra line.
  config.host = "evil\nport=1";
  config.mounts = {"ok", "bad\r\nusers+=x"};
  EXPECT_EQ(config.SaveText(), "flag=1\nlimit=-1\nport=80\nmounts+=ok\nusers+=u\n");
}

TEST(AbstractConfig, StreamsThatAreNotGoodAreRefused) {
  SampleConfig config;
  config.mounts = {"kept"};
  // Extracting from an empty stream sets its fail bit before Load sees it; the refusal must come
  // before the lists are cleared.
  std::istringstream empty("");
  std::string skip;
  empty >> skip;
  EXPECT_FALSE(config.Load(empty));
  EXPECT_EQ(config.mounts, (std::vector<std::string>{"kept"}));
  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  EXPECT_FALSE(config.Save(failed));
}

TEST(AbstractConfig, OverlongLinesAndZeroBytes) {
  SampleConfig config;
  // The first line is 9 bytes over the limit and is dropped whole, while the line after it still
  // counts. The explicit length 15 carries the last literal past its zero byte.
  std::string text = "HostName=" + std::string(AbstractConfig::kMaxLineBytes, 'x') + "\nport=81\n" +
                     std::string("limit=7\0junk=1\n", 15);
  ASSERT_TRUE(config.LoadText(text));
  EXPECT_EQ(config.host, "default");
  EXPECT_EQ(config.port, 81);
  EXPECT_EQ(config.limit, 7);
  // "HostName=" takes 9 bytes, so this line has exactly kMaxLineBytes and is still accepted.
  std::string fits = "HostName=" + std::string(AbstractConfig::kMaxLineBytes - 9, 'y');
  ASSERT_TRUE(config.LoadText(fits));
  EXPECT_EQ(config.host.size(), AbstractConfig::kMaxLineBytes - 9);
}

}  // namespace
}  // namespace Oxlet
