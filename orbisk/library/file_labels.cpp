/*
 * Draws a caption that holds a file path, cut to the width at hand, over a background chosen by
 * style and beside an optional shell icon. Paint works everything out afresh: the icon index
 * first, then the background, then the text from ShortenedCaption, and the icon last. The mouse
 * handlers keep two flags, pressed and hot, which Paint turns into a button's look; each setter
 * repaints only on a real change.
 */
#include "orbisk/library/file_labels.h"

#include "orbisk/library/themes.h"

std::wstring ShortenFilePath(const std::wstring& path, int width, const std::function<int(const std::wstring&)>& measure) {
  // The path is kept as drive, folder and file, so the file name survives every cut, even when it
  // alone is wider than width. Each pass takes a piece away and measures the joined text again.
  size_t slash = path.rfind(L'\\');
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
  std::wstring drive;
  if (folder.size() >= 2 && folder[1] == L':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  std::wstring text = path;
  while ((!drive.empty() || !folder.empty()) && measure(text) > width) {
    // This case must come first: the general branch below would empty the folder but keep the
    // drive, turning C:\...\app.exe into C:app.exe instead of ...\app.exe.
    if (folder == L"\\...\\") {
      drive.clear();
      folder = L"...\\";
    } else if (!folder.empty()) {
      if (folder == L"\\") {
        folder.clear();
      } else {
        bool leadingSlash = folder[0] == L'\\';
        if (leadingSlash) folder.erase(0, 1);
        if (folder.compare(0, 4, L"...\\") == 0) folder.erase(0, 4);
        size_t next = folder.find(L'\\');
        folder = next == std::wstring::npos ? std::wstring() : L"...\\" + folder.substr(next + 1);
        if (leadingSlash && !folder.empty()) folder.insert(0, 1, L'\\');
      }
    } else {
      drive.clear();
    }
    text = drive + folder + file;
  }
  return text;
}

TVelmarFileLabel::TVelmarFileLabel(TComponent* owner) : TCustomLabel(owner) {
  SetAutoSize(false);
  SetCaption(L"C:\\");
  SetLayout(tlCenter);
}

void TVelmarFileLabel::SetOptions(TVelmarFileLabelOptions options) {
  if (options == options_) return;
  options_ = options;
  Invalidate();
}

void TVelmarFileLabel::SetStyle(TVelmarFileLabelStyle style) {
  if (style == style_) return;
  style_ = style;
  Invalidate();
}

void TVelmarFileLabel::SetOnGetIcon(TVelmarFileIconEvent handler) {
  if (handler == onGetIcon_) return;
  onGetIcon_ = handler;
  Invalidate();
}

std::wstring TVelmarFileLabel::ShortenedCaption() {
  // The text's own room: the button styles' margins are taken off too, so
  // the shortened path is never clipped at its end.
  int width = ClientWidth() - 2 * Margin() - (options_.Contains(vflShowIcon) ? kVelmarFileIconWidth : 0);
  TCanvas* canvas = Canvas();
  // TextWidth measures in the canvas's current font, so the label's font goes in first; Paint
  // relies on this too when it works out the text height.
  canvas->Font()->Assign(Font());
  return ShortenFilePath(Caption(), width, [canvas](const std::wstring& text) { return canvas->TextWidth(text); });
}

int TVelmarFileLabel::IconIndex() {
  int index = -1;
  if (!options_.Contains(vflShowIcon)) return index;
  TVelmarSystemImages* images = GetSystemImages();
  std::wstring caption = Caption();
  if (options_.Contains(vflUseExtensionForIcon)) {
    size_t dot = caption.rfind(L'.');
    size_t slash = caption.rfind(L'\\');
    // A dot counts only in the last part of the path: C:\v1.2\readme gives an empty extension,
    // C:\v1.2\a.txt gives .txt.
    std::wstring extension = dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)
                                 ? std::wstring()
                                 : caption.substr(dot);
    index = images->GetExtensionIconIndex(extension, FILE_ATTRIBUTE_NORMAL);
  } else {
    index = images->GetFileIconIndex(caption);
  }
  // The handler may replace the index, or make it negative to draw no icon. The text still leaves
  // room for one, since that follows the option alone.
  if (onGetIcon_) onGetIcon_(this, images, index);
  return index;
}

void TVelmarFileLabel::Paint() {
  TCanvas* canvas = Canvas();
  int index = IconIndex();
  TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  HDC dc = canvas->Handle();
  switch (style_) {
    case vflButton: {
      // The pressed look needs the pointer over the label as well, so dragging off with the button
      // held shows the normal state.
      int state = !Enabled() ? vbsDisabled : pressed_ && hot_ ? vbsPressed : hot_ ? vbsHot : vbsNormal;
      VelmarTheme()->DrawPushButton(dc, client, false, state);
      break;
    }
    case vflToolButton:
      if (Enabled() && pressed_ && hot_) {
        VelmarTheme()->DrawToolButton(dc, client, false, vbsPressed);
      } else if (Enabled() && hot_) {
        VelmarTheme()->DrawToolButton(dc, client, false, vbsHot);
      } else if (!Transparent()) {
        canvas->FillRect(client);
      }
      break;
    case vflLabel:
      if (!Transparent()) canvas->FillRect(client);
      break;
  }

  canvas->Brush()->SetStyle(bsClear);
  TRect rect{client.Left + Margin(), client.Top, client.Right - Margin(), client.Bottom};
  if (options_.Contains(vflShowIcon)) rect.Left += kVelmarFileIconWidth;
  static const UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = kAlignments[Alignment()] | (WordWrap() ? DT_WORDBREAK : 0) | DT_EXPANDTABS;
  if (!ShowAccelChar()) flags |= DT_NOPREFIX;
  std::wstring text = ShortenedCaption();
  if (Layout() != tlTop) {
    // DT_CALCRECT fits the copy to the text without drawing. A height of 20 with text of 13 leaves
    // 7 free, so the text moves down 3 when centred and 7 at the bottom.
    TRect measured = rect;
    canvas->DrawText(text, measured, flags | DT_CALCRECT);
    int free = rect.Height() - measured.Height();
    int offset = Layout() == tlBottom ? free : free / 2;
    rect.Top += offset;
    rect.Bottom += offset;
  }
  canvas->Font()->Assign(Font());
  canvas->DrawText(text, rect, flags);

  if (index >= 0) {
    TVelmarSystemImages* images = GetSystemImages();
    TColor background = images->BkColor();
    images->SetBkColor(clNone);
    images->Draw(canvas, Margin(), (client.Height() - images->Height()) / 2, index, Enabled());
    images->SetBkColor(background);
  }
}

void TVelmarFileLabel::SetPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  Invalidate();
}

void TVelmarFileLabel::SetHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  Invalidate();
}

void TVelmarFileLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  SetPressed(button == mbLeft);
  inherited::MouseDown(button, shift, x, y);
}

void TVelmarFileLabel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  SetPressed(false);
  inherited::MouseUp(button, shift, x, y);
}

void TVelmarFileLabel::MouseMove(TShiftState shift, int x, int y) {
  SetHot(ClientRect().Contains({x, y}));
  inherited::MouseMove(shift, x, y);
}

void TVelmarFileLabel::WndProc(TMessage& message) {
  // Once the pointer has left, mouse moves may stop coming, so MouseMove alone could leave the hot
  // look on.
  if (message.Msg == CM_MOUSELEAVE) {
    SetHot(false);
    return;
  }
  inherited::WndProc(message);
}
