/*
 * Drives a real track bar on a shown form with posted window messages and checks its position,
 * events, label, editor and menu against exact numbers. BarForm builds the form, connects the
 * bar's two events to an Events recorder and runs the message queue after a post, so a test can
 * read the result on the next line. Many figures rest on its 120 by 32 bar: a thumb 25 pixels wide
 * leaves 95 pixels of travel for the range 0 to 100. The last tests cover the label, track drawing
 * handed to a handler, and the drag hint.
 */
#include "orbisk/library/track_bars.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "vcl/clipboard.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

// Keeps the scroll codes in the order they arrive and counts the changes. Scroll gets the position
// by reference and leaves it alone, so the position the bar worked out stands.
struct Events {
  std::vector<int> scrolls;
  int changes = 0;
  void Scroll(TObject*, int code, int&) { scrolls.push_back(code); }
  void Change(TObject*) { ++changes; }
};

// The form owns the bar, so bar is a plain pointer that is good only while form lives. The
// handlers hold the address of the events member, so a BarForm has to stay where it was built and
// is passed on by reference.
struct BarForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TVelmarTrackBar* bar;
  Events events;
  BarForm() {
    form->SetBounds(200, 200, 300, 160);
    bar = TVelmarTrackBar::Create(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(10, 10, 120, 32);
    bar->OnScroll = MakeMethod<&Events::Scroll>(&events);
    bar->OnChange = MakeMethod<&Events::Change>(&events);
    // Showing the form and emptying the queue here keeps the messages of the first display from
    // mixing with those a test posts.
    form->Show();
    RunPendingMessages();
  }
  // The real cursor goes along with mouse messages, so moves the system
  // makes up (when a window shows under it) agree with the posted ones.
  void Post(UINT msg, int x, int y, WPARAM keys = 0) {
    // Key messages lie outside this range: they leave the cursor where it is, and x and y merely
    // fill lParam.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
      const TPoint screen = bar->ClientToScreen({x, y});
      SetCursorPos(screen.X, screen.Y);
    }
    PostMessageW(bar->Handle(), msg, keys, MAKELPARAM(x, y));
    RunPendingMessages();
  }
  // The thumb is 17 pixels high, so 8 below its top is its middle row.
  int CenterY() { return bar->ThumbRect().Top + 8; }
};

// The left edge of the thumb is scaled over the 95 pixels of travel and then goes to the nearest
// step of 10: 40 gives 42.1 and so 40, 45 gives 47.4 and so 50. Edges beyond the track are
// clamped, so 200 gives 100 and -30 gives 0.
TEST(TrackBar, DraggedThumbSnapsToSmallChangeSteps) {
  BarForm f;
  f.bar->SetSmallChange(10);
  const TRect thumb = f.bar->ThumbRect();
  EXPECT_EQ(thumb.Left, 0);
  EXPECT_EQ(thumb.Width(), 25);
  EXPECT_EQ(thumb.Height(), 17);
  const int y = f.CenterY();
  f.Post(WM_LBUTTONDOWN, 5, y, MK_LBUTTON);  // grabs the thumb 5 pixels in
  EXPECT_TRUE(f.bar->Dragging());
  EXPECT_EQ(GetFocus(), f.bar->Handle());
  struct Case {
    int thumbX, position;
  } cases[] = {{40, 40}, {45, 50}, {95, 100}, {200, 100}, {-30, 0}};
  for (const Case& c : cases) {
    // The mouse goes 5 pixels right of the wanted left edge, because a drag keeps the offset at
    // which the thumb was grabbed.
    f.Post(WM_MOUSEMOVE, c.thumbX + 5, y, MK_LBUTTON);
    EXPECT_EQ(f.bar->Position(), c.position) << c.thumbX;
  }
  f.Post(WM_LBUTTONUP, 0, y);
  EXPECT_FALSE(f.bar->Dragging());
  // Every change while dragging: tracking (5) and the change; the release
  // ends it (8).
  EXPECT_EQ(f.events.scrolls, (std::vector<int>{5, 5, 5, 5, 8}));
  // Five moves make four changes: 95 and 200 both end at 100, and a move that leaves the position
  // as it was fires nothing.
  EXPECT_EQ(f.events.changes, 4);
}

