/*
 * Builds the options form in code and moves values between its controls and the application
 * settings. The constructor makes the image lists, the page tree and the notebook pages, then the
 * translation table that addresses controls by name, and last the captions that depend on it.
 * LoadToDialog fills the controls and StoreFromDialog writes them back; in between, the handlers
 * grey dependent controls, switch pages, pick files or change the form's language. Apart from the
 * language, a combo box choice is stored as the position of its entry, so the order of entries
 * belongs to the settings format.
 */
#include "orbisk/app/settings_forms.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "orbisk/app/application_installations.h"
#include "orbisk/app/hot_key_codes.h"
#include "orbisk/app/item_paths.h"
#include "orbisk/app/ui_language.h"
#include "orbisk/library/shell_utils.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

// The rows stand in the order of the tree, which differs from the order in which BuildPages adds
// the notebook pages: Search comes before Notes here and after it there. Each row therefore
// carries its own page index. The string must match a name in the texts table of
// BuildTranslations, where BuildPageTree looks it up. The last number is a position in PageImages,
// and without a tile for it in BuildPageImages the row would show a blank square.
const TSettingsPageEntry kSettingsPageEntries[kSettingsPageCount] = {
    {"General", spGeneral, 0}, {"TrayIcon", spTrayIcon, 1}, {"Items", spItems, 15},
    {"Search", spSearch, 4},   {"Notes", spNotes, 3},       {"Mouse", spMouse, 6},
    {"Design", spDesign, 16},  {"Miscellaneous", spMiscellaneous, 5},
};

namespace {

// The words kept in the settings, in the order of the entries of LanguageComboBox. A further
// language needs a change here, in the literal 4 of the two functions below that use this table,
// in the box's entries, in BuildLanguageImages and in BuildTranslations.
const char* const kLanguageValues[] = {"auto", "english", "german", "chinese"};

// The page area right of the tree and the rows on a page.
constexpr int kPageWidth = 273;
// Step from one row to the next; a combo box is 21 high, so 5 pixels stay free between two rows.
constexpr int kRow = 26;
constexpr int kLabelWidth = 120;
constexpr int kFieldLeft = 122;
// 273 - 122 = 151, so a field ends exactly at the right edge of the page.
constexpr int kFieldWidth = kPageWidth - kFieldLeft;

const wchar_t kAutostartErrorTitle[] = L"Error setting autostart options";
const wchar_t kAutostartErrorText[] =
    L"Autostart option could not be set. Probably you need more privileges to change this option or changes are "
    L"disallowed by some other reason.";

// Makes a control that the form owns and the given parent shows. The name does real work:
// BuildTranslations addresses controls by it, as in "CancelButton.Caption", so a control renamed
// here but not there loses its translation. Left and top count from the parent, not from the form.
template <class T>
T* Place(TSettingsForm* form, TWinControl* parent, const wchar_t* name, int left, int top, int width, int height) {
  T* control = T::Create(form);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// Takes the same top as the field beside it and moves the text down by 3 pixels towards the middle
// of that field: a label and a combo box both given 30 end up at 33 and 30.
TCustomLabel* PlaceLabel(TSettingsForm* form, TWinControl* parent, const wchar_t* name, const wchar_t* caption,
                         int left, int top, int width) {
  TCustomLabel* label = Place<TCustomLabel>(form, parent, name, left, top + 3, width, 16);
  // Switched off before the caption is set, so that neither this text nor a longer translated one
  // changes the given width.
  label->SetAutoSize(false);
  label->SetCaption(caption);
  return label;
}

// The entries are the English texts in the order of the stored values, because LoadIndex and
// StoreIndex use the position itself. The list style lets the user pick an entry but not type one.
// The hot-key boxes pass no entries and are filled by FillHotKeyCombos.
TVelmarComboBox* PlaceCombo(TSettingsForm* form, TWinControl* parent, const wchar_t* name,
                            std::initializer_list<const wchar_t*> items, int left, int top, int width) {
  TVelmarComboBox* combo = Place<TVelmarComboBox>(form, parent, name, left, top, width, 21);
  combo->SetStyle(csDropDownList);
  for (const wchar_t* item : items) combo->Items()->Add(item);
  return combo;
}

// The 2 pixels centre the 17-pixel box on a 21-pixel field in the same row. By default it spans
// the page; an indented one passes 16 and the page width less 16, so that it still ends at the
// right edge.
TVelmarCheckBox* PlaceCheck(TSettingsForm* form, TWinControl* parent, const wchar_t* name, const wchar_t* caption,
                            int top, int left = 0, int width = kPageWidth) {
  TVelmarCheckBox* check = Place<TVelmarCheckBox>(form, parent, name, left, top + 2, width, 17);
  check->SetCaption(caption);
  return check;
}

TVelmarColorBox* PlaceColor(TSettingsForm* form, TWinControl* parent, const wchar_t* name, const wchar_t* caption,
                            int left, int top, int width) {
  TVelmarColorBox* box = Place<TVelmarColorBox>(form, parent, name, left, top, width, 23);
  box->SetCaption(caption);
  return box;
}

// Adds the names in the order of the index that both name functions take, so the selected position
// is the number kept in the settings. The names are the same in every language, since
// BuildTranslations has no entries for these boxes.
void FillHotKeyCombos(TVelmarComboBox* modifiers, TVelmarComboBox* keys) {
  for (int32_t i = 0; i < kHotKeyModifierCount; ++i) modifiers->Items()->Add(AnsiToWide(HotKeyModifierName(i)));
  for (int32_t i = 0; i < kHotKeyKeyCount; ++i) keys->Items()->Add(AnsiToWide(HotKeyKeyName(i)));
}

// A stored index selects its entry; one outside the entries selects none.
void LoadIndex(TCustomComboBox* combo, int32_t value) {
  // A settings file can hold a number that no entry has. With the seven icon entries, 6 selects
  // the last one, while 7 or -2 gives -1; StoreIndex then skips the box, and the number survives
  // an OK unchanged.
  combo->SetItemIndex(value >= 0 && value < combo->Items()->Count() ? value : -1);
}

// A box without a selection leaves the setting as it is.
void StoreIndex(TCustomComboBox* combo, int32_t& value) {
  if (int index = combo->ItemIndex(); index >= 0) value = index;
}

// Lines joined as a string list's escaped text (every line followed by a
// line break).
std::wstring ItemsText(std::initializer_list<const wchar_t*> lines) {
  // The break is the two characters backslash and n, not a line feed: "off" and "on" become
  // off\non\n as plain text.
  std::wstring text;
  for (const wchar_t* line : lines) text += std::wstring(line) + L"\\n";
  return text;
}

// This order ties several places together: the names here, EdgeSettings and CornerSettings, the
// captions in BuildPages and the first index of the two combo box arrays. Changing one alone would
// attach a box to another location's setting. The names also form control names:
// SensorTopLeftActionComboBox is the top edge with the left button,
// SensorTopLeftLeftActionComboBox the top left corner with the left button.
const wchar_t* const kEdgeNames[] = {L"Top", L"Left", L"Right", L"Bottom"};
const wchar_t* const kCornerNames[] = {L"TopLeft", L"TopRight", L"BottomLeft", L"BottomRight"};
const wchar_t* const kButtonNames[] = {L"Left", L"Right"};

// Turns the loop number of an edge into its settings object. The number is not checked, so the
// caller has to keep it within 0 to 3; the same holds for CornerSettings.
TMouseActionSettings* EdgeSettings(TMouseSensorSettings* sensors, int edge) {
  TMouseActionSettings* edges[] = {sensors->Top, sensors->Left, sensors->Right, sensors->Bottom};
  return edges[edge];
}

TMouseActionSettings* CornerSettings(TMouseSensorSettings* sensors, int corner) {
  TMouseActionSettings* corners[] = {sensors->TopLeft, sensors->TopRight, sensors->BottomLeft, sensors->BottomRight};
  return corners[corner];
}

// Answers a reference into the settings, so that LoadIndex can read through it and StoreIndex can
// write through it. Button 0 is the left one, any other number the right one.
int32_t& ActionOf(TMouseActionSettings* action, int button) {
  return button == 0 ? action->LeftAction : action->RightAction;
}

}  // namespace

// Letter case does not count, so "German" finds entry 2. An unknown or empty word gives entry 0,
// which LanguageEntryValue turns into "auto" on the next store; an unknown language is therefore
// replaced, while an unknown number in the other boxes is kept.
int LanguageEntryIndex(const std::string& language) {
  for (int i = 0; i < 4; ++i) {
    if (AnsiSameText(language, kLanguageValues[i])) return i;
  }
  return 0;
}

// The way back from LanguageEntryIndex; an index outside 0 to 3, such as the -1 of a box without a
// selection, also gives "auto".
std::string LanguageEntryValue(int index) { return index >= 0 && index < 4 ? kLanguageValues[index] : "auto"; }

// The quotes keep a path with spaces together: without them C:\Program Files\Orbisk.exe could be
// read as C:\Program followed by an argument.
std::wstring AutostartCommand(const std::wstring& programFile) { return L"\"" + programFile + L"\""; }

// Takes the mode and the program path from the running installation. The form asks only the
// environment it was given, so its maker can hand it another mode or path instead of this one.
TSettingsFormEnvironment ProgramSettingsFormEnvironment() {
  TApplicationInstallation* installation = ApplicationInstallation();
  return {installation->Mode(), installation->ExeFileName()};
}

// TSettingsForm

TSettingsForm::TSettingsForm(TComponent* owner, TApplicationSettings* settings, TSettingsFormEnvironment environment)
    : TForm(owner), settings_(settings), environment_(std::move(environment)) {
  // The steps below build on each other: image lists before the controls that use them, pages
  // before the translation table, and the table before the two calls that read texts from it. The
  // settings object is kept as a pointer and has to outlive the form's use of it; its values are
  // not read here but in LoadToDialog.
  SetName(L"SettingsForm");
  Position = poScreenCenter;
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetCaption(L"Options");
  // The parts add up with margins of 8: the tree covers 8 to 136, the notebook 144 to 417, and the
  // Cancel button also ends at 417, which leaves 8 of the 425 pixels.
  SetClientWidth(425);
  SetClientHeight(353);
  GraphicOpenDialog = TVelmarGraphicOpenDialog::Create(this);
  GraphicOpenDialog->SetName(L"GraphicOpenDialog");
  GraphicOpenDialog->SetPreviewQuality(vtqResampling4x);
  GraphicOpenDialog->OnSpecialClick = MakeMethod<&TSettingsForm::GraphicOpenDialogSpecialClick>(this);
  WaveOpenDialog = TVelmarWaveOpenDialog::Create(this);
  WaveOpenDialog->SetName(L"WaveOpenDialog");
  WaveOpenDialog->OnSpecialClick = MakeMethod<&TSettingsForm::WaveOpenDialogSpecialClick>(this);
  // ChooseFile opens its dialogs through this function object and not by calling RunFileDialog
  // itself, so assigning another function replaces them. A replacement has to answer mrOk with the
  // path in fileName for a chosen file, 7 to clear the file, and anything else to change nothing.
  FileDialogRunner = [this](TSettingsFileKind kind, const std::wstring& caption, std::wstring& fileName) {
    return RunFileDialog(kind, caption, fileName);
  };

  // Makes the resource names TRAYICON00 to TRAYICON06, whose last digit is the entry's position in
  // IconImageComboBox. The icons are loaded without LR_SHARED, so the form has to destroy them
  // itself, as its destructor does. A missing resource leaves a null handle, which the destructor
  // skips.
  for (int i = 0; i < 7; ++i) {
    wchar_t name[16];
    wsprintfW(name, L"TRAYICON%02X", i);
    trayIcons_[i] = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, 16, 16, 0));
  }
  BuildLanguageImages();

  BuildPageImages();
  SettingsStringTree = Place<TVirtualStringTree>(this, this, L"SettingsStringTree", 8, 8, 128, 305);
  // Has to come before BuildPageTree adds nodes, since it sets how much room each node gets for
  // its page, caption and image numbers.
  SettingsStringTree->SetNodeDataSize(sizeof(TSettingsPageNodeData));
  SettingsStringTree->SetImages(PageImages);
  SettingsStringTree->SelectionOptions = {toFullRowSelect};
  // The nodes all lie on the top level and have no children, so expand buttons and lines would
  // have nothing to show.
  SettingsStringTree->SetPaintOptions(SettingsStringTree->PaintOptions() -
                                      TVTPaintOptions{toShowButtons, toShowRoot, toShowTreeLines});
  SettingsStringTree->SetDefaultNodeHeight(28);
  SettingsStringTree->OnGetText = MakeMethod<&TSettingsForm::SettingsStringTreeGetText>(this);
  SettingsStringTree->OnGetImageIndex = MakeMethod<&TSettingsForm::SettingsStringTreeGetImageIndex>(this);
  SettingsStringTree->OnChange = MakeMethod<&TSettingsForm::SettingsStringTreeChange>(this);
  Notebook = Place<TNotebook>(this, this, L"Notebook", 144, 8, kPageWidth, 305);
  BuildPages();

  OkButton = Place<TButton>(this, this, L"OkButton", 261, 321, 75, 25);
  OkButton->SetCaption(L"OK");
  // The modal result ends a modal form without storing anything. Nothing in the form calls
  // LoadToDialog or StoreFromDialog, so the code that shows it has to call the first before and
  // the second after an OK.
  OkButton->ModalResult = mrOk;
  OkButton->SetDefault(true);
  CancelButton = Place<TButton>(this, this, L"CancelButton", 342, 321, 75, 25);
  CancelButton->SetCaption(L"Cancel");
  CancelButton->ModalResult = mrCancel;
  CancelButton->Cancel = true;

  // The translation table comes last, so that it finds every control.
  Languages = TVelmarLanguages::Create(this);
  Languages->SetName(L"Languages");
  BuildTranslations();

  // What the form does once it is made.
  BuildPageTree();
  // These two captions are put together from a translated text and the installation mode, so the
  // table cannot hold them as plain properties; BuildPages makes both boxes with an empty caption.
  UpdateAutostartCaptions();
  // Connected last, so that nothing in the construction above can run LanguagesChange on a form
  // that is only half made.
  Languages->OnChange = MakeMethod<&TSettingsForm::LanguagesChange>(this);
  // Outside portable mode the box is greyed, but it still shows the loaded value and
  // StoreFromDialog writes that value back.
  InfoPageVisibleCheckBox->SetEnabled(environment_.Mode == vimPortable);
}

