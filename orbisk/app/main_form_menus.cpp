// The panel's menus: the menu bar and the popup menus of its three trees,
// and which entries they offer. What is visible and enabled is worked out
// anew each time a menu opens (and before a shortcut runs), from the page,
// the selected item, the settings file's read-only flag and the clipboard.
#include "orbisk/app/main_forms.h"

#include <shellapi.h>

#include "orbisk/app/application_installations.h"
#include "orbisk/app/application_settings.h"
#include "orbisk/app/start_list_clipboard.h"
#include "orbisk/app/tray_applications.h"
#include "orbisk/library/links.h"
#include "vcl/text_utils.h"

// Builds the panel's menus once and then sets what each entry offers from a table keyed by
// component name. CreateMenus makes the entries and connects their handlers. When a menu opens,
// ApplyMenuStates takes a snapshot through MenuContext, has it turned into the table here and
// copies that onto the entries. The name is the only link between table and entry, so an entry the
// table does not name keeps its state. SelectedItem decides the states and also gives the run and
// edit commands their target, so both depend on which tree has the focus.
std::map<std::string, TMenuEntryState> PanelMenuStates(const TPanelMenuContext& context) {
  const bool readOnly = context.ReadOnly;
  const bool items = context.Page == ppItems;
  const bool search = context.Page == ppSearch;
  const bool notes = context.Page == ppNotes;
  const bool file = context.Selection == psFile;
  const bool group = context.Selection == psGroup;
  const bool note = context.Selection == psNote;
  // A separator is an item but neither file, group nor note, so it can be cut, copied and removed,
  // but not run or edited.
  const bool item = context.Selection != psNone;
  const bool website = context.Website;
  const bool clipboard = context.ClipboardHasItems;
  std::map<std::string, TMenuEntryState> states;
  // Gives all the names the same pair. A name put twice would keep the later pair.
  auto put = [&](std::initializer_list<const char*> names, bool visible, bool enabled) {
    for (const char* name : names) states[name] = {visible, enabled};
  };
  // The menu bar.
  put({"Scanforexecutables1"}, !readOnly, true);
  put({"Close1"}, context.CloseMode != 2, true);
  put({"Edit3"}, context.Page != ppInfo, true);
  put({"Run3"}, search || items, file || group);
  // On the search page these stay in place and turn grey without a file. On the other pages they
  // appear only while a file is selected.
  put({"Runas2", "Opencontainingfolder2", "Properties1"}, search || file, file);
  put({"Visitwebsite2"}, website, true);
  put({"Addfile2", "Addfolder2", "Sort1"}, items && !readOnly, true);
  put({"Cut1"}, items && !readOnly, item);
  // Pasting depends on the clipboard alone, so it is offered with nothing selected too, as in an
  // empty list.
  put({"Paste1"}, items && !readOnly, clipboard);
  // Copying changes nothing in the list, so the read-only flag does not matter here.
  put({"Copy1"}, items, item);
  put({"Addnote2"}, notes && !readOnly, true);
  put({"Addgroup3", "Addseparator1"}, (items || notes) && !readOnly, true);
  put({"Remove3"}, (items || notes) && !readOnly, item);
  put({"Edit4"}, (items || notes) && !readOnly, file || group || note);
  // These are greyed instead of hidden when the settings are read-only, unlike the entries that
  // change the list.
  put({"Settings4", "Restoresettings1"}, true, !readOnly);
  put({"Uninstall1"}, context.InstalledLocally, true);
  // The items tree's popup menu.
  put({"Run1"}, true, file || group);
  put({"Runas1", "Fileproperties1"}, file, true);
  put({"Openfolder1"}, true, file);
  put({"Visitwebsite1"}, website, true);
  put({"Addfile1", "Addfolder1", "Addgroup1", "Addseparator2", "Sort2"}, !readOnly, true);
  put({"Cut2", "Remove1"}, !readOnly, item);
  put({"Paste2"}, !readOnly, clipboard);
  put({"Edit1"}, !readOnly, file || group);
  put({"Copy2"}, true, item);
  // The notes tree's.
  put({"Addnote1", "Addgroup2", "Addseparator3"}, !readOnly, true);
  put({"Remove2"}, !readOnly, item);
  put({"Edit2"}, true, note || group);
  // The search list's.
  put({"Run2", "Runas3", "Opencontainingfolder1"}, true, file);
  // Hiding this entry also hides the line above it, since ApplyMenuStates shows a line only when a
  // shown entry follows.
  put({"Properties2"}, file, true);
  return states;
}

namespace {

// One row of a menu's description. A line has a null name and the caption "-", and a shortcut of 0
// means none.
struct TEntry {
  const wchar_t* Name;
  const wchar_t* Caption;
  TShortCut ShortCut;
};

}  // namespace

