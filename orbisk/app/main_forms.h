// The panel: the program's one main window. The start application makes it
// hidden at start-up, fills it, shows and hides it on tray clicks, hot keys
// and mouse sensors, and frees it at exit. Its pages show the start list as
// a tree, a search over it, the notes in their colours and (in portable
// mode) the drive the program runs from; its trees mirror every change of
// the start list through the groups' listeners. It owns the two global hot
// keys (panel and tray menu), keeps the two captioned tray-menu entries in
// its language, runs and removes items, offers its menus by the visibility
// rules, and follows its closing rules: hide to the tray, minimise to the
// taskbar, or end the program.
//
// The form lives in main_forms.cpp, its trees in main_form_trees.cpp, its
// menus in main_form_menus.cpp, the keys and clicks on the trees in
// main_form_commands.cpp, the item commands of the menus, the clipboard and
// drag and drop in main_form_item_commands.cpp, the search in
// main_form_search.cpp, the tool commands in main_form_tools.cpp.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "orbisk/app/hot_keys.h"
#include "orbisk/app/start_search.h"
#include "orbisk/app/start_lists.h"
#include "orbisk/library/form_magnets.h"
#include "orbisk/library/languages.h"
#include "orbisk/library/line_labels.h"
#include "orbisk/library/system_images.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/page_controls.h"
#include "vcl/std_controls.h"
#include "vcl/virtual_trees.h"

// The command of the system menu's "Exit application" entry.
constexpr UINT kExitApplicationCommand = 0xF210;
// The timer of the panel's window that takes the search words over, and
// its delay after the last keystroke.
constexpr UINT_PTR kSearchTimer = 1;
constexpr UINT kSearchDelay = 400;
// A node's image index before the item was asked for it.
constexpr int32_t kImageNotAsked = -2;
// The rows of separators in the items, search and notes trees, and of notes
// shown by their first line.
constexpr int kSeparatorHeight = 9;
constexpr int kNoteHeight = 34;

// The data of every node of the panel's trees.
struct TPanelNodeData {
  TStartItem* Item;     // shown, not owned
  int32_t ImageIndex;   // in the current system image list; kImageNotAsked
};

// ---------------------------------------------------------------- texts and rules without a window

// The second line of an item: for a file by ItemInfoMode (0 nothing, 1 the
// file name of the stored path, 2 the stored path, 3 the parameters with
// placeholders expanded, 4 the hot-key text, 5 the folder of the stored
// path, 6 the full path, 7 the description, 8 the web site); for a group
// OneItem when it holds exactly one item, else NItemsFormat with its count;
// nothing for other items.
std::wstring ItemInfoText(const TStartItem* item, int32_t mode, const std::wstring& baseFolder,
                          const std::wstring& oneItem, const std::wstring& nItemsFormat);
// The hint of an item: its caption, and for a file on lines of their own
// the full path, the stored parameters (when there are any) and the
// working directory in parentheses.
std::wstring ItemHintText(const TStartItem* item, const std::wstring& baseFolder);
// A note's own value (0 the default, else the value plus 1) or the general
// one: style 0 first line only, 1 full text; word break 0 off, 1 on.
int32_t EffectiveNoteStyle(int32_t noteStyle, int32_t generalStyle);
int32_t EffectiveNoteWordBreak(int32_t noteWordBreak, int32_t generalWordBreak);
// The text up to its first carriage return or line feed.
std::wstring FirstLineOf(const std::wstring& text);

// The pages of the panel, in their order, and what the selected item is.
enum TPanelPage { ppItems = 0, ppSearch = 1, ppNotes = 2, ppInfo = 3, ppNone = 4 };
enum TPanelSelection { psNone, psFile, psGroup, psNote, psSeparator };

