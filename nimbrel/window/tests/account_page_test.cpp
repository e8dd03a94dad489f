// The Account page and its account dialog: passwords are salted hashes, so
// the page shows only whether an account has one and sets only the
// passwords typed in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/account_manager.h"
#include "foundation/quindle_config.h"
#include "options_fixture.h"
#include "screenshot.h"
#include "server/quindle_server.h"
#include "window/account_page.h"
#include "window/resource.h"

namespace Oxlet::WindowTesting {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Rows = std::vector<std::vector<std::wstring>>;

// The second argument counts only when the first is true, where it picks between an empty cell and
// eight asterisks; with the first false the cell is "?" either way. The function takes two flags
// and no password, so the asterisks cannot show a length.
TEST(AccountCellTest, ThePasswordColumnShowsNoPassword) {
  EXPECT_STREQ(AccountPasswordCell(true, false), L"");
  EXPECT_STREQ(AccountPasswordCell(true, true), L"********");
  EXPECT_STREQ(AccountPasswordCell(false, false), L"?");
  EXPECT_STREQ(AccountPasswordCell(false, true), L"?");
}

// A letter passes when it has an upper and a lower case: "É" does, Hangul does not. The empty text
// passes too, so whoever needs something typed must check that separately, as the dialog does with
// a message of its own.
TEST(AccountTextTest, OnlyLettersWithCaseAndDigitsPass) {
  const struct Case {
    const wchar_t* text;
    bool passes;
  } cases[] = {{L"carol", true}, {L"Bob42", true}, {L"", true},       {L"bob-1", false}, {L"a b", false},
               {L"a_b", false},  {L"가나", false},  {L"pw.", false},   {L"\x00C9t\x00E9", true}};
  for (const Case& c : cases) EXPECT_EQ(IsAccountText(c.text), c.passes) << std::wstring(c.text).size();
}

// Adds to the options fixture a way to read accounts back after the dialog has closed, from the
// server's manager and from the stored file, and dialog steps used by more than one test.
class AccountTest : public OptionsTest {
 protected:
  AccountManager& Accounts() { return Frame().GetServer()->GetAccountManager(); }
  // The users line of "mount.ini" for the id.
  std::string UsersLine(const std::string& id) {
    const std::string text = MountIni();
    // The bar after the id ends the match, so "bob" does not find a line of "bob2".
    const size_t at = text.find("users+=" + id + "|");
    // With no line break after the entry the count is npos - at, which substr cuts to the end of
    // the text.
    return at == std::string::npos ? std::string() : text.substr(at, text.find("\r\n", at) - at);
  }
  // Deletes bob's row (the second); the confirmation takes the queued answer.
  static void DeleteBob(OptionsWindow& accounts) {
    // Row 0 is ".anonymous", so bob is row 1 while no other account sorts between them. The answer
    // must be queued before the press, which raises the confirmation.
    accounts.SelectRow(IDC_ACCOUNT_LIST, 1);
    accounts.Press(IDC_ACCOUNT_DELETE);
  }
  // Opens the account dialog with the page's button, types the id and the
  // password (a null id is left as it shows) and presses OK; the dialog.
  static HWND TypeAccount(OptionsWindow& page, int button, const wchar_t* id, const wchar_t* password) {
    // The handle that comes back may name a window already closed; callers use it only to wait for
    // that. Null means the dialog did not open.
    HWND dialog = page.Open(button, L"계정");
    if (dialog == nullptr) return nullptr;
    OptionsWindow account(dialog);
    if (id != nullptr) account.SetText(IDC_ACCOUNT_ID, id);
    account.SetText(IDC_ACCOUNT_PASSWORD, password);
    account.Ok();
    return dialog;
  }
};

TEST_F(AccountTest, TheListShowsWhetherAnAccountHasAPasswordAndGuardsTheAnonymousOne) {
  Started();
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow accounts = options.Page(kAccountEntry);
    EXPECT_EQ(accounts.Columns(IDC_ACCOUNT_LIST),
              (std::vector<std::pair<std::wstring, int>>{{L"ID", 100}, {L"PASSWORD", 150}}));
    EXPECT_EQ(accounts.Rows(IDC_ACCOUNT_LIST), (Rows{{L".anonymous", L""}, {L"bob", L"********"}}));
    // The list sorts itself by item text, which puts ".anonymous" before "bob"; the row numbers in
    // these tests rest on that order.
    EXPECT_NE(::GetWindowLongW(accounts.Item(IDC_ACCOUNT_LIST), GWL_STYLE) & LVS_SORTASCENDING, 0);
    const struct Case {
      int row;
      bool changeable;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {-1, false}};
    // The last -1 shows that the buttons go off again when the choice is cleared, and it leaves no
    // row chosen for the presses after the loop.
    for (const Case& c : cases) {
      accounts.SelectRow(IDC_ACCOUNT_LIST, c.row);
      EXPECT_EQ(accounts.IsEnabled(IDC_ACCOUNT_MODIFY), c.changeable) << c.row;
      EXPECT_EQ(accounts.IsEnabled(IDC_ACCOUNT_DELETE), c.changeable) << c.row;
    }
    // Reached anyway, modify and delete refuse.
    accounts.Press(IDC_ACCOUNT_MODIFY);
    accounts.Press(IDC_ACCOUNT_DELETE);
    accounts.SelectRow(IDC_ACCOUNT_LIST, 0);
    accounts.Press(IDC_ACCOUNT_MODIFY);
    accounts.Press(IDC_ACCOUNT_DELETE);
    EXPECT_EQ(accounts.Rows(IDC_ACCOUNT_LIST).size(), 2u);
    options.Cancel();
  });
  // In the order of the four presses: two requests to choose an item first, then two notices that
  // the chosen one, the anonymous account, cannot be modified or deleted.
  const std::vector<std::wstring> texts = {L"수정하실 항목을 선택해 주십시오!", L"삭제하실 항목을 선택해 주십시오!",
                                           L"수정이 불가능한 항목입니다!", L"삭제가 불가능한 항목입니다!"};
  ASSERT_EQ(Boxes().size(), texts.size());
  for (size_t at = 0; at < texts.size(); ++at) {
    EXPECT_EQ(Boxes()[at].text, texts[at]);
    EXPECT_TRUE(Boxes()[at].defaultCaption);
    EXPECT_EQ(Boxes()[at].flags, static_cast<UINT>(MB_ICONEXCLAMATION));
  }
}

