// The IP filter page and its rule dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/quindle_config.h"
#include "options_fixture.h"
#include "screenshot.h"
#include "server/ip_filter.h"
#include "window/ip_filter_page.h"
#include "window/resource.h"

namespace Oxlet::WindowTesting {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Rows = std::vector<std::vector<std::wstring>>;

// The flags stand for modify, delete, up and down. The first two need a chosen row, up needs a row
// above it and down a row below it: row 0 of 3 gives no up, row 2 of 3 no down, and the single row
// 0 of 1 neither.
TEST(RuleButtonsTest, TheButtonsFollowTheSelectedRowsPosition) {
  const struct Case {
    int selected;
    int rows;
    RuleButtons buttons;
  } cases[] = {
      {-1, 0, {false, false, false, false}}, {-1, 2, {false, false, false, false}},
      {0, 1, {true, true, false, false}},    {0, 3, {true, true, false, true}},
      {1, 3, {true, true, true, true}},      {2, 3, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RuleButtonsFor(c.selected, c.rows), c.buttons) << c.selected << " of " << c.rows;
  }
}

TEST_F(OptionsTest, TheRuleListShowsTheRulesAndItsButtonsFollowTheSelection) {
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow filter = options.Page(kIPFilterEntry);
    EXPECT_EQ(filter.Columns(IDC_RULE_LIST), (std::vector<std::pair<std::wstring, int>>{{L"IP 주소", 150}, {L"정책", 80}}));
    EXPECT_EQ(filter.Rows(IDC_RULE_LIST), (Rows{{L"127.0.0.1", L"허용"}, {L"*", L"금지"}}));
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(filter.Item(IDC_RULE_LIST), GWL_STYLE));
    // The view type is a number in the masked bits and not a flag of its own: LVS_LIST is 3 and
    // contains the bit of LVS_REPORT, which is 1, so testing that bit alone would accept both.
    EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
    EXPECT_NE(style & LVS_SINGLESEL, 0u);
    const struct Case {
      int row;
      bool modify, remove, up, down;
    } cases[] = {{-1, false, false, false, false}, {0, true, true, false, true}, {1, true, true, true, false}};
    // With two rules each row is at an edge: row 0 can only go down, row 1 only up.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.row);
      filter.SelectRow(IDC_RULE_LIST, c.row);
      EXPECT_EQ(filter.IsEnabled(IDC_RULE_MODIFY), c.modify);
      EXPECT_EQ(filter.IsEnabled(IDC_RULE_DELETE), c.remove);
      EXPECT_EQ(filter.IsEnabled(IDC_RULE_UP), c.up);
      EXPECT_EQ(filter.IsEnabled(IDC_RULE_DOWN), c.down);
    }
    // Up on the first row does nothing; down moves it and keeps it chosen.
    filter.SelectRow(IDC_RULE_LIST, 0);
    // The button is disabled for this row; the press reaches the page all the same, which must
    // guard the edge itself.
    filter.Press(IDC_RULE_UP);
    EXPECT_EQ(filter.Rows(IDC_RULE_LIST), (Rows{{L"127.0.0.1", L"허용"}, {L"*", L"금지"}}));
    EXPECT_EQ(filter.SelectedRow(IDC_RULE_LIST), 0);
    filter.Press(IDC_RULE_DOWN);
    EXPECT_EQ(filter.Rows(IDC_RULE_LIST), (Rows{{L"*", L"금지"}, {L"127.0.0.1", L"허용"}}));
    EXPECT_EQ(filter.SelectedRow(IDC_RULE_LIST), 1);
    // The moved rule is now the last row, so a second press must leave it there. The Up after it
    // restores the first order.
    filter.Press(IDC_RULE_DOWN);
    EXPECT_EQ(filter.SelectedRow(IDC_RULE_LIST), 1);
    filter.Press(IDC_RULE_UP);
    EXPECT_EQ(filter.Rows(IDC_RULE_LIST), (Rows{{L"127.0.0.1", L"허용"}, {L"*", L"금지"}}));
    EXPECT_EQ(filter.SelectedRow(IDC_RULE_LIST), 0);
    // Without a selection modify and delete say so.
    filter.SelectRow(IDC_RULE_LIST, -1);
    filter.Press(IDC_RULE_MODIFY);
    filter.Press(IDC_RULE_DELETE);
    options.Cancel();
  });
  // Two boxes in all: the moves refused at the edges stay silent, and only modify and delete
  // without a row report.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, L"수정하실 항목을 선택해 주십시오!");
  EXPECT_EQ(Boxes()[1].text, L"삭제하실 항목을 선택해 주십시오!");
  for (const MessageBoxCall& box : Boxes()) {
    EXPECT_TRUE(box.defaultCaption);
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_ICONEXCLAMATION));
  }
}

