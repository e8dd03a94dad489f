/*
 * Checks the share list: which icon a set of file attributes gives, and how name, path and icon
 * stay with their row while rows are inserted and deleted around it.
 */
#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace Oxlet::WindowTesting {
namespace {

// Missing wins over folder: the 0x1000 bit decides even beside the directory bit, and
// INVALID_FILE_ATTRIBUTES has all bits set.
TEST(MountViewIconTest, TheIconFollowsTheAttributes) {
  struct Case {
    DWORD attributes;
    int icon;
  } cases[] = {
      {FILE_ATTRIBUTE_NORMAL, CMountView::kFileIcon},
      {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, CMountView::kFileIcon},
      {FILE_ATTRIBUTE_DIRECTORY, CMountView::kFolderIcon},
      {FILE_ATTRIBUTE_DIRECTORY | 0x1000, CMountView::kMissingIcon},
      {0x1000, CMountView::kMissingIcon},
      {INVALID_FILE_ATTRIBUTES, CMountView::kMissingIcon},
  };
  for (const Case& c : cases) EXPECT_EQ(CMountView::IconOfAttributes(c.attributes), c.icon) << c.attributes;
}

class MountViewTest : public FrameTest {
 protected:
  CMountView& Shares() { return Frame().GetTabView().GetMountView(); }
};

TEST_F(MountViewTest, RowsKeepTheirRecordsThroughInsertAndDelete) {
  CMountView& shares = Shares();
  // The row text is name, line feed, path.
  EXPECT_EQ(shares.AddRow(L"b\nC:\\b", CMountView::kFolderIcon), 0);
  // Inserting at 0 moves "b" to row 1, and its record has to move along.
  EXPECT_EQ(shares.InsertRow(0, L"a\nC:\\a.txt", CMountView::kFileIcon), 0);
  EXPECT_EQ(shares.AddMountRow("missing", folder_.File(L"not-there")), 2);
  // A plain string gets no record: its text counts as the path, the name is empty and the icon is
  // -1.
  EXPECT_EQ(shares.AddString(L"no record"), 3);
  struct Row {
    const wchar_t* name;
    std::wstring path;
    int icon;
  } rows[] = {{L"a", L"C:\\a.txt", CMountView::kFileIcon},
              {L"b", L"C:\\b", CMountView::kFolderIcon},
              {L"missing", folder_.File(L"not-there"), CMountView::kMissingIcon},
              {L"", L"no record", -1}};
  for (int at = 0; at < 4; ++at) {
    EXPECT_EQ(shares.GetRowName(at), rows[at].name) << at;
    EXPECT_EQ(shares.GetRowPath(at), rows[at].path) << at;
    EXPECT_EQ(shares.GetRowIcon(at), rows[at].icon) << at;
  }
  // Returns the number of rows left, 3 of 4.
  EXPECT_EQ(shares.DeleteRow(0), 3);
  EXPECT_EQ(shares.GetRowName(0), L"b");
  EXPECT_EQ(shares.GetRowIcon(0), CMountView::kFolderIcon);
  // A row out of range gives empty values, not a failure.
  EXPECT_EQ(shares.GetRowName(9), L"");
  EXPECT_EQ(shares.GetRowIcon(9), -1);
  shares.ClearRows();
  EXPECT_EQ(shares.GetCount(), 0);
}

}  // namespace
}  // namespace Oxlet::WindowTesting