// Half the thumb is 12 pixels, so a press at 60 puts its left edge at 48; 48 of 95 is 50.5, which
// snaps to 50. The press already reports tracking (5), without a move.
TEST(TrackBar, APressOnTheTrackCentresTheThumbOnIt) {
  BarForm f;
  f.bar->SetSmallChange(10);
  f.Post(WM_LBUTTONDOWN, 60, f.CenterY(), MK_LBUTTON);
  EXPECT_EQ(f.bar->Position(), 50);  // thumb left 48, snapped to the grid
  f.Post(WM_LBUTTONUP, 60, f.CenterY());
  EXPECT_EQ(f.events.scrolls, (std::vector<int>{5, 8}));
}

// With Min equal to Max there is no span to divide by when pixels become a position or the
// reverse. The position has to stay at 30 and the thumb at 0, even when a drag pulls it to the
// right.
TEST(TrackBar, AnEmptyRangeKeepsTheThumbAtTheStart) {
  BarForm f;
  f.bar->SetMin(30);
  f.bar->SetMax(30);
  EXPECT_EQ(f.bar->Position(), 30);
  EXPECT_EQ(f.bar->ThumbRect().Left, 0);
  f.Post(WM_LBUTTONDOWN, 5, f.CenterY(), MK_LBUTTON);
  f.Post(WM_MOUSEMOVE, 90, f.CenterY(), MK_LBUTTON);
  EXPECT_EQ(f.bar->Position(), 30);
  f.Post(WM_LBUTTONUP, 90, f.CenterY());
}

// The span of 4000000000 does not fit a signed 32-bit int, and it is scaled by 95 pixels on top of
// that. Position 0 is halfway, 47.5 pixels, which rounds to 48.
TEST(TrackBar, TheFullRangePlacesTheThumbIn64Bits) {
  BarForm f;
  f.bar->SetMin(-2000000000);
  f.bar->SetMax(2000000000);
  f.bar->SetPosition(0);
  EXPECT_EQ(f.bar->ThumbRect().Left, 48);
}

// The setters keep Min <= Position <= Max by moving the other values along: a Max of 50 pulls the
// position down from 70, and a Max of -10 takes both Min and the position with it.
TEST(TrackBar, RangeAndSmallChangeSettersKeepTheirRules) {
  BarForm f;
  f.bar->SetPosition(70);
  f.bar->SetMax(50);
  EXPECT_EQ(f.bar->Position(), 50);
  f.bar->SetMax(-10);
  EXPECT_EQ(f.bar->Min(), -10);
  EXPECT_EQ(f.bar->Position(), -10);
  f.bar->SetSmallChange(0);
  EXPECT_EQ(f.bar->SmallChange(), 1);
  f.bar->SetMax(100);
  f.bar->SetSmallChange(1000);
  // Min is still -10 here, so the range up to 100 spans 110, and that is the largest step allowed.
  // The smallest is 1.
  EXPECT_EQ(f.bar->SmallChange(), 110);
  EXPECT_TRUE(f.events.scrolls.empty()) << "setters fire no events";
}