// Takes the rule dialog through a refused pattern, a new rule, a cancelled change and an accepted
// change. The options are cancelled at the end, so the rows are read while the list is still
// there.
TEST_F(OptionsTest, TheRuleDialogAdmitsOnlyValidPatterns) {
  Rows rows;
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow filter = options.Page(kIPFilterEntry);
    HWND added = filter.Open(IDC_RULE_ADD, L"IP 필터");
    ASSERT_NE(added, nullptr);
    OptionsWindow rule(added);
    EXPECT_EQ(rule.Text(IDC_RULE_PATTERN), L"");
    EXPECT_TRUE(rule.IsChecked(IDC_RULE_ALLOW));
    EXPECT_FALSE(rule.IsChecked(IDC_RULE_DENY));
    EXPECT_EQ(rule.Text(IDOK), L"확인(&O)");
    SaveScreenshot(added, L"ip_filter_rule");
    // Three parts are refused and the dialog stays open; the same pattern with its fourth part,
    // "10.0.*.*", is accepted below.
    rule.SetText(IDC_RULE_PATTERN, L"10.0.*");
    rule.Ok();
    EXPECT_TRUE(WaitForBoxes(boxes_, 1));
    EXPECT_TRUE(::IsWindow(added));
    rule.SetText(IDC_RULE_PATTERN, L"10.0.*.*");
    // A new rule starts as allow, so deny has to be clicked; the last row expected below shows
    // that the choice was taken.
    rule.ClickButton(IDC_RULE_DENY);
    rule.Ok();
    EXPECT_TRUE(OptionsWindow::WaitUntilClosed(added));
    // Modify opens with the row; deny for any text but the allow text.
    filter.SelectRow(IDC_RULE_LIST, 1);
    HWND modified = filter.Open(IDC_RULE_MODIFY, L"IP 필터");
    ASSERT_NE(modified, nullptr);
    OptionsWindow change(modified);
    EXPECT_EQ(change.Text(IDC_RULE_PATTERN), L"*");
    EXPECT_TRUE(change.IsChecked(IDC_RULE_DENY));
    change.SetText(IDC_RULE_PATTERN, L"192.168.*.*");
    // The text typed before Cancel must be lost: the final rows still show "*" in second place.
    change.Cancel();
    EXPECT_TRUE(OptionsWindow::WaitUntilClosed(modified));
    filter.SelectRow(IDC_RULE_LIST, 0);
    modified = filter.Open(IDC_RULE_MODIFY, L"IP 필터");
    ASSERT_NE(modified, nullptr);
    OptionsWindow allow(modified);
    EXPECT_TRUE(allow.IsChecked(IDC_RULE_ALLOW));
    allow.SetText(IDC_RULE_PATTERN, L"127.0.0.*");
    allow.Ok();
    EXPECT_TRUE(OptionsWindow::WaitUntilClosed(modified));
    rows = filter.Rows(IDC_RULE_LIST);
    options.Cancel();
  });
  // The changed rule keeps its place at the top and the new one stands at the end. Order matters
  // in this list, as the page's up and down buttons show.
  EXPECT_EQ(rows, (Rows{{L"127.0.0.*", L"허용"}, {L"*", L"금지"}, {L"10.0.*.*", L"금지"}}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"형식에 맞지 않는 IP 패턴입니다!");
  EXPECT_TRUE(Boxes()[0].defaultCaption);
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(OptionsTest, DeletingEveryRuleLetsEveryAddressIn) {
  Started();
  const std::vector<std::string> second = {"--interface", "127.0.0.2"};
  EXPECT_THAT(Fetch("/?skin=.default", second), HasSubstr("403 Forbidden"));
  // One yes for each of the two deletions, queued before the modal options open.
  boxes_.QueueAnswer(IDYES);
  boxes_.QueueAnswer(IDYES);
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow filter = options.Page(kIPFilterEntry);
    filter.SelectRow(IDC_RULE_LIST, 0);
    filter.Press(IDC_RULE_DELETE);
    // The row now at the deleted one's place is chosen.
    EXPECT_EQ(filter.Rows(IDC_RULE_LIST), (Rows{{L"*", L"금지"}}));
    EXPECT_EQ(filter.SelectedRow(IDC_RULE_LIST), 0);
    // No row is selected by the test here: the press works on the row that the first deletion left
    // chosen.
    filter.Press(IDC_RULE_DELETE);
    EXPECT_TRUE(filter.Rows(IDC_RULE_LIST).empty());
    EXPECT_FALSE(filter.IsEnabled(IDC_RULE_DELETE));
    options.Ok();
  });
  ASSERT_EQ(Boxes().size(), 2u);
  for (const MessageBoxCall& box : Boxes()) {
    EXPECT_EQ(box.text, L"선택하신 IP 규칙을 삭제하시겠습니까?");
    EXPECT_EQ(box.caption, L"IP 규칙 삭제 확인");
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  }
  std::vector<IPFilterRule> rules;
  GetIPFilterRules(rules);
  EXPECT_TRUE(rules.empty());
  // An empty table leaves no entry in the file at all, not even an empty one.
  EXPECT_THAT(MountIni(), Not(HasSubstr("ipFilterTable")));
  // The address denied at the start now gets the page: with no rules left, nothing is refused.
  const std::string answer = Fetch("/?skin=.default", second);
  EXPECT_THAT(answer, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(answer, Not(HasSubstr("403 Forbidden")));
}

TEST_F(OptionsTest, ARuleListTheTableRefusesIsReportedNotDropped) {
  // "*" was read from the file: the table keeps it, but takes no list
  // that holds it.
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow filter = options.Page(kIPFilterEntry);
    if (HWND added = filter.Open(IDC_RULE_ADD, L"IP 필터")) {
      OptionsWindow rule(added);
      rule.SetText(IDC_RULE_PATTERN, L"10.0.*.*");
      rule.Ok();
      EXPECT_TRUE(OptionsWindow::WaitUntilClosed(added));
    }
    options.Ok();
  });
  // The rule dialog closed without complaint, so this one box comes from the OK of the options.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"형식에 맞지 않는 IP 패턴입니다!");
  std::vector<IPFilterRule> rules;
  GetIPFilterRules(rules);
  // Both old rules remain and the new one is not among them: a refused list changes nothing, not
  // even in part.
  EXPECT_EQ(rules, (std::vector<IPFilterRule>{{true, "127.0.0.1"}, {false, "*"}}));
}

}  // namespace
}  // namespace Oxlet::WindowTesting
