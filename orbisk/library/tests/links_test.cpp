/*
 * Drives the link and line label controls through real forms, window messages and canvases, then
 * checks the states they report and the pixels or coordinates they paint. The two form fixtures
 * build a form with one control on it and connect the control's events to a recorder, so a test
 * acts through the fixture and reads the recorder afterwards. Link tests post mouse messages at
 * points derived from the measured caption rectangle, which makes them independent of font widths.
 * The web link test swaps the process-wide shell procedure for a recording one, so no browser
 * opens.
 */
#include "orbisk/library/links.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/line_labels.h"
#include "orbisk/library/shell_execute.h"
#include "vcl/bitmap.h"
#include "vcl/forms.h"
#include "window_capture.h"

namespace {

// Keeps the states in the order they were reported, so a test can check the whole path and not
// just the last state. StateChanged casts its sender without a check and may only be attached to a
// TVelmarCustomLink.
class TLinkWatch {
 public:
  std::vector<int> states;
  int visits = 0;
  void StateChanged(TObject* sender) { states.push_back(static_cast<TVelmarCustomLink*>(sender)->State()); }
  void Visited(TObject*) { ++visits; }
};

struct TLinkForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TVelmarLink* link;
  TLinkWatch watch;
  explicit TLinkForm(TVelmarLink* made = nullptr) {
    form->SetBounds(100, 100, 400, 80);
    // A link passed in keeps the owner it was created with and only gets this form as its parent.
    // Without one, the form owns the link made here.
    link = made ? made : TVelmarLink::Create(form.get());
    link->SetParent(form.get());
    link->SetBounds(10, 10, 360, 20);
    link->SetCaptionPrefix(L"Visit ");
    link->SetCaption(L"our site");
    link->SetCaptionSuffix(L" for more information.");
    link->OnStateChange = MakeMethod<&TLinkWatch::StateChanged>(&watch);
    link->OnVisit = MakeMethod<&TLinkWatch::Visited>(&watch);
    form->Show();
    RunPendingMessages();
  }
  // Coordinates are relative to the link's own client area. The message is posted and then pumped,
  // so its handlers have run when Post returns.
  void Post(UINT msg, int x, int y, WPARAM keys = 0) {
    PostMessageW(link->Handle(), msg, keys, MAKELPARAM(x, y));
    RunPendingMessages();
  }
};

TEST(Link, TurnsHotOnlyOverItsCaptionAndVisitsOnAReleaseThere) {
  TLinkForm f;
  TVelmarLink* link = f.link;
  wchar_t text[32] = {};
  SendMessageW(link->Handle(), WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"our site");
  TRect caption = link->LinkRect();
  // The margin of 10 also keeps onPrefix inside the control. With a caption starting at 30, the
  // points below are 33 on the caption and 20 on the prefix.
  ASSERT_GT(caption.Left, 10);  // the prefix comes first
  int y = caption.Top + caption.Height() / 2;
  int onCaption = caption.Left + 3;
  int onPrefix = caption.Left - 10;
  int onSuffix = caption.Right + 10;

  f.Post(WM_MOUSEMOVE, onPrefix, y);
  EXPECT_FALSE(link->Hot());
  f.Post(WM_MOUSEMOVE, onCaption, y);
  EXPECT_TRUE(link->Hot());
  EXPECT_EQ(link->State(), kLinkHot);
  EXPECT_EQ(static_cast<TControl*>(link)->Cursor(), crHandPoint);
  f.Post(WM_MOUSEMOVE, onSuffix, y);
  EXPECT_FALSE(link->Hot());
  EXPECT_EQ(static_cast<TControl*>(link)->Cursor(), crDefault);

  // Pressed on the caption, released beside it: no visit.
  f.Post(WM_MOUSEMOVE, onCaption, y);
  f.Post(WM_LBUTTONDOWN, onCaption, y, MK_LBUTTON);
  EXPECT_EQ(link->State(), kLinkPressed);
  // The button is still down here, yet leaving the caption must end the pressed look, and the
  // release that follows must not count as a visit.
  f.Post(WM_MOUSEMOVE, onSuffix, y, MK_LBUTTON);
  f.Post(WM_LBUTTONUP, onSuffix, y);
  EXPECT_FALSE(link->Pressed());
  EXPECT_EQ(f.watch.visits, 0);
  EXPECT_FALSE(link->Visited());

  f.Post(WM_MOUSEMOVE, onCaption, y);
  f.Post(WM_LBUTTONDOWN, onCaption, y, MK_LBUTTON);
  f.Post(WM_LBUTTONUP, onCaption, y);
  EXPECT_EQ(f.watch.visits, 1);
  EXPECT_TRUE(link->Visited());
  // With the pointer on the caption the hot state wins over the visited one, although Visited() is
  // already true. Only after leaving does State() become kLinkVisited.
  link->Perform(CM_MOUSELEAVE);
  EXPECT_EQ(link->State(), kLinkVisited);
  // The first two entries come from moving on and off, the next three from the press that ended
  // beside the caption, and the last four from hover, press, release and leave. Moves that change
  // nothing, such as the first one over the prefix, add no entry.
  EXPECT_EQ(f.watch.states, (std::vector<int>{kLinkHot, kLinkNormal, kLinkHot, kLinkPressed, kLinkNormal, kLinkHot,
                                              kLinkPressed, kLinkHot, kLinkVisited}));
}