TEST_F(AccountTest, TheAccountDialogTakesLettersAndDigitsAndNoSecondBob) {
  Started();
  const struct Case {
    const wchar_t* id;
    const wchar_t* password;
    const wchar_t* refusal;
  } cases[] = {
      {L"bob-1", L"pw", L"영어 또는 숫자만 가능합니다!"},  {L"a b", L"pw", L"영어 또는 숫자만 가능합니다!"},
      {L"a_b", L"pw", L"영어 또는 숫자만 가능합니다!"},    {L"가나", L"pw", L"영어 또는 숫자만 가능합니다!"},
      {L"carol", L"p w", L"영어 또는 숫자만 가능합니다!"}, {L"", L"pw", L"계정 설정에 필요한 항목을 적어주십시오!"},
      {L"carol", L"", L"계정 설정에 필요한 항목을 적어주십시오!"},
  };
  Rows rows;
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow accounts = options.Page(kAccountEntry);
    HWND dialog = accounts.Open(IDC_ACCOUNT_ADD, L"계정");
    ASSERT_NE(dialog, nullptr);
    OptionsWindow account(dialog);
    EXPECT_EQ(account.Text(IDOK), L"확인(&O)");
    EXPECT_NE(::GetWindowLongW(account.Item(IDC_ACCOUNT_PASSWORD), GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_EQ(::GetWindowLongW(account.Item(IDC_ACCOUNT_ID), GWL_STYLE) & ES_READONLY, 0);
    SaveScreenshot(dialog, L"account_dialog");
    for (size_t at = 0; at < std::size(cases); ++at) {
      account.SetText(IDC_ACCOUNT_ID, cases[at].id);
      account.SetText(IDC_ACCOUNT_PASSWORD, cases[at].password);
      account.Ok();
      // The recorded boxes add up over the cases, so the first refusal is awaited as 1 and the
      // seventh as 7. Waiting here ties each box to its own case before the next texts are typed.
      EXPECT_TRUE(WaitForBoxes(boxes_, at + 1));
      EXPECT_TRUE(::IsWindow(dialog));
    }
    // "Bob" differs from the stored "bob" in case alone and still counts as the same name. Unlike
    // the refusals above, this one lets the dialog close, and the list keeps its two rows.
    account.SetText(IDC_ACCOUNT_ID, L"Bob");
    account.SetText(IDC_ACCOUNT_PASSWORD, L"pw");
    account.Ok();
    EXPECT_TRUE(OptionsWindow::WaitUntilClosed(dialog));
    rows = accounts.Rows(IDC_ACCOUNT_LIST);
    options.Cancel();
  });
  ASSERT_EQ(Boxes().size(), std::size(cases) + 1);
  for (size_t at = 0; at < std::size(cases); ++at) EXPECT_EQ(Boxes()[at].text, cases[at].refusal) << at;
  EXPECT_EQ(Boxes().back().text, L"같은 이름의 계정이 이미 존재합니다!");
  EXPECT_TRUE(Boxes().back().defaultCaption);
  EXPECT_EQ(Boxes().back().flags, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(rows.size(), 2u);
}

TEST_F(AccountTest, AnAddedAccountLogsInAndOnlyItsHashIsStored) {
  Started();
  // Kept to compare after the OK: storing carol must leave bob's line the same character for
  // character, as his password is not at hand to be hashed again.
  const std::string bob = UsersLine("bob");
  ASSERT_FALSE(bob.empty());
  Rows rows;
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow accounts = options.Page(kAccountEntry);
    HWND dialog = TypeAccount(accounts, IDC_ACCOUNT_ADD, L"carol", L"pw1");
    EXPECT_TRUE(OptionsWindow::WaitUntilClosed(dialog));
    rows = accounts.Rows(IDC_ACCOUNT_LIST);
    options.Ok();
  });
  EXPECT_EQ(rows, (Rows{{L".anonymous", L""}, {L"bob", L"********"}, {L"carol", L"********"}}));
  EXPECT_THAT(Fetch("/", {"-u", "carol:pw1"}), StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(Fetch("/", {"-u", "carol:x"}), StartsWith("HTTP/1.1 401 "));
  EXPECT_THAT(MountIni(), Not(HasSubstr("pw1")));
  EXPECT_FALSE(UsersLine("carol").empty());
  EXPECT_EQ(UsersLine("bob"), bob);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AccountTest, ADeletionIsUndoneByCancel) {
  Started();
  boxes_.QueueAnswer(IDYES);
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow accounts = options.Page(kAccountEntry);
    DeleteBob(accounts);
    EXPECT_EQ(accounts.Rows(IDC_ACCOUNT_LIST), (Rows{{L".anonymous", L""}}));
    // After deleting the bottom row no row is chosen.
    EXPECT_EQ(accounts.SelectedRow(IDC_ACCOUNT_LIST), -1);
    options.Cancel();
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"선택하신 계정을 삭제하시겠습니까?");
  EXPECT_EQ(Boxes()[0].caption, L"계정 삭제 확인");
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  // The row had left the page's list, yet the manager still accepts bob's password, so a cancelled
  // deletion leaves the account in place.
  EXPECT_TRUE(Accounts().VerifyPassword("bob", "pw"));
}

