/*
 * Checks how file names are read from a data object and how a window drop target passes drag steps
 * on to its owner's callbacks. The test calls the target's methods itself, in the order OLE would:
 * enter, over, leave, then enter and drop. Each callback logs its step, and the log is compared at
 * the end.
 */
#include "vcl/drop_targets.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "drop_files.h"
#include "vcl/forms.h"
#include "vcl/text_utils.h"

namespace {

TEST(DropFiles, DataObjectsHandTheirFileList) {
  TDropFilesDataObject data({L"C:\\a b\\one.txt", L"C:\\two"});
  EXPECT_EQ(DataObjectFileNames(&data), (std::vector<std::wstring>{L"C:\\a b\\one.txt", L"C:\\two"}));
  EXPECT_TRUE(DataObjectFileNames(nullptr).empty());
}

TEST(WindowDropTarget, HandsEveryStepToItsOwnerInClientPoints) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetBounds(100, 120, 300, 200);
  form->Show();
  // Drag points arrive in screen coordinates; the window's client origin is needed to build them
  // and to foresee the client points.
  POINT origin{0, 0};
  ClientToScreen(form->Handle(), &origin);
  std::vector<std::string> steps;
  POINT last{};
  TWindowDropTarget target(form->Handle(), {
                                               [&](IDataObject* data, POINT client, DWORD) {
                                                 steps.push_back("over " + std::to_string(DataObjectFileNames(data).size()));
                                                 last = client;
                                                 // The result tells whether a drop is welcome at this
                                                 // point; here only the top 50 pixels accept.
                                                 return client.y < 50;
                                               },
                                               [&] { steps.push_back("leave"); },
                                               [&](IDataObject* data, POINT client, DWORD) {
                                                 steps.push_back("drop " + WideToUtf8(DataObjectFileNames(data).at(0)));
                                                 last = client;
                                                 return true;
                                               },
                                           });
  EXPECT_TRUE(target.Registered());
  TDropFilesDataObject data({L"C:\\one"});
  // On the way in, effect holds what the source allows; on the way out, the one chosen. With copy
  // and link both on offer, copy wins.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  target.DragEnter(&data, 0, POINTL{origin.x + 10, origin.y + 20}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(last.x, 10);
  EXPECT_EQ(last.y, 20);
  effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  // At y = 90 the callback refuses, so the effect is none. DragOver brings no data object, yet the
  // callback still sees one file, kept from DragEnter.
  target.DragOver(0, POINTL{origin.x + 10, origin.y + 90}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target.DragLeave();
  effect = DROPEFFECT_LINK;
  target.DragEnter(&data, 0, POINTL{origin.x + 5, origin.y + 5}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
  target.Drop(&data, 0, POINTL{origin.x + 7, origin.y + 8}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
  EXPECT_EQ(last.x, 7);
  // The drop logs neither a further "over" nor a "leave".
  EXPECT_EQ(steps, (std::vector<std::string>{"over 1", "over 1", "leave", "over 1", "drop C:\\one"}));
}

}  // namespace
