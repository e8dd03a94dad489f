/*
 * Lays out the about box and runs it modally. Execute creates the form, sets its width, then adds
 * the parts from top to bottom; each one starts at the shared layout cursor and moves it down by
 * its own height. The button and the final height wait for DoShow, when the content is complete.
 * While the box is open, the form's timer message calls back into the dialog component, which
 * rewrites the usage label it remembered.
 */
#include "orbisk/library/about_dialogs.h"

#include <cmath>

#include "orbisk/library/file_version_info.h"
#include "orbisk/library/modal_dialogs.h"
#include "orbisk/library/text_formats.h"
#include "vcl/extra_controls.h"

std::wstring AboutUsageText(TDateTime overallTime) {
  // Rounding to whole milliseconds first keeps a floating-point value just under a full day from
  // losing that day: 0.9999999999 becomes 86400000 ms and reads as one day.
  int64_t milliseconds = std::llround(overallTime.Value * kMSecsPerDay);
  int64_t days = milliseconds / kMSecsPerDay;
  std::wstring time = FormatClockTime(milliseconds);
  if (days >= 2) return std::to_wstring(days) + L" days and " + time + L" used";
  if (days == 1) return L"one day and " + time + L" used";
  return time + L" used";
}

std::wstring AboutStartCountText(int32_t earlierStarts) {
  // The stored count leaves out the current run, hence the + 1; zero or a negative count gives an
  // empty text, for which Execute adds no line.
  return earlierStarts > 0 ? std::to_wstring(earlierStarts + 1) + L" times started" : std::wstring();
}

// TVelmarAboutForm

TVelmarAboutForm::TVelmarAboutForm(TComponent* owner) : TForm(owner) {
  Position = poScreenCenter;
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  Font()->SetName(L"MS Shell Dlg 2");
}

void TVelmarAboutForm::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // Two owners up: the form belongs to the dialog component, whose own owner may be a window.
  // Windows keeps an owned window above its owner, so the box cannot drop behind that one.
  if (Owner() && dynamic_cast<TVelmarAboutDialog*>(Owner())) {
    if (auto* window = dynamic_cast<TWinControl*>(Owner()->Owner())) params.WndParent = window->Handle();
  }
}

// Spends the gap once. AddGap replaces a waiting gap instead of adding to it, so when Execute has
// no InfoText its two gaps of 8 leave 8 pixels, not 16.
void TVelmarAboutForm::TakeGap() {
  cursor_ += pendingGap_;
  pendingGap_ = 0;
}

void TVelmarAboutForm::AddLogo(TBitmap* logo) {
  TakeGap();
  if (!logo || logo->Empty()) return;
  // Only the pointer is kept and PaintLogo draws from it later, so the bitmap has to outlive the
  // form.
  logo_ = logo;
  // Leaves 8 pixels on each side: a logo 500 wide makes the client 516 wide. Later lines take
  // their width from the client, so the logo has to be added before them.
  if (ClientWidth() < logo->Width() + 16) SetClientWidth(logo->Width() + 16);
  TPaintBox* box = TPaintBox::Create(this);
  box->SetParent(this);
  box->SetBounds((ClientWidth() - logo->Width()) / 2, cursor_, logo->Width(), logo->Height());
  box->OnPaint = MakeMethod<&TVelmarAboutForm::PaintLogo>(this);
  cursor_ += logo->Height() + 8;
}

void TVelmarAboutForm::PaintLogo(TObject* sender) {
  if (auto* box = dynamic_cast<TPaintBox*>(sender); box && logo_) box->Canvas()->Draw(0, 0, logo_);
}

TCustomLabel* TVelmarAboutForm::AddLine(const std::wstring& text) {
  TakeGap();
  TCustomLabel* label = TCustomLabel::Create(this);
  label->SetParent(this);
  label->SetAutoSize(false);
  label->SetWordWrap(false);
  label->SetAlignment(taCenter);
  label->SetBounds(8, cursor_, ClientWidth() - 16, 16);
  label->SetCaption(text);
  cursor_ += label->Height();
  return label;
}

TCustomLabel* TVelmarAboutForm::AddText(const std::wstring& text, TAlignment alignment) {
  TakeGap();
  TCustomLabel* label = TCustomLabel::Create(this);
  label->SetParent(this);
  label->SetWordWrap(true);
  label->SetAlignment(alignment);
  label->SetBounds(8, cursor_, ClientWidth() - 16, 16);
  label->SetCaption(text);
  // The text was measured in its own width: wrap it in the full width.
  label->SetWidth(ClientWidth() - 16);
  // The height counts only now, after the last wrap; read earlier it would misplace whatever
  // follows.
  cursor_ += label->Height();
  return label;
}

