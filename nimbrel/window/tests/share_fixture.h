// The fixture of the share view and share command tests: a folder share
// "a", a file share "b", a share "c" whose folder is gone and the user bob
// (password "pw"), all in mount.ini before the frame starts; the seams of
// the share view reset after the test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/account_manager.h"
#include "foundation/mount_manager.h"
#include "foundation/quindle_config.h"
#include "foundation/text_conversion.h"
#include "frame_fixture.h"
#include "server/quindle_server.h"
#include "test_support.h"
#include "window/share_seams.h"
#include "window_probe.h"

namespace Oxlet::WindowTesting {

class ShareTest : public FrameTest {
 protected:
  ShareTest() {
    ::CreateDirectoryW(folder_.File(L"a").c_str(), nullptr);
    Testing::WriteWholeFile(folder_.File(L"b"), "b");
    ::CreateDirectoryW(folder_.File(L"c").c_str(), nullptr);
    {
      MountManager mounts(GetConfig());
      mounts.AddMount(folder_.File(L"a"));
      mounts.AddMount(folder_.File(L"b"));
      mounts.AddMount(folder_.File(L"c"));
      AccountManager accounts(&mounts, GetConfig());
      accounts.AddUser(L"bob", L"pw");
    }
    ::RemoveDirectoryW(folder_.File(L"c").c_str());
  }
  ~ShareTest() override {
    SetFileAttributeReader(nullptr);
    SetPopupMenuTracker(nullptr);
    SetFolderBrowser(nullptr);
  }

  CMountView& Shares() { return Frame().GetTabView().GetMountView(); }
  MountManager& Mounts() { return Frame().GetServer()->GetMountManager(); }
  AccountManager& Accounts() { return Frame().GetServer()->GetAccountManager(); }
  // The address the server gives a share ("" for its root).
  std::wstring Address(const std::wstring& share = L"") {
    return L"http://127.0.0.1:" + std::to_wstring(Frame().GetServer()->GetPort()) + L"/" + share;
  }
  std::wstring ShownAddress() { return wtl::CWindow(Frame().GetAddressEdit()).GetWindowText(); }
  std::wstring RowText(int row) {
    std::wstring text;
    Shares().GetText(row, text);
    return text;
  }
  // Only these rows selected, the caret on the first.
  void Select(const std::vector<int>& rows) {
    Shares().SetSel(-1, FALSE);
    for (int row : rows) Shares().SetSel(row, TRUE);
    if (!rows.empty()) Shares().SetCaretIndex(rows.front());
  }
  std::string MountIni() { return Testing::ReadWholeFile(folder_.File(L"mount.ini")); }
};

}  // namespace Oxlet::WindowTesting