TSettingsForm::~TSettingsForm() {
  for (HICON icon : trayIcons_) {
    if (icon) DestroyIcon(icon);
  }
}

// The position in the list is the entry's position in LanguageComboBox, which
// LanguageComboBoxGetItemStyle passes on unchanged, so the pictures have to be drawn in the order
// of kLanguageValues.
void TSettingsForm::BuildLanguageImages() {
  // Small flags: a grey globe for the automatic entry, then English,
  // German and Chinese.
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 4, 0);
  for (int i = 0; i < 4; ++i) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC and not from the memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap compatible with it would have no colours. The screen DC can go right
    // afterwards, as the bitmap does not depend on it.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // FillRect leaves out the right and the bottom edge, so a rectangle of 0, 3, 16, 13 covers
    // columns 0 to 15 and rows 3 to 12.
    auto fill = [dc](int left, int top, int right, int bottom, COLORREF color) {
      RECT rect{left, top, right, bottom};
      HBRUSH brush = CreateSolidBrush(color);
      FillRect(dc, &rect, brush);
      DeleteObject(brush);
    };
    // A new bitmap's content is undefined, and the flags leave rows 0 to 2 and 13 to 15 uncovered,
    // so the whole square is painted first.
    fill(0, 0, 16, 16, GetSysColor(COLOR_WINDOW));
    switch (i) {
      case 0: {
        HBRUSH brush = CreateSolidBrush(RGB(160, 160, 160));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Ellipse(dc, 2, 2, 14, 14);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        break;
      }
      case 1:
        // Later fills cover earlier ones: first the blue field, then a red bar on rows 7 and 8 and
        // another on columns 7 and 8, which cross in the middle.
        fill(0, 3, 16, 13, RGB(0, 36, 125));
        fill(0, 7, 16, 9, RGB(207, 20, 43));
        fill(7, 3, 9, 13, RGB(207, 20, 43));
        break;
      case 2:
        fill(0, 3, 16, 6, RGB(0, 0, 0));
        fill(0, 6, 16, 10, RGB(221, 0, 0));
        fill(0, 10, 16, 13, RGB(255, 206, 0));
        break;
      default:
        fill(0, 3, 16, 13, RGB(222, 41, 16));
        fill(2, 5, 5, 8, RGB(255, 222, 0));
        break;
    }
    // The bitmap has to leave the DC before ImageList_Add can use it. The list stores a copy,
    // which is why the bitmap is deleted straight after.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  LanguageImages = TCustomImageList::Create(this);
  LanguageImages->SetHandle(list);
}

// The image numbers have gaps, so the list gets 17 images, and the numbers without a tile (2 and 7
// to 14) stay plain squares in the window colour. They are needed as fillers: ImageList_Add
// appends, so without them the tile for 15 would land at a lower position and kSettingsPageEntries
// would point at the wrong picture.
void TSettingsForm::BuildPageImages() {
  // A tile with the page's initial for each image the tree uses.
  struct TTile {
    int Image;
    wchar_t Letter;
    COLORREF Color;
  };
  const TTile tiles[] = {{0, L'G', RGB(70, 110, 180)}, {1, L'T', RGB(60, 150, 90)},  {3, L'N', RGB(210, 170, 40)},
                         {4, L'S', RGB(150, 80, 170)}, {5, L'M', RGB(120, 120, 120)}, {6, L'M', RGB(200, 90, 60)},
                         {15, L'I', RGB(40, 140, 160)}, {16, L'D', RGB(190, 60, 120)}};
  HIMAGELIST list = ImageList_Create(24, 24, ILC_COLOR32, 17, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HFONT font = CreateFontW(-15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg 2");
  for (int image = 0; image < 17; ++image) {
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 24, 24);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, 24, 24};
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &all, window);
    DeleteObject(window);
    for (const TTile& tile : tiles) {
      if (tile.Image != image) continue;
      HBRUSH brush = CreateSolidBrush(tile.Color);
      HGDIOBJ oldBrush = SelectObject(dc, brush);
      // With the DC's own pen RoundRect would draw a black outline around the tile.
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      RoundRect(dc, 2, 2, 23, 23, 6, 6);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(brush);
      HGDIOBJ oldFont = SelectObject(dc, font);
      // Otherwise the letter would stand in a rectangle of the DC's background colour instead of
      // on the tile.
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      wchar_t letter[2] = {tile.Letter, 0};
      DrawTextW(dc, letter, 1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, oldFont);
    }
    SelectObject(dc, oldBitmap);
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  // One font and one DC serve all 17 images. Each pass puts the old objects back, so nothing made
  // here is still selected when it is deleted.
  DeleteObject(font);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  PageImages = TCustomImageList::Create(this);
  PageImages->SetHandle(list);
}

