#include "orbisk/library/wizards.h"

#include <algorithm>

#include "vcl/forms.h"

namespace {

constexpr int kPanelHeight = 40;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 8;

}  // namespace

TVelmarWizardButtonLefts WizardButtonLefts(int panelWidth, int buttonWidth) {
  return {panelWidth - 3 * buttonWidth - 15, panelWidth - 2 * buttonWidth - 10, panelWidth - buttonWidth - 5};
}

TVelmarWizard::TVelmarWizard(TComponent* owner) : TVelmarPages(owner) {
  StoreBounds(0, 0, 320, 200);
  panel_ = TPanel::Create(this);
  panel_->SetParent(this);
  panel_->SetBevelOuter(bvNone);
  panel_->SetBevelInner(bvNone);
  panel_->SetHeight(kPanelHeight);
  panel_->SetAlign(alBottom);
  panel_->ControlStyle.Exclude(csAcceptsControls);
  panel_->OnResize = MakeMethod<&TVelmarWizard::PanelResized>(this);
  auto makeButton = [this] {
    TButton* button = TButton::Create(this);
    button->SetParent(panel_);
    return button;
  };
  back_ = makeButton();
  back_->OnClick = MakeMethod<&TVelmarWizard::BackClicked>(this);
  next_ = makeButton();
  next_->OnClick = MakeMethod<&TVelmarWizard::NextClicked>(this);
  next_->SetDefault(true);
  cancel_ = makeButton();
  cancel_->OnClick = MakeMethod<&TVelmarWizard::CancelClicked>(this);
  cancel_->Cancel = true;
  ArrangeButtons(back_, next_, cancel_);
  RefreshButtons();
}

void TVelmarWizard::SetButtonCaption(TVelmarWizardButton button, const std::wstring& caption) {
  if (caption == captions_[button]) return;
  captions_[button] = caption;
  RefreshButtons();
}

void TVelmarWizard::SetButtonWidth(int width) {
  width = std::clamp(width, 10, 300);
  if (width == buttonWidth_) return;
  buttonWidth_ = width;
  ArrangeButtons(back_, next_, cancel_);
}

void TVelmarWizard::SetOnCustomButton(TVelmarWizardButtonEvent handler) {
  if (handler == onCustomButton_) return;
  onCustomButton_ = handler;
  RefreshButtons();
}

void TVelmarWizard::ArrangeButtons(TButton* backButton, TButton* nextButton, TButton* cancelButton) {
  const TVelmarWizardButtonLefts lefts = WizardButtonLefts(panel_->Width(), buttonWidth_);
  backButton->SetBounds(lefts.Back, kButtonTop, buttonWidth_, kButtonHeight);
  nextButton->SetBounds(lefts.Next, kButtonTop, buttonWidth_, kButtonHeight);
  cancelButton->SetBounds(lefts.Cancel, kButtonTop, buttonWidth_, kButtonHeight);
}

void TVelmarWizard::PanelResized(TObject* sender) {
  (void)sender;
  ArrangeButtons(back_, next_, cancel_);
}

void TVelmarWizard::RefreshButton(TVelmarWizardButton button) {
  std::wstring caption = captions_[button];
  bool enabled = PageIndex() >= 0 && !(button == vwbBack && PageIndex() == 0);
  if (onCustomButton_) onCustomButton_(this, button, PageIndex(), caption, enabled);
  TButton* target = button == vwbBack ? back_ : button == vwbCancel ? cancel_ : next_;
  target->SetCaption(caption);
  target->SetEnabled(enabled);
}

void TVelmarWizard::RefreshButtons() {
  if (!back_ || !next_ || !cancel_) return;
  RefreshButton(vwbBack);
  RefreshButton(PageIndex() >= 0 && PageIndex() == Count() - 1 ? vwbFinish : vwbNext);
  RefreshButton(vwbCancel);
}

void TVelmarWizard::First() {
  SetPageIndex(0);
  RefreshButtons();
}

void TVelmarWizard::EndForm(TModalResult result) {
  if (auto* form = dynamic_cast<TCustomForm*>(Owner())) form->SetModalResult(result);
}

void TVelmarWizard::Next() {
  const int oldPage = PageIndex();
  int newPage = std::min(oldPage + 1, Count() - 1);
  bool finish = oldPage == Count() - 1;
  if (OnNavigateNext) OnNavigateNext(this, oldPage, newPage, finish);
  if (newPage != PageIndex()) {
    SetPageIndex(newPage);
    RefreshButtons();
    if (OnChangePage) OnChangePage(this);
  }
  if (finish) {
    TModalResult result = mrOk;
    if (OnFinish) OnFinish(this, result);
    EndForm(result);
  }
}

void TVelmarWizard::Back() {
  const int oldPage = PageIndex();
  int newPage = std::max(oldPage - 1, 0);
  bool finish = false;
  if (OnNavigateBack) OnNavigateBack(this, oldPage, newPage, finish);
  if (newPage != PageIndex()) {
    SetPageIndex(newPage);
    RefreshButtons();
    if (OnChangePage) OnChangePage(this);
  }
}

void TVelmarWizard::Cancel() {
  TModalResult result = mrCancel;
  if (OnCancel) OnCancel(this, result);
  EndForm(result);
}

void TVelmarWizard::BackClicked(TObject* sender) {
  (void)sender;
  Back();
}

void TVelmarWizard::NextClicked(TObject* sender) {
  (void)sender;
  Next();
}

void TVelmarWizard::CancelClicked(TObject* sender) {
  (void)sender;
  Cancel();
}

bool TVelmarWizard::AddPage() {
  const bool added = inherited::AddPage();
  RefreshButtons();
  return added;
}

bool TVelmarWizard::DeletePage(int index) {
  const bool deleted = inherited::DeletePage(index);
  RefreshButtons();
  return deleted;
}

bool TVelmarWizard::MovePage(int fromIndex, int toIndex) {
  const bool moved = inherited::MovePage(fromIndex, toIndex);
  RefreshButtons();
  return moved;
}

void TVelmarWizard::Loaded() {
  inherited::Loaded();
  RefreshButtons();
}
