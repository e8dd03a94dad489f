/*
 * Builds the common parts of an install or uninstall wizard and drives the uninstall step. The
 * constructor makes the header painter and the wizard first, because NewPage parents its pages to
 * that wizard and gives their headers that painter. NewUninstallLabels returns hidden labels,
 * RunUninstall keeps them in progressLabels_, and UninstallProgress reveals them as steps are
 * reported. Waits go through Pause, which calls the function in PauseSeam or sleeps when there is
 * none.
 */
#include "orbisk/library/setup_forms.h"

#include <windows.h>

#include "vcl/message_box.h"

namespace {

constexpr int kHeaderHeight = 42;
// Height of one text row. The step labels are placed 20 apart, so 3 pixels stay free between them.
constexpr int kLineHeight = 17;

TVelmarSetupPause& PauseSeam() {
  static TVelmarSetupPause pause;
  return pause;
}

}  // namespace

TVelmarSetupPause SetSetupPause(TVelmarSetupPause pause) {
  // The move leaves the stored function unspecified, so the next assignment is needed even when
  // the new one is empty. Passing the result back in later restores the earlier pause.
  TVelmarSetupPause previous = std::move(PauseSeam());
  PauseSeam() = std::move(pause);
  return previous;
}

TVelmarSetupForm::TVelmarSetupForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  Position = poScreenCenter;
  SetClientWidth(500);
  SetClientHeight(360);
  headerPainter_ = TVelmarHeaderPainter::Create(this);
  headerPainter_->SetStyle(hsGradientHorz);
  headerPainter_->SetBackgroundColor(clWindow);
  headerPainter_->SetGradientColor(clBtnFace);
  headerPainter_->SetIndent(4);
  wizard_ = TVelmarWizard::Create(this);
  wizard_->SetParent(this);
  wizard_->SetAlign(alClient);
  wizard_->SetButtonWidth(85);
}

TVelmarPage* TVelmarSetupForm::NewPage(const std::wstring& caption, const std::wstring& comment,
                                       TVelmarHeader** header) {
  // The wizard owns the page, while the form owns the header that sits on it.
  TVelmarPage* page = TVelmarPage::Create(wizard_);
  page->SetParent(wizard_);
  page->SetOptions({poHorzScrollBar, poVertScrollBar, poAutoScrollInView});
  TVelmarHeader* made = TVelmarHeader::Create(this);
  made->SetParent(page);
  made->SetAlign(alTop);
  made->SetHeight(kHeaderHeight);
  made->SetPainter(headerPainter_);
  made->SetCaption(caption);
  made->SetComment(comment);
  if (header) *header = made;
  return page;
}

TCustomLabel* TVelmarSetupForm::NewLabel(TWinControl* parent, const std::wstring& caption, int left, int top,
                                         int width, int height, bool visible) {
  TCustomLabel* label = TCustomLabel::Create(this);
  label->SetParent(parent);
  // With auto-size off the label keeps the given bounds, and a long caption wraps within the
  // width.
  label->SetAutoSize(false);
  label->SetWordWrap(true);
  label->SetTransparent(true);
  label->SetBounds(left, top, width, height);
  label->SetCaption(caption);
  label->SetVisible(visible);
  return label;
}

TRadioButton* TVelmarSetupForm::NewRadio(TWinControl* parent, const std::wstring& caption, int left, int top,
                                         int width) {
  TRadioButton* radio = TRadioButton::Create(this);
  radio->SetParent(parent);
  radio->SetBounds(left, top, width, kLineHeight);
  radio->SetCaption(caption);
  return radio;
}

TCheckBox* TVelmarSetupForm::NewCheck(TWinControl* parent, const std::wstring& caption, int left, int top,
                                      int width) {
  TCheckBox* check = TCheckBox::Create(this);
  check->SetParent(parent);
  check->SetBounds(left, top, width, kLineHeight);
  check->SetCaption(caption);
  return check;
}

TPaintBox* TVelmarSetupForm::NewLogo(TWinControl* parent, int left, int top) {
  TPaintBox* box = TPaintBox::Create(this);
  box->SetParent(parent);
  box->SetBounds(left, top, 96, 96);
  box->OnPaint = MakeMethod<&TVelmarSetupForm::LogoPaint>(this);
  return box;
}

TVelmarWebLink* TVelmarSetupForm::NewWebLink(TWinControl* parent, int left, int top, int width) {
  TVelmarWebLink* link = TVelmarWebLink::Create(this);
  link->SetParent(parent);
  link->SetBounds(left, top, width, kLineHeight);
  link->SetCaptionPrefix(L"Visit ");
  link->SetCaption(L"www.velmar.example");
  link->SetCaptionSuffix(L" for more information.");
  link->OnStateChange = MakeMethod<&TVelmarSetupForm::LinkStateChanged>(this);
  // Called once by hand so the link has its colour and underline before a state change is
  // reported.
  LinkStateChanged(link);
  return link;
}