// Makes the rows anew with captions in the current language, once from the constructor and again
// from LanguagesChange. The strings live in pageCaptions_ and a node holds only a position, so no
// string object lies in the tree's node data. The nodes are cleared before the captions; the other
// way round, a node could still hold a position past the end, on which at() throws.
void TSettingsForm::BuildPageTree() {
  TVirtualStringTree* tree = SettingsStringTree;
  tree->BeginUpdate();
  tree->Clear();
  pageCaptions_.clear();
  for (const TSettingsPageEntry& entry : kSettingsPageEntries) {
    // Added before the node's data is written, so that size() - 1 is this caption's position: 0
    // for General, 1 for TrayIcon and so on.
    pageCaptions_.push_back(Languages->GetText(entry.TextName));
    TVirtualNode* node = tree->AddChild(nullptr);
    *tree->GetNodeData<TSettingsPageNodeData>(node) = {entry.PageIndex, static_cast<int32_t>(pageCaptions_.size() - 1),
                                                       entry.ImageIndex};
  }
  tree->EndUpdate();
  tree->SetFocusedNode(tree->GetFirst());
  tree->SetSelected(tree->GetFirst(), true);
  // Set directly as well, so that the first page shows whether or not selecting the node has
  // raised OnChange.
  Notebook->SetPageIndex(kSettingsPageEntries[0].PageIndex);
}

// Reads the captions through the nodes instead of copying pageCaptions_, so the answer follows the
// rows the tree really holds. Walking the siblings is enough, because BuildPageTree adds each node
// on the top level.
std::vector<std::wstring> TSettingsForm::PageTreeCaptions() const {
  std::vector<std::wstring> captions;
  for (TVirtualNode* node = SettingsStringTree->GetFirst(); node; node = SettingsStringTree->GetNextSibling(node)) {
    captions.push_back(pageCaptions_.at(SettingsStringTree->GetNodeData<TSettingsPageNodeData>(node)->CaptionIndex));
  }
  return captions;
}

// A call without a node falls back on the focused one; if there is none either, the notebook stays
// on its page.
void TSettingsForm::SettingsStringTreeChange(TBaseVirtualTree* sender, TVirtualNode* node) {
  if (!node) node = sender->FocusedNode();
  if (auto* data = node ? sender->GetNodeData<TSettingsPageNodeData>(node) : nullptr) {
    Notebook->SetPageIndex(data->PageIndex);
  }
}

// Column and text type are ignored, as a row has just one text. It is looked up at each call, so
// the position in the node has to be valid for as long as the node exists.
void TSettingsForm::SettingsStringTreeGetText(TBaseVirtualTree* sender, TVirtualNode* node, int, TVSTTextType,
                                              std::wstring& text) {
  if (auto* data = sender->GetNodeData<TSettingsPageNodeData>(node)) text = pageCaptions_.at(data->CaptionIndex);
}

// For a state image the index stays as the tree passed it in; for the other kinds the same picture
// is used, selected or not.
void TSettingsForm::SettingsStringTreeGetImageIndex(TBaseVirtualTree* sender, TVirtualNode* node, TVTImageKind kind,
                                                    int, bool&, int& imageIndex) {
  auto* data = sender->GetNodeData<TSettingsPageNodeData>(node);
  if (data && kind != ikState) imageIndex = data->ImageIndex;
}