// The order matters: an entry must have been added before its name can serve as a parent or
// receive a handler. The form owns all the components made here, which is what lets MenuEntry find
// them.
void TMainForm::CreateMenus() {
  mainMenu_ = TMainMenu::Create(this);
  mainMenu_->SetName(L"MainMenu");
  // Counts the lines over all the menus together, because their names N11, N12 and so on must
  // differ within the form.
  int lines = 0;
  // Adds the entries below Parent; a caption of "-" makes a line.
  auto add = [&](TMenu* menu, TMenuItem* parent, std::initializer_list<TEntry> entries) {
    for (const TEntry& entry : entries) {
      TMenuItem* item = TMenuItem::Create(this);
      std::wstring caption = entry.Caption;
      // The caption is tested first because a line's name is null, and a std::wstring must not be
      // built from a null pointer.
      item->SetName(caption == L"-" ? L"N" + std::to_wstring(++lines) : std::wstring(entry.Name));
      item->SetCaption(caption);
      item->ShortCut = entry.ShortCut;
      (parent ? parent : menu->Items())->Add(item);
    }
  };
  auto entry = [&](const wchar_t* name) { return MenuEntry(name); };
  const TShortCut ctrl = scCtrl;

  add(mainMenu_, nullptr, {{L"File1", L"&File", 0}, {L"Edit3", L"&Edit", 0}, {L"Setup1", L"&Setup", 0},
                           {L"N10", L"&?", 0}});
  // N10 is already the name of the "&?" menu. Counting on from 0, the File, Edit and Setup menus
  // would use up 1 + 5 + 3 = 9 lines, and the next one would be a second N10. From 10 the first
  // line becomes N11.
  lines = 10;
  add(mainMenu_, entry(L"File1"),
      {{L"Scanforexecutables1", L"&Scan for executables...", 0}, {nullptr, L"-", 0}, {L"Close1", L"&Close", 0},
       {L"Exit1", L"E&xit", 0}});
  add(mainMenu_, entry(L"Edit3"),
      {{L"Run3", L"&Run", 0},
       {L"Runas2", L"Run &as...", 0},
       {L"Opencontainingfolder2", L"&Open containing folder", 0},
       {L"Visitwebsite2", L"&Visit web site", 0},
       {nullptr, L"-", 0},
       {L"Addfile2", L"Add &file...", static_cast<TShortCut>(ctrl | 'A')},
       {L"Addfolder2", L"Add f&older...", 0},
       {L"Addnote2", L"Add &note...", 0},
       {L"Addgroup3", L"Add &group...", static_cast<TShortCut>(ctrl | 'G')},
       {L"Addseparator1", L"Add s&eparator", 0},
       {nullptr, L"-", 0},
       {L"Remove3", L"Re&move", 0},
       {nullptr, L"-", 0},
       {L"Cut1", L"Cu&t", static_cast<TShortCut>(ctrl | 'X')},
       {L"Copy1", L"&Copy", static_cast<TShortCut>(ctrl | 'C')},
       {L"Paste1", L"&Paste", static_cast<TShortCut>(ctrl | 'V')},
       {nullptr, L"-", 0},
       {L"Edit4", L"&Edit...", VK_F2},
       {L"Properties1", L"Propert&ies", static_cast<TShortCut>(scAlt | VK_RETURN)},
       {nullptr, L"-", 0},
       {L"Sort1", L"&Sort", 0}});
  add(mainMenu_, entry(L"Setup1"),
      {{L"Settings4", L"&Options...", 0},
       {nullptr, L"-", 0},
       {L"Backupsettings1", L"&Back up settings...", 0},
       {L"Restoresettings1", L"&Restore settings...", 0},
       {nullptr, L"-", 0},
       {L"Createautorunfile1", L"Create &autorun file...", 0},
       {nullptr, L"-", 0},
       {L"Uninstall1", L"&Uninstall", 0}});
  add(mainMenu_, entry(L"N10"),
      {{L"About1", L"&About...", 0}, {L"Support1", L"&Support", 0}, {nullptr, L"-", 0},
       {L"Systeminformation1", L"System &information...", 0}});
  const struct {
    const wchar_t* Name;
    const wchar_t* Caption;
    const wchar_t* Address;
  } webEntries[] = {{L"VelmarWebMenuItem", L"Velmar on the web", kVelmarWebAddress},
                    {L"OrbiskWebMenuItem", L"Orbisk on the web", kOrbiskWebAddress}};
  for (const auto& web : webEntries) {
    TWebMenuItem* item = TWebMenuItem::Create(this, -1, WideToAnsi(web.Address), web.Caption);
    item->SetName(web.Name);
    entry(L"Support1")->Add(item);
  }
  entry(L"Run3")->SetDefault(true);
  // A menu bar entry gets its click when its submenu is about to open, which is the moment to
  // refresh the entries below it. The "&?" menu has none in the table and so needs no handler.
  entry(L"File1")->OnClick = MakeMethod<&TMainForm::File1Click>(this);
  entry(L"Edit3")->OnClick = MakeMethod<&TMainForm::Edit3Click>(this);
  entry(L"Setup1")->OnClick = MakeMethod<&TMainForm::Setup1Click>(this);
  SetMenu(mainMenu_);

  fileMenu_ = TPopupMenu::Create(this);
  fileMenu_->SetName(L"FileListPopupMenu");
  add(fileMenu_, nullptr,
      {{L"Run1", L"&Run", 0},
       {L"Runas1", L"Run &as...", 0},
       {L"Openfolder1", L"&Open containing folder", 0},
       {L"Visitwebsite1", L"&Visit web site", 0},
       {nullptr, L"-", 0},
       {L"Addfile1", L"Add &file...", 0},
       {L"Addfolder1", L"Add f&older...", 0},
       {L"Addgroup1", L"Add &group...", 0},
       {L"Addseparator2", L"Add s&eparator", 0},
       {nullptr, L"-", 0},
       {L"Remove1", L"Re&move", 0},
       {nullptr, L"-", 0},
       {L"Cut2", L"Cu&t", static_cast<TShortCut>(ctrl | 'X')},
       {L"Copy2", L"&Copy", static_cast<TShortCut>(ctrl | 'C')},
       {L"Paste2", L"&Paste", static_cast<TShortCut>(ctrl | 'V')},
       {nullptr, L"-", 0},
       {L"Edit1", L"&Edit...", 0},
       {L"Fileproperties1", L"Propert&ies", 0},
       {nullptr, L"-", 0},
       {L"Sort2", L"&Sort", 0}});
  entry(L"Run1")->SetDefault(true);
  noteMenu_ = TPopupMenu::Create(this);
  noteMenu_->SetName(L"NoteListPopupMenu");
  add(noteMenu_, nullptr,
      {{L"Addnote1", L"Add &note...", 0},
       {L"Addgroup2", L"Add &group...", 0},
       {L"Addseparator3", L"Add s&eparator", 0},
       {nullptr, L"-", 0},
       {L"Remove2", L"Re&move", 0},
       {nullptr, L"-", 0},
       {L"Edit2", L"&Edit...", 0}});
  searchMenu_ = TPopupMenu::Create(this);
  searchMenu_->SetName(L"SearchListPopupMenu");
  add(searchMenu_, nullptr,
      {{L"Run2", L"&Run", 0},
       {L"Runas3", L"Run &as...", 0},
       {L"Opencontainingfolder1", L"&Open containing folder", 0},
       {nullptr, L"-", 0},
       {L"Properties2", L"Propert&ies", 0}});
  entry(L"Run2")->SetDefault(true);
  // A popup menu has no parent entry to click, so its refresh hangs on OnPopup instead.
  for (TPopupMenu* menu : {fileMenu_, noteMenu_, searchMenu_}) {
    menu->OnPopup = MakeMethod<&TMainForm::PopupMenuPopup>(this);
  }

  // The commands; the item commands beyond run, remove and edit connect in
  // main_form_item_commands.cpp.
  for (const wchar_t* name : {L"Run3", L"Run1", L"Run2"}) entry(name)->OnClick = MakeMethod<&TMainForm::Run1Click>(this);
  for (const wchar_t* name : {L"Remove3", L"Remove1", L"Remove2"}) {
    entry(name)->OnClick = MakeMethod<&TMainForm::Remove1Click>(this);
  }
  // One handler can serve the menu bar and the popups because Edit1Click takes its item from
  // SelectedItem and ignores the sender.
  for (const wchar_t* name : {L"Edit4", L"Edit1", L"Edit2"}) entry(name)->OnClick = MakeMethod<&TMainForm::Edit1Click>(this);
  ConnectItemCommands();
  entry(L"Close1")->OnClick = MakeMethod<&TMainForm::Close1Click>(this);
  entry(L"Exit1")->OnClick = MakeMethod<&TMainForm::Exit1Click>(this);
  // Looks its entries up by name, so it has to come after all the menus are filled.
  ConnectToolCommands();
}

