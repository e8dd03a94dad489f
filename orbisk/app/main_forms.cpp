/*
 * Builds and runs the panel, a form with four tabs for start items, search, notes and drive
 * information. The constructor lays out menus, trees, labels and the text table; FormCreate then
 * applies the settings, and FillTrees loads the item and note trees. Page changes, by click or
 * from code, end in MainPageControlChange, which adjusts the focus, the edit menu and the drive
 * data. The global Settings object is the shared state: ApplySettings changes it, brings the panel
 * into line and saves it, while FormClose saves pending list changes unless the program is
 * terminating. Closing, hot keys and the exit commands work with a tray application that may be
 * absent.
 */
#include "orbisk/app/main_forms.h"

#include "orbisk/app/application_installations.h"
#include "orbisk/app/application_settings.h"
#include "orbisk/app/panel_messages.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/shared_image_lists.h"
#include "orbisk/app/start_applications.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/app/tray_applications.h"
#include "orbisk/app/ui_language.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/text_formats.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/pictures.h"
#include "vcl/text_utils.h"

namespace {

// The panel's named texts: the designed (English) text, German, Chinese.
struct TPanelText {
  const char* Name;
  const wchar_t* English;
  const wchar_t* German;
  const wchar_t* Chinese;
};
// The names are the keys given to GetText. The three texts must stay in the order in which the
// constructor adds the languages, and a translation has to keep the %s or %d of its English text,
// because WideFormat and similar calls fill it in.
constexpr TPanelText kPanelTexts[] = {
    {"ShowPanel", L"Show panel", L"Panel anzeigen", L"\u663E\u793A\u9762\u677F"},
    {"ExitApp", L"Exit", L"Beenden", L"\u9000\u51FA"},
    {"NoItemsDefined", L"No items defined", L"Keine Eintr\u00E4ge vorhanden",
     L"\u672A\u5B9A\u4E49\u4EFB\u4F55\u9879\u76EE"},
    {"RightclickToAddItems", L"Right-click to add items", L"Rechtsklick f\u00FCgt Eintr\u00E4ge hinzu",
     L"\u53F3\u952E\u5355\u51FB\u4EE5\u6DFB\u52A0\u9879\u76EE"},
    {"EnterSearchMask", L"Type the words to search for", L"Suchbegriffe eingeben",
     L"\u8BF7\u8F93\u5165\u641C\u7D22\u8BCD"},
    {"NoItemsFound", L"No items found", L"Keine Eintr\u00E4ge gefunden", L"\u672A\u627E\u5230\u4EFB\u4F55\u9879\u76EE"},
    {"OneItem", L"1 item", L"1 Eintrag", L"1 \u4E2A\u9879\u76EE"},
    {"NItems", L"%d items", L"%d Eintr\u00E4ge", L"%d \u4E2A\u9879\u76EE"},
    {"StartErrorTitle", L"Error executing file", L"Fehler beim Ausf\u00FChren",
     L"\u6267\u884C\u6587\u4EF6\u65F6\u51FA\u9519"},
    {"StartErrorText", L"%s could not be executed.", L"%s konnte nicht ausgef\u00FChrt werden.",
     L"\u65E0\u6CD5\u6267\u884C %s\u3002"},
    {"RunGroupTitle", L"Run group", L"Gruppe starten", L"\u8FD0\u884C\u7EC4"},
    {"RunGroupText", L"Do you really want to start every item of this group?",
     L"Wollen Sie wirklich alle Eintr\u00E4ge dieser Gruppe starten?",
     L"\u786E\u5B9E\u8981\u8FD0\u884C\u6B64\u7EC4\u4E2D\u7684\u6240\u6709\u9879\u76EE\u5417\uFF1F"},
    {"ReallyUninstallTitle", L"Really uninstall?", L"Wirklich deinstallieren?",
     L"\u786E\u5B9E\u8981\u5378\u8F7D\u5417\uFF1F"},
    {"ReallyUninstallText", L"Do you really want to exit and uninstall %s?",
     L"Wollen Sie %s wirklich beenden und deinstallieren?",
     L"\u786E\u5B9E\u8981\u9000\u51FA\u5E76\u5378\u8F7D %s \u5417\uFF1F"},
    {"DriveCaption", L"Drive %s", L"Laufwerk %s", L"\u9A71\u52A8\u5668 %s"},
};

// The line labels of the information page: 16 pixels apart from y = 24.
constexpr int kInfoLeft = 8;
constexpr int kInfoFirstLine = 24;
constexpr int kInfoLineSpacing = 16;

// Can be null, so callers test the result first; a dynamic_cast of a null pointer is harmless and
// yields null again.
TVelmarTrayApplication* Tray() { return TrayApplication(); }

void SaveSettings() { Settings->SaveToFile(SettingsFileName, kSettingsRootName); }

// Decides whether the search page exists for the user: UpdatePages hides its tab, and
// ShowSearchPage does nothing, when no source is switched on.
bool AnySearchSource() {
  const TSearchSettings* search = Settings->Search;
  return search->Orbisk || search->CurrentUserStartMenu || search->AllUsersStartMenu;
}

}  // namespace

