/*
 * Checks the exchange between a dialog's controls and its members on real windows built from one
 * template. Loading writes members to controls and saving reads them back, in the order of the DDX
 * map. One dialog class keeps the default reaction to a failed entry, the other records failures
 * so that the tests can compare them.
 */
#include "wtl/data_exchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_windows.h"
#include "wtl/dialog.h"

namespace wtl {
namespace {

class ExchangeDialog : public CDialogImpl<ExchangeDialog>, public CWinDataExchange<ExchangeDialog> {
 public:
  enum { IDD = 401 };
  BEGIN_MSG_MAP(ExchangeDialog)
  END_MSG_MAP()
  BEGIN_DDX_MAP(ExchangeDialog)
    DDX_TEXT(1001, text)
    DDX_UINT_RANGE(1003, number, 1u, 65535u)
    DDX_CHECK(1004, check)
    DDX_RADIO(1005, radio)
  END_DDX_MAP()

  std::wstring text;
  UINT number = 0;
  int check = 0;
  // -1 stands for a group in which no radio is checked.
  int radio = -1;
};

// The same exchange with the failures recorded instead of the beep.
class RecordingDialog : public CDialogImpl<RecordingDialog>, public CWinDataExchange<RecordingDialog> {
 public:
  enum { IDD = 401 };
  BEGIN_MSG_MAP(RecordingDialog)
  END_MSG_MAP()
  BEGIN_DDX_MAP(RecordingDialog)
    DDX_TEXT(1001, text)
    DDX_UINT_RANGE(1003, number, 1u, 65535u)
    DDX_CHECK(1004, on)
  END_DDX_MAP()
  void OnDataExchangeError(UINT id, BOOL save) { failures.push_back({id, save != FALSE}); }

  std::wstring text;
  // None of the typed values is 7, so a 7 after the save proves that the member was left alone.
  UINT number = 7;
  bool on = false;
  // The control's id, and true when the failure came while saving.
  std::vector<std::pair<UINT, bool>> failures;
};

std::wstring Text(HWND dialog, int id) {
  wchar_t text[128] = {};
  ::GetDlgItemTextW(dialog, id, text, 128);
  return text;
}

TEST(DataExchangeTest, LoadFillsTheControlsAndSaveReadsThemBack) {
  ExchangeDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  dialog.text = L"hello";
  dialog.number = 8080;
  dialog.check = BST_CHECKED;
  // The index counts from 0, so 1 checks control 1006.
  dialog.radio = 1;
  ASSERT_TRUE(dialog.DoDataExchange(DDX_LOAD));
  EXPECT_EQ(Text(dialog, 1001), L"hello");
  EXPECT_EQ(Text(dialog, 1003), L"8080");
  EXPECT_EQ(::IsDlgButtonChecked(dialog, 1004), static_cast<UINT>(BST_CHECKED));
  // The second radio of the group, the edit between them not counted.
  EXPECT_EQ(::IsDlgButtonChecked(dialog, 1005), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(::IsDlgButtonChecked(dialog, 1006), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(::IsDlgButtonChecked(dialog, 1007), static_cast<UINT>(BST_UNCHECKED));

  ::SetDlgItemTextW(dialog, 1001, L"typed");
  ::SetDlgItemTextW(dialog, 1003, L"65535");
  ::CheckDlgButton(dialog, 1004, BST_UNCHECKED);
  ::CheckRadioButton(dialog, 1005, 1007, 1007);
  ASSERT_TRUE(dialog.DoDataExchange(DDX_SAVE));
  EXPECT_EQ(dialog.text, L"typed");
  EXPECT_EQ(dialog.number, 65535u);
  EXPECT_EQ(dialog.check, BST_UNCHECKED);
  // Control 1007 is the third radio, hence index 2.
  EXPECT_EQ(dialog.radio, 2);

  ::CheckDlgButton(dialog, 1007, BST_UNCHECKED);
  // The id limits this exchange to the radio entry, named by the first control of its group.
  ASSERT_TRUE(dialog.DoDataExchange(DDX_SAVE, 1005));
  EXPECT_EQ(dialog.radio, -1);
  dialog.EndDialog(0);
}

TEST(DataExchangeTest, AFailedNumberStopsTheExchangeAtItsControl) {
  const struct Case {
    const wchar_t* typed;
    bool read;
    // 70000 lies above 65535, 0 lies below 1 and the empty text is no number, so all three keep
    // the 7. The lower bound 1 itself is accepted.
    UINT number;
  } cases[] = {{L"70000", false, 7}, {L"0", false, 7}, {L"", false, 7}, {L"1", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RecordingDialog dialog;
    ASSERT_NE(dialog.Create(nullptr), nullptr);
    ::SetDlgItemTextW(dialog, 1001, L"read");
    ::SetDlgItemTextW(dialog, 1003, c.typed);
    ::CheckDlgButton(dialog, 1004, BST_CHECKED);
    EXPECT_EQ(dialog.DoDataExchange(DDX_SAVE) != FALSE, c.read);
    // The text entry stands before the number in the map, so it is read even when the number
    // fails.
    EXPECT_EQ(dialog.text, L"read");
    EXPECT_EQ(dialog.number, c.number);
    // The check box after the number is read only when the number was.
    EXPECT_EQ(dialog.on, c.read);
    if (c.read) {
      EXPECT_TRUE(dialog.failures.empty());
    } else {
      // Exactly one failure is expected, as the exchange stops at the first.
      EXPECT_EQ(dialog.failures, (std::vector<std::pair<UINT, bool>>{{1003u, true}}));
    }
    dialog.EndDialog(0);
  }
}

TEST(DataExchangeTest, TheDefaultReactionPutsTheFocusOnTheControl) {
  ExchangeDialog dialog;
  ASSERT_NE(dialog.Create(nullptr), nullptr);
  dialog.ShowWindow(SW_SHOW);
  ::SetFocus(dialog.GetDlgItem(1001));
  ::SetDlgItemTextW(dialog, 1003, L"none");
  // The focus was put on 1001 beforehand, so finding it on 1003 afterwards shows that the failed
  // exchange moved it.
  EXPECT_FALSE(dialog.DoDataExchange(DDX_SAVE));
  EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(1003));
  dialog.EndDialog(0);
}

}  // namespace
}  // namespace wtl