// Lays out the eight pages from top to bottom: y is the top of the current row, kRow leads to the
// next one, and a few extra pixels separate groups. The texts are the English ones, and
// BuildTranslations adds the others by control name. As the position of an entry is the stored
// value, a new entry has to go to the end of its list if existing settings files are to keep their
// meaning.
void TSettingsForm::BuildPages() {
  // The order of adding gives the page numbers, and the calls of Pages below rely on them, so this
  // list has to follow the sp constants and not the order of the tree.
  for (const wchar_t* caption :
       {L"General", L"TrayIcon", L"Items", L"Notes", L"Search", L"Miscellaneous", L"Mouse", L"Design"}) {
    Notebook->AddPage(caption);
  }
  // Shared by the hover and the left-click box. The double-click box has a list of its own,
  // because its value 2 starts a search instead of showing the menu.
  const auto noAction = {L"no action", L"show the panel", L"show the menu"};

  // General
  TWinControl* page = Notebook->Pages(spGeneral);
  int y = 0;
  PlaceLabel(this, page, L"LanguageLabel", L"Language:", 0, y, kLabelWidth);
  LanguageComboBox = PlaceCombo(this, page, L"LanguageComboBox", {L"Automatic", L"English", L"Deutsch", L"\u4E2D\u6587"},
                                kFieldLeft, y, kFieldWidth);
  LanguageComboBox->SetImages(LanguageImages);
  LanguageComboBox->SetOnGetItemStyle(MakeMethod<&TSettingsForm::LanguageComboBoxGetItemStyle>(this));
  LanguageComboBox->OnChange = MakeMethod<&TSettingsForm::LanguageComboBoxClick>(this);
  y += kRow + 4;
  AutostartCheckBox = PlaceCheck(this, page, L"AutostartCheckBox", L"", y);
  y += kRow;
  ShowPanelOnStartupCheckBox = PlaceCheck(this, page, L"ShowPanelOnStartupCheckBox", L"Show the panel on startup", y);
  y += kRow + 4;
  HotKeyCheckBox = PlaceCheck(this, page, L"HotKeyCheckBox", L"Hot key for the panel:", y);
  HotKeyCheckBox->OnClick = MakeMethod<&TSettingsForm::HotKeyCheckBoxClick>(this);
  y += kRow;
  // The indent of 16 puts the two boxes under the switch that enables them. The first ends at 176,
  // and the second fills the 91 pixels from 182 to the page's edge at 273.
  HotKeyModifierComboBox = PlaceCombo(this, page, L"HotKeyModifierComboBox", {}, 16, y, 160);
  HotKeyCodeComboBox = PlaceCombo(this, page, L"HotKeyCodeComboBox", {}, 182, y, kPageWidth - 182);
  FillHotKeyCombos(HotKeyModifierComboBox, HotKeyCodeComboBox);
  y += kRow;
  HotKeyCloseCheckBox = PlaceCheck(this, page, L"HotKeyCloseCheckBox", L"The hot key also hides the panel", y, 16,
                                   kPageWidth - 16);
  y += kRow + 4;
  PlaceLabel(this, page, L"CloseModeLabel", L"Closing the panel:", 0, y, kLabelWidth);
  CloseModeComboBox =
      PlaceCombo(this, page, L"CloseModeComboBox", {L"hide to the tray", L"minimise to the taskbar", L"exit the program"},
                 kFieldLeft, y, kFieldWidth);

  // TrayIcon
  page = Notebook->Pages(spTrayIcon);
  y = 0;
  PlaceLabel(this, page, L"IconVisibilityLabel", L"Tray icon:", 0, y, kLabelWidth);
  IconVisibilityComboBox = PlaceCombo(this, page, L"IconVisibilityComboBox",
                                      {L"always visible", L"while the panel is hidden", L"never"}, kFieldLeft, y,
                                      kFieldWidth);
  y += kRow;
  PlaceLabel(this, page, L"IconImageLabel", L"Icon:", 0, y, kLabelWidth);
  IconImageComboBox = PlaceCombo(this, page, L"IconImageComboBox",
                                 {L"default", L"black", L"blue", L"green", L"yellow", L"red", L"magenta"}, kFieldLeft, y,
                                 kFieldWidth);
  // The seven entries match trayIcons_ one to one. The handler hands out the icon itself, so this
  // box needs no image list.
  IconImageComboBox->SetOnGetItemStyle(MakeMethod<&TSettingsForm::IconImageComboBoxGetItemStyle>(this));
  y += kRow + 4;
  PlaceLabel(this, page, L"TrayHoverLabel", L"Mouse over the icon:", 0, y, kLabelWidth);
  TrayHoverComboBox = PlaceCombo(this, page, L"TrayHoverComboBox", noAction, kFieldLeft, y, kFieldWidth);
  y += kRow;
  PlaceLabel(this, page, L"LeftButtonLabel", L"Left click:", 0, y, kLabelWidth);
  LeftButtonComboBox = PlaceCombo(this, page, L"LeftButtonComboBox", noAction, kFieldLeft, y, kFieldWidth);
  y += kRow;
  PlaceLabel(this, page, L"DoubleClickLabel", L"Double click:", 0, y, kLabelWidth);
  DoubleClickComboBox = PlaceCombo(this, page, L"DoubleClickComboBox",
                                   {L"no action", L"show the panel", L"start a search"}, kFieldLeft, y, kFieldWidth);
  y += kRow + 4;
  MenuHotKeyCheckBox = PlaceCheck(this, page, L"MenuHotKeyCheckBox", L"Hot key for the menu:", y);
  MenuHotKeyCheckBox->OnClick = MakeMethod<&TSettingsForm::MenuHotKeyCheckBoxClick>(this);
  y += kRow;
  MenuHotKeyModifierComboBox = PlaceCombo(this, page, L"MenuHotKeyModifierComboBox", {}, 16, y, 160);
  MenuHotKeyCodeComboBox = PlaceCombo(this, page, L"MenuHotKeyCodeComboBox", {}, 182, y, kPageWidth - 182);
  FillHotKeyCombos(MenuHotKeyModifierComboBox, MenuHotKeyCodeComboBox);
  y += kRow + 4;
  MenuHotKeysVisibleCheckBox = PlaceCheck(this, page, L"MenuHotKeysVisibleCheckBox", L"Show hot keys in the menu", y);

  // Items
  page = Notebook->Pages(spItems);
  y = 0;
  PlaceLabel(this, page, L"ExecutionActionLabel", L"After starting an item:", 0, y, kLabelWidth);
  ExecutionActionComboBox = PlaceCombo(this, page, L"ExecutionActionComboBox",
                                       {L"run only", L"run and hide the panel", L"run and exit the program"},
                                       kFieldLeft, y, kFieldWidth);
  y += kRow;
  SingleClickCheckBox = PlaceCheck(this, page, L"SingleClickCheckBox", L"Start items with a single click", y);
  y += kRow + 4;
  PlaceLabel(this, page, L"IconSizeLabel", L"Icons:", 0, y, kLabelWidth);
  // IconSizeComboBoxClick tests for position 0, so the large icons have to stay the first entry.
  IconSizeComboBox =
      PlaceCombo(this, page, L"IconSizeComboBox", {L"large icons", L"small icons"}, kFieldLeft, y, kFieldWidth);
  IconSizeComboBox->OnChange = MakeMethod<&TSettingsForm::IconSizeComboBoxClick>(this);
  y += kRow;
  // Kept in a member, unlike the labels around it, because IconSizeComboBoxClick greys it together
  // with its box.
  ItemInfoModeLabel = PlaceLabel(this, page, L"ItemInfoModeLabel", L"Second line:", 0, y, kLabelWidth);
  ItemInfoModeComboBox = PlaceCombo(this, page, L"ItemInfoModeComboBox",
                                    {L"none", L"file name", L"file path", L"parameters", L"hot key", L"folder",
                                     L"absolute path", L"description", L"web site"},
                                    kFieldLeft, y, kFieldWidth);

  // Notes
  page = Notebook->Pages(spNotes);
  y = 0;
  PlaceLabel(this, page, L"NoteStyleLabel", L"Notes show:", 0, y, kLabelWidth);
  NoteStyleComboBox = PlaceCombo(this, page, L"NoteStyleComboBox", {L"the first line only", L"the full text"},
                                 kFieldLeft, y, kFieldWidth);
  y += kRow;
  PlaceLabel(this, page, L"NoteWordBreakLabel", L"Word wrap:", 0, y, kLabelWidth);
  NoteWordBreakComboBox =
      PlaceCombo(this, page, L"NoteWordBreakComboBox", {L"off", L"on"}, kFieldLeft, y, kFieldWidth);
  y += kRow;
  PlaceLabel(this, page, L"NoteDefaultColorLabel", L"New notes' colour:", 0, y, kLabelWidth);
  NoteDefaultColorBox = PlaceColor(this, page, L"NoteDefaultColorBox", L"", kFieldLeft, y, kFieldWidth);
  y += kRow + 8;
  // Narrowed to 200 pixels so that the number field fits into the same row: 206 + 67 = 273.
  AlarmNotifyAutoCloseCheckBox = PlaceCheck(this, page, L"AlarmNotifyAutoCloseCheckBox",
                                            L"Close reminders after (seconds):", y, 0, 200);
  AlarmNotifyAutoCloseCheckBox->OnClick = MakeMethod<&TSettingsForm::AlarmNotifyAutoCloseCheckBoxClick>(this);
  AlarmNotifyDurationIntEdit = Place<TVelmarIntEdit>(this, page, L"AlarmNotifyDurationIntEdit", 206, y, 67, 21);
  AlarmNotifyDurationIntEdit->SetMinValue(0);
  AlarmNotifyDurationIntEdit->SetMaxValue(120);
  y += kRow;
  PlaceLabel(this, page, L"AlarmSoundLabel", L"Reminder sound:", 0, y, kLabelWidth);
  AlarmSoundFileLabel = Place<TVelmarFileLabel>(this, page, L"AlarmSoundFileLabel", kFieldLeft, y, kFieldWidth, 23);
  // The label works as a button and shows either a path or the word for no file; SetFileLabel and
  // FileOfLabel tell the two apart.
  AlarmSoundFileLabel->SetStyle(vflButton);
  AlarmSoundFileLabel->OnClick = MakeMethod<&TSettingsForm::AlarmSoundFileLabelClick>(this);

  // Search
  page = Notebook->Pages(spSearch);
  y = 0;
  PlaceLabel(this, page, L"SearchSourcesLabel", L"Search in:", 0, y, kPageWidth);
  // The three sources follow at 20 and 22 pixels instead of 26 and are indented, which groups them
  // under their heading.
  y += 20;
  SearchOrbiskCheckBox = PlaceCheck(this, page, L"SearchOrbiskCheckBox", L"Orbisk's items", y, 16, kPageWidth - 16);
  y += 22;
  SearchCurrentUserStartMenuCheckBox = PlaceCheck(this, page, L"SearchCurrentUserStartMenuCheckBox",
                                                  L"the user's start menu", y, 16, kPageWidth - 16);
  y += 22;
  SearchAllUsersCheckBox = PlaceCheck(this, page, L"SearchAllUsersCheckBox", L"the start menu of all users", y, 16,
                                      kPageWidth - 16);
  y += kRow + 4;
  PlaceLabel(this, page, L"SearchIncludeLabel", L"Compare with:", 0, y, kLabelWidth);
  SearchIncludeComboBox = PlaceCombo(this, page, L"SearchIncludeComboBox", {L"folders and name", L"name only"},
                                     kFieldLeft, y, kFieldWidth);
  y += kRow;
  PlaceLabel(this, page, L"SearchSortLabel", L"Sort results:", 0, y, kLabelWidth);
  SearchSortComboBox =
      PlaceCombo(this, page, L"SearchSortComboBox", {L"by name", L"by location"}, kFieldLeft, y, kFieldWidth);
  y += kRow + 4;
  SearchColorizeCheckBox =
      PlaceCheck(this, page, L"SearchColorizeCheckBox", L"Colour the results by their source", y);
  SearchColorizeCheckBox->OnClick = MakeMethod<&TSettingsForm::SearchColorizeCheckBoxClick>(this);
  y += kRow;
  // Three boxes share the row, from 16 to 97, 102 to 183 and 188 to 273; the last is 4 pixels
  // wider so that it reaches the page's edge.
  SearchOrbiskColorBox = PlaceColor(this, page, L"SearchOrbiskColorBox", L"Orbisk", 16, y, 81);
  SearchCurrentUserStartMenuColorBox =
      PlaceColor(this, page, L"SearchCurrentUserStartMenuColorBox", L"User", 102, y, 81);
  SearchAllUsersStartMenuColorBox =
      PlaceColor(this, page, L"SearchAllUsersStartMenuColorBox", L"All users", 188, y, 85);

  // Miscellaneous
  page = Notebook->Pages(spMiscellaneous);
  y = 0;
  NotesPageVisibleCheckBox = PlaceCheck(this, page, L"NotesPageVisibleCheckBox", L"Show the notes page", y);
  y += kRow;
  InfoPageVisibleCheckBox = PlaceCheck(this, page, L"InfoPageVisibleCheckBox", L"", y);
  y += kRow + 4;
  PlaceLabel(this, page, L"BackupModeLabel", L"Settings backup:", 0, y, kLabelWidth);
  // StoreFromDialog casts the selected position to TVelmarSettingsBackupMode, so the entries have
  // to follow the order of that enumeration.
  BackupModeComboBox = PlaceCombo(this, page, L"BackupModeComboBox",
                                  {L"no backup", L"backup while saving", L"permanent backup"}, kFieldLeft, y,
                                  kFieldWidth);

  // Mouse: a grid of locations by button.
  page = Notebook->Pages(spMouse);
  const auto sensorActions = {L"disabled", L"show the panel", L"show the menu"};
  // With a width of 87 the columns cover 96 to 183 and 186 to 273; the row labels are 94 wide and
  // stay clear of the first.
  const int columns[] = {96, 186};
  const int columnWidth = 87;
  y = 0;
  // PlaceLabel adds 3 to the top, so y - 3 puts the headings at 0.
  PlaceLabel(this, page, L"MouseLeftButtonLabel", L"Left button", columns[0], y - 3, columnWidth);
  PlaceLabel(this, page, L"MouseRightButtonLabel", L"Right button", columns[1], y - 3, columnWidth);
  y += 18;
  const wchar_t* const edgeCaptions[] = {L"Top edge:", L"Left edge:", L"Right edge:", L"Bottom edge:"};
  // The loop head moves y on as well: the edges stand at 18, 42, 66 and 90, y leaves the loop as
  // 114, and the corner size follows at 118.
  for (int edge = 0; edge < 4; ++edge, y += 24) {
    PlaceLabel(this, page, (std::wstring(L"Sensor") + kEdgeNames[edge] + L"Label").c_str(), edgeCaptions[edge], 0, y,
               94);
    for (int button = 0; button < 2; ++button) {
      std::wstring name = std::wstring(L"Sensor") + kEdgeNames[edge] + kButtonNames[button] + L"ActionComboBox";
      // The first index is the location and the second the button, 0 for left; loading and storing
      // walk the array in the same way.
      EdgeComboBoxes[edge][button] =
          PlaceCombo(this, page, name.c_str(), sensorActions, columns[button], y, columnWidth);
      EdgeComboBoxes[edge][button]->DropDownWidth = -1;
    }
  }
  y += 4;
  PlaceLabel(this, page, L"CornerSizeLabel", L"Corner size (pixels):", 0, y, 180);
  CornerSizeEdit = Place<TVelmarIntEdit>(this, page, L"CornerSizeEdit", columns[1], y, columnWidth, 21);
  CornerSizeEdit->SetMinValue(0);
  CornerSizeEdit->SetMaxValue(100);
  // Connected after the limits are set, because the handler walks CornerComboBoxes, and those
  // boxes are made only in the loop below.
  CornerSizeEdit->OnChange = MakeMethod<&TSettingsForm::CornerSizeEditChange>(this);
  y += 28;
  const wchar_t* const cornerCaptions[] = {L"Top left:", L"Top right:", L"Bottom left:", L"Bottom right:"};
  for (int corner = 0; corner < 4; ++corner, y += 24) {
    PlaceLabel(this, page, (std::wstring(L"Sensor") + kCornerNames[corner] + L"Label").c_str(), cornerCaptions[corner],
               0, y, 94);
    for (int button = 0; button < 2; ++button) {
      std::wstring name = std::wstring(L"Sensor") + kCornerNames[corner] + kButtonNames[button] + L"ActionComboBox";
      CornerComboBoxes[corner][button] =
          PlaceCombo(this, page, name.c_str(), sensorActions, columns[button], y, columnWidth);
      CornerComboBoxes[corner][button]->DropDownWidth = -1;
    }
  }
  y += 4;
  PlaceLabel(this, page, L"SensorMonitorLabel", L"Monitor:", 0, y, 94);
  SensorMonitorComboBox = PlaceCombo(this, page, L"SensorMonitorComboBox",
                                     {L"all monitors", L"first monitor", L"second monitor", L"third monitor"},
                                     columns[0], y, kPageWidth - columns[0]);

  // Design
  page = Notebook->Pages(spDesign);
  y = 0;
  PlaceLabel(this, page, L"TitleLabel", L"Panel title:", 0, y, kLabelWidth);
  TitleEdit = Place<TEdit>(this, page, L"TitleEdit", kFieldLeft, y, kFieldWidth, 21);
  y += kRow;
  PlaceLabel(this, page, L"PanelPositionLabel", L"Panel position:", 0, y, kLabelWidth);
  PanelPositionComboBox = PlaceCombo(this, page, L"PanelPositionComboBox",
                                     {L"remember the last position", L"centred", L"top left", L"top right",
                                      L"bottom left", L"bottom right"},
                                     kFieldLeft, y, kFieldWidth);
  y += kRow;
  StaticSizeCheckBox = PlaceCheck(this, page, L"StaticSizeCheckBox", L"Fixed panel size", y);
  y += kRow + 8;
  PlaceLabel(this, page, L"ImageFileCaptionLabel", L"Background picture:", 0, y, kLabelWidth);
  ImageFileLabel = Place<TVelmarFileLabel>(this, page, L"ImageFileLabel", kFieldLeft, y, kFieldWidth, 23);
  ImageFileLabel->SetStyle(vflButton);
  ImageFileLabel->OnClick = MakeMethod<&TSettingsForm::ImageFileButtonClick>(this);
  y += kRow + 2;
  PlaceLabel(this, page, L"FileCaptionColorLabel", L"Caption colour:", 0, y, kLabelWidth);
  FileCaptionColorBox = PlaceColor(this, page, L"FileCaptionColorBox", L"", kFieldLeft, y, kFieldWidth);
  y += kRow + 2;
  PlaceLabel(this, page, L"AdditionalTextColorLabel", L"Second line colour:", 0, y, kLabelWidth);
  AdditionalTextColorBox = PlaceColor(this, page, L"AdditionalTextColorBox", L"", kFieldLeft, y, kFieldWidth);

  // Until loaded the dependent controls follow their switches.
  HotKeyCheckBoxClick(HotKeyCheckBox);
  MenuHotKeyCheckBoxClick(MenuHotKeyCheckBox);
  // Comes after the colour boxes are made, since SetBackgroundImageLabel greys them. Languages
  // does not exist yet, so SetFileLabel uses its built-in English word for both labels.
  SetBackgroundImageLabel(L"");
  SetAlarmSoundLabel(L"");
}

