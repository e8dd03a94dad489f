/*
 * Runs a paged container and the wizard built on it inside real windows. Two forms built in code
 * hold three pages each; the tests change the page, the options or the focus and read back index,
 * visibility, scroll positions, captions and modal results. Layout, scrolling and focus are
 * checked after Show and RunPendingMessages, since they need live windows. The wizard tests attach
 * a log object whose handlers record events and can overrule the wizard's decision.
 */
#include "orbisk/library/pages.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "orbisk/library/wizards.h"
#include "vcl/forms.h"
#include "vcl/message_box.h"
#include "vcl/std_controls.h"
#include "window_capture.h"

namespace {

// A form built in code with three pages in its container.
class TPagesForm : public TForm {
  VCL_CLASS(TPagesForm, TForm)
 public:
  // The loop makes no call to add a page: each page gets the container as owner and parent, and
  // the tests find all three counted and the first one selected right after Create.
  explicit TPagesForm(TComponent* owner) : TForm(owner) {
    SetBounds(50, 50, 300, 200);
    pages = TVelmarPages::Create(this);
    pages->SetParent(this);
    pages->SetAlign(alClient);
    for (int i = 0; i < 3; ++i) {
      TVelmarPage* page = TVelmarPage::Create(pages);
      page->SetParent(pages);
      page->SetName(L"Page" + std::to_wstring(i));
    }
  }
  TVelmarPages* pages;
};

TEST(Pages, CollectTheirPagesWhenLoadedAndShowOneAtATime) {
  TObjectPtr<TPagesForm> form(TPagesForm::Create(nullptr));
  TVelmarPages* pages = form->pages;
  ASSERT_EQ(pages->Count(), 3);
  EXPECT_EQ(pages->PageIndex(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages->Pages(i)->Name(), L"Page" + std::to_wstring(i));
  EXPECT_TRUE(pages->Pages(0)->Visible());
  EXPECT_FALSE(pages->Pages(1)->Visible());
  EXPECT_EQ(pages->Pages(0)->Align(), alClient);
  EXPECT_EQ(pages->Pages(0)->Options(), (TVelmarPageOptions{poHorzScrollBar, poVertScrollBar, poAutoScrollInView}));
  form->Show();
  RunPendingMessages();
  EXPECT_EQ(pages->Pages(0)->Width(), pages->ClientWidth());

  pages->SetPageIndex(2);
  EXPECT_TRUE(pages->Pages(2)->Visible());
  EXPECT_FALSE(pages->Pages(0)->Visible());
  // Visible() is the control's own property, while IsWindowVisible asks Windows and also needs
  // visible parents, so this holds because the form was shown above.
  EXPECT_TRUE(IsWindowVisible(pages->Pages(2)->Handle()));
  // Indexes out of range do not throw. 7 leaves the last page, 2, which was current already, and
  // -5 becomes -1, where the page shown before is hidden.
  pages->SetPageIndex(7);
  EXPECT_EQ(pages->PageIndex(), 2);
  pages->SetPageIndex(-5);
  EXPECT_EQ(pages->PageIndex(), -1);
  EXPECT_FALSE(pages->Pages(2)->Visible());
}

TEST(Pages, MoveAndDeleteKeepTheShownPageShown) {
  TObjectPtr<TPagesForm> form(TPagesForm::Create(nullptr));
  TVelmarPages* pages = form->pages;
  TVelmarPage* first = pages->Pages(0);
  // The order 0, 1, 2 becomes 1, 2, 0, and the index follows the shown page from 0 to 2 instead of
  // staying at the old position.
  EXPECT_TRUE(pages->MovePage(0, 2));
  EXPECT_EQ(pages->PageIndex(), 2);
  EXPECT_EQ(pages->Pages(2), first);
  // A move to its own place and a target one past the last index, 3, both report false and change
  // nothing.
  EXPECT_FALSE(pages->MovePage(1, 1));
  EXPECT_FALSE(pages->MovePage(0, 3));
  EXPECT_FALSE(pages->DeletePage(3));
  // The deleted page lies before the shown one, so the shown page slides from index 2 to 1 and
  // stays selected.
  EXPECT_TRUE(pages->DeletePage(0));
  EXPECT_EQ(pages->Count(), 2);
  EXPECT_EQ(pages->PageIndex(), 1);
  EXPECT_EQ(pages->Pages(1), first);
  EXPECT_TRUE(pages->AddPage());
  EXPECT_EQ(pages->Pages(2)->Caption(), L"Page 2");
  EXPECT_EQ(pages->PageIndex(), 1);  // a page was shown already
}

TEST(Pages, AskBeforeTheirCountShrinks) {
  TObjectPtr<TPagesForm> form(TPagesForm::Create(nullptr));
  TVelmarPages* pages = form->pages;
  // Growing comes before the recorder exists, as it needs no answer from the user.
  pages->SetCount(5);
  ASSERT_EQ(pages->Count(), 5);
  // IDNO is the standing answer for message boxes. The first attempt to shrink is thus declined
  // and the count stays 5, until IDYES is queued for the next box.
  TMessageBoxRecorder boxes(IDNO);
  pages->SetCount(2);
  EXPECT_EQ(pages->Count(), 5);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Warning");
  EXPECT_EQ(boxes.Calls()[0].Text,
            L"All content of the pages that are removed is lost. Are you sure you want to decrease the number of "
            L"pages?");
  EXPECT_EQ(boxes.Calls()[0].Flags, static_cast<UINT>(MB_ICONWARNING | MB_YESNO));
  boxes.QueueAnswer(IDYES);
  pages->SetCount(2);
  EXPECT_EQ(pages->Count(), 2);
  // The count is limited to 1000, so 5000 is cut down instead of refused.
  pages->SetCount(5000);
  EXPECT_EQ(pages->Count(), 1000);
}

TEST(Page, ScrollsAFocusedChildIntoViewOnlyWhenAskedTo) {
  TObjectPtr<TPagesForm> form(TPagesForm::Create(nullptr));
  TVelmarPage* page = form->pages->Pages(0);
  TWinControl* closeBox = TScrollBox::Create(form.get());
  closeBox->SetParent(page);
  closeBox->SetBounds(10, 10, 50, 20);
  TWinControl* farBox = TScrollBox::Create(form.get());
  farBox->SetParent(page);
  farBox->SetBounds(10, 400, 50, 20);
  form->Show();
  RunPendingMessages();
  // The far box ends at 400 + 20 = 420, below a form 200 high, which calls for the vertical bar.
  // Both boxes end at 10 + 50 = 60 across, well within the width of 300, so the horizontal one
  // stays hidden.
  EXPECT_TRUE(page->VertScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(page->HorzScrollBar()->IsScrollBarVisible());
  farBox->SetFocus();
  RunPendingMessages();
  EXPECT_GT(page->VertScrollBar()->Position(), 0);
  // Top counts from the scrolled client area, so this means that the lower edge of the box is in
  // view.
  EXPECT_LE(farBox->Top() + farBox->Height(), page->ClientHeight());
  // Back up just far enough to show the first one.
  closeBox->SetFocus();
  // The close box lies at 10 in unscrolled coordinates; scrolling back to 10 puts its top at 0.
  EXPECT_EQ(page->VertScrollBar()->Position(), 10);
  EXPECT_EQ(closeBox->Top(), 0);

  // SetOptions replaces the whole set. Without poAutoScrollInView the focus change leaves the
  // position at 10.
  page->SetOptions({poHorzScrollBar, poVertScrollBar});
  farBox->SetFocus();
  EXPECT_EQ(page->VertScrollBar()->Position(), 10);
  page->SetOptions({poHorzScrollBar, poDoubleBuffered});
  EXPECT_FALSE(page->VertScrollBar()->IsScrollBarVisible());
  EXPECT_TRUE(page->DoubleBuffered);
}

// TEST_BINARY_DIR must expand to a string literal, because the compiler joins it to the wide
// literal after it.
const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

class TWizardForm : public TForm {
  VCL_CLASS(TWizardForm, TForm)
 public:
  explicit TWizardForm(TComponent* owner) : TForm(owner) {
    SetBounds(50, 50, 400, 260);
    wizard = TVelmarWizard::Create(this);
    wizard->SetParent(this);
    wizard->SetAlign(alClient);
    for (int i = 0; i < 3; ++i) {
      TVelmarPage* page = TVelmarPage::Create(wizard);
      page->SetParent(wizard);
      TCustomLabel* label = TCustomLabel::Create(this);
      label->SetParent(page);
      label->SetBounds(12, 12, 200, 17);
      label->SetCaption(L"Page " + std::to_wstring(i));
    }
  }
  TVelmarWizard* wizard;
};

// The handlers read keepPage and cancelResult when they are called, so a test can change its
// answer between two steps without attaching them again.
struct TWizardLog {
  int changes = 0;
  std::vector<TModalResult> finished;
  bool keepPage = false;
  TModalResult cancelResult = mrCancel;
  void Changed(TObject*) { ++changes; }
  void Finished(TObject*, TModalResult& result) { finished.push_back(result); }
  // Writing the old index back through the reference is how a handler vetoes a page change.
  void Navigate(TObject*, int oldPage, int& newPage, bool&) {
    if (keepPage) newPage = oldPage;
  }
  void Cancelled(TObject*, TModalResult& result) { result = cancelResult; }
};

TEST(Wizard, StepsThroughItsPagesAndFinishesTheForm) {
  TObjectPtr<TWizardForm> form(TWizardForm::Create(nullptr));
  TVelmarWizard* wizard = form->wizard;
  TWizardLog log;
  wizard->OnChangePage = MakeMethod<&TWizardLog::Changed>(&log);
  wizard->OnFinish = MakeMethod<&TWizardLog::Finished>(&log);
  ASSERT_EQ(wizard->Count(), 3);
  EXPECT_EQ(wizard->PageIndex(), 0);
  EXPECT_FALSE(wizard->BackButton()->Enabled());
  EXPECT_TRUE(wizard->NextButton()->Enabled());
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Next");
  EXPECT_TRUE(wizard->NextButton()->Default());
  EXPECT_TRUE(wizard->CancelButton()->Cancel);
  form->Show();
  RunPendingMessages();
  EXPECT_FALSE(SaveWindowScreenshot(form->Handle(), kShots, L"wizard").empty());

  // A click on Next, as the user makes it.
  SendMessageW(wizard->NextButton()->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(wizard->PageIndex(), 1);
  EXPECT_TRUE(wizard->BackButton()->Enabled());
  wizard->Next();
  EXPECT_EQ(wizard->PageIndex(), 2);
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Finish");
  EXPECT_EQ(log.changes, 2);
  EXPECT_EQ(form->ModalResult(), mrNone);
  wizard->Next();
  EXPECT_EQ(log.finished, std::vector<TModalResult>{mrOk});
  EXPECT_EQ(form->ModalResult(), mrOk);
  // Finishing changes no page, so the count stays at the two moves 0 to 1 and 1 to 2.
  EXPECT_EQ(log.changes, 2);
  // The form was opened with Show, so the modal result has not closed it and the wizard can still
  // step back, which turns Finish into Next again.
  wizard->Back();
  EXPECT_EQ(wizard->PageIndex(), 1);
  EXPECT_EQ(wizard->NextButton()->Caption(), L"Next");
}

TEST(Wizard, KeepsThePageAHandlerKeepsAndTheFormAHandlerKeepsOpen) {
  TObjectPtr<TWizardForm> form(TWizardForm::Create(nullptr));
  TVelmarWizard* wizard = form->wizard;
  TWizardLog log;
  log.keepPage = true;
  wizard->OnChangePage = MakeMethod<&TWizardLog::Changed>(&log);
  wizard->OnNavigateNext = MakeMethod<&TWizardLog::Navigate>(&log);
  wizard->OnCancel = MakeMethod<&TWizardLog::Cancelled>(&log);
  wizard->Next();
  EXPECT_EQ(wizard->PageIndex(), 0);
  // A vetoed move does not raise OnChangePage.
  EXPECT_EQ(log.changes, 0);
  // mrNone from the handler keeps the form open; mrCancel further down lets the same call end it.
  log.cancelResult = mrNone;
  wizard->Cancel();
  EXPECT_EQ(form->ModalResult(), mrNone);
  log.cancelResult = mrCancel;
  wizard->Cancel();
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST(Wizard, KeepsItsButtonWidthWithinTenAndThreeHundred) {
  TObjectPtr<TWizardForm> form(TWizardForm::Create(nullptr));
  TVelmarWizard* wizard = form->wizard;
  EXPECT_EQ(wizard->ButtonWidth(), 75);
  wizard->SetButtonWidth(5);
  EXPECT_EQ(wizard->ButtonWidth(), 10);
  wizard->SetButtonWidth(1000);
  EXPECT_EQ(wizard->ButtonWidth(), 300);
  wizard->SetButtonWidth(80);
  form->Show();
  RunPendingMessages();
  // The buttons are placed from the right edge with gaps of 5. At a width of 80, Cancel starts at
  // width - 85, Next at width - 170 and Back at width - 255. The real panel width is used because
  // the window borders take part of the form's 400.
  const int width = wizard->ButtonPanel()->Width();
  EXPECT_EQ(width, wizard->ClientWidth());
  EXPECT_EQ(wizard->ButtonPanel()->Height(), 40);
  EXPECT_EQ(wizard->BackButton()->Left(), width - 3 * 80 - 15);
  EXPECT_EQ(wizard->NextButton()->Left(), width - 2 * 80 - 10);
  EXPECT_EQ(wizard->CancelButton()->Left(), width - 80 - 5);
  EXPECT_EQ(wizard->CancelButton()->Top(), 8);
  EXPECT_EQ(wizard->CancelButton()->Height(), 25);
}

}  // namespace