TEST_F(AccountTest, AChangedPasswordMustBeTypedAndReplacesTheOldOne) {
  Started();
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow accounts = options.Page(kAccountEntry);
    accounts.SelectRow(IDC_ACCOUNT_LIST, 1);
    HWND dialog = accounts.Open(IDC_ACCOUNT_MODIFY, L"계정");
    ASSERT_NE(dialog, nullptr);
    OptionsWindow account(dialog);
    EXPECT_EQ(account.Text(IDC_ACCOUNT_ID), L"bob");
    EXPECT_NE(::GetWindowLongW(account.Item(IDC_ACCOUNT_ID), GWL_STYLE) & ES_READONLY, 0);
    // A hash gives no password to show, so the field starts empty, and the OK that follows without
    // typing is refused while the dialog stays open.
    EXPECT_EQ(account.Text(IDC_ACCOUNT_PASSWORD), L"");
    account.Ok();
    EXPECT_TRUE(WaitForBoxes(boxes_, 1));
    account.SetText(IDC_ACCOUNT_PASSWORD, L"pw2");
    account.Ok();
    EXPECT_TRUE(OptionsWindow::WaitUntilClosed(dialog));
    options.Ok();
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"계정 설정에 필요한 항목을 적어주십시오!");
  EXPECT_TRUE(Accounts().VerifyPassword("bob", "pw2"));
  EXPECT_FALSE(Accounts().VerifyPassword("bob", "pw"));
  EXPECT_THAT(MountIni(), Not(HasSubstr("pw2")));
}

// Deletes and adds the same id before a single OK. Saving that matched accounts by id alone and
// kept a known hash would leave "pw" valid; the second check rules that out.
TEST_F(AccountTest, AnAccountDeletedAndAddedAgainGetsTheNewPassword) {
  Started();
  boxes_.QueueAnswer(IDYES);
  RunOptions([&](OptionsWindow& options) {
    OptionsWindow accounts = options.Page(kAccountEntry);
    DeleteBob(accounts);
    HWND dialog = TypeAccount(accounts, IDC_ACCOUNT_ADD, L"bob", L"new1");
    EXPECT_TRUE(OptionsWindow::WaitUntilClosed(dialog));
    options.Ok();
  });
  EXPECT_TRUE(Accounts().VerifyPassword("bob", "new1"));
  EXPECT_FALSE(Accounts().VerifyPassword("bob", "pw"));
}

}  // namespace
}  // namespace Oxlet::WindowTesting