TVelmarWebLink* TVelmarAboutForm::AddLink(const std::wstring& url, const std::wstring& text) {
  TakeGap();
  TVelmarWebLink* link = TVelmarWebLink::Create(this);
  link->SetParent(this);
  link->SetBounds(8, cursor_, ClientWidth() - 16, 16);
  link->SetAlignment(taCenter);
  link->LinkFont()->SetName(Font()->Name());
  link->SetCaption(text);
  link->Address = url;
  link->OnStateChange = MakeMethod<&TVelmarAboutForm::LinkStateChange>(this);
  // Called once by hand so that the link has its colour and style before the first state change.
  LinkStateChange(link);
  cursor_ += link->Height();
  return link;
}

void TVelmarAboutForm::LinkStateChange(TObject* sender) {
  auto* link = dynamic_cast<TVelmarWebLink*>(sender);
  if (!link) return;
  bool pressed = link->State() == kLinkPressed;
  bool underlined = pressed || link->State() == kLinkHot;
  link->LinkFont()->SetStyle(underlined ? TFontStyles{fsUnderline} : TFontStyles{});
  link->LinkFont()->SetColor(pressed ? clRed : clBlue);
}

void TVelmarAboutForm::StartTimer() {
  SetTimer(Handle(), 0, 1000, nullptr);
  timerRunning_ = true;
}

void TVelmarAboutForm::StopTimer() {
  // Asking for Handle would create a window just to stop its timer, so HandleAllocated is checked
  // first.
  if (timerRunning_ && HandleAllocated()) KillTimer(Handle(), 0);
  timerRunning_ = false;
}

void TVelmarAboutForm::DoShow() {
  // A gap still waiting after the last line counts as content as well.
  TakeGap();
  contentBottom_ = std::max(contentBottom_, cursor_) + 8;
  PlaceCentredOkButton(this, okButton_, contentBottom_);
  SetClientHeight(okButton_->Top() + okButton_->Height() + 8);
  inherited::DoShow();
}

void TVelmarAboutForm::WndProc(TMessage& message) {
  if (message.Msg == WM_TIMER && message.WParam == 0) {
    if (OnTimer) OnTimer(this);
  }
  inherited::WndProc(message);
}

// TVelmarAboutDialog

TVelmarAboutDialog::TVelmarAboutDialog(TComponent* owner) : TComponent(owner), logo_(TBitmap::Create()) {}

TVelmarAboutDialog::~TVelmarAboutDialog() { logo_->Free(); }

void TVelmarAboutDialog::RefreshUsage(TObject*) {
  // The label exists only while Execute shows the box with statistics; otherwise there is nothing
  // to update.
  if (usageLabel_ && ExecutionSettings) usageLabel_->SetCaption(AboutUsageText(ExecutionSettings->GetOverallTime()));
}

void TVelmarAboutDialog::Execute() {
  TVelmarFileVersionInfo& info = ProgramVersionInfo();
  std::wstring product = !Product.empty() ? Product : info.GetValue(vvProductName);
  std::wstring version = !Version.empty() ? Version : info.GetValue(vvProductVersion);
  std::wstring copyright = !Copyright.empty() ? Copyright : info.GetValue(vvLegalCopyright);
  // Text and address stand in for each other: with only one set it serves as both, and with
  // neither the link is left out.
  std::wstring linkText = !LinkText.empty() ? LinkText : LinkURL;
  std::wstring linkTarget = !LinkURL.empty() ? LinkURL : LinkText;

  TObjectPtr<TVelmarAboutForm> form(TVelmarAboutForm::Create(this));
  form->Position = FormPosition;
  form->SetCaption(L"About " + product);
  form->SetClientWidth(400);
  form->AddLogo(logo_);
  form->AddLine(product)->Font()->SetStyle({fsBold});
  form->AddLine(L"Version " + version);
  if (Options.Contains(vaoFileVersion) && info.HasVersionInfo()) {
    std::wstring fileVersion = info.GetValue(vvFileVersion);
    if (!fileVersion.empty()) form->AddLine(L"(" + fileVersion + L")");
  }
  form->AddLine(copyright);
  if (!linkText.empty()) form->AddLink(linkTarget, linkText);
  form->AddGap(8);
  if (!InfoText.empty()) form->AddText(InfoText, Options.Contains(vaoLeftAlignedInfo) ? taLeftJustify : taCenter);
  form->AddGap(8);
  bool timer = false;
  if (ExecutionSettings) {
    std::wstring count = AboutStartCountText(ExecutionSettings->GetCount());
    if (!count.empty()) form->AddLine(count);
    usageLabel_ = form->AddLine(AboutUsageText(ExecutionSettings->GetOverallTime()));
    form->OnTimer = MakeMethod<&TVelmarAboutDialog::RefreshUsage>(this);
    form->StartTimer();
    timer = true;
  }
  form_ = form.get();
  try {
    form->ShowModal();
  } catch (...) {
    // The labels go away with the form when Execute is left, so both pointers are cleared on this
    // path too before the exception travels on.
    form_ = nullptr;
    usageLabel_ = nullptr;
    throw;
  }
  if (timer) form->StopTimer();
  form_ = nullptr;
  usageLabel_ = nullptr;
}