// CreateMenus has to run before CreateControls, which attaches the popup menus to the trees. The
// settings are applied later, in FormCreate.
TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  SetName(L"MainForm");
  SetCaption(L"Orbisk");
  SetBorderIcons(TBorderIcons{biSystemMenu});
  Font()->SetName(L"Tahoma");
  Font()->SetHeight(-11);
  SetClientWidth(225);
  SetClientHeight(300);
  Constraints()->MinWidth = 200;
  Constraints()->MinHeight = 300;
  // Lets the form see keys before the focused control does, so that Escape reaches KeyDown even
  // while a tree or the search box has the focus.
  KeyPreview = true;
  CreateMenus();
  CreateControls();
  CreateSearch();
  magnet_ = TVelmarFormMagnet::Create(this);
  magnet_->SetName(L"FormMagnet");
  magnet_->Allies = {vmaWorkArea, vmaScreenForms, vmaAllyControls, vmaGlobalAllyControls, vmaSecondaryWorkAreas};
  languages_ = TVelmarLanguages::Create(this);
  languages_->SetName(L"Languages");
  // This order fixes the position of each translation: the lists added below must give English,
  // German and Chinese in the same sequence.
  for (const char* language : {"english", "german", "chinese"}) languages_->Languages()->Add(language);
  for (const TPanelText& text : kPanelTexts) {
    languages_->Texts()->Add(text.Name, {text.English, text.German, text.Chinese});
  }
  OnCreate = MakeMethod<&TMainForm::FormCreate>(this);
  OnShow = MakeMethod<&TMainForm::FormShow>(this);
  OnClose = MakeMethod<&TMainForm::FormClose>(this);
}

// The loop variable is a reference to the pointer, so FreeAndNil clears the array slot itself and
// not a copy of it.
TMainForm::~TMainForm() {
  StartUninstallIfAsked();
  FreeAndNil(trayMenuHotKey_);
  FreeAndNil(panelHotKey_);
  for (TStartFileFolder*& menu : startMenus_) FreeAndNil(menu);
}

// Detaches the listeners here, while the trees and their nodes are still whole. The work is done
// only if FillTrees has run and Settings still exists; clearing filled_ keeps it from being done
// twice.
void TMainForm::BeforeDestruction() {
  if (filled_ && Settings) {
    RemoveFolderListeners(fileTree_, Settings->Items, fileTree_->RootNode());
    RemoveFolderListeners(noteTree_, Settings->Notes, noteTree_->RootNode());
    filled_ = false;
  }
  inherited::BeforeDestruction();
}