// The opening sentence is not among the returned labels, as it stays visible throughout. With top
// 50 it sits at 50 and the four steps at 82, 102, 122 and 142.
TVelmarSetupForm::TUninstallLabels TVelmarSetupForm::NewUninstallLabels(TWinControl* parent, int top) {
  NewLabel(parent, L"Please wait while all objects are removed.", 16, top, 468, kLineHeight);
  TUninstallLabels labels;
  labels.Files = NewLabel(parent, L"Removing files...", 34, top + 32, 450, kLineHeight, false);
  labels.Folders = NewLabel(parent, L"Removing folders...", 34, top + 52, 450, kLineHeight, false);
  labels.Registry = NewLabel(parent, L"Cleaning registry...", 34, top + 72, 450, kLineHeight, false);
  labels.Finishing = NewLabel(parent, L"Finishing uninstall...", 34, top + 92, 450, kLineHeight, false);
  return labels;
}

void TVelmarSetupForm::LogoPaint(TObject* sender) {
  auto* box = static_cast<TPaintBox*>(sender);
  // Logo is looked up at each paint, so it may be set after the box is made; null or empty leaves
  // the box blank.
  if (Logo && !Logo->Empty()) box->Canvas()->Draw(0, 0, Logo);
}

void TVelmarSetupForm::LinkStateChanged(TObject* sender) {
  auto* link = static_cast<TVelmarWebLink*>(sender);
  const uint8_t state = link->State();
  // The whole style set is read, changed and written back, which keeps flags such as bold.
  TFontStyles style = link->LinkFont()->Style();
  if (state == kLinkHot || state == kLinkPressed) {
    style.Include(fsUnderline);
  } else {
    style.Exclude(fsUnderline);
  }
  link->LinkFont()->SetStyle(style);
  link->LinkFont()->SetColor(state == kLinkPressed ? clRed : clBlue);
}

void TVelmarSetupForm::Pause(int milliseconds) {
  if (const TVelmarSetupPause& pause = PauseSeam()) {
    pause(milliseconds);
  } else {
    // Blocks the calling thread, and needs a value of 0 or more: Sleep takes an unsigned count, so
    // -1 would wait forever.
    Sleep(static_cast<DWORD>(milliseconds));
  }
}

void TVelmarSetupForm::ShowStepLabel(TCustomLabel* label, int percent) {
  // Percent 0 marks the start of a step; later reports just slow it down so the label can be read.
  // Ten of them add one second.
  if (percent == 0) {
    label->Show();
  } else {
    Pause(100);
  }
}

void TVelmarSetupForm::UninstallProgress(TObject* sender, TVelmarInstallStep step, int percent) {
  (void)sender;
  if (step == visRemoveFiles) ShowStepLabel(progressLabels_.Files, percent);
  if (step == visRemoveFolders) ShowStepLabel(progressLabels_.Folders, percent);
  if (step == visCleanRegistry) ShowStepLabel(progressLabels_.Registry, percent);
  // Repaints at once, because the uninstall runs inside one call and a revealed label should not
  // wait for the message loop.
  Repaint();
}

bool TVelmarSetupForm::RunUninstall(TVelmarUninstaller* uninstaller, const TUninstallLabels& labels,
                                    const std::wstring& product) {
  // Must be set before the first progress call, which uses these pointers unchecked; the labels
  // must not be null.
  progressLabels_ = labels;
  uninstaller->OnProgress = MakeMethod<&TVelmarSetupForm::UninstallProgress>(this);
  Screen.SetCursor(crHourGlass);
  UninstallProgress(uninstaller, visStart, 0);
  bool done = false;
  try {
    // An exception derived from std::exception ends like a false result, with the error box and no
    // finishing label.
    done = uninstaller->Uninstall();
  } catch (const std::exception&) {
    done = false;
  }
  if (done) {
    // Shown here because UninstallProgress has no label for visFinish; that call just repaints,
    // and the pause keeps the text readable.
    labels.Finishing->Show();
    UninstallProgress(uninstaller, visFinish, 0);
    Pause(1000);
  }
  // Reset before the error box, so the user does not answer it under an hourglass.
  Screen.SetCursor(crDefault);
  if (!done) {
    ShowMessageBox(Handle(), L"An error occured while uninstalling " + product + L".", L"Error", MB_ICONERROR);
  }
  return done;
}
