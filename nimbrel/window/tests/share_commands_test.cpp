// The frame's share commands: add, remove, copy web addresses, share
// settings with the settings and rights dialogs.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "curl_run.h"
#include "options_fixture.h"
#include "screenshot.h"
#include "share_fixture.h"
#include "window/resource.h"
#include "window/share_dialogs.h"
#include "wtl/controls.h"

namespace Oxlet::WindowTesting {
namespace {

constexpr wchar_t kSelectOne[] = L"하나 이상의 아이템을 선택해주세요.";
constexpr wchar_t kNotRunning[] = L"서버가 작동중인 상태에서만 가능합니다.\n서버를 먼저 켜주세요.";
constexpr wchar_t kDriveRootWarning[] =
    L"드라이브의 최상위 폴더를 공유하셨습니다.\n임의의 사용자로부터 컴퓨터를 보호하기 위해서는 가급적 최상위 폴더 "
    L"공유를 하지 않는 것이 좋습니다.";
constexpr wchar_t kAdminQuestion[] =
    L"관리 권한을 가진 사용자는 웹에서 파일을 삭제하거나 폴더를 지울 수 있습니다.\n\n정말 관리 권한을 주시겠습니까?";
constexpr wchar_t kSettingsCaption[] = L"공유 항목 변경";
constexpr wchar_t kRightsCaption[] = L"사용 권한 편집";

// The four rights together; a user who holds them is written to mount.ini with the letters LDUA.
constexpr uint32_t kAll = Authority::List | Authority::Download | Authority::Upload | Authority::Admin;

Authority Rights(uint32_t bits) {
  Authority rights;
  rights.bits = bits;
  return rights;
}

// ---- remove -----------------------------------------------------------------

using RemoveSharesTest = ShareTest;

// The first command finds no selection and gets the error box; the second gets the question. No
// answer is queued for it, and the shares must survive the reply that the recorder gives by
// itself.
TEST_F(RemoveSharesTest, NothingSelectedOrNoToTheQuestionChangesNothing) {
  Command(ID_REMOVE_SHARES);
  Select({0, 2});
  Command(ID_REMOVE_SHARES);
  const std::vector<MessageBoxCall> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, kSelectOne);
  EXPECT_EQ(boxes[0].caption, L"공유 제거 실패");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(boxes[1].text, L"선택된 항목들을 정말 공유 해제 하시겠습니까?");
  EXPECT_EQ(boxes[1].caption, L"공유 제거 확인");
  EXPECT_EQ(boxes[1].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  // The rows and the mounts are kept separately, so both are checked.
  EXPECT_EQ(Shares().GetCount(), 3);
  std::vector<std::string> names;
  Mounts().GetMountNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RemoveSharesTest, EveryShareThatCanGoGoesAndEachOtherGetsABox) {
  // Takes the mount away behind the list's back. Row b stays but has nothing left to remove, which
  // makes it the one share in the selection that fails.
  ASSERT_TRUE(Mounts().RemoveMount("b"));
  Select({0, 1, 2});
  // Queued before the key press, because the command asks its question while the key is being
  // handled. One answer is enough: the second box just reports the failure of b.
  boxes_.QueueAnswer(IDYES);
  // Delete on the share tab is the command.
  EXPECT_TRUE(PressKey(VK_DELETE));
  // Rows a and c are gone, so b has moved up from row 1 to row 0.
  ASSERT_EQ(Shares().GetCount(), 1);
  EXPECT_EQ(Shares().GetRowName(0), L"b");
  const std::vector<MessageBoxCall> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, L"b\n공유 해제 실패");
  EXPECT_EQ(boxes[1].caption, L"공유 해제 실패!");
  EXPECT_EQ(boxes[1].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  std::vector<std::string> names;
  Mounts().GetMountNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(MountIni().find("mounts+="), std::string::npos);
}

TEST_F(RemoveSharesTest, TheSelectionOutlivesTheQuestionThatTakesTheFocus) {
  CMountView& shares = Shares();
  ::SetFocus(shares);
  Select({0, 1});
  // Stays -1 if the question is never asked, so the check for 2 also proves that the box came up.
  int selectedWhileAsked = -1;
  // A real box takes the focus from the list while it asks.
  MessageBoxAnswerer recorder = SetMessageBoxAnswerer([&](const MessageBoxCall&) {
    ::SetFocus(Frame().GetTabView());
    // Read after the focus has moved away but before the answer, the moment when an ordinary loss
    // of focus would already have emptied the selection.
    selectedWhileAsked = shares.GetSelCount();
    return IDNO;
  });
  Command(ID_REMOVE_SHARES);
  // Puts the fixture's recorder back. The answerer above refers to locals of this test and must
  // not stay installed.
  SetMessageBoxAnswerer(recorder);
  EXPECT_EQ(selectedWhileAsked, 2);
  // The removing state has to end with the answer No as well; the steps below show that the list
  // then reacts to a loss of focus as usual.
  EXPECT_EQ(Frame().IsRemoving(), 0);
  // Afterwards the list clears its selection again when it loses the focus.
  ::SetFocus(shares);
  Select({0, 1});
  ::SetFocus(Frame().GetTabView());
  EXPECT_EQ(shares.GetSelCount(), 0);
}

// ---- copy web addresses -----------------------------------------------------

using CopyWebAddressTest = ShareTest;

// With neither a selection nor a running server the first command complains about the selection,
// so that check comes first. The second command has a row selected and gets as far as the server
// check.
TEST_F(CopyWebAddressTest, ItNeedsASelectionAndARunningServer) {
  Command(ID_COPY_WEB_ADDRESS);
  Select({0});
  Command(ID_COPY_WEB_ADDRESS);
  const std::vector<MessageBoxCall> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, kSelectOne);
  EXPECT_EQ(boxes[1].text, kNotRunning);
  for (const MessageBoxCall& box : boxes) {
    EXPECT_EQ(box.caption, L"주소 복사 실패");
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  }
}

TEST_F(CopyWebAddressTest, TheSelectedSharesAddressesGoToTheClipboardOneALine) {
  ASSERT_TRUE(StartServer());
  // Two rows: a line break between them, none after the last.
  Select({1, 0});
  Command(ID_COPY_WEB_ADDRESS);
  // The rows were selected as 1, 0 but come out as a, b: the order of the list counts, not the
  // order of selection.
  EXPECT_EQ(ClipboardText(), Address(L"a") + L"\r\n" + Address(L"b"));
  // One selected row whose caret Ctrl+click left on another row.
  Select({2});
  // Selection and caret now disagree, row 2 against row 0. The clipboard must hold c, so the
  // command goes by the selection.
  Shares().SetCaretIndex(0);
  Command(ID_COPY_WEB_ADDRESS);
  EXPECT_EQ(ClipboardText(), Address(L"c"));
  // Control+C in the list.
  ::SetFocus(Shares());
  Select({1});
  EXPECT_TRUE(PressKey('C', true));
  EXPECT_EQ(ClipboardText(), Address(L"b"));
  EXPECT_TRUE(Boxes().empty());
}

// ---- add --------------------------------------------------------------------

class AddShareTest : public ShareTest {
 protected:
  // The browser answers with the path (or cancels with ""); the requests
  // it saw.
  void Browse(const std::wstring& chosen) {
    // Takes chosen by value, because the browser stays installed after Browse has returned. An
    // empty path makes it return false, which stands for Cancel.
    SetFolderBrowser([this, chosen](const FolderBrowseRequest& request, std::wstring& path) {
      requests_.push_back(request);
      path = chosen;
      return !chosen.empty();
    });
    Command(ID_ADD_SHARE);
  }
  std::vector<FolderBrowseRequest> requests_;
};

TEST_F(AddShareTest, TheBrowserStartsAtTheLastFolderAndTheChoiceIsShared) {
  ::CreateDirectoryW(folder_.File(L"xfolder").c_str(), nullptr);
  Testing::WriteWholeFile(folder_.File(L"xfolder\\f.txt"), "f");
  ::CreateDirectoryW(folder_.File(L"yonder").c_str(), nullptr);
  // This test doesn't create the start folder: the setting has to reach the browser as it was
  // stored.
  GetConfig().lastAddMountDirectory = WideToUtf8(folder_.File(L"start"));
  Frame();
  // The rows build on each other, since each browse starts at the folder the one before left.
  // Cancel keeps the start folder, a file leaves its parent (f.txt leaves xfolder), a folder
  // leaves itself, and the offline choice leaves yonder in place.
  struct Case {
    std::wstring chosen;
    DWORD offlineBit;
    const wchar_t* share;    // null: none added
    std::wstring lastFolder;  // lastAddMountDirectory afterwards
  } cases[] = {
      {L"", 0, nullptr, folder_.File(L"start")},
      {folder_.File(L"xfolder\\f.txt"), 0, L"f.txt", folder_.File(L"xfolder")},
      {folder_.File(L"yonder"), 0, L"yonder", folder_.File(L"yonder")},
      // An offline choice is shared, but the next browse starts where it did.
      {folder_.File(L"xfolder"), 0x1000, L"xfolder", folder_.File(L"yonder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.chosen));
    // Read before the browse, which may replace the setting; the request is compared with this
    // older value.
    const std::wstring startedAt = Utf8ToWide(GetConfig().lastAddMountDirectory);
    // Gives the real attributes of the path plus the row's offline bit, so no file has to be
    // offline in fact. The reader refers to the current row and is therefore taken out again right
    // after the browse.
    SetFileAttributeReader([&](const std::wstring& path) {
      const DWORD attributes = ::GetFileAttributesW(path.c_str());
      return attributes == INVALID_FILE_ATTRIBUTES ? attributes : attributes | c.offlineBit;
    });
    const int rows = Shares().GetCount();
    // Drops the requests of earlier rounds, so that index 0 below is this round's and a second
    // browse would show in the count.
    requests_.clear();
    Browse(c.chosen);
    SetFileAttributeReader(nullptr);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].owner, Frame().m_hWnd);
    EXPECT_EQ(requests_[0].title, L"공유 추가할 파일이나 폴더를 선택하여 주십시오");
    EXPECT_EQ(requests_[0].flags, static_cast<UINT>(BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN |
                                                    BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEFILES));
    EXPECT_EQ(requests_[0].startFolder, startedAt);
    EXPECT_EQ(Utf8ToWide(GetConfig().lastAddMountDirectory), c.lastFolder);
    // A cancelled browse must leave the row count alone; there is no share to look up.
    if (c.share == nullptr) {
      EXPECT_EQ(Shares().GetCount(), rows);
      continue;
    }
    ASSERT_EQ(Shares().GetCount(), rows + 1);
    // The new share is appended, so the old row count is its index. A row's text is the name, a
    // line break and the path.
    EXPECT_EQ(RowText(rows), std::wstring(c.share) + L"\n" + c.chosen);
    MountInfo info;
    EXPECT_TRUE(Mounts().GetMountInfo(WideToUtf8(c.share), info));
    EXPECT_EQ(info.localPath, c.chosen);
  }
  EXPECT_TRUE(Boxes().empty());
}

// The warning goes by the length of the share's name. "C:\" has three bytes and warns, the plain
// folder abc has three as well and warns too, and abcd with four is shared silently.
TEST_F(AddShareTest, ADriveRootOrAnyNameOfThreeBytesIsSharedWithAWarning) {
  for (const wchar_t* name : {L"abc", L"abcd"}) ::CreateDirectoryW(folder_.File(name).c_str(), nullptr);
  struct Case {
    std::wstring path;
    const char* share;
    bool warned;
  } cases[] = {{L"C:\\", "C:\\", true}, {folder_.File(L"abc"), "abc", true}, {folder_.File(L"abcd"), "abcd", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    const size_t boxes = Boxes().size();
    Frame().AddShare(c.path);
    MountInfo info;
    EXPECT_TRUE(Mounts().GetMountInfo(c.share, info));
    EXPECT_EQ(Shares().GetRowName(Shares().GetCount() - 1), Utf8ToWide(c.share));
    // Counted from the number before the call, as the boxes of earlier rows are still recorded.
    ASSERT_EQ(Boxes().size(), boxes + (c.warned ? 1 : 0));
    if (!c.warned) continue;
    EXPECT_EQ(Boxes().back().text, kDriveRootWarning);
    EXPECT_EQ(Boxes().back().caption, L"경고");
    EXPECT_EQ(Boxes().back().flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  }
  // A path that cannot be shared adds no row and shows nothing.
  const int rows = Shares().GetCount();
  const size_t boxes = Boxes().size();
  Frame().AddShare(folder_.File(L"nowhere"));
  EXPECT_EQ(Shares().GetCount(), rows);
  EXPECT_EQ(Boxes().size(), boxes);
}

// ---- share settings ---------------------------------------------------------

// Driving the dialogs from the helper thread (the dialogs run on the
// test's thread).
int FindRow(HWND list, const std::wstring& text) {
  wtl::CListViewCtrl rows(list);
  for (int row = 0; row < rows.GetItemCount(); ++row) {
    if (rows.GetItemText(row, 0) == text) return row;
  }
  return -1;
}

// The double click is posted because its handler opens a modal dialog: a sent message would hold
// the helper thread until that dialog closed, and nobody could drive it. The point lies 4 pixels
// into the label at half the row's height, so a row from 20 to 36 is hit at 28.
void DoubleClickRow(HWND list, int row) {
  wtl::CListViewCtrl rows(list);
  rows.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  RECT rect{};
  rows.GetItemRect(row, &rect, LVIR_LABEL);
  ::PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2));
}

// A right as the list offers it, with its check box. The defaulted comparison lets whole lists be
// compared at once, order included.
struct RightsRow {
  std::wstring name;
  bool ticked;
  bool operator==(const RightsRow&) const = default;
};

std::vector<RightsRow> RightsRows(HWND list) {
  wtl::CListViewCtrl rows(list);
  std::vector<RightsRow> shown;
  for (int row = 0; row < rows.GetItemCount(); ++row) {
    shown.push_back({rows.GetItemText(row, 0), rows.GetCheckState(row) != FALSE});
  }
  return shown;
}

// The right must be one of the rows: FindRow's -1 would mean every row to a list view's state
// change.
void Tick(HWND list, const std::wstring& right, bool ticked) {
  wtl::CListViewCtrl(list).SetCheckState(FindRow(list, right), ticked);
}

class ShareSettingsTest : public ShareTest {
 protected:
  // Selects the rows and runs the settings command with the action on the
  // dialog (null when it never showed).
  void OpenSettings(const std::vector<int>& rows, const std::function<void(HWND)>& action) {
    Frame();
    Select(rows);
    DialogDriver driver(kSettingsCaption, action);
    Command(ID_SHARE_SETTINGS);
  }
  // In the settings dialog: a double click on the user opens the rights
  // dialog, the action runs on it, then the settings dialog's row text of
  // the user once the rights dialog is gone.
  static std::wstring EditRights(HWND settings, const std::wstring& user, const std::function<void(HWND)>& action) {
    HWND list = ::GetDlgItem(settings, IDC_MOUNT_RIGHTS);
    DoubleClickRow(list, FindRow(list, user));
    HWND rights = WaitForDialog(kRightsCaption, 15000);
    if (rights == nullptr) return L"<no rights dialog>";
    action(rights);
    // The text is read once the rights dialog has closed, since before that the row may still show
    // the old rights.
    if (!OptionsWindow::WaitUntilClosed(rights)) return L"<still open>";
    return wtl::CListViewCtrl(list).GetItemText(FindRow(list, user), 1);
  }
};

TEST_F(ShareSettingsTest, TheDialogListsEveryUsersRightsOnTheChosenShares) {
  Frame();
  AccountManager& accounts = Accounts();
  // The users differ on purpose. Bob gets all rights on a and keeps his initial ones on b, while
  // carol is given none on either share.
  ASSERT_TRUE(accounts.AddUser(L"carol", L"pw"));
  ASSERT_TRUE(accounts.SetAuthority("bob", "a", Rights(kAll)));
  ASSERT_TRUE(accounts.SetAuthority("carol", "a", Rights(0)));
  ASSERT_TRUE(accounts.SetAuthority("carol", "b", Rights(0)));
  struct Shown {
    bool enabled = true;
    std::wstring name;
    std::vector<std::wstring> columns;
    std::vector<int> widths;
    std::vector<std::pair<std::wstring, std::wstring>> rows;
  };
  // Reads on the helper thread while the dialog is open. Without a dialog the defaults stay, and
  // the empty name and rows then fail the checks below.
  auto read = [](HWND dialog, Shown& shown) {
    if (dialog == nullptr) return;
    shown.enabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_MOUNT_NAME)) != FALSE;
    shown.name = DialogItemText(dialog, IDC_MOUNT_NAME);
    wtl::CListViewCtrl list(::GetDlgItem(dialog, IDC_MOUNT_RIGHTS));
    for (int column = 0; column < 2; ++column) {
      shown.columns.push_back(list.GetColumnText(column));
      shown.widths.push_back(list.GetColumnWidth(column));
    }
    for (int row = 0; row < list.GetItemCount(); ++row) {
      shown.rows.push_back({list.GetItemText(row, 0), list.GetItemText(row, 1)});
    }
  };
  Shown one, two;
  // The first opening shows one share and is cancelled. The second shows two and ends with OK, to
  // see what OK does with rights that differ.
  OpenSettings({0}, [&](HWND dialog) {
    read(dialog, one);
    SaveScreenshot(dialog, L"share_settings_dialog");
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  OpenSettings({0, 1}, [&](HWND dialog) {
    read(dialog, two);
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(one.enabled);
  EXPECT_EQ(one.name, L"a");
  EXPECT_EQ(one.columns, (std::vector<std::wstring>{L"사용자 ", L"허용된 행동"}));
  EXPECT_EQ(one.widths, (std::vector<int>{100, 295}));
  using Row = std::pair<std::wstring, std::wstring>;
  EXPECT_EQ(one.rows, (std::vector<Row>{{L".anonymous", L"목록 보기, 다운로드"},
                                        {L"bob", L"목록 보기, 다운로드, 업로드, 관리"},
                                        {L"carol", L""}}));
  // A name belongs to one share, so with two chosen the edit just lists them and can't be changed.
  EXPECT_FALSE(two.enabled);
  EXPECT_EQ(two.name, L"a, b");
  // carol has no right on either; a file share always lists.
  EXPECT_EQ(two.rows, (std::vector<Row>{{L".anonymous", L"목록 보기, 다운로드"}, {L"bob", L"?"}, {L"carol", L"?"}}));
  // OK kept each share's own rights of the users shown "?".
  Authority rights;
  ASSERT_TRUE(accounts.GetAuthority("bob", "a", rights));
  EXPECT_EQ(rights.bits, kAll);
  ASSERT_TRUE(accounts.GetAuthority("bob", "b", rights));
  EXPECT_EQ(rights.bits, Authority::List | Authority::Download);
  ASSERT_TRUE(accounts.GetAuthority("carol", "b", rights));
  // Carol was given 0 on b but reads back with List, because b is a file share. That is also why
  // her row for both shares was mixed.
  EXPECT_EQ(rights.bits, Authority::List);
}

TEST_F(ShareSettingsTest, TheRightsDialogAsksBeforeTheAdminRightAndOkStoresIt) {
  ASSERT_TRUE(StartServer());
  std::wstring statement;
  std::vector<RightsRow> offered;
  bool openAfterNo = false;
  std::wstring rowText;
  OpenSettings({0}, [&](HWND settings) {
    if (settings == nullptr) return;
    rowText = EditRights(settings, L"bob", [&](HWND rights) {
      statement = DialogItemText(rights, IDC_AUTHORITY_TEXT);
      HWND list = ::GetDlgItem(rights, IDC_AUTHORITY_LIST);
      offered = RightsRows(list);
      Tick(list, L"업로드", true);
      Tick(list, L"관리", true);
      SaveScreenshot(rights, L"rights_dialog");
      // Counted before OK is posted, so the wait below can tell the new box from earlier ones.
      // Each answer is likewise queued before the OK that needs it.
      const size_t boxes = Boxes().size();
      boxes_.QueueAnswer(IDNO);
      ::PostMessageW(rights, WM_COMMAND, IDOK, 0);
      WaitForBoxes(boxes_, boxes + 1);
      ::Sleep(100);
      // After No the dialog must still be there. The short sleep before this gives it time to
      // close if it were going to.
      openAfterNo = ::IsWindow(rights) && ::IsWindowVisible(rights);
      // The second OK is answered with Yes, which lets the dialog close; EditRights waits for that
      // before it reads the row.
      boxes_.QueueAnswer(IDYES);
      ::PostMessageW(rights, WM_COMMAND, IDOK, 0);
    });
    ::PostMessageW(settings, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(statement, L"bob 사용자가 a 공유 항목에 대해 어떤 행동을 할 수 있는지 결정합니다.");
  EXPECT_EQ(offered, (std::vector<RightsRow>{{L"목록 보기", true}, {L"다운로드", true}, {L"업로드", false}, {L"관리", false}}));
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(rowText, L"목록 보기, 다운로드, 업로드, 관리");
  const std::vector<MessageBoxCall> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // Both presses of OK ask the same question: a No isn't remembered.
  for (const MessageBoxCall& box : boxes) {
    EXPECT_EQ(box.text, kAdminQuestion);
    EXPECT_EQ(box.caption, L"Quindle Nimbrel");
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  }
  EXPECT_NE(MountIni().find("authorities+=bob|a|LDUA"), std::string::npos);

  // bob may upload to a now.
  Testing::WriteWholeFile(folder_.File(L"x"), "uploaded by bob");
  // A real upload with bob's login proves that the new right works on the running server. The
  // empty Expect header keeps curl from waiting for a go-ahead before it sends the body.
  Testing::CurlRun upload(folder_.Path(), {"-s", "-H", "Expect:", "-u", "bob:pw", "-F",
                                            "uploadfile=@" + Testing::UnixPath(folder_.File(L"x")),
                                            WideToUtf8(Address(L"a/?key=bob"))});
  // This thread goes on handling window messages while curl runs, instead of blocking on it.
  ASSERT_TRUE(PumpUntil([&] { return upload.IsDone(); }, 60000));
  const Testing::CurlResult uploaded = upload.Wait(1000);
  EXPECT_EQ(uploaded.exitCode, 0);
  EXPECT_EQ(uploaded.output, "OK");
  EXPECT_EQ(Testing::ReadWholeFile(folder_.File(L"a\\x")), "uploaded by bob");
}

TEST_F(ShareSettingsTest, TwoSharesNameBothAndAFileShareOffersOnlyDownloadAndAdmin) {
  std::wstring statement;
  std::vector<RightsRow> offered;
  // The first opening is there for the sentence with both names. Both dialogs are cancelled, so
  // the second part starts from unchanged rights.
  OpenSettings({0, 1}, [&](HWND settings) {
    if (settings == nullptr) return;
    EditRights(settings, L"bob", [&](HWND rights) {
      statement = DialogItemText(rights, IDC_AUTHORITY_TEXT);
      ::PostMessageW(rights, WM_COMMAND, IDCANCEL, 0);
    });
    ::PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(statement, L"bob 사용자가 a, b 공유 항목에 대해 어떤 행동을 할 수 있는지 결정합니다.");

  std::wstring rowText;
  OpenSettings({1}, [&](HWND settings) {
    if (settings == nullptr) return;
    rowText = EditRights(settings, L"bob", [&](HWND rights) {
      HWND list = ::GetDlgItem(rights, IDC_AUTHORITY_LIST);
      offered = RightsRows(list);
      // Download is the one listed right that was ticked. Without it bob is left with List, which
      // the dialog doesn't offer for a file share.
      Tick(list, L"다운로드", false);
      ::PostMessageW(rights, WM_COMMAND, IDOK, 0);
    });
    ::PostMessageW(settings, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(offered, (std::vector<RightsRow>{{L"다운로드", true}, {L"관리", false}}));
  // List stays set, upload clear.
  EXPECT_EQ(rowText, L"목록 보기");
  Authority rights;
  ASSERT_TRUE(Accounts().GetAuthority("bob", "b", rights));
  EXPECT_EQ(rights.bits, Authority::List);
  // The question belongs to the admin right, which wasn't ticked here.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ShareSettingsTest, CancelInEitherDialogWritesNothing) {
  Frame();
  // Taken once the frame exists, so that whatever its start writes doesn't count as a change.
  const std::string before = MountIni();
  std::wstring rowText;
  OpenSettings({0}, [&](HWND settings) {
    if (settings == nullptr) return;
    // Two changes are made and dropped: the upload tick with the rights dialog, then the new name
    // with the settings dialog. The first must leave the row text as it was.
    rowText = EditRights(settings, L"bob", [&](HWND rights) {
      Tick(::GetDlgItem(rights, IDC_AUTHORITY_LIST), L"업로드", true);
      ::PostMessageW(rights, WM_COMMAND, IDCANCEL, 0);
    });
    ::SetDlgItemTextW(settings, IDC_MOUNT_NAME, L"renamed");
    ::PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(rowText, L"목록 보기, 다운로드");
  EXPECT_EQ(MountIni(), before);
  EXPECT_EQ(Shares().GetRowName(0), L"a");
}

// Names are told apart by case, as the lookups show: A is found afterwards and a is not. A
// comparison that ignored case would take this for no change, or for a name already in use.
TEST_F(ShareSettingsTest, ChangingOnlyTheCaseOfTheNameIsARename) {
  OpenSettings({0}, [&](HWND settings) {
    if (settings == nullptr) return;
    ::SetDlgItemTextW(settings, IDC_MOUNT_NAME, L"A");
    ::PostMessageW(settings, WM_COMMAND, IDOK, 0);
  });
  MountInfo info;
  EXPECT_TRUE(Mounts().GetMountInfo("A", info));
  EXPECT_FALSE(Mounts().GetMountInfo("a", info));
  EXPECT_EQ(Shares().GetRowName(0), L"A");
  EXPECT_NE(MountIni().find("mounts+=A|"), std::string::npos);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ShareSettingsTest, ADoubleClickOnARowOpensTheSettingsAndNoSelectionIsRefused) {
  Command(ID_SHARE_SETTINGS);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, L"공유 항목을 선택해 주세요!");
  EXPECT_EQ(Boxes()[0].caption, L"");
  EXPECT_TRUE(Boxes()[0].defaultCaption);
  EXPECT_EQ(Boxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));

  Select({1});
  std::wstring name;
  // Set up before the double click, which is sent on this thread and comes back after the dialog
  // has ended; name is filled by then.
  DialogDriver driver(kSettingsCaption, [&](HWND dialog) {
    if (dialog == nullptr) return;
    name = DialogItemText(dialog, IDC_MOUNT_NAME);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  RECT row{};
  Shares().GetItemRect(1, &row);
  Shares().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, row.top + 10));
  EXPECT_EQ(name, L"b");
}

TEST(AccessEntryTest, TheTextNamesTheRightsInBitOrderOrAsksWhenMixed) {
  struct Case {
    uint32_t bits;
    bool mixed;
    const wchar_t* text;
  } cases[] = {
      {Authority::List | Authority::Download, false, L"목록 보기, 다운로드"},
      {kAll, false, L"목록 보기, 다운로드, 업로드, 관리"},
      {Authority::Admin | Authority::Download, false, L"다운로드, 관리"},
      {0, false, L""},
      {kAll, true, L"?"},
  };
  for (const Case& c : cases) {
    AccessEntry entry;
    entry.rights = Rights(c.bits);
    entry.mixed = c.mixed;
    EXPECT_EQ(entry.GetText(), c.text) << c.bits;
  }
}

}  // namespace
}  // namespace Oxlet::WindowTesting