TEST(Link, LaysOutByAlignmentAndBreakAlignment) {
  TLinkForm f;
  TVelmarLink* link = f.link;
  // Taken before any alignment is set, so it stands for the default, which lies furthest left.
  TRect left = link->LinkRect();
  link->SetAlignment(taRightJustify);
  TRect right = link->LinkRect();
  link->SetAlignment(taCenter);
  TRect centre = link->LinkRect();
  EXPECT_GT(right.Left, centre.Left);
  EXPECT_GT(centre.Left, left.Left);
  EXPECT_EQ(right.Width(), left.Width());
  link->SetLayout(vllBottom);
  EXPECT_GT(link->LinkRect().Top, centre.Top);
  SaveWindowScreenshot(f.form->Handle(), TEST_BINARY_DIR L"/screenshots", L"link_centred");
}

TEST(WebLink, EndsVisitedAlsoWhenTheShellRefusesItsAddress) {
  struct TCall {
    std::wstring file;
    int show;
  };
  std::vector<TCall> calls;
  // ShellExecute reports failure by a value of 32 or less, so 2 makes each call look refused.
  INT_PTR answer = 2;
  TShellExecuteProc previous = SetShellExecuteProc(
      [&](const std::wstring& file, const std::wstring&, const std::wstring&, int show) {
        calls.push_back({file, show});
        return answer;
      });
  // Declared before the fixture and therefore destroyed after it, so the link's owner outlives the
  // form that shows the link.
  TObjectPtr<TForm> owner(TForm::Create(nullptr));
  TVelmarWebLink* web = TVelmarWebLink::Create(owner.get());
  EXPECT_EQ(web->Address, kVelmarWebAddress);
  TLinkForm f(web);
  web->Address = L"http://example.org/";
  web->Visit();
  EXPECT_TRUE(web->Visited());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, L"http://example.org/");
  EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(Screen.Cursor(), crDefault);
  // With an empty address the shell is not called, but the visit still counts: one call, two
  // visits.
  web->Address.clear();
  web->Visit();
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(f.watch.visits, 2);
  // The installed lambda refers to calls and answer, which end with this test, so the previous
  // procedure goes back here.
  SetShellExecuteProc(previous);
}

class TLineWatch {
 public:
  struct TLine {
    int x1, x2, y;
  };
  std::vector<TLine> lines;
  void Drawn(TObject*, TCanvas*, int x1, int x2, int y) { lines.push_back({x1, x2, y}); }
};