// Fills the table with three kinds of entries: texts that the code fetches by name, captions
// addressed as control and property, and the entries of the combo boxes. The languages are added
// first, and each list of values below keeps their order: English, German, Chinese. The control
// names have to match those given in the constructor and in BuildPages.
void TSettingsForm::BuildTranslations() {
  for (const char* language : {"english", "german", "chinese"}) Languages->Languages()->Add(language);

  struct TText {
    const char* Name;
    const wchar_t* English;
    const wchar_t* German;
    const wchar_t* Chinese;
  };
  // The first eight names are those that kSettingsPageEntries refers to. UpdateAutostartCaptions
  // fetches the others except "None", which SetFileLabel shows for a missing file and ChooseFile
  // gives to the dialog's extra button.
  static const TText texts[] = {
      {"General", L"General", L"Allgemein", L"常规"},
      {"TrayIcon", L"Tray icon", L"Infobereich", L"托盘图标"},
      {"Items", L"Items", L"Einträge", L"项目"},
      {"Search", L"Search", L"Suche", L"搜索"},
      {"Notes", L"Notes", L"Notizen", L"便笺"},
      {"Mouse", L"Mouse", L"Maus", L"鼠标"},
      {"Design", L"Design", L"Gestaltung", L"外观"},
      {"Miscellaneous", L"Miscellaneous", L"Sonstiges", L"其他"},
      {"LocalOnly", L"(local installation only)", L"(nur bei lokaler Installation)", L"（仅限本地安装）"},
      {"PortableOnly", L"(portable installation only)", L"(nur bei portabler Installation)", L"（仅限便携安装）"},
      {"None", L"None", L"Keine", L"无"},
      {"Autostart", L"Start %s with Windows", L"%s mit Windows starten", L"随 Windows 启动 %s"},
      {"InfoPageVisible", L"Show the info page", L"Infoseite anzeigen", L"显示信息页"},
  };
  for (const TText& text : texts) Languages->Texts()->Add(text.Name, {text.English, text.German, text.Chinese});

  // The designed captions stay the English ones.
  struct TCaption {
    const char* Name;
    const wchar_t* German;
    const wchar_t* Chinese;
  };
  static const TCaption captions[] = {
      {"Caption", L"Optionen", L"选项"},
      {"CancelButton.Caption", L"Abbrechen", L"取消"},
      {"LanguageLabel.Caption", L"Sprache:", L"语言："},
      {"ShowPanelOnStartupCheckBox.Caption", L"Fenster beim Start anzeigen", L"启动时显示面板"},
      {"HotKeyCheckBox.Caption", L"Tastenkürzel für das Fenster:", L"面板热键："},
      {"HotKeyCloseCheckBox.Caption", L"Das Tastenkürzel verbirgt das Fenster auch", L"热键也可隐藏面板"},
      {"CloseModeLabel.Caption", L"Schließen des Fensters:", L"关闭面板时："},
      {"IconVisibilityLabel.Caption", L"Symbol im Infobereich:", L"托盘图标："},
      {"IconImageLabel.Caption", L"Symbol:", L"图标："},
      {"TrayHoverLabel.Caption", L"Maus über dem Symbol:", L"鼠标悬停："},
      {"LeftButtonLabel.Caption", L"Linksklick:", L"左键单击："},
      {"DoubleClickLabel.Caption", L"Doppelklick:", L"双击："},
      {"MenuHotKeyCheckBox.Caption", L"Tastenkürzel für das Menü:", L"菜单热键："},
      {"MenuHotKeysVisibleCheckBox.Caption", L"Tastenkürzel im Menü anzeigen", L"在菜单中显示热键"},
      {"ExecutionActionLabel.Caption", L"Nach dem Start:", L"启动项目后："},
      {"SingleClickCheckBox.Caption", L"Einträge mit einfachem Klick starten", L"单击启动项目"},
      {"IconSizeLabel.Caption", L"Symbole:", L"图标："},
      {"ItemInfoModeLabel.Caption", L"Zweite Zeile:", L"第二行："},
      {"NoteStyleLabel.Caption", L"Notizen zeigen:", L"便笺显示："},
      {"NoteWordBreakLabel.Caption", L"Zeilenumbruch:", L"自动换行："},
      {"NoteDefaultColorLabel.Caption", L"Farbe neuer Notizen:", L"新便笺颜色："},
      {"AlarmNotifyAutoCloseCheckBox.Caption", L"Erinnerungen schließen nach (s):", L"提醒自动关闭（秒）："},
      {"AlarmSoundLabel.Caption", L"Erinnerungston:", L"提醒声音："},
      {"SearchSourcesLabel.Caption", L"Suchen in:", L"搜索范围："},
      {"SearchOrbiskCheckBox.Caption", L"Einträgen von Orbisk", L"Orbisk 项目"},
      {"SearchCurrentUserStartMenuCheckBox.Caption", L"Startmenü des Benutzers", L"当前用户的开始菜单"},
      {"SearchAllUsersCheckBox.Caption", L"Startmenü aller Benutzer", L"所有用户的开始菜单"},
      {"SearchIncludeLabel.Caption", L"Vergleichen mit:", L"匹配："},
      {"SearchSortLabel.Caption", L"Ergebnisse sortieren:", L"结果排序："},
      {"SearchColorizeCheckBox.Caption", L"Ergebnisse nach Herkunft färben", L"按来源着色结果"},
      {"SearchCurrentUserStartMenuColorBox.Caption", L"Benutzer", L"用户"},
      {"SearchAllUsersStartMenuColorBox.Caption", L"Alle Benutzer", L"所有用户"},
      {"NotesPageVisibleCheckBox.Caption", L"Notizseite anzeigen", L"显示便笺页"},
      {"BackupModeLabel.Caption", L"Sicherung:", L"设置备份："},
      {"MouseLeftButtonLabel.Caption", L"Linke Taste", L"左键"},
      {"MouseRightButtonLabel.Caption", L"Rechte Taste", L"右键"},
      {"SensorTopLabel.Caption", L"Oberer Rand:", L"上边缘："},
      {"SensorLeftLabel.Caption", L"Linker Rand:", L"左边缘："},
      {"SensorRightLabel.Caption", L"Rechter Rand:", L"右边缘："},
      {"SensorBottomLabel.Caption", L"Unterer Rand:", L"下边缘："},
      {"CornerSizeLabel.Caption", L"Eckengröße (Pixel):", L"角大小（像素）："},
      {"SensorTopLeftLabel.Caption", L"Oben links:", L"左上角："},
      {"SensorTopRightLabel.Caption", L"Oben rechts:", L"右上角："},
      {"SensorBottomLeftLabel.Caption", L"Unten links:", L"左下角："},
      {"SensorBottomRightLabel.Caption", L"Unten rechts:", L"右下角："},
      {"SensorMonitorLabel.Caption", L"Bildschirm:", L"显示器："},
      {"TitleLabel.Caption", L"Fenstertitel:", L"面板标题："},
      {"PanelPositionLabel.Caption", L"Fensterposition:", L"面板位置："},
      {"StaticSizeCheckBox.Caption", L"Feste Fenstergröße", L"固定面板大小"},
      {"ImageFileCaptionLabel.Caption", L"Hintergrundbild:", L"背景图片："},
      {"FileCaptionColorLabel.Caption", L"Beschriftung:", L"标题颜色："},
      {"AdditionalTextColorLabel.Caption", L"Zweite Zeile:", L"第二行颜色："},
  };
  for (const TCaption& caption : captions) Languages->Properties()->Add(caption.Name, {L"", caption.German, caption.Chinese});

  struct TItems {
    const char* Name;
    std::initializer_list<const wchar_t*> German;
    std::initializer_list<const wchar_t*> Chinese;
  };
  // Each list needs as many entries as the English one in BuildPages, in the same order, because
  // the selected position is what gets stored; a swapped pair would give one stored number two
  // meanings, depending on the language. The names of the languages themselves are not translated,
  // so a user can find his own in any of them.
  const TItems items[] = {
      {"LanguageComboBox.Items", {L"Automatisch", L"English", L"Deutsch", L"中文"}, {L"自动", L"English", L"Deutsch", L"中文"}},
      {"CloseModeComboBox.Items",
       {L"in den Infobereich legen", L"in die Taskleiste minimieren", L"Programm beenden"},
       {L"隐藏到托盘", L"最小化到任务栏", L"退出程序"}},
      {"IconVisibilityComboBox.Items",
       {L"immer sichtbar", L"solange das Fenster verborgen ist", L"nie"},
       {L"始终显示", L"面板隐藏时", L"从不"}},
      {"IconImageComboBox.Items",
       {L"Standard", L"schwarz", L"blau", L"grün", L"gelb", L"rot", L"magenta"},
       {L"默认", L"黑色", L"蓝色", L"绿色", L"黄色", L"红色", L"洋红"}},
      {"TrayHoverComboBox.Items", {L"keine Aktion", L"Fenster anzeigen", L"Menü anzeigen"}, {L"无操作", L"显示面板", L"显示菜单"}},
      {"LeftButtonComboBox.Items", {L"keine Aktion", L"Fenster anzeigen", L"Menü anzeigen"}, {L"无操作", L"显示面板", L"显示菜单"}},
      {"DoubleClickComboBox.Items", {L"keine Aktion", L"Fenster anzeigen", L"Suche starten"}, {L"无操作", L"显示面板", L"开始搜索"}},
      {"ExecutionActionComboBox.Items",
       {L"nur starten", L"starten und Fenster verbergen", L"starten und Programm beenden"},
       {L"仅运行", L"运行并隐藏面板", L"运行并退出程序"}},
      {"IconSizeComboBox.Items", {L"große Symbole", L"kleine Symbole"}, {L"大图标", L"小图标"}},
      {"ItemInfoModeComboBox.Items",
       {L"keine", L"Dateiname", L"Dateipfad", L"Parameter", L"Tastenkürzel", L"Ordner", L"absoluter Pfad",
        L"Beschreibung", L"Webseite"},
       {L"无", L"文件名", L"文件路径", L"参数", L"热键", L"文件夹", L"绝对路径", L"描述", L"网站"}},
      {"NoteStyleComboBox.Items", {L"nur die erste Zeile", L"den ganzen Text"}, {L"仅第一行", L"全文"}},
      {"NoteWordBreakComboBox.Items", {L"aus", L"ein"}, {L"关", L"开"}},
      {"SearchIncludeComboBox.Items", {L"Ordnern und Name", L"nur dem Namen"}, {L"文件夹和名称", L"仅名称"}},
      {"SearchSortComboBox.Items", {L"nach Name", L"nach Ort"}, {L"按名称", L"按位置"}},
      {"BackupModeComboBox.Items",
       {L"keine Sicherung", L"Sicherung beim Speichern", L"dauerhafte Sicherung"},
       {L"不备份", L"保存时备份", L"永久备份"}},
      {"SensorMonitorComboBox.Items",
       {L"alle Bildschirme", L"erster Bildschirm", L"zweiter Bildschirm", L"dritter Bildschirm"},
       {L"所有显示器", L"第一个显示器", L"第二个显示器", L"第三个显示器"}},
      {"PanelPositionComboBox.Items",
       {L"letzte Position merken", L"zentriert", L"oben links", L"oben rechts", L"unten links", L"unten rechts"},
       {L"记住上次位置", L"居中", L"左上", L"右上", L"左下", L"右下"}},
  };
  for (const TItems& list : items) {
    Languages->Properties()->Add(list.Name, {L"", ItemsText(list.German), ItemsText(list.Chinese)});
  }
  const std::wstring germanActions = ItemsText({L"aus", L"Fenster anzeigen", L"Menü anzeigen"});
  const std::wstring chineseActions = ItemsText({L"禁用", L"显示面板", L"显示菜单"});
  // Sixteen boxes, eight locations by two buttons, share the same three entries. Their names are
  // put together just as in BuildPages, for example SensorBottomRightLeftActionComboBox for the
  // left button in the bottom right corner.
  for (const wchar_t* const* names : {kEdgeNames, kCornerNames}) {
    for (int location = 0; location < 4; ++location) {
      for (const wchar_t* button : kButtonNames) {
        std::string name = WideToAnsi(std::wstring(L"Sensor") + names[location] + button + L"ActionComboBox.Items");
        Languages->Properties()->Add(name, {L"", germanActions, chineseActions});
      }
    }
  }
}