// Gives null for an unknown name and for a component that is not a menu entry. CreateMenus and
// ConnectToolCommands use the result unchecked, so a renamed entry must be renamed there as well.
TMenuItem* TMainForm::MenuEntry(const std::wstring& name) const { return dynamic_cast<TMenuItem*>(FindComponent(name)); }

// Reads everything afresh and keeps nothing between calls. Settings must exist by then. Without a
// selected item, Selection keeps its initial value.
TPanelMenuContext TMainForm::MenuContext() const {
  TPanelMenuContext context;
  context.Page = ActivePanelPage();
  TStartItem* item = SelectedItem();
  if (dynamic_cast<TStartFile*>(item)) {
    context.Selection = psFile;
  } else if (dynamic_cast<TStartNote*>(item)) {
    context.Selection = psNote;
  } else if (dynamic_cast<TStartFolder*>(item)) {
    context.Selection = psGroup;
  } else if (item) {
    // Whatever is left after file, note and folder counts as a separator, so a new kind of item
    // needs its own test above.
    context.Selection = psSeparator;
  }
  // The cast of a null item gives null, so having no selection also means having no web site.
  auto* leaf = dynamic_cast<TStartLeaf*>(item);
  context.Website = leaf && !leaf->Website().empty();
  context.ReadOnly = Settings->ReadOnly;
  context.CloseMode = Settings->Panel->CloseMode;
  context.InstalledLocally = ApplicationInstallation()->Mode() == vimLocal;
  // Accepts the program's own format or a list of files, such as Explorer puts there. Only the
  // presence of a format is asked, so the clipboard need not be opened.
  context.ClipboardHasItems = IsClipboardFormatAvailable(StartListClipboardFormat()) || IsClipboardFormatAvailable(CF_HDROP);
  return context;
}