void TMainForm::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  // The panel, not the application's hidden window, has the taskbar button.
  params.ExStyle |= WS_EX_APPWINDOW;
}

void TMainForm::CreateControls() {
  mainPageControl_ = TPageControl::Create(this);
  mainPageControl_->SetName(L"MainPageControl");
  mainPageControl_->SetParent(this);
  mainPageControl_->SetAlign(alClient);
  mainPageControl_->OnChange = MakeMethod<&TMainForm::MainPageControlChange>(this);
  // The order must match TPanelPage: pages_ is indexed with ppItems, ppSearch, ppNotes and ppInfo,
  // ActivePanelPage casts the index back, and the saved PageIndex relies on it too.
  const struct {
    const wchar_t* Name;
    const wchar_t* Caption;
  } sheets[] = {{L"FileTabSheet", L"Items"}, {L"SearchTabSheet", L"Search"}, {L"NoteTabSheet", L"Notes"},
                {L"InfoTabSheet", L"Info"}};
  for (int i = 0; i < 4; ++i) {
    pages_[i] = TTabSheet::Create(this);
    pages_[i]->SetName(sheets[i].Name);
    pages_[i]->SetCaption(sheets[i].Caption);
    pages_[i]->SetPageControl(mainPageControl_);
  }

  auto makeTree = [&](const wchar_t* name, TTabSheet* page) {
    TVirtualStringTree* tree = TVirtualStringTree::Create(this);
    tree->SetName(name);
    tree->SetParent(page);
    tree->SetAlign(alClient);
    // Gives the three trees their common setup. It comes first, so the assignments further down
    // can replace or clear single handlers and options for one tree.
    SetUpTree(tree);
    return tree;
  };
  fileTree_ = makeTree(L"FileStringTree", pages_[ppItems]);
  searchEdit_ = TEdit::Create(this);
  searchEdit_->SetName(L"SearchEdit");
  searchEdit_->SetParent(pages_[ppSearch]);
  searchEdit_->SetAlign(alTop);
  searchTree_ = makeTree(L"SearchStringTree", pages_[ppSearch]);
  noteTree_ = makeTree(L"NoteStringTree", pages_[ppNotes]);

  // The items tree hides its selection while it has no focus; the search
  // list is flat; the notes show their colours under a blended selection.
  fileTree_->SetPaintOptions(fileTree_->PaintOptions() + TVTPaintOptions{toHideSelection});
  searchTree_->SetPaintOptions(searchTree_->PaintOptions() - TVTPaintOptions{toShowButtons, toShowRoot, toShowTreeLines});
  noteTree_->SetPaintOptions(noteTree_->PaintOptions() + TVTPaintOptions{toShowHorzGridLines, toUseBlendedSelection});
  noteTree_->SelectionBlendFactor = 48;
  noteTree_->Font()->SetColor(clBlack);
  noteTree_->SetScrollBarAlwaysVisible(true);
  noteTree_->OnInitNode = MakeMethod<&TMainForm::NoteStringTreeInitNode>(this);
  noteTree_->OnBeforeItemErase = MakeMethod<&TMainForm::NoteStringTreeBeforeItemErase>(this);
  noteTree_->OnAfterCellPaint = MakeMethod<&TMainForm::NoteStringTreeAfterCellPaint>(this);
  noteTree_->OnResize = MakeMethod<&TMainForm::NoteStringTreeResize>(this);
  noteTree_->OnKeyDown = MakeMethod<&TMainForm::NoteStringTreeKeyDown>(this);
  noteTree_->OnKeyPress = MakeMethod<&TMainForm::NoteStringTreeKeyPress>(this);
  noteTree_->OnDblClick = MakeMethod<&TMainForm::NoteStringTreeDblClick>(this);
  // Notes give no hints and run nothing by a click.
  noteTree_->OnGetHint = nullptr;
  noteTree_->OnMouseDown = nullptr;
  noteTree_->OnMouseMove = nullptr;
  noteTree_->OnMouseUp = nullptr;
  // Items and notes move by drag and drop; the shell's files drop in.
  for (TVirtualStringTree* tree : {fileTree_, noteTree_}) {
    tree->OnDragAllowed = MakeMethod<&TMainForm::FileStringTreeDragAllowed>(this);
    tree->OnDragOver = MakeMethod<&TMainForm::FileStringTreeDragOver>(this);
    tree->OnDragDrop = MakeMethod<&TMainForm::FileStringTreeDragDrop>(this);
    tree->SetAcceptOleDrops(true);
  }
  fileTree_->SetPopupMenu(fileMenu_);
  noteTree_->SetPopupMenu(noteMenu_);
  searchTree_->SetPopupMenu(searchMenu_);

  driveLabel_ = TLabel::Create(this);
  driveLabel_->SetName(L"DriveLabel");
  driveLabel_->SetParent(pages_[ppInfo]);
  driveLabel_->SetLeft(kInfoLeft);
  driveLabel_->SetTop(kInfoLeft);
  driveLabel_->Font()->SetStyle({fsBold});
  // Each row holds the address of a label field, so one loop can create the label, store it in its
  // field and place it.
  const struct {
    TVelmarLineLabel** Label;
    const wchar_t* Name;
    const wchar_t* Caption;
  } lines[] = {{&driveSizeLabel_, L"DriveSizeLabel", L"Size"},
               {&driveFreeSpaceLabel_, L"DriveFreeSpaceLabel", L"Free space"},
               {&driveFileSystemLabel_, L"DriveFileSystemLabel", L"File system"}};
  int top = kInfoFirstLine;
  for (const auto& line : lines) {
    *line.Label = TVelmarLineLabel::Create(this);
    (*line.Label)->SetName(line.Name);
    (*line.Label)->SetParent(pages_[ppInfo]);
    (*line.Label)->SetCaption(line.Caption);
    (*line.Label)->SetBounds(kInfoLeft, top, 200, 13);
    // The three labels land at y = 24, 40 and 56. Their width of 200 is only a start value that
    // InfoTabSheetResize replaces.
    top += kInfoLineSpacing;
  }
  pages_[ppInfo]->OnResize = MakeMethod<&TMainForm::InfoTabSheetResize>(this);
  SetActiveControl(fileTree_);
}

