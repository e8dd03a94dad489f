// The resource script as the window reads it: menus, accelerators,
// toolbars, pictures in their sizes, strings and dialogs.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "window/resource.h"
#include "wtl/frame.h"

namespace Oxlet {
namespace {

// The defaulted comparison lets a whole menu be checked with one EXPECT_EQ; entries that leave out
// the third value are expected to be enabled.
struct MenuItem {
  UINT id;  // 0: a separator
  std::wstring text;
  bool grayed = false;
  bool operator==(const MenuItem&) const = default;
};

// Reads one popup of a menu resource in order. If the menu or popup is missing, the item count is
// -1, the loop does not run and the empty result fails the comparison.
std::vector<MenuItem> PopupItems(UINT menuId, int popup) {
  std::vector<MenuItem> items;
  HMENU menu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(menuId));
  HMENU sub = ::GetSubMenu(menu, popup);
  for (int at = 0; at < ::GetMenuItemCount(sub); ++at) {
    wchar_t text[128] = {};
    ::GetMenuStringW(sub, at, text, 128, MF_BYPOSITION);
    const UINT state = ::GetMenuState(sub, at, MF_BYPOSITION);
    const bool separator = (state & MF_SEPARATOR) != 0;
    // A separator is stored with id 0 and never as grayed, so {0, L""} matches whatever other
    // state bits it has.
    items.push_back({separator ? 0 : ::GetMenuItemID(sub, at), text, !separator && (state & MF_GRAYED) != 0});
  }
  ::DestroyMenu(menu);
  return items;
}

TEST(ResourceScriptTest, TheTrayAndShareMenusHoldTheirCommands) {
  EXPECT_EQ(PopupItems(IDR_TRAY_MENU, 0), (std::vector<MenuItem>{{ID_RESTORE, L"원래대로(&R)"},
                                                                   {0, L""},
                                                                   {ID_APP_ABOUT, L"정보(&A)"},
                                                                   {ID_APP_EXIT, L"종료(&X)"}}));
  EXPECT_EQ(PopupItems(IDR_MOUNT_MENU, 0), (std::vector<MenuItem>{{ID_COPY_WEB_ADDRESS, L"웹 주소를 클립보드로 복사(&C)"},
                                                                    {ID_RENAME_SHARE, L"공유 항목 이름 변경(&R)"},
                                                                    {ID_REMOVE_SHARES, L"공유 항목 삭제(&D)"},
                                                                    {0, L""},
                                                                    {ID_SHARE_SETTINGS, L"공유 항목 설정(&P)"}}));
  // The second popup holds a single grayed line that acts as a hint.
  EXPECT_EQ(PopupItems(IDR_MOUNT_MENU, 1),
            (std::vector<MenuItem>{{ID_SELECT_ONE_SHARE, L"한 개 이상의 항목을 선택해주세요", true}}));
}

TEST(ResourceScriptTest, TheAcceleratorsAreTheDefaultOnes) {
  HACCEL table = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
  // There is room for more than the 14 expected entries, so a surplus one would show up in the
  // count.
  ACCEL entries[32];
  const int count = ::CopyAcceleratorTableW(table, entries, 32);
  // The order of the table matters here: the first and last entries are compared, with the count
  // standing for those between.
  std::vector<std::pair<WORD, WORD>> keys;  // (key, command)
  for (int at = 0; at < count; ++at) keys.push_back({entries[at].key, entries[at].cmd});
  EXPECT_EQ(count, 14);
  EXPECT_EQ(keys.front(), (std::pair<WORD, WORD>{'N', 57600}));
  EXPECT_EQ(keys.back(), (std::pair<WORD, WORD>{VK_F6, 57681}));
  ::DestroyAcceleratorTable(table);
}

// Ties each toolbar's layout to its pictures: the button size, the commands in order, and one
// bitmap of 32 bits and an old one of 24 bits per pixel.
TEST(ResourceScriptTest, ToolbarsAndPicturesHaveTheirSizes) {
  struct ToolBar {
    UINT id;
    UINT oldBitmap;
    int size;
    std::vector<WORD> commands;
  } toolBars[] = {
      {IDR_MAIN_TOOLBAR, IDB_MAIN_TOOLBAR_OLD, 32, {ID_SERVER_ONOFF, ID_OPTIONS, ID_ADD_SHARE, ID_APP_EXIT}},
      {IDR_LOGO_TOOLBAR, IDB_LOGO_TOOLBAR_OLD, 32, {ID_LOGO_ABOUT}},
      {IDR_ADDRESS_TOOLBAR, IDB_ADDRESS_TOOLBAR_OLD, 16, {ID_COPY_ADDRESS, ID_BROWSE}},
      {IDR_SHARE_TOOLBAR, IDB_SHARE_TOOLBAR_OLD, 16, {ID_REMOVE_SHARES, ID_SHARE_SETTINGS}},
      {IDR_TRANSFER_TOOLBAR, IDB_TRANSFER_TOOLBAR_OLD, 16, {ID_DISCONNECT, ID_SPEED_LIMIT}},
      {IDR_LOG_TOOLBAR, IDB_LOG_TOOLBAR_OLD, 16, {ID_LOG_FILTER, ID_CLEAR_LOG}},
  };
  // LR_CREATEDIBSECTION keeps the resource's own colour depth instead of converting to the
  // screen's, which makes the bits per pixel comparable. A bitmap that fails to load leaves info
  // zeroed and gives {0, 0, 0}.
  auto bitmapSize = [](UINT id) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof(info), &info);
    ::DeleteObject(bitmap);
    return std::vector<int>{info.bmWidth, info.bmHeight, info.bmBitsPixel};
  };
  for (const ToolBar& toolBar : toolBars) {
    // Names the toolbar's id in a failure, as all of them share the same checks.
    SCOPED_TRACE(toolBar.id);
    wtl::ToolBarTemplate layout;
    // Without a template the comparisons below would mean nothing, so this one ends the test.
    ASSERT_TRUE(wtl::LoadToolBarTemplate(::GetModuleHandleW(nullptr), toolBar.id, layout));
    EXPECT_EQ(layout.buttonWidth, toolBar.size);
    EXPECT_EQ(layout.buttonHeight, toolBar.size);
    EXPECT_EQ(layout.commands, toolBar.commands);
    // The pictures stand side by side, one per command: four commands of 32 pixels make a strip
    // 128 wide and 32 high, two of 16 make 32 by 16. A new button therefore needs a wider picture
    // in both bitmaps.
    const int width = toolBar.size * static_cast<int>(toolBar.commands.size());
    EXPECT_EQ(bitmapSize(toolBar.id), (std::vector<int>{width, toolBar.size, 32}));
    EXPECT_EQ(bitmapSize(toolBar.oldBitmap), (std::vector<int>{width, toolBar.size, 24}));
  }
  EXPECT_EQ(bitmapSize(IDB_TABS), (std::vector<int>{48, 16, 24}));
  EXPECT_EQ(bitmapSize(IDB_LOG_LEVELS), (std::vector<int>{80, 16, 24}));
  EXPECT_EQ(bitmapSize(IDB_TRANSFER_ROWS), (std::vector<int>{48, 16, 24}));
  for (UINT share : {IDB_MISSING_SHARE, IDB_FILE_SHARE, IDB_FOLDER_SHARE}) {
    EXPECT_EQ(bitmapSize(share), (std::vector<int>{32, 32, 24}));
  }
  EXPECT_NE(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TRAY), IMAGE_ICON, 16, 16, 0), nullptr);
}