// What decides which menu entries are offered.
struct TPanelMenuContext {
  TPanelPage Page = ppItems;
  TPanelSelection Selection = psNone;
  bool Website = false;        // the selected item has a web site
  bool ReadOnly = false;       // the settings file is read-only
  int32_t CloseMode = 0;
  bool InstalledLocally = false;
  bool ClipboardHasItems = false;  // start-list items or a file drop list
};
struct TMenuEntryState {
  bool Visible = true;
  bool Enabled = true;
  friend bool operator==(const TMenuEntryState&, const TMenuEntryState&) = default;
};
// The entries (by component name) whose visibility or enabling depends on
// the context, and what they are in it.
std::map<std::string, TMenuEntryState> PanelMenuStates(const TPanelMenuContext& context);

// ---------------------------------------------------------------- the panel

class TVelmarInstallation;

// An entry of the Support menu that opens a web address (through the
// shell's default action, in a normal window) after its click handler.
class TWebMenuItem : public TMenuItem {
  VCL_CLASS(TWebMenuItem, TMenuItem)
 public:
  TWebMenuItem(TComponent* owner, int imageIndex, const std::string& address, const std::wstring& caption);
  std::string Address;
  void Click() override;
};

// The product's home page (the maker's is the library's kVelmarWebAddress).
constexpr wchar_t kOrbiskWebAddress[] = L"https://www.velmar.example/orbisk/";

// Stands in for the edit dialogs of the items: called with the item to edit.
using TEditItemEvent = TMethodPointer<void(TObject* sender, TStartItem* item)>;

class TMainForm : public TForm {
  VCL_CLASS(TMainForm, TForm)
 public:
  explicit TMainForm(TComponent* owner);
  ~TMainForm() override;
  // Leaves the start list's groups before the trees go.
  void BeforeDestruction() override;

  // The caption, the items and the notes trees from the settings' two
  // roots, the first item focused; then no change is pending.
  void FillTrees();
  // The caption is Panel.Title, or "Orbisk" without one; the tray icon's
  // tip follows it.
  void UpdateCaption();
  // Runs a file item (a failed start shows the start failure box and
  // applies nothing) and then its execution action; a group's files only
  // when AllowGroup is set and the user agrees.
  void RunItem(TStartItem* item, bool allowGroup);
  // Opens the item's edit dialog (file, note or group editor) and stores
  // it into the item on OK unless the settings file is read-only. When set,
  // OnEditItem stands for the dialogs.
  void EditItem(TStartItem* item);
  // Runs a file item as another user through the run-as dialog.
  void RunItemAs(TStartItem* item);
  // A new file item for a path in Folder, not yet added (see
  // CreateFileItem of item_commands.h).
  TStartFile* CreateFileItem(TStartFolder* folder, const std::wstring& path);
  // Adds one item per name beside the node's item by the drop mode (at the
  // end of the tree's root without a node).
  void AddDroppedFiles(TBaseVirtualTree* tree, TVirtualNode* target, TDropMode mode,
                       const std::vector<std::wstring>& names);
  // Copies the selected item of the items tree; false when there is none
  // or the clipboard cannot be opened.
  bool CopyToClipboard();
  // Removes the item of the current tree's focused node; the node beside it
  // (the next one, else the previous one) is focused then.
  void DeleteSelected();
  bool CanTerminate() const { return true; }
  // One idle step of the panel's running search: up to five files
  // examined, the results sorted when some were added; Done tells that no
  // work is waiting.
  void SearchStep(bool& done);
  // Takes the search edit's words over (what timer 1 does 400 ms after the
  // last change); the same words leave a running search alone.
  void TakeSearchWords();
  // The panel's search and the two start menus it reads at creation.
  const TStartSearch& Search() const { return search_; }
  TStartFolder* StartMenuRoot(int source) const { return search_.Root(source); }
  // With a search source on: the search page, the panel in front and the
  // focus in the search edit.
  void ShowSearchPage();
  // Runs Procedure, which changes the settings, and brings the panel in
  // line with them (language, caption, background, trees, tray icon, pages,
  // hot keys), saves the settings file and calls OnSettingsApplied.
  void ApplySettings(const std::function<void()>& procedure);
  // The tick count when the panel last lost the activation.
  DWORD DeactivatedAt() const { return deactivatedAt_; }