// Shows a page and moves the tree's focus and selection to the row that belongs to it. The
// notebook is set first and directly, so the page changes even if no row has this index. If the
// focused row already belongs to the page, the tree is left alone.
void TSettingsForm::ShowPage(int pageIndex) {
  Notebook->SetPageIndex(pageIndex);
  TVirtualStringTree* tree = SettingsStringTree;
  TVirtualNode* focused = tree->FocusedNode();
  if (focused && tree->GetNodeData<TSettingsPageNodeData>(focused)->PageIndex == pageIndex) return;
  for (TVirtualNode* node = tree->GetFirst(); node; node = tree->GetNextSibling(node)) {
    if (tree->GetNodeData<TSettingsPageNodeData>(node)->PageIndex != pageIndex) continue;
    tree->SetFocusedNode(node);
    tree->SetSelected(node, true);
  }
}

// Adds a remark to the option that the installation cannot use: in portable mode the autostart box
// gets "(local installation only)", in local mode the info page box gets "(portable installation
// only)". In a mode that is neither, both get their remark.
void TSettingsForm::UpdateAutostartCaptions() {
  std::wstring autostart = WideFormat(Languages->GetText("Autostart"), {L"Orbisk"});
  if (environment_.Mode != vimLocal) autostart += L" " + Languages->GetText("LocalOnly");
  AutostartCheckBox->SetCaption(autostart);
  std::wstring info = Languages->GetText("InfoPageVisible");
  if (environment_.Mode != vimPortable) info += L" " + Languages->GetText("PortableOnly");
  InfoPageVisibleCheckBox->SetCaption(info);
}