TEST(TrackBar, KeysAndWheelFollowTheOrientation) {
  BarForm f;
  f.bar->SetSmallChange(5);
  f.bar->SetPosition(50);
  f.bar->SetFocus();
  RunPendingMessages();
  f.Post(WM_KEYDOWN, 0, 0, VK_RIGHT);
  EXPECT_EQ(f.bar->Position(), 55);
  f.Post(WM_KEYDOWN, 0, 0, VK_UP);  // not this bar's direction
  EXPECT_EQ(f.bar->Position(), 55);
  // Posted directly because the wheel message counts as a mouse message in Post, which would move
  // the cursor as well. The wheel delta travels in the high word of wParam.
  PostMessageW(f.bar->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  RunPendingMessages();
  EXPECT_EQ(f.bar->Position(), 50);  // a horizontal bar: wheel up lowers
  f.bar->SetOrientation(vsoVertical);
  f.bar->SetBounds(10, 10, 32, 120);
  f.Post(WM_KEYDOWN, 0, 0, VK_UP);
  EXPECT_EQ(f.bar->Position(), 55);
  PostMessageW(f.bar->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  RunPendingMessages();
  EXPECT_EQ(f.bar->Position(), 60);
  // Code 1 goes with a rise and 0 with a fall: right key 55, wheel 50, then up key 55 and wheel 60
  // on the vertical bar. The up key on the horizontal bar leaves no entry.
  EXPECT_EQ(f.events.scrolls, (std::vector<int>{1, 0, 1, 1}));
}

// In this mode the value is the position divided by the label parameter, 25 / 10 = 2.5. SetValue
// goes the other way, 7.25 * 10 = 72.5, and rounds a tie to the even number.
TEST(TrackBar, LabelShowsThePositionTextAndWhereItStands) {
  BarForm f;
  f.bar->SetBounds(10, 10, 200, 40);
  f.bar->SetLabelMode(vlmDiv);
  f.bar->SetLabelParam(10);
  f.bar->SetPosition(25);
  f.bar->Invalidate();
  RunPendingMessages();
  EXPECT_EQ(f.bar->Value(), 2.5);
  EXPECT_FALSE(f.bar->EditRect().Empty());
  EXPECT_GT(f.bar->EditRect().Left, 0);  // behind "Position: "
  f.bar->SetValue(7.25);
  EXPECT_EQ(f.bar->Position(), 72);  // 72.5 to the even neighbour
  // Ten times this value is far outside the range of an int, so it must be caught before it is
  // converted.
  f.bar->SetValue(-1e300);
  EXPECT_EQ(f.bar->Position(), 0) << "a value without a position sets Min";
  f.bar->SetLabelCaption(L"No value here");
  RunPendingMessages();
  EXPECT_TRUE(f.bar->EditRect().Empty());
  SaveWindowScreenshot(f.form->Handle(), L"screenshots", L"track_bar");
}

TEST(TrackBar, APressOnThePositionTextOpensTheEditor) {
  BarForm f;
  f.bar->SetBounds(10, 10, 200, 40);
  RunPendingMessages();
  const TRect label = f.bar->LabelRect();
  const TRect edit = f.bar->EditRect();
  // EditRect is relative to the label's corner, not to the bar, so the corner of LabelRect is
  // added to reach client coordinates.
  const int x = label.Left + (edit.Left + edit.Right) / 2, y = label.Top + (edit.Top + edit.Bottom) / 2;
  f.Post(WM_MOUSEMOVE, x, y);
  EXPECT_EQ(f.bar->Cursor(), crIBeam);
  f.Post(WM_MOUSEMOVE, x, f.CenterY());
  EXPECT_EQ(f.bar->Cursor(), crDefault);
  f.Post(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  f.Post(WM_LBUTTONUP, x, y);
  ASSERT_NE(f.bar->Editor(), nullptr);
  PostMessageW(f.bar->Editor()->Edit()->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  RunPendingMessages();
  RunPendingMessages();
  EXPECT_EQ(f.bar->Editor(), nullptr);
  // A press on the caption's other text does nothing.
  f.Post(WM_LBUTTONDOWN, label.Left + 2, y, MK_LBUTTON);
  f.Post(WM_LBUTTONUP, label.Left + 2, y);
  RunPendingMessages();
  EXPECT_EQ(f.bar->Editor(), nullptr);
}

// Opens the bar's menu, has it closed again and returns which items were enabled. The states are
// read after the menu has gone, since the items keep what opening it set.
std::vector<bool> ShownMenuStates(BarForm& f) {
  // The helper has to be waiting before the menu is asked for: an open menu runs its own message
  // loop, so this thread gets no further until Escape closes it.
  HANDLE helper = WhenPopupMenuShows([](HWND window) {
    Sleep(50);
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // Coordinates of -1, -1 mean that the menu was asked for by keyboard, so the mouse position
  // plays no part.
  PostMessageW(f.bar->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.bar->Handle()), MAKELPARAM(-1, -1));
  RunPendingMessages();
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
  std::vector<bool> enabled;
  TPopupMenu* menu = TrackBarContextMenu();
  for (int i = 0; i < menu->Items()->Count(); ++i) enabled.push_back(menu->Items()->Items(i)->Enabled);
  return enabled;
}

TEST(TrackBar, ContextMenuEnablesWhatTheBarCanDo) {
  const TFormatSettings saved = FormatSettings;
  // The separator is global and decides whether "12.5" reads as a number, so it is fixed for the
  // test and put back at the end.
  FormatSettings.DecimalSeparator = L'.';
  BarForm f;
  TPopupMenu* menu = TrackBarContextMenu();
  ASSERT_EQ(menu->Items()->Count(), 5);
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), L"&Reset");
  EXPECT_EQ(menu->Items()->Items(2)->Caption(), L"&Edit value...");
  EXPECT_EQ(menu->Items()->Items(4)->Caption(), L"&Paste value");
  ASSERT_TRUE(Clipboard()->SetAsText(L"12.5"));
  std::vector<bool> states = ShownMenuStates(f);
  EXPECT_FALSE(states[0]) << "Reset at the default position";
  EXPECT_TRUE(states[2]);
  EXPECT_TRUE(states[4]) << "12.5 is a number";
  ASSERT_TRUE(Clipboard()->SetAsText(L"12a"));
  f.bar->SetPosition(30);
  f.bar->SetLabelCaption(L"Opacity");
  states = ShownMenuStates(f);
  EXPECT_TRUE(states[0]);
  EXPECT_FALSE(states[2]) << "no <pos> in the caption";
  EXPECT_FALSE(states[4]) << "12a is no number";
  // The items act on the bar that opened the menu.
  menu->Items()->Items(0)->Click();
  EXPECT_EQ(f.bar->Position(), 0);
  menu->Items()->Items(3)->Click();
  std::wstring copied;
  ASSERT_TRUE(Clipboard()->GetAsText(copied));
  EXPECT_EQ(copied, L"0");
  ASSERT_TRUE(Clipboard()->SetAsText(L"12.5"));
  menu->Items()->Items(4)->Click();
  EXPECT_EQ(f.bar->Position(), 12);  // 12.5 to the even neighbour
  f.bar->SetLabelOptions({vloVisible, vloDisableEdit, vloDisablePaste});
  // Called for its effect on the items, not for its result: their visibility is checked after the
  // menu has been opened with the new options.
  ShownMenuStates(f);
  EXPECT_FALSE(menu->Items()->Items(2)->Visible);
  EXPECT_TRUE(menu->Items()->Items(3)->Visible);
  EXPECT_FALSE(menu->Items()->Items(4)->Visible);
  FormatSettings = saved;
}

TEST(TrackBar, EditRequestOpensTheEditorOverThePositionText) {
  BarForm f;
  f.bar->SetBounds(10, 10, 200, 40);
  RunPendingMessages();
  PostMessageW(f.bar->Handle(), WM_VELMAR_EDIT_TRACK_VALUE, 0, 0);
  RunPendingMessages();
  TVelmarNumEditForm* editor = f.bar->Editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(dynamic_cast<TVelmarIntEditForm*>(editor), nullptr);
  // Over the position text of the label.
  const TPoint label = f.bar->ClientToScreen({f.bar->LabelRect().Left, f.bar->LabelRect().Top});
  const TRect edit = f.bar->EditRect();
  // The editor is centred on the position text, compared in screen coordinates because the editor
  // is a window of its own.
  EXPECT_EQ(editor->Left() + editor->Width() / 2, label.X + (edit.Left + edit.Right) / 2);
  EXPECT_EQ(editor->Top(), label.Y + edit.Bottom - editor->Edit()->Height() + 4);
  HWND field = editor->Edit()->Handle();
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(editor->Edit()->Text(), L"0");
  PostMessageW(field, WM_CHAR, L'4', 1);
  PostMessageW(field, WM_CHAR, L'0', 1);
  PostMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
  RunPendingMessages();
  RunPendingMessages();
  EXPECT_EQ(f.bar->Position(), 40);
  // A value typed in the editor is reported once, with code 4, and without the codes 5 and 8 of a
  // drag.
  EXPECT_EQ(f.events.scrolls, (std::vector<int>{4}));
  EXPECT_EQ(f.events.changes, 1);
  EXPECT_EQ(f.bar->Editor(), nullptr);
  EXPECT_EQ(GetFocus(), f.bar->Handle()) << "the bar takes the focus back";

  // With vloDisableEdit the request is ignored; a float mode edits floats.
  f.bar->SetLabelOptions({vloVisible, vloDisableEdit});
  PostMessageW(f.bar->Handle(), WM_VELMAR_EDIT_TRACK_VALUE, 0, 0);
  RunPendingMessages();
  EXPECT_EQ(f.bar->Editor(), nullptr);
  f.bar->SetLabelOptions({vloVisible});
  f.bar->SetLabelMode(vlmDiv);
  f.bar->SetLabelParam(4);
  PostMessageW(f.bar->Handle(), WM_VELMAR_EDIT_TRACK_VALUE, 0, 0);
  RunPendingMessages();
  auto* floats = dynamic_cast<TVelmarFloatEditForm*>(f.bar->Editor());
  ASSERT_NE(floats, nullptr);
  // The logarithm of 4 is 0.602, so the sum 1.602 is cut to one digit. The largest value is Max
  // divided by the parameter, 100 / 4 = 25.
  EXPECT_EQ(floats->FloatEdit()->Digits(), 1);  // trunc(log10 4 + 0.9999)
  EXPECT_EQ(floats->FloatEdit()->MaxValue(), 25.0);
  PostMessageW(floats->Edit()->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  RunPendingMessages();
  RunPendingMessages();
  EXPECT_EQ(f.bar->Editor(), nullptr);
  EXPECT_EQ(f.bar->Position(), 40);
}

}  // namespace

namespace {

// Keeps the arguments of the latest call, so after a repaint the fields describe the track as it
// was last drawn.
struct TrackDrawing {
  int calls = 0;
  TRect bounds;
  TPoint center;
  void Draw(TObject*, TCanvas*, TVelmarSlideBarOrientation, TRect b, TPoint c) {
    ++calls;
    bounds = b;
    center = c;
  }
};

TEST(LabelSlideBar, PlacesTheTrackBelowTheLabelAndHandsItsDrawingOver) {
  BarForm f;
  TrackDrawing drawing;
  f.bar->SetOnDrawTrack(MakeMethod<&TrackDrawing::Draw>(&drawing));
  f.bar->Invalidate();
  RunPendingMessages();
  ASSERT_GE(drawing.calls, 1);
  EXPECT_EQ(drawing.bounds, (TRect{0, 0, 120, 32}));
  EXPECT_EQ(drawing.center.X, 60);
  // The label stands above the track: the centre lies below the middle.
  EXPECT_GT(drawing.center.Y, 16);
  EXPECT_LT(f.bar->LabelRect().Bottom, drawing.center.Y);
  const int below = drawing.center.Y;
  f.bar->SetLabelOptions({vloVisible, vloFlip});
  // There is no Invalidate here: changing the options has to bring about the repaint that updates
  // drawing.
  RunPendingMessages();
  EXPECT_LT(drawing.center.Y, below) << "flipped: the label below the track";
  f.bar->SetLabelOptions({});
  RunPendingMessages();
  EXPECT_EQ(drawing.center.Y, 16) << "no label: the middle";
}

TEST(LabelSlideBar, VerticalLabelsAreDrawnRotated) {
  BarForm f;
  f.bar->SetOrientation(vsoVertical);
  f.bar->SetBounds(10, 10, 40, 120);
  f.bar->SetLabelMin(L"lo");
  f.bar->SetLabelMax(L"hi");
  RunPendingMessages();
  const TRect upwards = f.bar->LabelRect();
  EXPECT_GT(upwards.Height(), upwards.Width()) << "the label reads along the bar";
  f.bar->SetLabelOptions({vloVisible, vloRotate});
  f.bar->SetEnabled(false);
  RunPendingMessages();
  SaveWindowScreenshot(f.form->Handle(), L"screenshots", L"track_bar_vertical");
  // vloRotate may turn the text, but the label must take up the same rectangle as before.
  EXPECT_EQ(f.bar->LabelRect(), upwards);
}

TEST(LabelSlideBar, ShowsTheValueInAHintWhileDragging) {
  BarForm f;
  f.bar->SetLabelOptions({vloVisible, vloHint});
  f.bar->SetLabelCaption(L"<pos> units");
  // This press lands on the thumb, so the position stays 0 and the hint must appear before any
  // move.
  f.Post(WM_LBUTTONDOWN, 5, f.CenterY(), MK_LBUTTON);
  HWND hint = FindWindowW(L"TVelmarHintWindow", nullptr);
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(IsWindowVisible(hint));
  wchar_t text[64] = {};
  GetWindowTextW(hint, text, 64);
  EXPECT_STREQ(text, L"0 units");
  f.Post(WM_MOUSEMOVE, 50, f.CenterY(), MK_LBUTTON);
  hint = FindWindowW(L"TVelmarHintWindow", nullptr);
  GetWindowTextW(hint, text, 64);
  // Compared with the bar's own position, so the test does not depend on how pixel 50 is scaled
  // and snapped.
  EXPECT_EQ(std::wstring(text), std::to_wstring(f.bar->Position()) + L" units");
  f.Post(WM_LBUTTONUP, 50, f.CenterY());
  // FindWindowW finds hidden windows too, so a null result means that the hint was destroyed and
  // not just hidden.
  EXPECT_EQ(FindWindowW(L"TVelmarHintWindow", nullptr), nullptr) << "released with its window";
}

}  // namespace