struct TLineForm {
  TObjectPtr<TForm> form{TForm::Create(nullptr)};
  TVelmarLineLabel* label;
  TLineWatch watch;
  TLineForm() {
    form->SetBounds(100, 100, 300, 80);
    label = TVelmarLineLabel::Create(form.get());
    label->SetParent(form.get());
    label->SetBounds(10, 10, 200, 16);
    label->OnDrawLine = MakeMethod<&TLineWatch::Drawn>(&watch);
    form->Show();
  }
  // Clearing first and repainting synchronously through RDW_UPDATENOW means that lines holds just
  // the result of this one paint.
  void Paint() {
    watch.lines.clear();
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
};

TEST(LineLabel, KeepsItsPeriodAndSeparationInRange) {
  TObjectPtr<TVelmarLineLabel> label(TVelmarLineLabel::Create(nullptr));
  EXPECT_EQ(label->Width(), 121);
  EXPECT_EQ(label->LinePeriod(), 3);
  struct Case {
    int asked, period, separation;
  };
  // The same number goes to both setters, which clamp differently: 100 becomes a period of 40 but
  // a separation of 10, and -5 becomes 2 and 0.
  const Case cases[] = {{1, 2, 1}, {100, 40, 10}, {-5, 2, 0}, {7, 7, 7}};
  for (const Case& c : cases) {
    label->SetLinePeriod(c.asked);
    label->SetLineSeparation(c.asked);
    EXPECT_EQ(label->LinePeriod(), c.period) << c.asked;
    EXPECT_EQ(label->LineSeparation(), c.separation) << c.asked;
  }
}

TEST(LineLabel, DrawsTheLineInTheGapBetweenCaptionAndAnnex) {
  TLineForm f;
  f.Paint();
  ASSERT_EQ(f.watch.lines.size(), 1u);
  // With no caption and no annex the line takes the full width of 200, without the two-pixel gaps
  // seen further down.
  EXPECT_EQ(f.watch.lines[0].x1, 0);
  EXPECT_EQ(f.watch.lines[0].x2, 200);

  f.label->SetCaption(L"Free space");
  f.label->SetAnnex(L"12.5 GB");
  f.Paint();
  ASSERT_EQ(f.watch.lines.size(), 1u);
  TCanvas* canvas = f.label->Canvas();
  // The canvas must measure with the label's font, or the widths would not match what was painted.
  canvas->Font()->Assign(f.label->Font());
  int captionWidth = canvas->TextWidth(L"Free space");
  int annexWidth = canvas->TextWidth(L"12.5 GB");
  // Two pixels stay free on either side of the line. A caption 60 wide and an annex 45 wide would
  // give a line from 62 to 153.
  EXPECT_EQ(f.watch.lines[0].x1, captionWidth + 2);
  EXPECT_EQ(f.watch.lines[0].x2, 200 - annexWidth - 2);
  TEXTMETRICW metrics = canvas->TextMetrics();
  EXPECT_EQ(f.watch.lines[0].y, metrics.tmAscent - 1);

  // A caption longer than the room left of the annex leaves no line.
  f.label->SetCaption(L"A caption that is far too long for the room that is left of the annex");
  f.Paint();
  EXPECT_TRUE(f.watch.lines.empty());
  SaveWindowScreenshot(f.form->Handle(), TEST_BINARY_DIR L"/screenshots", L"line_label_cut");
}

TEST(LineLabel, DrawsDotsAndDashesFromTheRightEnd) {
  TObjectPtr<TForm> form(TForm::Create(nullptr));
  TVelmarLineLabel* label = TVelmarLineLabel::Create(form.get());
  label->SetParent(form.get());
  label->SetBounds(0, 0, 60, 16);
  label->SetLineColor(clRed);
  label->SetLinePeriod(4);
  TObjectPtr<TBitmap> bitmap(TBitmap::Create());
  bitmap->SetSize(60, 16);
  // The form is never shown. The label paints straight into the bitmap because WM_PAINT carries
  // the bitmap's device context, and the white fill removes the previous style's pixels.
  auto paint = [&] {
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->Canvas()->FillRect({0, 0, 60, 16});
    label->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap->Canvas()->Handle()), 0);
  };
  TCanvas* canvas = label->Canvas();
  canvas->Font()->Assign(label->Font());
  // The label's canvas borrows the bitmap's device context just for measuring and gives it up
  // again before painting.
  canvas->SetHandle(bitmap->Canvas()->Handle());
  int y = canvas->TextMetrics().tmAscent - 1;
  canvas->SetHandle(nullptr);
  paint();
  std::string dots;
  for (int x = 50; x < 60; ++x) dots += bitmap->Canvas()->Pixels(x, y) == clRed ? 'x' : '.';
  // Columns 51, 55 and 59 are red: the pattern is anchored at the last column, 59, and steps left
  // by the period of 4.
  EXPECT_EQ(dots, ".x...x...x");
  label->SetLineStyle(vllDash);
  paint();
  std::string dashes;
  for (int x = 44; x < 60; ++x) dashes += bitmap->Canvas()->Pixels(x, y) == clRed ? 'x' : '.';
  // For dashes the period is the length of the dash and of the gap alike, so 56 to 59 are red, 52
  // to 55 blank, and the pattern repeats after 8 columns.
  EXPECT_EQ(dashes, "....xxxx....xxxx");
}

}  // namespace