// Copies the settings into the controls. After a switch is set its handler is called by hand, so
// that the dependent controls are enabled or greyed for the loaded value whether or not the
// control raises its event. Controls that end up greyed are loaded too, so that a later store
// writes their values back unchanged.
void TSettingsForm::LoadToDialog() {
  TApplicationSettings* s = settings_;
  // Not LoadIndex as for the other boxes, because the language is kept as a word and not as a
  // number.
  LanguageComboBox->SetItemIndex(LanguageEntryIndex(s->General->Language));
  TitleEdit->SetText(s->Panel->Title);
  LoadIndex(PanelPositionComboBox, s->Panel->Position);
  ShowPanelOnStartupCheckBox->SetCheckedNotify(s->Panel->ShowOnStartup, false);
  LoadIndex(ExecutionActionComboBox, s->General->ExecutionAction);
  SingleClickCheckBox->SetCheckedNotify(s->General->SingleClick, false);
  LoadIndex(CloseModeComboBox, s->Panel->CloseMode);
  HotKeyCheckBox->SetCheckedNotify(s->Panel->HotKey, false);
  HotKeyCheckBoxClick(HotKeyCheckBox);
  LoadIndex(HotKeyModifierComboBox, s->Panel->HotKeyModifier);
  LoadIndex(HotKeyCodeComboBox, s->Panel->HotKeyCode);
  HotKeyCloseCheckBox->SetCheckedNotify(s->Panel->HotKeyClose, false);
  StaticSizeCheckBox->SetCheckedNotify(s->Panel->StaticSize, false);

  LoadIndex(TrayHoverComboBox, s->Tray->Hover);
  LoadIndex(LeftButtonComboBox, s->Tray->LeftClick);
  LoadIndex(DoubleClickComboBox, s->Tray->DoubleClick);
  LoadIndex(IconImageComboBox, s->Tray->IconImage);
  LoadIndex(IconVisibilityComboBox, s->Tray->IconVisibility);
  MenuHotKeyCheckBox->SetCheckedNotify(s->Tray->HotKey, false);
  MenuHotKeyCheckBoxClick(MenuHotKeyCheckBox);
  LoadIndex(MenuHotKeyModifierComboBox, s->Tray->HotKeyModifier);
  LoadIndex(MenuHotKeyCodeComboBox, s->Tray->HotKeyCode);

  // Greys the two colour boxes when there is no picture; their colours are loaded all the same and
  // survive an OK.
  SetBackgroundImageLabel(AnsiToWide(s->Style->BackgroundImage));
  FileCaptionColorBox->SetColor(s->Style->CaptionColor);
  AdditionalTextColorBox->SetColor(s->Style->AdditionalTextColor);
  LoadIndex(IconSizeComboBox, s->Style->IconSize);
  LoadIndex(ItemInfoModeComboBox, s->Style->ItemInfoMode);

  LoadIndex(NoteStyleComboBox, s->Note->Style);
  LoadIndex(NoteWordBreakComboBox, s->Note->WordBreak);
  NoteDefaultColorBox->SetColor(s->Note->DefaultColor);

  SearchOrbiskCheckBox->SetCheckedNotify(s->Search->Orbisk, false);
  SearchCurrentUserStartMenuCheckBox->SetCheckedNotify(s->Search->CurrentUserStartMenu, false);
  SearchAllUsersCheckBox->SetCheckedNotify(s->Search->AllUsersStartMenu, false);
  LoadIndex(SearchIncludeComboBox, s->Search->IncludeMode);
  LoadIndex(SearchSortComboBox, s->Search->Sort);
  SearchColorizeCheckBox->SetCheckedNotify(s->Search->Colorize, false);
  SearchColorizeCheckBoxClick(SearchColorizeCheckBox);
  SearchOrbiskColorBox->SetColor(s->Search->Colors->Orbisk);
  SearchCurrentUserStartMenuColorBox->SetColor(s->Search->Colors->CurrentUserStartMenu);
  SearchAllUsersStartMenuColorBox->SetColor(s->Search->Colors->AllUsersStartMenu);

  MenuHotKeysVisibleCheckBox->SetCheckedNotify(s->Menu->HotKeysVisible, false);
  NotesPageVisibleCheckBox->SetCheckedNotify(s->Note->Visible, false);
  InfoPageVisibleCheckBox->SetCheckedNotify(s->Info->Visible, false);

  TAlarmNotifySettings* notify = s->Note->Alarm->Notify;
  AlarmNotifyAutoCloseCheckBox->SetCheckedNotify(notify->AutoClose, false);
  AlarmNotifyAutoCloseCheckBoxClick(AlarmNotifyAutoCloseCheckBox);
  AlarmNotifyDurationIntEdit->SetValue(notify->Duration);
  SetAlarmSoundLabel(AnsiToWide(notify->Sound));

  LoadIndex(BackupModeComboBox, s->ConfigurationFile->BackupMode);

  TMouseSensorSettings* sensors = s->Mouse->Sensors;
  // The two loop numbers lead to one setting: edge 1 with button 1 is the right button's action on
  // the left edge.
  for (int edge = 0; edge < 4; ++edge) {
    for (int button = 0; button < 2; ++button) {
      LoadIndex(EdgeComboBoxes[edge][button], ActionOf(EdgeSettings(sensors, edge), button));
    }
  }
  CornerSizeEdit->SetValue(sensors->CornerSize);
  // A size of 0 greys the corner boxes, but their actions are still loaded below.
  CornerSizeEditChange(CornerSizeEdit);
  for (int corner = 0; corner < 4; ++corner) {
    for (int button = 0; button < 2; ++button) {
      LoadIndex(CornerComboBoxes[corner][button], ActionOf(CornerSettings(sensors, corner), button));
    }
  }
  LoadIndex(SensorMonitorComboBox, sensors->Monitor);

  AlarmNotifyAutoCloseCheckBoxClick(AlarmNotifyAutoCloseCheckBox);
  IconSizeComboBoxClick(IconSizeComboBox);

  bool local = environment_.Mode == vimLocal;
  AutostartCheckBox->SetEnabled(local);
  if (local) {
    // Autostart is not part of the settings object: here the form asks whether the value exists
    // and remembers the answer, and StoreFromDialog acts only on a difference from it. In the
    // other modes the box is greyed and nothing is asked.
    autostartRemembered_ = AutostartValueExists(kAutostartValueName);
    AutostartCheckBox->SetCheckedNotify(autostartRemembered_, false);
  }
}

// Writes the controls back into the settings object, greyed ones included, so a hot key that is
// switched off keeps its modifier and key for later. Combo boxes without a selection leave their
// number alone, but check boxes, texts and colours are written as they stand; without LoadToDialog
// before it, this would replace the settings with the form's initial state. Saving the object to
// its file is not done here.
void TSettingsForm::StoreFromDialog() {
  TApplicationSettings* s = settings_;
  s->General->Language = LanguageEntryValue(LanguageComboBox->ItemIndex());
  s->Panel->Title = TitleEdit->Text();
  StoreIndex(PanelPositionComboBox, s->Panel->Position);
  s->Panel->ShowOnStartup = ShowPanelOnStartupCheckBox->Checked();
  StoreIndex(ExecutionActionComboBox, s->General->ExecutionAction);
  s->General->SingleClick = SingleClickCheckBox->Checked();
  StoreIndex(CloseModeComboBox, s->Panel->CloseMode);
  s->Panel->HotKey = HotKeyCheckBox->Checked();
  StoreIndex(HotKeyModifierComboBox, s->Panel->HotKeyModifier);
  StoreIndex(HotKeyCodeComboBox, s->Panel->HotKeyCode);
  s->Panel->HotKeyClose = HotKeyCloseCheckBox->Checked();
  s->Panel->StaticSize = StaticSizeCheckBox->Checked();

  StoreIndex(TrayHoverComboBox, s->Tray->Hover);
  StoreIndex(LeftButtonComboBox, s->Tray->LeftClick);
  StoreIndex(DoubleClickComboBox, s->Tray->DoubleClick);
  StoreIndex(IconImageComboBox, s->Tray->IconImage);
  StoreIndex(IconVisibilityComboBox, s->Tray->IconVisibility);
  s->Tray->HotKey = MenuHotKeyCheckBox->Checked();
  StoreIndex(MenuHotKeyModifierComboBox, s->Tray->HotKeyModifier);
  StoreIndex(MenuHotKeyCodeComboBox, s->Tray->HotKeyCode);

  // FileOfLabel turns the word for no file into an empty string, so "None" or "Keine" does not
  // reach the settings as a file name.
  s->Style->BackgroundImage = WideToAnsi(FileOfLabel(ImageFileLabel));
  s->Style->CaptionColor = FileCaptionColorBox->Color();
  s->Style->AdditionalTextColor = AdditionalTextColorBox->Color();
  StoreIndex(IconSizeComboBox, s->Style->IconSize);
  StoreIndex(ItemInfoModeComboBox, s->Style->ItemInfoMode);

  StoreIndex(NoteStyleComboBox, s->Note->Style);
  StoreIndex(NoteWordBreakComboBox, s->Note->WordBreak);
  s->Note->DefaultColor = NoteDefaultColorBox->Color();

  s->Search->Orbisk = SearchOrbiskCheckBox->Checked();
  s->Search->CurrentUserStartMenu = SearchCurrentUserStartMenuCheckBox->Checked();
  s->Search->AllUsersStartMenu = SearchAllUsersCheckBox->Checked();
  StoreIndex(SearchIncludeComboBox, s->Search->IncludeMode);
  StoreIndex(SearchSortComboBox, s->Search->Sort);
  s->Search->Colorize = SearchColorizeCheckBox->Checked();
  s->Search->Colors->Orbisk = SearchOrbiskColorBox->Color();
  s->Search->Colors->CurrentUserStartMenu = SearchCurrentUserStartMenuColorBox->Color();
  s->Search->Colors->AllUsersStartMenu = SearchAllUsersStartMenuColorBox->Color();

  s->Menu->HotKeysVisible = MenuHotKeysVisibleCheckBox->Checked();
  s->Note->Visible = NotesPageVisibleCheckBox->Checked();
  s->Info->Visible = InfoPageVisibleCheckBox->Checked();

  TAlarmNotifySettings* notify = s->Note->Alarm->Notify;
  notify->AutoClose = AlarmNotifyAutoCloseCheckBox->Checked();
  notify->Duration = AlarmNotifyDurationIntEdit->Value();
  notify->Sound = WideToAnsi(FileOfLabel(AlarmSoundFileLabel));

  // The setting is an enumeration and StoreIndex writes to an int32_t, so a copy is filled and
  // cast back. The copy starts with the present mode, which therefore stays when nothing is
  // selected.
  int32_t backupMode = s->ConfigurationFile->BackupMode;
  StoreIndex(BackupModeComboBox, backupMode);
  s->ConfigurationFile->BackupMode = static_cast<TVelmarSettingsBackupMode>(backupMode);

  TMouseSensorSettings* sensors = s->Mouse->Sensors;
  for (int edge = 0; edge < 4; ++edge) {
    for (int button = 0; button < 2; ++button) {
      StoreIndex(EdgeComboBoxes[edge][button], ActionOf(EdgeSettings(sensors, edge), button));
    }
  }
  sensors->CornerSize = CornerSizeEdit->Value();
  for (int corner = 0; corner < 4; ++corner) {
    for (int button = 0; button < 2; ++button) {
      StoreIndex(CornerComboBoxes[corner][button], ActionOf(CornerSettings(sensors, corner), button));
    }
  }
  StoreIndex(SensorMonitorComboBox, sensors->Monitor);

  bool wanted = AutostartCheckBox->Checked();
  // Only a local installation writes the autostart value, and only if the box differs from what
  // LoadToDialog found; an unchanged box touches nothing.
  if (environment_.Mode == vimLocal && wanted != autostartRemembered_) {
    // The new state is noted first and taken back if the write fails. When the box was ticked and
    // the write fails, the remembered state goes from false to true and back to false while wanted
    // stays true, so the two differ and the message appears. With the old state remembered, the
    // next store tries again.
    autostartRemembered_ = wanted;
    if (!SetAutostartValue(kAutostartValueName, AutostartCommand(environment_.ProgramFile), wanted)) {
      autostartRemembered_ = !autostartRemembered_;
    }
    if (wanted != autostartRemembered_) {
      ShowMessageBox(nullptr, kAutostartErrorText, kAutostartErrorTitle, MB_OK | MB_ICONERROR);
    }
  }
}

