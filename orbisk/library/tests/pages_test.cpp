#include "orbisk/library/pages.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "vcl/forms.h"
#include "vcl/message_box.h"
#include "window_capture.h"

namespace {

// A form built in code with three pages in its container.
class TPagesForm : public TForm {
  VCL_CLASS(TPagesForm, TForm)
 public:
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
  EXPECT_TRUE(IsWindowVisible(pages->Pages(2)->Handle()));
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
  EXPECT_TRUE(pages->MovePage(0, 2));
  EXPECT_EQ(pages->PageIndex(), 2);
  EXPECT_EQ(pages->Pages(2), first);
  EXPECT_FALSE(pages->MovePage(1, 1));
  EXPECT_FALSE(pages->MovePage(0, 3));
  EXPECT_FALSE(pages->DeletePage(3));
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
  pages->SetCount(5);
  ASSERT_EQ(pages->Count(), 5);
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
  EXPECT_TRUE(page->VertScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(page->HorzScrollBar()->IsScrollBarVisible());
  farBox->SetFocus();
  RunPendingMessages();
  EXPECT_GT(page->VertScrollBar()->Position(), 0);
  EXPECT_LE(farBox->Top() + farBox->Height(), page->ClientHeight());
  // Back up just far enough to show the first one.
  closeBox->SetFocus();
  EXPECT_EQ(page->VertScrollBar()->Position(), 10);
  EXPECT_EQ(closeBox->Top(), 0);

  page->SetOptions({poHorzScrollBar, poVertScrollBar});
  farBox->SetFocus();
  EXPECT_EQ(page->VertScrollBar()->Position(), 10);
  page->SetOptions({poHorzScrollBar});
  EXPECT_FALSE(page->VertScrollBar()->IsScrollBarVisible());
}

}  // namespace