// Does the part of the setup that reads Settings, which must therefore be loaded before this
// event. UpdatePages comes before SelectPage because a page can be chosen only once it is known
// which tabs are visible.
void TMainForm::FormCreate(TObject*) {
  // Only the panel shows on the taskbar.
  if (HWND application = Application.Handle()) {
    // The window is hidden before its style changes, because the taskbar takes up such a style
    // change only when a window is hidden or shown.
    ShowWindow(application, SW_HIDE);
    // A tool window gets no taskbar button. The flag is combined with the present style so that
    // the other bits survive.
    SetWindowLongPtrW(application, GWL_EXSTYLE, GetWindowLongPtrW(application, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  }
  UpdateImageLists();
  SetGlobalLanguage(ResolveLanguage(Settings->General->Language));
  UpdatePages();
  SelectPage(Settings->Panel->PageIndex);
  UpdateBackground();
  // The entry comes back to WndProc as WM_SYSCOMMAND with this identifier.
  AppendMenuW(GetSystemMenu(Handle(), FALSE), MF_STRING, kExitApplicationCommand, L"Exit application");
  // Both hot keys belong to the tray's window if there is a tray, otherwise to the panel. As they
  // share one window, their two identifiers must differ.
  HWND hotKeyWindow = Tray() ? Tray()->Window() : Handle();
  panelHotKey_ = THotKey::Create(hotKeyWindow, kPanelHotKeyId);
  trayMenuHotKey_ = THotKey::Create(hotKeyWindow, kTrayMenuHotKeyId);
  UpdateHotKeys(panelHotKey_, trayMenuHotKey_, *Settings->Panel, *Settings->Tray);
  // Relabels the tray entries at later language changes. Entries handed over through
  // SetTrayMenuEntries get their captions there at once.
  languages_->OnChange = MakeMethod<&TMainForm::UpdateTrayMenuCaptions>(this);
}

void TMainForm::UpdateImageLists() {
  // Only the value 1 selects the small icons; any other value gives the large ones.
  images_ = Settings->Style->IconSize == 1 ? SmallSystemImages() : LargeSystemImages();
  iconWidth_ = images_->Width();
  for (TVirtualStringTree* tree : {fileTree_, searchTree_, noteTree_}) {
    tree->SetImages(images_);
    // Leaves two pixels of room around the icon: an image list 16 pixels high gives rows of 18.
    tree->SetDefaultNodeHeight(images_->Height() + 2);
  }
}

void TMainForm::UpdateBackground() {
  const std::string& name = Settings->Style->BackgroundImage;
  // Becomes true only after the picture has been assigned in full. An empty name, the word "none"
  // in any case, a load error or a picture without area all leave it false.
  bool shown = false;
  if (!name.empty() && !AnsiSameText(name, "none")) {
    // A relative name counts from the settings folder, not from the current directory.
    std::wstring path = WideExpandRelativePath(Settings->SettingsFolder, AnsiToWide(name));
    try {
      TObjectPtr<TBitmap> picture(TBitmap::Create());
      LoadPictureFromFile(path, picture.get());
      if (picture->Width() > 0 && picture->Height() > 0) {
        fileTree_->Background()->Assign(picture.get());
        shown = true;
      }
    } catch (const Exception&) {
      // A missing or unreadable picture only switches the background off.
    }
  }
  // Adds or removes just the background option, so the others, such as toHideSelection, stay as
  // CreateControls set them.
  TVTPaintOptions options = fileTree_->PaintOptions();
  fileTree_->SetPaintOptions(shown ? options + TVTPaintOptions{toShowBackground}
                                   : options - TVTPaintOptions{toShowBackground});
}

// The items page is not touched here and so keeps its tab, which SelectPage needs as its fallback.
// The info page needs both a portable installation and its own setting.
void TMainForm::UpdatePages() {
  pages_[ppNotes]->SetTabVisible(Settings->Note->Visible);
  pages_[ppInfo]->SetTabVisible(ApplicationInstallation()->Mode() == vimPortable && Settings->Info->Visible);
  pages_[ppSearch]->SetTabVisible(AnySearchSource());
}

// Accepts any number, as the index can come from the settings: -1, 4 or the index of a page with a
// hidden tab all lead to the items page.
void TMainForm::SelectPage(int32_t index) {
  TTabSheet* page = index >= 0 && index < 4 ? pages_[index] : nullptr;
  if (!page || !page->TabVisible()) page = pages_[ppItems];
  mainPageControl_->SetActivePage(page);
  // Setting the active page from code does not raise OnChange in the VCL, so the handler is called
  // directly.
  MainPageControlChange(mainPageControl_);
}

TPanelPage TMainForm::ActivePanelPage() const {
  for (int i = 0; i < 4; ++i) {
    if (mainPageControl_->ActivePage() == pages_[i]) return static_cast<TPanelPage>(i);
  }
  return ppNone;
}

void TMainForm::MainPageControlChange(TObject*) {
  TPanelPage page = ActivePanelPage();
  // The edit menu is hidden on the info page, which has nothing to edit. The menu is rebuilt only
  // when the visibility really changes, and a missing entry is skipped.
  if (TMenuItem* edit = MenuEntry(L"Edit3"); edit && edit->Visible != (page != ppInfo)) {
    edit->Visible = page != ppInfo;
    mainMenu_->Rebuild();
  }
  if (page == ppInfo) UpdateDriveInfo();
  TVirtualStringTree* tree = page == ppItems ? fileTree_ : page == ppSearch ? searchTree_ : page == ppNotes ? noteTree_ : nullptr;
  // SetFocus raises an exception on a control that cannot take the focus, for instance while the
  // panel is hidden. In that case the next line still records the tree as the control to be active
  // once the panel shows.
  if (tree && Visible() && tree->CanFocus()) tree->SetFocus();
  if (tree) SetActiveControl(tree);
}

void TMainForm::UpdateDriveInfo() {
  std::wstring drive = ExtractFileDrive(ApplicationInstallation()->ExeFileName());
  driveLabel_->SetCaption(WideFormat(GetText("DriveCaption"), {drive}));
  // Only a drive letter such as "D:" can be queried further. A network path yields a longer
  // \\server\share text, which appears in the heading and nowhere else.
  if (drive.size() != 2 || drive[1] != L':') return;
  uint64_t freeToCaller = 0, total = 0, free = 0;
  // Space and file system are asked for separately, so one failing query does not hold back the
  // other; a label whose query fails keeps its earlier text.
  if (GetDriveSpace(drive[0], freeToCaller, total, free)) {
    driveSizeLabel_->SetAnnex(FormatByteSize(static_cast<int64_t>(total)));
    driveFreeSpaceLabel_->SetAnnex(FormatByteSize(static_cast<int64_t>(freeToCaller)));
  }
  TVolumeInfo volume;
  if (GetVolumeInfo(drive[0], volume)) driveFileSystemLabel_->SetAnnex(volume.FileSystemName);
}

void TMainForm::InfoTabSheetResize(TObject*) {
  // Subtracts a margin of 8 pixels, the value of kInfoLeft, on both sides: a page 216 wide gives
  // labels of 200.
  int width = pages_[ppInfo]->Width() - 16;
  driveLabel_->SetWidth(width);
  for (TVelmarLineLabel* label : {driveSizeLabel_, driveFreeSpaceLabel_, driveFileSystemLabel_}) label->SetWidth(width);
}

void TMainForm::FillTrees() {
  UpdateCaption();
  fileTree_->BeginUpdate();
  AddFolderNodes(fileTree_, Settings->Items, fileTree_->RootNode());
  // An empty list has no first node, and then nothing is focused or selected.
  if (TVirtualNode* first = fileTree_->GetFirst()) {
    fileTree_->SetFocusedNode(first);
    fileTree_->SetSelected(first, true);
  }
  fileTree_->EndUpdate();
  noteTree_->BeginUpdate();
  AddFolderNodes(noteTree_, Settings->Notes, noteTree_->RootNode());
  noteTree_->EndUpdate();
  // Tells BeforeDestruction that there are listeners to remove. Clearing listChanged_ next keeps
  // the filling itself from causing a save when the panel closes.
  filled_ = true;
  listChanged_ = false;
}

void TMainForm::UpdateCaption() {
  // An empty title falls back to the program name, for the tray hint as well as for the window.
  std::wstring caption = Settings->Panel->Title.empty() ? L"Orbisk" : Settings->Panel->Title;
  SetCaption(caption);
  if (Tray()) Tray()->SetHint(caption);
}

void TMainForm::SetTrayMenuEntries(TMenuItem* showPanel, TMenuItem* exit) {
  showPanelEntry_ = showPanel;
  exitEntry_ = exit;
  UpdateTrayMenuCaptions(this);
}

// Either entry may still be null, because a language change can come before SetTrayMenuEntries.
void TMainForm::UpdateTrayMenuCaptions(TObject*) {
  if (showPanelEntry_) showPanelEntry_->SetCaption(GetText("ShowPanel"));
  if (exitEntry_) exitEntry_->SetCaption(GetText("ExitApp"));
}

void TMainForm::ShowSearchPage() {
  if (!AnySearchSource()) return;
  mainPageControl_->SetActivePage(pages_[ppSearch]);
  MainPageControlChange(mainPageControl_);
  BringWindowToFront(Handle());
  // Has to come last: MainPageControlChange has just given the focus to the result tree, and
  // typing should go to the search box.
  if (searchEdit_->CanFocus()) searchEdit_->SetFocus();
}

void TMainForm::ApplySettings(const std::function<void()>& procedure) {
  // These values are noted before the procedure changes Settings, so that the costly tree updates
  // below run only for what really changed.
  const int32_t noteStyle = Settings->Note->Style;
  const int32_t iconSize = Settings->Style->IconSize;
  const int32_t itemInfoMode = Settings->Style->ItemInfoMode;
  procedure();
  SetGlobalLanguage(ResolveLanguage(Settings->General->Language));
  UpdateCaption();
  UpdateBackground();
  // A null node stands for the root, so with the recursive flag all notes are initialised again in
  // the new style.
  if (Settings->Note->Style != noteStyle) noteTree_->ReinitNode(nullptr, true);
  if (Settings->Style->IconSize != iconSize) {
    UpdateImageLists();
    for (TVirtualStringTree* tree : {fileTree_, searchTree_, noteTree_}) {
      // The image indexes kept so far belong to the old image list, so they are reset before the
      // nodes are initialised again with the new one.
      ResetImageIndexes(tree);
      tree->ReinitNode(nullptr, true);
    }
  } else if (Settings->Style->ItemInfoMode != itemInfoMode) {
    // The info mode needs only a repaint. The branch is skipped after a change of icon size, where
    // the nodes have just been initialised again.
    fileTree_->Invalidate();
    searchTree_->Invalidate();
  }
  if (auto* tray = dynamic_cast<TStartApplication*>(Tray())) {
    tray->UpdateTrayIcon();
    tray->SetIconVisible(Settings->Tray->IconVisibility == 0);
  }
  // A page that lost its tab has handed over to another one.
  UpdatePages();
  SelectPage(mainPageControl_->ActivePageIndex());
  SaveSettings();
  // The file has just been written, so FormClose need not save the same changes again.
  listChanged_ = false;
  UpdateHotKeys(panelHotKey_, trayMenuHotKey_, *Settings->Panel, *Settings->Tray);
  if (OnSettingsApplied) OnSettingsApplied(this);
}

void TMainForm::FormShow(TObject*) {
  // The position is restored only if an entry named "main" exists; FormClose likewise updates only
  // an existing entry.
  if (Settings->Window->FindWindow("main")) Settings->Window->RestoreForm("main", this, Settings->Panel->Position);
  // Attached after the restore, because with a static size the handler would refuse the resizing
  // that the first restore needs.
  OnCanResize = MakeMethod<&TMainForm::FormCanResize>(this);
  if (Tray()) Tray()->SetIconVisible(Settings->Tray->IconVisibility == 0);
}

void TMainForm::FormCanResize(TObject*, int&, int&, bool& resize) { resize = !Settings->Panel->StaticSize; }

// The page and window position go into Settings first, so that the save at the end includes them.
// A session that is ending counts like close mode 2 and terminates the program; mode 1 minimizes
// instead of closing.
void TMainForm::FormClose(TObject*, TCloseAction& action) {
  Settings->Panel->PageIndex = mainPageControl_->ActivePageIndex();
  if (Settings->Window->FindWindow("main")) Settings->Window->RetainForm("main", this);
  TVelmarTrayApplication* tray = Tray();
  if ((tray && tray->EndingSession()) || Settings->Panel->CloseMode == 2) {
    if (tray) tray->Terminate();
  } else if (Settings->Panel->CloseMode == 1) {
    action = caMinimize;
  } else if (tray && Settings->Tray->IconVisibility != 2 && !tray->Terminated()) {
    // Brings the icon up when the panel goes away, so that with IconVisibility 1 the program can
    // still be reached. The value 0 shows it all the time, and 2 keeps this branch out.
    tray->SetIconVisible(true);
  }
  // Once the application terminates, it saves the file itself right after
  // the panel has closed.
  bool terminating = tray && tray->Terminated();
  if (listChanged_ && !terminating) {
    SaveSettings();
    listChanged_ = false;
  }
}

// Escape acts like closing the window, so the close mode applies to it as well. Setting the key to
// 0 stops it from being handled further.
void TMainForm::KeyDown(WORD& key, TShiftState shift) {
  inherited::KeyDown(key, shift);
  if (key == VK_ESCAPE) {
    key = 0;
    Close();
  }
}

// Shows the panel before the note opens. If the tray application manages this form, the tray's
// ShowForm is used, otherwise the form shows itself. An unknown id still brings up the panel but
// opens no note.
void TMainForm::EditNoteRequest(int32_t id) {
  if (!Visible()) {
    if (auto* tray = dynamic_cast<TVelmarFormTrayApplication*>(Tray()); tray && tray->MainForm() == this) {
      tray->ShowForm();
    } else {
      Show();
    }
  }
  if (TStartNote* note = FindStartNote(id)) EditItem(note);
}

// Cases that return have dealt with the message in full; those that break still pass it to the
// inherited handler, which the form needs for activation, other system commands and other timers.
void TMainForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE:
      // GetTickCount wraps to zero after about 49.7 days, so compare this value by unsigned
      // subtraction.
      if (LOWORD(message.WParam) == WA_INACTIVE) deactivatedAt_ = GetTickCount();
      break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
      // becomes 0xF060. The constant must therefore have these bits at zero.
      if ((message.WParam & 0xFFF0) == kExitApplicationCommand) {
        if (Tray()) Tray()->Terminate();
        message.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      // The page control covers the client area.
      message.Result = 1;
      return;
    case WM_TIMER:
      if (message.WParam == kSearchTimer) {
        TakeSearchWords();
        message.Result = 0;
        return;
      }
      break;
    case WM_EDITNOTE:
      EditNoteRequest(static_cast<int32_t>(message.WParam));
      message.Result = 0;
      return;
  }
  inherited::WndProc(message);
}

// Starts a file at once, but a group only if the caller allows it and the user agrees. Other
// items, and null, do nothing.
void TMainForm::RunItem(TStartItem* item, bool allowGroup) {
  if (auto* file = dynamic_cast<TStartFile*>(item)) {
    // Applied only after a successful start: if ExecuteOrReport returns false, the panel stays as
    // it is.
    TExecutionAction action = EffectiveExecutionAction(file->ExecutionAction, Settings->General->ExecutionAction);
    TStartErrorTexts texts{GetText("StartErrorTitle"), GetText("StartErrorText")};
    if (!ExecuteOrReport(file, Settings->SettingsFolder, Handle(), texts)) return;
    ApplyExecutionAction(action);
  } else if (auto* group = dynamic_cast<TStartFolder*>(item); group && allowGroup) {
    // The second button, No, is the default, so pressing Enter by accident does not start a whole
    // group.
    int answer = ShowMessageBox(Handle(), GetText("RunGroupText"), GetText("RunGroupTitle"),
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDYES) return;
    group->AutoRun(Settings->SettingsFolder, kOccasionRunGroup);
    // No action is read from the group itself; 0 takes the place of the item's action next to the
    // general setting.
    ApplyExecutionAction(EffectiveExecutionAction(0, Settings->General->ExecutionAction));
  }
}

void TMainForm::ApplyExecutionAction(int32_t action) {
  if (action == eaClosePanel) {
    // An item can be started while the panel is hidden; the test keeps FormClose from running
    // again then. Actions other than these two change nothing.
    if (Visible()) Close();
  } else if (action == eaEndProgram) {
    if (Tray()) Tray()->Terminate();
  }
}