  // The tray menu's first and last entries, whose captions the panel keeps
  // in its language.
  void SetTrayMenuEntries(TMenuItem* showPanel, TMenuItem* exit);
  void UpdateTrayMenuCaptions(TObject* sender);
  // A text of the panel in the current language.
  std::wstring GetText(const std::string& name) { return languages_->GetText(name); }
  // The panel's translation table.
  TVelmarLanguages* Languages() const { return languages_; }

  // Called at the end of applying new settings.
  TNotifyEvent OnSettingsApplied;
  // The installation the uninstall command starts; the program's own when
  // none is set.
  TVelmarInstallation* Installation = nullptr;
  // The save (Save) or open dialog for settings files on FileName; true
  // with the chosen file on OK (replaceable: tests answer it).
  std::function<bool(bool save, std::wstring& fileName)> ChooseSettingsFile;
  // The folder picker of the executable scan on Folder ("Select home
  // directory"); true with the chosen folder (replaceable as well).
  std::function<bool(std::wstring& folder)> ChooseScanFolder;
  // Set by a confirmed uninstall: the uninstall starts when the panel goes.
  bool UninstallOnExit() const { return uninstallOnExit_; }
  TEditItemEvent OnEditItem;

  THotKey* PanelHotKey() const { return panelHotKey_; }
  THotKey* TrayMenuHotKey() const { return trayMenuHotKey_; }

  // The controls.
  TPageControl* MainPageControl() const { return mainPageControl_; }
  TTabSheet* Page(TPanelPage page) const { return pages_[page]; }
  TVirtualStringTree* FileStringTree() const { return fileTree_; }
  TVirtualStringTree* SearchStringTree() const { return searchTree_; }
  TVirtualStringTree* NoteStringTree() const { return noteTree_; }
  TEdit* SearchEdit() const { return searchEdit_; }
  TLabel* DriveLabel() const { return driveLabel_; }
  TVelmarLineLabel* DriveSizeLabel() const { return driveSizeLabel_; }
  TVelmarLineLabel* DriveFreeSpaceLabel() const { return driveFreeSpaceLabel_; }
  TVelmarLineLabel* DriveFileSystemLabel() const { return driveFileSystemLabel_; }
  TMainMenu* MainMenu() const { return mainMenu_; }
  TPopupMenu* FileListPopupMenu() const { return fileMenu_; }
  TPopupMenu* NoteListPopupMenu() const { return noteMenu_; }
  TPopupMenu* SearchListPopupMenu() const { return searchMenu_; }
  // A menu entry by its component name; nullptr for none.
  TMenuItem* MenuEntry(const std::wstring& name) const;