// Reads nothing but the check box and ignores the sender, so BuildPages and LoadToDialog can call
// it just as a click does. The greyed controls keep their values.
void TSettingsForm::HotKeyCheckBoxClick(TObject*) {
  bool on = HotKeyCheckBox->Checked();
  HotKeyModifierComboBox->SetEnabled(on);
  HotKeyCodeComboBox->SetEnabled(on);
  HotKeyCloseCheckBox->SetEnabled(on);
}

void TSettingsForm::MenuHotKeyCheckBoxClick(TObject*) {
  bool on = MenuHotKeyCheckBox->Checked();
  MenuHotKeyModifierComboBox->SetEnabled(on);
  MenuHotKeyCodeComboBox->SetEnabled(on);
}

// The colours stay set while their boxes are greyed, and StoreFromDialog still writes them.
void TSettingsForm::SearchColorizeCheckBoxClick(TObject*) {
  bool on = SearchColorizeCheckBox->Checked();
  SearchOrbiskColorBox->SetEnabled(on);
  SearchCurrentUserStartMenuColorBox->SetEnabled(on);
  SearchAllUsersStartMenuColorBox->SetEnabled(on);
}

void TSettingsForm::AlarmNotifyAutoCloseCheckBoxClick(TObject*) {
  AlarmNotifyDurationIntEdit->SetEnabled(AlarmNotifyAutoCloseCheckBox->Checked());
}

// The second line can be chosen with large icons only, which are entry 0; small icons (1) and no
// selection (-1) both grey the box and its label.
void TSettingsForm::IconSizeComboBoxClick(TObject*) {
  bool large = IconSizeComboBox->ItemIndex() == 0;
  ItemInfoModeLabel->SetEnabled(large);
  ItemInfoModeComboBox->SetEnabled(large);
}

// Greys the eight corner boxes at size 0 and enables them from 1 on; the edge boxes do not depend
// on the size.
void TSettingsForm::CornerSizeEditChange(TObject*) {
  bool corners = CornerSizeEdit->Value() > 0;
  for (auto& row : CornerComboBoxes) {
    for (TVelmarComboBox* combo : row) combo->SetEnabled(corners);
  }
}

// The icon option and not the caption tells whether the label holds a file: without one the
// caption is a word in the current language, which must not be taken for a path.
std::wstring TSettingsForm::FileOfLabel(TVelmarFileLabel* label) const {
  return label->Options().Contains(vflShowIcon) ? label->Caption() : std::wstring();
}

// Changes the icon option and the caption together, because FileOfLabel relies on the two
// agreeing. Setting the caption alone would show a path that is never stored, or store the word
// for no file as a path.
void TSettingsForm::SetFileLabel(TVelmarFileLabel* label, const std::wstring& path) {
  TVelmarFileLabelOptions options = label->Options();
  if (path.empty()) {
    options.Exclude(vflShowIcon);
  } else {
    options.Include(vflShowIcon);
  }
  label->SetOptions(options);
  // BuildPages comes here before the constructor has made Languages, hence the test and the fixed
  // English word.
  label->SetCaption(!path.empty() ? path : Languages ? Languages->GetText("None") : L"None");
}

// The caption and second-line colours can be chosen only with a background picture, so their boxes
// follow the path.
void TSettingsForm::SetBackgroundImageLabel(const std::wstring& path) {
  SetFileLabel(ImageFileLabel, path);
  FileCaptionColorBox->SetEnabled(!path.empty());
  AdditionalTextColorBox->SetEnabled(!path.empty());
}

void TSettingsForm::SetAlarmSoundLabel(const std::wstring& path) { SetFileLabel(AlarmSoundFileLabel, path); }

// Has three outcomes. With mrOk the chosen file goes into the label; with 7, the answer of the
// dialog's extra button, chosen is still empty and the label is cleared; with any other result,
// such as a cancel, the label stays as it was. The settings themselves change only in
// StoreFromDialog.
void TSettingsForm::ChooseFile(TVelmarFileLabel* label, TSettingsFileKind kind) {
  std::wstring held = FileOfLabel(label);
  // A held path may be relative to the settings folder, so it is expanded from there before the
  // dialog gets it. Without a file the dialog starts with an empty name.
  std::wstring fileName = held.empty() ? std::wstring() : WideExpandRelativePath(settings_->SettingsFolder, held);
  int result = FileDialogRunner(kind, Languages->GetText("None"), fileName);
  std::wstring chosen;
  if (result == mrOk) {
    // Passes the same folder that the expansion above starts from, so that writing and reading a
    // path share one base.
    chosen = ItemPathFor(fileName, settings_->SettingsFolder, environment_.Mode == vimPortable);
  } else if (result != 7) {
    return;
  }
  if (kind == sfkPicture) {
    SetBackgroundImageLabel(chosen);
  } else {
    SetAlarmSoundLabel(chosen);
  }
}

// Hands the name to the dialog that fits the kind and reads it back whatever the result; after a
// cancel ChooseFile does not use it. The two dialog objects belong to the form and are used again
// at each call.
int TSettingsForm::RunFileDialog(TSettingsFileKind kind, const std::wstring& buttonCaption, std::wstring& fileName) {
  int result;
  if (kind == sfkPicture) {
    GraphicOpenDialog->FileName = fileName;
    result = GraphicOpenDialog->ExecuteWithButton(buttonCaption);
    fileName = GraphicOpenDialog->FileName;
  } else {
    WaveOpenDialog->FileName = fileName;
    result = WaveOpenDialog->ExecuteWithButton(buttonCaption);
    fileName = WaveOpenDialog->FileName;
  }
  return result;
}

// Ends the dialog with a result of its own, which must equal the 7 that ChooseFile tests; with
// mrOk the present file would count as chosen. The sound dialog's handler below follows the same
// rule.
void TSettingsForm::GraphicOpenDialogSpecialClick(TObject*, int& modalResult) { modalResult = 7; }

void TSettingsForm::WaveOpenDialogSpecialClick(TObject*, int& modalResult) { modalResult = 7; }

void TSettingsForm::ImageFileButtonClick(TObject*) { ChooseFile(ImageFileLabel, sfkPicture); }

void TSettingsForm::AlarmSoundFileLabelClick(TObject*) { ChooseFile(AlarmSoundFileLabel, sfkSound); }

// Changes the form's texts at once, while the setting waits for StoreFromDialog, so a cancel
// leaves the stored language alone. The word goes through ResolveLanguage because "auto" is not
// one of the languages in the table.
void TSettingsForm::LanguageComboBoxClick(TObject*) {
  Languages->SetLanguage(ResolveLanguage(LanguageEntryValue(LanguageComboBox->ItemIndex())));
}

// Entry and picture have the same number, since BuildLanguageImages draws in the order of the
// entries.
void TSettingsForm::LanguageComboBoxGetItemStyle(TObject*, int index, TOwnerDrawState,
                                                 TVelmarComboBoxItemStyle& style) {
  style.ImageIndex = index;
}

void TSettingsForm::IconImageComboBoxGetItemStyle(TObject*, int index, TOwnerDrawState,
                                                  TVelmarComboBoxItemStyle& style) {
  // The test keeps an index such as the -1 of a box without a selection from reading outside the
  // array; the style then stays as it came.
  if (index >= 0 && index < 7) style.Icon = trayIcons_[index];
}

// Renews what the table does not set by itself: the rows of the tree, the two composed captions
// and the word for no file. It is reached through SetLanguage when the user picks another
// language.
void TSettingsForm::LanguagesChange(TObject*) {
  // The language box is on the first page, which the new tree shows.
  BuildPageTree();
  UpdateAutostartCaptions();
  // A label that holds no file shows the "None" text of the new language.
  if (!ImageFileLabel->Options().Contains(vflShowIcon)) SetBackgroundImageLabel(L"");
  // A label with a file is passed over, because its caption is the path itself and an empty path
  // here would drop the user's choice.
  if (!AlarmSoundFileLabel->Options().Contains(vflShowIcon)) SetAlarmSoundLabel(L"");
}
