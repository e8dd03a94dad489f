// The panel's item commands on the editing fixture: posted menu commands,
// the dialogs driven by a script thread, the clipboard, and drags and shell
// drops on the trees.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/main_forms.h"
#include "orbisk/app/start_file_execution.h"
#include "orbisk/app/start_list_clipboard.h"
#include "orbisk/library/system_utils.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"
#include "window_capture.h"
#include "window_watch.h"

#include "drop_files.h"
#include "edit_fixture.h"
#include "start_application_harness.h"
#include "tray_test_support.h"

namespace {

// Runs each scenario inside a started test application, with the panel shown and real window
// messages. The tests compare the start list as text: in "G{x - y} z" a group's children stand in
// braces and "-" is a separator. The recorders are members, so they are in place before the
// application starts and can still be read after Run has returned. A message box is answered with
// No unless a test says otherwise.
class PanelCommandTest : public EditFixtureTest {
 protected:

  // The panel shown on the items page, G opened, the items tree focused.
  void Run(const std::function<void(TMainForm* panel)>& scenario) {
    // The checks in a scenario run while the application is alive. What is checked after Run is
    // the state that the settings keep once the panel is gone.
    RunStartApplication([&](TTestStartApplication* a) {
      TMainForm* panel = a->Panel();
      a->ShowForm();
      PumpPosted();
      // The drag and drop tests aim at rows of G's children, which have a place on screen only
      // while G is open.
      panel->FileStringTree()->SetExpanded(NodeOf(panel, L"G"), true);
      panel->FileStringTree()->SetFocus();
      PumpPosted();
      scenario(panel);
    });
  }
  // The start list is searched before the notes, so a caption found in both gives the start-list
  // item.
  static TStartItem* Item(const std::wstring& caption) {
    TStartItem* item = FindItem(Settings->Items, caption);
    return item ? item : FindItem(Settings->Notes, caption);
  }
  // Tries the items tree first, then the notes tree. The result is null when neither tree has a
  // node for the item, which is how the paste test tells that the tree has followed the list.
  static TVirtualNode* NodeOf(TMainForm* panel, const std::wstring& caption) {
    TStartItem* item = Item(caption);
    TVirtualNode* node = panel->NodeOf(panel->FileStringTree(), item);
    return node ? node : panel->NodeOf(panel->NoteStringTree(), item);
  }
  // Picks the tree that holds the item and sets both its focused node and its selection. It
  // neither switches the page nor moves the keyboard focus, so a test on notes calls ShowNotes
  // first.
  static void Select(TMainForm* panel, const std::wstring& caption) {
    TStartItem* item = Item(caption);
    TBaseVirtualTree* tree = panel->NodeOf(panel->FileStringTree(), item) ? static_cast<TBaseVirtualTree*>(panel->FileStringTree())
                                                                          : panel->NoteStringTree();
    TVirtualNode* node = panel->NodeOf(tree, item);
    tree->SetFocusedNode(node);
    tree->SetSelected(node, true);
  }
  // Leaves the notes tree without a focused node, so that a test starts with no target until it
  // selects one.
  static void ShowNotes(TMainForm* panel) {
    panel->MainPageControl()->SetActivePageIndex(ppNotes);
    panel->NoteStringTree()->SetFocus();
    panel->NoteStringTree()->SetFocusedNode(nullptr);
    PumpPosted();
  }
  // Sends the command the way a menu choice arrives, through the message queue, and pumps until it
  // is handled. A command that opens a modal dialog returns from here only after the dialog has
  // closed, so the script that drives the dialog has to be started before this call.
  static void Command(TMainForm* panel, const wchar_t* name) {
    PostMessageW(panel->Handle(), WM_COMMAND, static_cast<WPARAM>(panel->MenuEntry(name)->Command()), 0);
    PumpPosted();
  }
  static std::wstring ClipboardText() {
    std::wstring text;
    // The marker keeps a clipboard that could not be opened apart from one without text, which
    // gives an empty string.
    if (!OpenClipboard(nullptr)) return L"<closed>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      // The text is copied while the memory is locked; the pointer must not be used after
      // GlobalUnlock, nor the handle after CloseClipboard.
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  // SendMessage waits until the window has taken the text, so a script thread can click OK
  // straight afterwards.
  static void SetText(HWND window, const std::wstring& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  TShellRecorder shell_;
  TTrayRecorder tray_;
  TMessageBoxRecorder boxes_{IDNO};
};

TEST_F(PanelCommandTest, CutCopyAndPasteThroughTheMenu) {
  Run([&](TMainForm* panel) {
    Select(panel, L"x");
    Command(panel, L"Copy1");
    // The path is put in quotes because it contains a space, and the parameters follow outside the
    // quotes.
    EXPECT_EQ(ClipboardText(), L"\"C:\\Program Files\\x.exe\" -a");
    Select(panel, L"G");
    Command(panel, L"Cut1");
    EXPECT_EQ(StartListOutline(Settings->Items), "z");
    Select(panel, L"z");
    Command(panel, L"Paste1");
    // z is a file and cannot hold items, so the cut group lands before it.
    EXPECT_EQ(StartListOutline(Settings->Items), "G{x - y} z");
    EXPECT_NE(NodeOf(panel, L"y"), nullptr) << "the tree shows the pasted items";
    Select(panel, L"G");
    Command(panel, L"Paste1");
    // A selected group takes the block at its end. The clipboard still holds the block after the
    // first paste, so one cut serves all three pastes.
    EXPECT_EQ(StartListOutline(Settings->Items), "G{x - y G{x - y}} z");
    // Index 1 is the separator between x and y. It is reached through its position, because Select
    // finds items by caption. Like a file, it gets the block before it.
    panel->FileStringTree()->SetFocusedNode(panel->NodeOf(panel->FileStringTree(), static_cast<TStartFolder*>(Item(L"G"))->Items()[1]));
    Command(panel, L"Paste1");
    EXPECT_EQ(StartListOutline(Settings->Items), "G{x G{x - y} - y G{x - y}} z");

    // A foreign block: nothing, no box.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Removes the block left from the cut, which would otherwise be pasted again.
    EmptyClipboard();
    // The format is the program's own but the root element is not, so the content has to be
    // refused and not merely the format. The 15 counts the characters without the closing zero.
    SetClipboardBuffer(StartListClipboardFormat(), "<other></other>", 15);
    CloseClipboard();
    Select(panel, L"z");
    Command(panel, L"Paste1");
    EXPECT_EQ(StartListOutline(Settings->Items), "G{x G{x - y} - y G{x - y}} z");
    EXPECT_TRUE(boxes_.Calls().empty());

    // A file drop list: before the selected file.
    WriteAll(kEditRoot + L"a.txt", "");
    WriteAll(kEditRoot + L"b.txt", "");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // After a successful call the system owns the memory handle, so it is not freed here.
    SetClipboardData(CF_HDROP, MakeDropFiles({kEditRoot + L"a.txt", kEditRoot + L"b.txt"}));
    CloseClipboard();
    Command(panel, L"Paste1");
    // z is still selected. Both files go before it in the order of the drop list, with captions
    // that lack the extension.
    EXPECT_EQ(StartListOutline(Settings->Items), "G{x G{x - y} - y G{x - y}} a b z");
    EXPECT_TRUE(panel->ListChanged());
  });
}

TEST_F(PanelCommandTest, AddsNotesAndGroupsThroughTheirEditors) {
  Run([&](TMainForm* panel) {
    ShowNotes(panel);
    Select(panel, L"n");
    // Starts as true so that the later check for false passes only if the script really reached
    // the dialog and looked.
    bool trayBoxShown = true;
    {
      TWindowScript script([&] {
        HWND window = WaitForWindow(L"Edit note");
        ASSERT_NE(window, nullptr);
        SetText(WaitForControl(window, L"NameEdit"), L"fresh");
        SendMessageW(WaitForControl(window, L"OKButton"), BM_CLICK, 0, 0);
        // Waiting for the window to go makes the script end after the dialog has closed, not just
        // after the click.
        WaitUntilGone(window);
      });
      Command(panel, L"Addnote2");
      EXPECT_TRUE(script.Finished());
    }
    // The selected n is a note and not a group, so the new note goes to the root's end rather than
    // into N.
    EXPECT_EQ(StartListOutline(Settings->Notes), "N{n} fresh");
    auto* fresh = static_cast<TStartNote*>(Settings->Notes->Items().back());
    EXPECT_EQ(fresh->Color(), static_cast<int32_t>(Settings->Note->DefaultColor.Value));

    panel->NoteStringTree()->SetFocusedNode(nullptr);
    {
      TWindowScript script([&] {
        HWND window = WaitForWindow(L"Edit group");
        ASSERT_NE(window, nullptr);
        // IsWindowVisible answers FALSE for a missing window as well as for a hidden one, so
        // either counts as not shown. The check must come before the click on OK, while the dialog
        // exists.
        trayBoxShown = IsWindowVisible(WaitForControl(window, L"HideFromTrayCheckBox", 500)) != FALSE;
        SetText(WaitForControl(window, L"NameEdit"), L"Desk");
        SendMessageW(WaitForControl(window, L"OKButton"), BM_CLICK, 0, 0);
        WaitUntilGone(window);
      });
      Command(panel, L"Addgroup3");
      EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(StartListOutline(Settings->Notes), "N{n} fresh Desk{}");
    // The outline shows a group alike in both lists, so the type is checked apart: a group added
    // here has to be a note group.
    EXPECT_NE(dynamic_cast<TStartNoteFolder*>(Settings->Notes->Items().back()), nullptr);
    EXPECT_FALSE(trayBoxShown);

    // Cancel adds nothing.
    {
      TWindowScript script([&] {
        HWND window = WaitForWindow(L"Edit group");
        ASSERT_NE(window, nullptr);
        SendMessageW(WaitForControl(window, L"CancelButton"), BM_CLICK, 0, 0);
        WaitUntilGone(window);
      });
      Command(panel, L"Addgroup3");
      EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(StartListOutline(Settings->Notes), "N{n} fresh Desk{}");
    // A separator: into a selected group, else at the root's end.
    Select(panel, L"Desk");
    // Desk is a group, so the first separator goes into it. With the focus cleared, the second one
    // goes to the root's end, which gives "Desk{-} -".
    Command(panel, L"Addseparator1");
    panel->NoteStringTree()->SetFocusedNode(nullptr);
    Command(panel, L"Addseparator1");
    EXPECT_EQ(StartListOutline(Settings->Notes), "N{n} fresh Desk{-} -");
  });
}

TEST_F(PanelCommandTest, EditStoresOnlyWhileTheSettingsMayChange) {
  for (bool readOnly : {false, true}) {
    // The first pass renames n, so each pass loads the fixture anew. The flag is set after the
    // load, so it applies to the settings used in this pass.
    LoadEditFixture();
    Settings->ReadOnly = readOnly;
    Run([&](TMainForm* panel) {
      ShowNotes(panel);
      Select(panel, L"n");
      TWindowScript script([&] {
        HWND window = WaitForWindow(L"Edit note");
        ASSERT_NE(window, nullptr);
        SetText(WaitForControl(window, L"NameEdit"), L"renamed");
        SetText(WaitForControl(window, L"TextMemo"), L"new text");
        SendMessageW(WaitForControl(window, L"OKButton"), BM_CLICK, 0, 0);
        WaitUntilGone(window);
      });
      // Enter in the tree opens the editor. The key is posted, so the dialog runs from the message
      // loop while PumpPosted waits for it.
      PostMessageW(panel->NoteStringTree()->Handle(), WM_CHAR, L'\r', 1);
      PumpPosted();
      EXPECT_TRUE(script.Finished());
    });
    // The note is reached by position, first child of the first group, because its caption differs
    // between the two passes. With ReadOnly set the dialog still opens and closes with OK, but
    // name and text stay as they were.
    auto* n = static_cast<TStartNote*>(static_cast<TStartFolder*>(Settings->Notes->Items()[0])->Items()[0]);
    EXPECT_EQ(n->Caption(), readOnly ? L"n" : L"renamed") << readOnly;
    EXPECT_EQ(n->Text(), readOnly ? L"A note" : L"new text") << readOnly;
  }
}

TEST_F(PanelCommandTest, OpensTheFolderAndOnlyWebAddresses) {
  Run([&](TMainForm* panel) {
    auto* x = static_cast<TStartFile*>(Item(L"x"));
    Select(panel, L"x");
    Command(panel, L"Opencontainingfolder2");
    // The folder of x.exe is handed to the shell, not the file itself.
    EXPECT_EQ(shell_.Files(), std::vector<std::wstring>{L"C:\\Program Files"});
    // Cleared so that the next check sees only what the website command does.
    shell_.Calls.clear();
    x->SetWebsite(L"file:///C:/x.exe");
    Command(panel, L"Visitwebsite2");
    // A file address is not passed to the shell. One box naming the address appears instead.
    EXPECT_TRUE(shell_.Calls.empty());
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    EXPECT_NE(boxes_.Calls()[0].Text.find(L"file:///C:/x.exe"), std::wstring::npos);
    x->SetWebsite(L"x.com");
    Command(panel, L"Visitwebsite2");
    EXPECT_EQ(shell_.Files(), std::vector<std::wstring>{L"http://x.com"});
  });
}

TEST_F(PanelCommandTest, RunAsThatFailsKeepsTheHistory) {
  // A name already in the history shows that a failed start neither adds "bob" nor drops what was
  // there.
  Settings->History->UserNames->Add("carl");
  Run([&](TMainForm* panel) {
    Select(panel, L"x");
    TWindowScript script([&] {
      HWND window = WaitForWindow(L"Run as");
      ASSERT_NE(window, nullptr);
      SetText(WaitForControl(window, L"UserNameComboBox"), L"bob");
      SetText(WaitForControl(window, L"PasswordEdit"), L"pw");
      SendMessageW(WaitForControl(window, L"OKButton"), BM_CLICK, 0, 0);
      WaitUntilGone(window);
    });
    Command(panel, L"Runas2");
    EXPECT_TRUE(script.Finished());
  });
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].Caption, L"Error executing file");
  EXPECT_EQ(boxes_.Calls()[0].Text, L"C:\\Program Files\\x.exe could not be executed.");
  // Text() ends each entry with a line break, so this is a list with the single entry "carl".
  EXPECT_EQ(Settings->History->UserNames->Text(), "carl\r\n");
}

TEST_F(PanelCommandTest, ShellDropsLandBesideTheTarget) {
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) WriteAll(kEditRoot + name, "");
  std::wstring link = kEditRoot + L"Tool.lnk";
  ASSERT_TRUE(SaveToolShortcut(link));
  Run([&](TMainForm* panel) {
    TBaseVirtualTree* tree = panel->FileStringTree();
    IDropTarget* target = tree->OleDropTarget();
    ASSERT_NE(target, nullptr);
    auto dropAt = [&](TVirtualNode* node, bool lowerPart, const std::vector<std::wstring>& names) {
      TRect row = tree->GetDisplayRect(node);
      // The last pixel line of a row means "below this node", the middle means "on it". The point
      // is in client coordinates, while a drop target expects screen coordinates, hence the
      // conversion that follows.
      POINT at{row.Left + 40, lowerPart ? row.Bottom - 1 : row.Top + row.Height() / 2};
      ClientToScreen(tree->Handle(), &at);
      TDropFilesDataObject data(names);
      // The effect goes in as what the source offers and comes back as what the target took.
      DWORD effect = DROPEFFECT_COPY;
      target->DragEnter(&data, 0, POINTL{at.x, at.y}, &effect);
      target->Drop(&data, 0, POINTL{at.x, at.y}, &effect);
      PumpPosted();
      return effect;
    };
    EXPECT_EQ(dropAt(NodeOf(panel, L"y"), true, {kEditRoot + L"a.txt", kEditRoot + L"b.txt", kEditRoot + L"c.txt"}),
              static_cast<DWORD>(DROPEFFECT_COPY));
    // Each file is inserted directly below y, so a later one pushes the earlier ones down: first
    // "a", then "b a", then "c b a".
    EXPECT_EQ(StartListOutline(Settings->Items), "G{x - y c b a} z");
    dropAt(NodeOf(panel, L"z"), true, {link});
    auto* tool = static_cast<TStartFile*>(Settings->Items->Items().back());
    // A shortcut is not added as a file of its own name: caption, parameters and directory are
    // taken from what it holds. Dropped below z, it is the last item of the root.
    EXPECT_EQ(tool->Caption(), kEditToolDescription);
    EXPECT_EQ(tool->Parameters, L"-q");
    EXPECT_EQ(tool->Directory, L"C:\\orb\\d\\w");
    // The notes tree takes no shell drop.
    ShowNotes(panel);
    TBaseVirtualTree* notes = panel->NoteStringTree();
    POINT at{20, 5};
    ClientToScreen(notes->Handle(), &at);
    TDropFilesDataObject data({kEditRoot + L"a.txt"});
    DWORD effect = DROPEFFECT_COPY;
    notes->OleDropTarget()->DragEnter(&data, 0, POINTL{at.x, at.y}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // Every DragEnter needs a Drop or a DragLeave, so that the target lets go of the data object
    // before it leaves scope.
    notes->OleDropTarget()->DragLeave();
  });
}

TEST_F(PanelCommandTest, DragsMoveItemsButNeverAGroupIntoItself) {
  for (bool readOnly : {false, true}) {
    LoadEditFixture();
    Settings->ReadOnly = readOnly;
    TStartFolder* g = static_cast<TStartFolder*>(Item(L"G"));
    // S is added before the panel exists, so the tree is built with it. G then reads "G{x - y
    // S{}}".
    g->Add(TStartFileFolder::Create(g, L"S"));
    Run([&](TMainForm* panel) {
      TBaseVirtualTree* tree = panel->FileStringTree();
      HWND window = tree->Handle();
      auto send = [&](UINT msg, WPARAM keys, POINT at) { SendMessageW(window, msg, keys, MAKELPARAM(at.x, at.y)); };
      // One pixel inside the upper or lower edge stands for a drop above or below the row, the
      // middle for a drop on it.
      auto point = [&](const wchar_t* caption, TDropMode mode) {
        TRect row = tree->GetDisplayRect(NodeOf(panel, caption));
        int y = mode == dmAbove ? row.Top + 1 : mode == dmBelow ? row.Bottom - 1 : row.Top + row.Height() / 2;
        return POINT{row.Left + 60, y};
      };
      // Over Target by Mode with Dragged pressed: whether the drop would be
      // taken; the drag ends without a drop.
      auto accepted = [&](const wchar_t* dragged, const wchar_t* target, TDropMode mode) {
        send(WM_LBUTTONDOWN, MK_LBUTTON, point(dragged, dmOnNode));
        send(WM_MOUSEMOVE, MK_LBUTTON, point(target, mode));
        bool dragging = tree->Dragging();
        // A drag that never started counts as not accepted.
        bool accept = dragging && tree->DropAccepted();
        // Escape ends the drag before the button is released, so the list stays unchanged and the
        // checks can follow one another.
        SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
        send(WM_LBUTTONUP, 0, point(target, mode));
        return accept;
      };
      EXPECT_FALSE(accepted(L"G", L"G", dmOnNode));
      // S lies in G, so a drop on S or just below it would put G inside itself.
      EXPECT_FALSE(accepted(L"G", L"S", dmOnNode));
      EXPECT_FALSE(accepted(L"G", L"S", dmBelow));
      // A file cannot hold items, so z takes x above it but not on it.
      EXPECT_FALSE(accepted(L"x", L"z", dmOnNode));
      EXPECT_EQ(accepted(L"x", L"z", dmAbove), !readOnly);
      EXPECT_EQ(accepted(L"z", L"S", dmOnNode), !readOnly);
      // A real move: z into S.
      send(WM_LBUTTONDOWN, MK_LBUTTON, point(L"z", dmOnNode));
      send(WM_MOUSEMOVE, MK_LBUTTON, point(L"S", dmOnNode));
      send(WM_LBUTTONUP, 0, point(L"S", dmOnNode));
      PumpPosted();
    });
    // The move takes z out of the root and puts it into S, which leaves G alone at the top. With
    // ReadOnly set nothing moves.
    EXPECT_EQ(StartListOutline(Settings->Items), readOnly ? "G{x - y S{}} z" : "G{x - y S{z}}") << readOnly;
  }
}

TEST_F(PanelCommandTest, AddsAChosenProgramAndSortsItsGroup) {
  Run([&](TMainForm* panel) {
    Select(panel, L"y");
    std::wstring shownName;
    TWindowScript script([&] {
      HWND open = WaitForWindow(L"Select application");
      ASSERT_NE(open, nullptr);
      HWND field = GetDlgItem(open, 1148);
      // The name field may have an edit as its direct child, or a combo box that holds the edit,
      // or be the edit itself. The three are tried in this order.
      HWND edit = FindWindowExW(field, nullptr, L"Edit", nullptr);
      if (!edit) edit = FindWindowExW(FindWindowExW(field, nullptr, L"ComboBox", nullptr), nullptr, L"Edit", nullptr);
      SetText(edit ? edit : field, kEditTool);
      SendMessageW(GetDlgItem(open, IDOK), BM_CLICK, 0, 0);
      HWND editor = WaitForWindow(L"Edit item");
      ASSERT_NE(editor, nullptr);
      // The proposed name is read before OK, while the editor still exists. It is compared on the
      // test's side only after the script has ended.
      shownName = WindowText(WaitForControl(editor, L"NameEdit"));
      SetText(WaitForControl(editor, L"ParametersEdit"), L"-v");
      SendMessageW(WaitForControl(editor, L"OKButton"), BM_CLICK, 0, 0);
      WaitUntilGone(editor);
    });
    Command(panel, L"Addfile2");
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(shownName, kEditToolDescription);
    auto* g = static_cast<TStartFolder*>(Item(L"G"));
    // The selected y is in G, so the program goes to the end of that group: x, separator, y and
    // the new item at index 3.
    ASSERT_EQ(g->GetCount(), 4);
    auto* added = static_cast<TStartFile*>(g->Items()[3]);
    EXPECT_EQ(added->Path(), kEditTool);
    EXPECT_EQ(added->Parameters, L"-v");

    // Sort: within each run between separators, by caption.
    Select(panel, L"y");
    Command(panel, L"Sort1");
    // x is alone in its run and stays. After the separator the new item comes before y. z is
    // outside the group and is not touched.
    EXPECT_EQ(StartListOutline(Settings->Items), "G{x - " + WideToAnsi(kEditToolDescription) + " y} z");
  });
}

}  // namespace