  // The page shown; ppNone without one.
  TPanelPage ActivePanelPage() const;
  // The tree of the shown page while it has the focus; nullptr otherwise.
  TVirtualStringTree* CurrentTree() const;
  // The item of the current tree's focused node; nullptr for none.
  TStartItem* SelectedItem() const;
  TStartItem* ItemOf(TVirtualNode* node) const;
  // The node of an item in a tree; nullptr when it shows nowhere there.
  TVirtualNode* NodeOf(TBaseVirtualTree* tree, const TStartItem* item) const;
  // The system icons the trees show (small or large by Style.IconSize).
  TVelmarSystemImages* CurrentImages() const { return images_; }
  // What an empty tree shows; empty while it has nodes.
  std::wstring EmptyText(TBaseVirtualTree* tree);
  // The second line the items and search trees paint for a node (none
  // with small icons).
  std::wstring InfoText(TVirtualNode* node);
  // Whether the start list changed since it was last saved.
  bool ListChanged() const { return listChanged_; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  // main_forms.cpp: the window and its life.
  void CreateControls();
  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormCanResize(TObject* sender, int& newWidth, int& newHeight, bool& resize);
  void ApplyExecutionAction(int32_t action);
  void EditNoteRequest(int32_t id);
  void UpdateImageLists();
  void UpdateBackground();
  void UpdatePages();
  // Shows the page of that index; a hidden or missing one gives the items
  // page.
  void SelectPage(int32_t index);
  void MainPageControlChange(TObject* sender);
  void InfoTabSheetResize(TObject* sender);
  void UpdateDriveInfo();

  // main_form_trees.cpp: filling, mirroring, heights and painting.
  void SetUpTree(TVirtualStringTree* tree);
  void AddFolderNodes(TVirtualStringTree* tree, TStartFolder* folder, TVirtualNode* parent);
  void RemoveFolderListeners(TVirtualStringTree* tree, TStartFolder* folder, TVirtualNode* parent);
  void StartListChanged(TStartFolder* sender, TStartListAction action, int index, int secondIndex, void* tag);
  TStartListNotifyEvent ListListener();
  TVirtualStringTree* TreeOfNode(TVirtualNode* node) const;
  void ResetImageIndexes(TBaseVirtualTree* tree);
  void FileStringTreeInitNode(TBaseVirtualTree* sender, TVirtualNode* parent, TVirtualNode* node,
                              TVirtualNodeInitStates& states);
  void NoteStringTreeInitNode(TBaseVirtualTree* sender, TVirtualNode* parent, TVirtualNode* node,
                              TVirtualNodeInitStates& states);
  void NoteStringTreeResize(TObject* sender);
  void FileStringTreeGetImageIndex(TBaseVirtualTree* sender, TVirtualNode* node, TVTImageKind kind, int column,
                                   bool& ghosted, int& imageIndex);
  void FileStringTreeAfterCellPaint(TBaseVirtualTree* sender, TCanvas* canvas, TVirtualNode* node, int column,
                                    TRect cellRect);
  void NoteStringTreeBeforeItemErase(TBaseVirtualTree* sender, TCanvas* canvas, TVirtualNode* node, TRect itemRect,
                                     TColor& itemColor, TItemEraseAction& eraseAction);
  void NoteStringTreeAfterCellPaint(TBaseVirtualTree* sender, TCanvas* canvas, TVirtualNode* node, int column,
                                    TRect cellRect);
  void FileStringTreeAfterPaint(TBaseVirtualTree* sender, TCanvas* canvas);
  void FileStringTreeGetHint(TBaseVirtualTree* sender, TVirtualNode* node, int column, std::wstring& hintText);
  // The caption (and second line) of an item or search row, and a
  // separator's dotted line.
  void PaintItemRow(TBaseVirtualTree* tree, TCanvas* canvas, TVirtualNode* node, const TRect& cellRect);
  // The width the text of a note shown in full is measured (and drawn) in.
  int NoteTextWidth(TBaseVirtualTree* tree, TVirtualNode* node);

  // main_form_tools.cpp: the tool commands of the menu bar.
  void ConnectToolCommands();
  void Settings4Click(TObject* sender);
  void Backupsettings1Click(TObject* sender);
  void Scanforexecutables1Click(TObject* sender);
  void Createautorunfile1Click(TObject* sender);
  void Restoresettings1Click(TObject* sender);
  void About1Click(TObject* sender);
  void Uninstall1Click(TObject* sender);
  void Systeminformation1Click(TObject* sender);
  void StartUninstallIfAsked();
  // main_form_search.cpp: the search page.
  void CreateSearch();
  void SearchEditChange(TObject* sender);
  void SearchEditKeyPress(TObject* sender, wchar_t& key);
  void SearchStringTreeEnter(TObject* sender);
  void SearchStringTreeCompareNodes(TBaseVirtualTree* sender, TVirtualNode* node1, TVirtualNode* node2, int column,
                                    int& result);
  // Clears the results and starts the current words over.
  void RestartSearch();
  uint8_t EnabledSearchSources() const;
  // main_form_menus.cpp: the menus and their visibility rules.
  void CreateMenus();
  TPanelMenuContext MenuContext() const;
  void ApplyMenuStates(TMenuItem* root);
  void File1Click(TObject* sender);
  void Edit3Click(TObject* sender);
  void Setup1Click(TObject* sender);
  void PopupMenuPopup(TObject* sender);
  void Close1Click(TObject* sender) { Close(); }
  void Exit1Click(TObject* sender);
  void Run1Click(TObject* sender);
  void Edit1Click(TObject* sender);
  void Remove1Click(TObject* sender) { DeleteSelected(); }

  // main_form_item_commands.cpp: the menus' item commands and drag and
  // drop.
  void ConnectItemCommands();
  // The root of a tree's items: the start list's or the notes'.
  TStartFolder* RootOf(TBaseVirtualTree* tree) const;
  // The root the shown page adds to; nullptr on the other pages.
  TStartFolder* PageRoot() const;
  void EditFile(TStartFile* file);
  void EditNote(TStartNote* note);
  void EditFolder(TStartFolder* folder);
  void AddFileOrFolder(bool folder);
  void Runas1Click(TObject* sender);
  void Openfolder1Click(TObject* sender);
  void Visitwebsite1Click(TObject* sender);
  void Fileproperties1Click(TObject* sender);
  void Addfile1Click(TObject* sender) { AddFileOrFolder(false); }
  void Addfolder1Click(TObject* sender) { AddFileOrFolder(true); }
  void Addgroup1Click(TObject* sender);
  void Addnote1Click(TObject* sender);
  void Addseparator1Click(TObject* sender);
  void Sort1Click(TObject* sender);
  void Cut1Click(TObject* sender);
  void Copy1Click(TObject* sender) { CopyToClipboard(); }
  void Paste1Click(TObject* sender);
  void FileStringTreeDragAllowed(TBaseVirtualTree* sender, TVirtualNode* node, int column, bool& allowed);
  void FileStringTreeDragOver(TBaseVirtualTree* sender, TObject* source, TShiftState shift, TPoint point,
                              TDropMode mode, bool& accept);
  void FileStringTreeDragDrop(TBaseVirtualTree* sender, TObject* source, IDataObject* data, TShiftState shift,
                              TPoint point, TDropMode mode);

  // main_form_commands.cpp: keys and clicks on the trees.
  void DeleteFocusedOf(TBaseVirtualTree* tree);
  TStartItem* FocusedItemOf(TBaseVirtualTree* tree) const;
  void FileStringTreeKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void NoteStringTreeKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void NoteStringTreeKeyPress(TObject* sender, wchar_t& key);
  void FileStringTreeDblClick(TObject* sender);
  void NoteStringTreeDblClick(TObject* sender);
  void FileStringTreeMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void FileStringTreeMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void FileStringTreeMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

  TVelmarLanguages* languages_ = nullptr;
  TVelmarFormMagnet* magnet_ = nullptr;
  TStartSearch search_;
  // The current user's and the all users' start menus (owned).
  TStartFileFolder* startMenus_[2] = {};
  TMainMenu* mainMenu_ = nullptr;
  TPopupMenu* fileMenu_ = nullptr;
  TPopupMenu* noteMenu_ = nullptr;
  TPopupMenu* searchMenu_ = nullptr;
  TPageControl* mainPageControl_ = nullptr;
  TTabSheet* pages_[4] = {};
  TVirtualStringTree* fileTree_ = nullptr;
  TVirtualStringTree* searchTree_ = nullptr;
  TVirtualStringTree* noteTree_ = nullptr;
  TEdit* searchEdit_ = nullptr;
  TLabel* driveLabel_ = nullptr;
  TVelmarLineLabel* driveSizeLabel_ = nullptr;
  TVelmarLineLabel* driveFreeSpaceLabel_ = nullptr;
  TVelmarLineLabel* driveFileSystemLabel_ = nullptr;

  TVelmarSystemImages* images_ = nullptr;
  int iconWidth_ = 0;
  THotKey* panelHotKey_ = nullptr;
  THotKey* trayMenuHotKey_ = nullptr;
  DWORD deactivatedAt_ = 0;
  bool listChanged_ = false;
  bool uninstallOnExit_ = false;
  bool filled_ = false;
  TMenuItem* showPanelEntry_ = nullptr;
  TMenuItem* exitEntry_ = nullptr;
  // The single-click tracking: the tree the left button went down in.
  TBaseVirtualTree* pressedTree_ = nullptr;
  int pressedX_ = 0;
  int pressedY_ = 0;
};