TEST(ResourceScriptTest, StringsAndDialogsAreThere) {
  struct Text {
    UINT id;
    const wchar_t* text;
  } texts[] = {{IDR_MAINFRAME, L"Quindle Nimbrel"},
               {IDS_IDLE_MESSAGE, L"Quindle Nimbrel 0.952"},
               {IDS_PANE_SPEED, L"0 KB/s          "},
               {IDS_PANE_CONNECTIONS, L"0 Connection(s)     "},
               {IDS_PANE_STATE, L"Offline  "}};
  for (const Text& text : texts) {
    // Stays empty when the string is missing, so the comparison fails. Trailing spaces belong to
    // the pane texts and are compared too.
    wchar_t buffer[64] = {};
    ::LoadStringW(::GetModuleHandleW(nullptr), text.id, buffer, 64);
    EXPECT_STREQ(buffer, text.text);
  }
  for (UINT dialog : {IDD_ABOUTBOX, IDD_INIT, IDD_CHECK_MESSAGE_BOX, IDD_URL_MESSAGE_BOX}) {
    // 5 is the value of RT_DIALOG. The template is looked up in the program itself, and no dialog
    // is created.
    EXPECT_NE(::FindResourceW(nullptr, MAKEINTRESOURCEW(dialog), MAKEINTRESOURCEW(5)), nullptr) << dialog;
  }
}

}  // namespace
}  // namespace Oxlet