// Works on the direct children of root in two passes. The entries come first, because which lines
// show depends on which entries ended up visible.
void TMainForm::ApplyMenuStates(TMenuItem* root) {
  const std::map<std::string, TMenuEntryState> states = PanelMenuStates(MenuContext());
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    std::wstring name = item->Name();
    // Narrowing character by character is enough because the component names are plain ASCII.
    auto found = states.find(std::string(name.begin(), name.end()));
    if (found == states.end()) continue;
    item->Visible = found->second.Visible;
    item->Enabled = found->second.Enabled;
  }
  // A line shows only between two shown entries.
  TMenuItem* lastLine = nullptr;
  // Stays false until the first shown entry, which keeps a line at the top of the menu hidden.
  bool entryBefore = false;
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (!item->IsLine()) {
      if (item->Visible) {
        // The waiting line is shown only now that an entry follows it, so a line at the end never
        // appears.
        if (lastLine) lastLine->Visible = true;
        lastLine = nullptr;
        entryBefore = true;
      }
      continue;
    }
    item->Visible = false;
    // Only the first of several lines in a row waits. In the items popup of a read-only list with
    // a file selected, the three lines before Copy2 shrink to the first one, the line before
    // Fileproperties1 shows, and the one before Sort2 stays hidden.
    if (entryBefore && !lastLine) lastLine = item;
  }
}

TStartItem* TMainForm::SelectedItem() const {
  TVirtualStringTree* tree = CurrentTree();
  return tree ? ItemOf(tree->FocusedNode()) : nullptr;
}

TVirtualStringTree* TMainForm::CurrentTree() const {
  TVirtualStringTree* tree = nullptr;
  switch (ActivePanelPage()) {
    case ppItems:
      tree = fileTree_;
      break;
    case ppSearch:
      tree = searchTree_;
      break;
    case ppNotes:
      tree = noteTree_;
      break;
    default:
      return nullptr;
  }
  // Without the keyboard focus the page's tree does not count. While the user types in the search
  // edit, nothing is selected and Run3 is grey.
  return tree->Focused() ? tree : nullptr;
}

void TMainForm::File1Click(TObject* sender) { ApplyMenuStates(static_cast<TMenuItem*>(sender)); }

void TMainForm::Edit3Click(TObject* sender) { ApplyMenuStates(static_cast<TMenuItem*>(sender)); }

void TMainForm::Setup1Click(TObject* sender) { ApplyMenuStates(static_cast<TMenuItem*>(sender)); }

void TMainForm::PopupMenuPopup(TObject* sender) { ApplyMenuStates(static_cast<TPopupMenu*>(sender)->Items()); }

void TMainForm::Exit1Click(TObject*) {
  if (TVelmarTrayApplication* tray = TrayApplication()) tray->Terminate();
}

void TMainForm::Run1Click(TObject*) { RunItem(SelectedItem(), true); }

// Does nothing when no item is selected or the tree lacks the focus.
void TMainForm::Edit1Click(TObject*) {
  if (TStartItem* item = SelectedItem()) EditItem(item);
}
