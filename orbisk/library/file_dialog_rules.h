// What the library's file dialogs work out without a window: the patterns
// of a filter ("Wave files (*.wav)|*.wav|All files|*.*"), the extension a
// typed name gets on confirmation or on a change of the filter, where the
// extended dialog puts the strip it adds to the system dialog, and how the
// picture and sound dialogs lay out their strip.
#pragma once

#include <string>

#include "vcl/geometry.h"

// The pattern part of the 1-based filter entry Index (the text after the
// (2 x Index - 1)-th "|" up to the next one): "*.wav" of entry 1 above;
// empty when absent.
std::wstring FilterPattern(const std::wstring& filter, int index);
// The first ";"-separated pattern whose extension holds neither "*" nor
// "?" ("*.jpg" of "*.*;*.jpg"); empty when none does.
std::wstring FirstExtensionPattern(const std::wstring& patterns);
// The 1-based index of the first filter entry whose first concrete pattern
// has Extension (".WAV" finds "*.wav"; letter case ignored); 0 when none
// has or Extension does not begin with ".".
int FindFilterIndex(const std::wstring& filter, const std::wstring& extension);

// A typed name without extension gets the one of the filter entry's first
// concrete pattern ("ding" under "*.wav" gives "ding.wav"); a name with an
// extension, an empty name or a filter of wild patterns only stays.
std::wstring NameOnConfirmation(const std::wstring& name, const std::wstring& filter, int index);
// A typed name with an extension takes the new filter entry's one (for
// dialogs that keep filter and extension in step); otherwise it stays.
std::wstring NameOnTypeChange(const std::wstring& name, const std::wstring& filter, int index);

enum TExtendedStripAlignment { kStripBottom, kStripRight };

// Where the strip goes and how the system dialog grows when it shows.
struct TExtendedPlacement {
  TRect Container;  // in the dialog's client coordinates
  TRect Window;     // the dialog's new window rectangle (screen)
};
// Window and Client: the dialog's rectangles when it showed. The strip of
// Size pixels goes below the client area (from 8 to 6 short of the right
// edge) or right of it (8 from top and bottom); the window grows by Size +
// 8 that way and keeps its centre.
TExtendedPlacement PlaceExtendedStrip(const TRect& window, const TRect& client, int size,
                                      TExtendedStripAlignment alignment);
// The strip's length after the dialog was resized to NewWindow: its width
// (bottom strip) or height (right strip), from the border the dialog had
// when it showed.
int ExtendedStripLength(const TRect& shownWindow, const TRect& shownClient, const TRect& newWindow,
                        TExtendedStripAlignment alignment);

// The picture dialog's strip: the size line above the preview, and with
// the control panel a column under the Cancel button's one for it; the
// extra button at the top of that column. Container and Cancel in the
// dialog's client coordinates; the results in the strip's.
struct TGraphicDialogLayout {
  TRect Label, Thumbnail, ControlPanel, ExtraButton;
};
TGraphicDialogLayout LayOutGraphicDialog(const TRect& container, const TRect& cancel, bool controlPanel);

// The sound dialog's strip: the info text left, the Play button under the
// OK button and the extra button 32 below it. OK in the dialog's client
// coordinates.
struct TWaveDialogLayout {
  TRect Label, PlayButton, ExtraButton;
};
TWaveDialogLayout LayOutWaveDialog(const TRect& container, const TRect& ok);
