/*
 * Does the text and rectangle arithmetic of the file dialogs without touching a window, so every
 * result depends on the arguments alone. The name rules build on each other: FilterPattern cuts
 * one entry out of the filter, FirstExtensionPattern picks a concrete pattern from it, and the
 * callers take that pattern's extension. An empty string means "nothing found" along this path and
 * leaves a typed name as it is. The layout functions turn dialog coordinates into places for the
 * strip and its contents.
 */
#include "orbisk/library/file_dialog_rules.h"

#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

namespace {

// The parts of Text between the separators.
std::wstring PartAt(const std::wstring& text, wchar_t separator, size_t index) {
  // Index counts from 0: part 1 of "a|b|c" starts at 2, ends before 3 and is "b". Too few
  // separators give the same empty string as an empty part, so callers that must tell them apart
  // ask HasSeparatorAt.
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = text.find(separator, start);
    if (start == std::wstring::npos) return L"";
    ++start;
  }
  size_t end = text.find(separator, start);
  return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

bool HasSeparatorAt(const std::wstring& text, wchar_t separator, size_t count) {
  size_t found = 0;
  for (wchar_t c : text) found += c == separator;
  return found >= count;
}

// The extension of a concrete pattern (".wav" of "*.wav").
std::wstring PatternExtension(const std::wstring& pattern) { return ExtractFileExt(pattern); }

}  // namespace

std::wstring FilterPattern(const std::wstring& filter, int index) {
  // Also keeps the unsigned arithmetic below from wrapping, as index 0 would. Entry 2 is part 3,
  // since descriptions and patterns alternate.
  if (index < 1) return L"";
  size_t part = 2 * static_cast<size_t>(index) - 1;
  if (!HasSeparatorAt(filter, L'|', part)) return L"";
  return PartAt(filter, L'|', part);
}

std::wstring FirstExtensionPattern(const std::wstring& patterns) {
  for (size_t i = 0;; ++i) {
    // Part 0 exists even without a separator; part i needs i of them, which is what ends the loop.
    // For "*.*; *.jpg" the first round rejects ".*" and the second returns the trimmed "*.jpg".
    if (i > 0 && !HasSeparatorAt(patterns, L';', i)) return L"";
    std::wstring pattern = Trim(PartAt(patterns, L';', i));
    std::wstring extension = PatternExtension(pattern);
    if (!extension.empty() && extension.find_first_of(L"*?") == std::wstring::npos) return pattern;
  }
}

int FindFilterIndex(const std::wstring& filter, const std::wstring& extension) {
  if (extension.empty() || extension[0] != L'.') return 0;
  for (int index = 1; HasSeparatorAt(filter, L'|', 2 * static_cast<size_t>(index) - 1); ++index) {
    // Only an entry's first concrete pattern is compared: "*.jpg;*.jpeg" is found by ".jpg" but
    // not by ".jpeg". Entries with wild patterns only are passed over.
    std::wstring pattern = FirstExtensionPattern(FilterPattern(filter, index));
    if (!pattern.empty() && WideLowerCase(PatternExtension(pattern)) == WideLowerCase(extension)) return index;
  }
  return 0;
}

std::wstring NameOnConfirmation(const std::wstring& name, const std::wstring& filter, int index) {
  // Any extension counts, not just one the filter knows: "notes.v2" stays under "*.wav".
  if (name.empty() || !ExtractFileExt(name).empty()) return name;
  std::wstring pattern = FirstExtensionPattern(FilterPattern(filter, index));
  return pattern.empty() ? name : name + PatternExtension(pattern);
}

std::wstring NameOnTypeChange(const std::wstring& name, const std::wstring& filter, int index) {
  if (ExtractFileExt(name).empty()) return name;
  std::wstring pattern = FirstExtensionPattern(FilterPattern(filter, index));
  // "ding.wav" becomes "ding.mp3" under "*.mp3", and stays under "*.*" or an index the filter does
  // not have.
  return pattern.empty() ? name : ChangeFileExt(name, PatternExtension(pattern));
}

TExtendedPlacement PlaceExtendedStrip(const TRect& window, const TRect& client, int size,
                                      TExtendedStripAlignment alignment) {
  TExtendedPlacement placement;
  int growX = 0, growY = 0;
  if (alignment == kStripRight) {
    placement.Container = {client.Right, 8, client.Right + size, client.Bottom - 8};
    growX = size + 8;
  } else {
    placement.Container = {client.Left + 8, client.Bottom, client.Right - 6, client.Bottom + size};
    growY = size + 8;
  }
  // Half the growth is taken off the near edge and the full growth added back at the far one, so
  // odd amounts lose no pixel. A window from 100 to 400 with a bottom strip of 24 grows by 32 and
  // runs from 84 to 416.
  placement.Window = {window.Left - growX / 2, window.Top - growY / 2, window.Right - growX / 2 + growX,
                      window.Bottom - growY / 2 + growY};
  return placement;
}

int ExtendedStripLength(const TRect& shownWindow, const TRect& shownClient, const TRect& newWindow,
                        TExtendedStripAlignment alignment) {
  // Window minus client size is the border, assumed unchanged by resizing; 16 and 14 are the
  // margins PlaceExtendedStrip leaves (8 + 8 and 8 + 6). Window 400 and client 384 wide, resized
  // to 500: 500 - 16 - 14 = 470.
  if (alignment == kStripRight) {
    return newWindow.Height() - (shownWindow.Height() - shownClient.Height()) - 16;
  }
  return newWindow.Width() - (shownWindow.Width() - shownClient.Width()) - 14;
}

TGraphicDialogLayout LayOutGraphicDialog(const TRect& container, const TRect& cancel, bool controlPanel) {
  TGraphicDialogLayout layout;
  // Subtracting the container's left edge moves the Cancel button's position into strip
  // coordinates. With container at 8 and Cancel at 408 the column is 400, and the preview beside a
  // control panel is 392 wide, leaving a gap of 8.
  const int column = cancel.Left - container.Left;
  const int width = controlPanel ? column - 8 : container.Width();
  layout.Label = Bounds(0, 0, width, 24);
  layout.Thumbnail = Bounds(0, 24, width, container.Height() - 24);
  if (controlPanel) layout.ControlPanel = Bounds(column, 24, cancel.Width(), container.Height() - 24);
  layout.ExtraButton = Bounds(column, 0, cancel.Width(), cancel.Height());
  return layout;
}

TWaveDialogLayout LayOutWaveDialog(const TRect& container, const TRect& ok) {
  TWaveDialogLayout layout;
  // The same change of coordinates as in LayOutGraphicDialog; the label's width, however, comes
  // from the container and not from this column.
  const int column = ok.Left - container.Left;
  layout.Label = Bounds(0, 0, container.Width() - 85, container.Height());
  layout.PlayButton = Bounds(column, 0, ok.Width(), ok.Height());
  layout.ExtraButton = Bounds(column, 32, ok.Width(), ok.Height());
  return layout;
}
