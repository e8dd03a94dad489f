/*
 * Runs the panel inside a test start application and checks what it shows, how it answers input
 * and what it saves. A test writes a settings file, loads it into the global Settings, and hands a
 * scenario to Run. The scenario acts through window messages, menu clicks or changes to the list,
 * then reads the trees, the recorders and the file. Recorders take the place of shell starts, the
 * tray icon, message boxes and the edit dialogs. Settings must be loaded before Run, and posted
 * input has to be pumped before its effect is checked.
 */
#include "orbisk/app/main_forms.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/application_installations.h"
#include "orbisk/app/application_settings.h"
#include "orbisk/app/panel_messages.h"
#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/autorun_file_forms.h"
#include "orbisk/app/settings_forms.h"
#include "orbisk/app/shared_image_lists.h"
#include "orbisk/library/about_dialogs.h"
#include "orbisk/library/installations.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/system_info_dialogs.h"
#include "orbisk/library/tests/modal_script.h"
#include "vcl/extra_controls.h"
#include "vcl/registry.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/tests/test_files.h"
#include "orbisk/library/text_formats.h"
#include "vcl/file_utils.h"
#include "vcl/hint_windows.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"
#include "window_capture.h"

#include "installation_stand_in.h"
#include "panel_fixture.h"
#include "start_application_harness.h"
#include "tray_test_support.h"

namespace {

const wchar_t kShots[] = TEST_BINARY_DIR L"/screenshots";

// Stands in for the edit dialogs: the items it was asked to edit.
class TEditRecorder {
 public:
  std::vector<TStartItem*> Items;
  void Edit(TObject*, TStartItem* item) { Items.push_back(item); }
};

// Gives each test its own folder, settings file and recorders. Settings is global, so a test that
// changes it affects the panel at once, and TearDown frees it.
class PanelTest : public ::testing::Test {
 protected:
  // The folder is removed first because an aborted run may have left files behind.
  // CreateDirectoryW makes one level at a time, so C:\orb has to exist before the folder inside
  // it.
  void SetUp() override {
    RemoveTestFolder(kPanelFolder);
    CreateDirectoryW(L"C:\\orb", nullptr);
    CreateDirectoryW(kPanelFolder.c_str(), nullptr);
    WriteFixture(PanelFixtureXml());
  }
  void TearDown() override {
    FreeAndNil(Settings);
    RemoveTestFolder(kPanelFolder);
  }

  // May be called again within a test to start from other settings, but only between runs, because
  // it frees the Settings a running panel works on. The main window is registered before the file
  // is read, so its entry exists when loading begins.
  void WriteFixture(const std::string& xml) {
    FreeAndNil(Settings);
    WriteAll(kPanelFolder + L"s.xml", xml);
    SettingsFileName = kPanelFolder + L"s.xml";
    Settings = TApplicationSettings::Create(nullptr);
    Settings->Window->AddWindow("main", kWindowStoreSize | kWindowKeepVisible);
    Settings->LoadFromFile(SettingsFileName, kSettingsRootName);
  }

  // The start application with its panel shown, the items tree focused.
  void Run(const std::function<void(TTestStartApplication* a, TMainForm* panel)>& scenario) {
    RunStartApplication([&](TTestStartApplication* a) {
      TMainForm* panel = a->Panel();
      panel->OnEditItem = MakeMethod<&TEditRecorder::Edit>(&edits_);
      a->ShowForm();
      PumpPosted();
      panel->FileStringTree()->SetFocus();
      scenario(a, panel);
    });
  }

  // Walks the items in list order, going down into groups, and returns the first match or null.
  // The folder itself is passed over. Captions that occur twice find the earlier item, so tests
  // add unique ones or use the index.
  static TStartItem* Find(TStartFolder* folder, const std::wstring& caption) {
    for (TStartItem* item = folder; item; item = item->GetNext()) {
      if (item != folder && item->Caption() == caption) return item;
    }
    return nullptr;
  }
  static TStartItem* Item(const std::wstring& caption) { return Find(Settings->Items, caption); }
  static TStartItem* Note(const std::wstring& caption) { return Find(Settings->Notes, caption); }
  // The start list is searched first and the notes serve as a fallback. The node is always asked
  // of the items tree; notes in their own tree need NoteNode.
  static TVirtualNode* Node(TMainForm* panel, const std::wstring& caption) {
    TStartItem* item = Item(caption);
    return panel->NodeOf(panel->FileStringTree(), item ? item : Note(caption));
  }
  static TVirtualNode* NoteNode(TMainForm* panel, const std::wstring& caption) {
    return panel->NodeOf(panel->NoteStringTree(), Note(caption));
  }
  // The tree keeps focus and selection apart, and the commands may look at either, so both are
  // set.
  static void Focus(TBaseVirtualTree* tree, TVirtualNode* node) {
    tree->SetFocusedNode(node);
    tree->SetSelected(node, true);
  }
  static std::wstring FocusedCaption(TMainForm* panel, TBaseVirtualTree* tree) {
    TStartItem* item = panel->ItemOf(tree->FocusedNode());
    return item ? item->Caption() : L"(none)";
  }
  // The key is posted and not sent, so it travels through the message loop like a typed one. The
  // call returns after the posted messages have been handled.
  static void Key(TBaseVirtualTree* tree, WORD key) {
    PostMessageW(tree->Handle(), WM_KEYDOWN, key, 1);
    PumpPosted();
  }
  // A point on the node's row, right of its icon.
  static POINT On(TBaseVirtualTree* tree, TVirtualNode* node) {
    // The 60 pixels lead past the icon into the caption, and half the row height keeps the point
    // inside low rows too. The result is in client coordinates, as mouse messages need.
    TRect rect = tree->GetDisplayRect(node);
    return {tree->NodeIndentX(node) + 60, rect.Top + rect.Height() / 2};
  }
  // Leaves the messages waiting, so a press, its moves and its release can be queued together. The
  // caller has to pump them afterwards.
  static void Post(TBaseVirtualTree* tree, UINT msg, POINT at, WPARAM keys = 0) {
    PostMessageW(tree->Handle(), msg, keys, MAKELPARAM(at.x, at.y));
  }
  // A double click on the row of the item with that caption.
  static void DoubleClick(TMainForm* panel, TBaseVirtualTree* tree, const std::wstring& caption) {
    TStartItem* item = Item(caption);
    POINT at = On(tree, panel->NodeOf(tree, item ? item : Note(caption)));
    // The first click of the pair is left out. Windows marks the second press with its own
    // message, and the tree acts on that one.
    Post(tree, WM_LBUTTONDBLCLK, at, MK_LBUTTON);
    Post(tree, WM_LBUTTONUP, at);
    PumpPosted();
  }
  std::vector<std::wstring> Roots(TMainForm* panel) {
    std::vector<std::wstring> roots;
    TBaseVirtualTree* tree = panel->FileStringTree();
    for (TVirtualNode* n = tree->GetFirstChild(nullptr); n; n = tree->GetNextSibling(n)) {
      roots.push_back(panel->ItemOf(n)->Caption());
    }
    return roots;
  }
  std::wstring Windows() const { return GetWindowsFolder(); }

  TShellRecorder shell_;
  TTrayRecorder tray_;
  // Unless a test queues another answer, each question is answered with No, so no test confirms
  // something by accident.
  TMessageBoxRecorder boxes_{IDNO};
  TEditRecorder edits_;
};

TEST(PanelTexts, SecondLinesHintsAndNoteStylesFollowTheItem) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  TStartFile* file = TStartFile::Create(root.get(), L"Editor");
  root->Add(file);
  file->SetPath(L"%windows%\\notepad.exe");
  file->Parameters = L"%temp%\\a.txt";
  file->Description = L"Edits texts";
  file->SetWebsite(L"example.org");
  file->HotKey = true;
  file->HotKeyModifier = 1;
  file->HotKeyCode = 10;
  const std::wstring windows = GetWindowsFolder();
  // The folder name loses its trailing backslash, so the expected text below has exactly one
  // before the file name.
  const std::wstring temp = ExcludeTrailingPathDelimiter(GetTempFolder());
  struct TCase {
    int32_t Mode;
    std::wstring Text;
  } cases[] = {
      {0, L""},
      {1, L"notepad.exe"},
      {2, L"%windows%\\notepad.exe"},
      {3, temp + L"\\a.txt"},
      {4, AnsiToWide(file->GetHotKeyText())},
      {5, L"%windows%"},
      {6, windows + L"\\notepad.exe"},
      {7, L"Edits texts"},
      {8, L"example.org"},
      {9, L""},
  };
  // The mode picks which part of the file forms the second line. Mode 2 gives the path as stored,
  // with its placeholder, while mode 6 gives it expanded. Modes 0 and 9 give nothing, so a value
  // outside the known range leaves the line empty.
  for (const TCase& c : cases) EXPECT_EQ(ItemInfoText(file, c.Mode, L"C:\\orb\\", L"one", L"%d items"), c.Text) << c.Mode;
  EXPECT_FALSE(AnsiToWide(file->GetHotKeyText()).empty());

  TStartFileFolder* group = TStartFileFolder::Create(root.get(), L"Group");
  root->Add(group);
  // A group shows its item count in place of the chosen part. One item has a text of its own, and
  // other counts, zero included, go through the format. A separator counts as an item of its group
  // but has no second line itself.
  EXPECT_EQ(ItemInfoText(group, 2, L"C:\\orb\\", L"one", L"%d items"), L"0 items");
  group->Add(TStartSeparator::Create(group, L"-"));
  EXPECT_EQ(ItemInfoText(group, 2, L"C:\\orb\\", L"one", L"%d items"), L"one");
  EXPECT_EQ(ItemInfoText(group->GetItem(0), 2, L"C:\\orb\\", L"one", L"%d items"), L"");

  // The hint lists the caption, the expanded path, the parameters as stored, and the working
  // folder in brackets. Without a folder of its own the file gets that of its program.
  EXPECT_EQ(ItemHintText(file, L"C:\\orb\\"),
            L"Editor\r\n" + windows + L"\\notepad.exe\r\n%temp%\\a.txt\r\n(" + windows + L")");
  file->Parameters.clear();
  file->Directory = L"work";
  // Empty parameters drop their line, and the relative folder "work" is resolved against the
  // settings folder, giving C:\orb\work.
  EXPECT_EQ(ItemHintText(file, L"C:\\orb\\"), L"Editor\r\n" + windows + L"\\notepad.exe\r\n(C:\\orb\\work)");
  EXPECT_EQ(ItemHintText(group, L"C:\\orb\\"), L"Group");

  // A note's own style and word break (0: the general setting) win.
  EXPECT_EQ(EffectiveNoteStyle(0, 1), 1);
  EXPECT_EQ(EffectiveNoteStyle(1, 1), 0);
  EXPECT_EQ(EffectiveNoteStyle(2, 0), 1);
  EXPECT_EQ(EffectiveNoteWordBreak(0, 0), 0);
  EXPECT_EQ(EffectiveNoteWordBreak(2, 0), 1);
  EXPECT_EQ(EffectiveNoteWordBreak(1, 1), 0);
  EXPECT_EQ(FirstLineOf(L"one\r\ntwo"), L"one");
  EXPECT_EQ(FirstLineOf(L"one\ntwo"), L"one");
  EXPECT_EQ(FirstLineOf(L"one"), L"one");
}

TEST_F(PanelTest, ShowsTheStartListAndTheNotesWithTheirHeights) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    TVirtualStringTree* items = panel->FileStringTree();
    EXPECT_EQ(Roots(panel), (std::vector<std::wstring>{L"Tools", L"Old", L"Probe"}));
    EXPECT_TRUE(items->Expanded(Node(panel, L"Tools")));
    EXPECT_FALSE(items->Expanded(Node(panel, L"Old")));
    EXPECT_EQ(FocusedCaption(panel, items), L"Tools");
    EXPECT_EQ(LargeSystemImages()->Height(), 32);
    // A row is two pixels higher than its icon: 32 and 2 for large icons, 16 and 2 for small ones.
    // Separators have a fixed low row instead.
    EXPECT_EQ(items->NodeHeight(Node(panel, L"Editor")), 34);
    EXPECT_EQ(items->NodeHeight(Node(panel, L"Tools")), 34);
    TStartItem* line = static_cast<TStartFolder*>(Item(L"Tools"))->GetItem(1);
    EXPECT_EQ(items->NodeHeight(panel->NodeOf(items, line)), 9);
    TVirtualStringTree* notes = panel->NoteStringTree();
    EXPECT_EQ(notes->NodeHeight(NoteNode(panel, L"Short")), 34);
    EXPECT_EQ(notes->NodeHeight(NoteNode(panel, L"Desk")), 34);
    // Shown in full: the text measured in the tree's font, plus 20.
    TVirtualNode* longNode = NoteNode(panel, L"Long");
    std::wstring text = static_cast<TStartNote*>(Note(L"Long"))->Text();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, notes->Font()->Handle());
    // The width has to match the one the panel wraps at: the client width less a scroll bar and 12
    // pixels. A different width would break the lines elsewhere and give another height.
    RECT rect{0, 0, notes->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - 12, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    // The font belongs to the tree, so it must be out of the device context before that is
    // released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Guards the fixture: a text that fits on one or two lines would not show whether the row
    // grows with it.
    EXPECT_GT(rect.bottom, 40);
    EXPECT_EQ(notes->NodeHeight(longNode), rect.bottom + 20);
    EXPECT_TRUE(notes->MultiLine(longNode));

    // Second lines and hints.
    struct TCase {
      int32_t Mode;
      std::wstring Text;
    } modes[] = {{1, L"notepad.exe"}, {2, L"%windows%\\notepad.exe"}, {6, Windows() + L"\\notepad.exe"}};
    for (const TCase& c : modes) {
      // The mode is written straight into Settings. InfoText reads it on each call, so nothing has
      // to be applied for the new text to appear.
      Settings->Style->ItemInfoMode = c.Mode;
      EXPECT_EQ(panel->InfoText(Node(panel, L"Editor")), c.Text) << c.Mode;
    }
    // Tools holds Editor, a separator and Shell, so the count is 3. Old holds one item and takes
    // the singular text.
    EXPECT_EQ(panel->InfoText(Node(panel, L"Tools")), WideFormat(panel->GetText("NItems"), {L"3"}));
    EXPECT_EQ(panel->InfoText(Node(panel, L"Old")), panel->GetText("OneItem"));
    THintInfo info;
    info.HintControl = items;
    POINT editor = On(items, Node(panel, L"Editor"));
    info.CursorPos = {editor.x, editor.y};
    // Zero from this message means that the hint may be shown. The text depends on the row under
    // CursorPos, which is why the point is taken from Editor's row.
    ASSERT_EQ(items->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, L"Editor\r\n" + Windows() + L"\\notepad.exe\r\n(" + Windows() + L")");
    SaveWindowScreenshot(panel->Handle(), kShots, L"panel_items");
    panel->MainPageControl()->SetActivePage(panel->Page(ppNotes));
    SaveWindowScreenshot(panel->Handle(), kShots, L"panel_notes");
    panel->MainPageControl()->SetActivePage(panel->Page(ppItems));

    // Small icons: lower rows, no second lines.
    panel->ApplySettings([] { Settings->Style->IconSize = 1; });
    EXPECT_EQ(items->NodeHeight(Node(panel, L"Editor")), 18);
    EXPECT_EQ(items->NodeHeight(Node(panel, L"Tools")), 18);
    EXPECT_EQ(notes->NodeHeight(NoteNode(panel, L"Short")), 34);
    EXPECT_EQ(panel->InfoText(Node(panel, L"Editor")), L"");
    EXPECT_EQ(panel->InfoText(Node(panel, L"Tools")), L"");
    EXPECT_EQ(panel->CurrentImages(), SmallSystemImages());
    // Pages that lose their tab hand over to the items page.
    panel->MainPageControl()->SetActivePage(panel->Page(ppNotes));
    // The notes page is active when it loses its tab. The panel must move to the items page, or it
    // would go on showing a page that the user can no longer choose.
    panel->ApplySettings([] { Settings->Note->Visible = false; });
    EXPECT_FALSE(panel->Page(ppNotes)->TabVisible());
    EXPECT_EQ(panel->ActivePanelPage(), ppItems);
    panel->ApplySettings([] { Settings->Note->Visible = true; });
    EXPECT_TRUE(panel->Page(ppNotes)->TabVisible());
    SaveWindowScreenshot(panel->Handle(), kShots, L"panel_small_icons");

    // Empty trees tell how to add items, or that there are none.
    EXPECT_EQ(panel->EmptyText(items), L"");
    Settings->Items->Clear();
    Settings->Notes->Clear();
    EXPECT_EQ(items->TotalCount(), 0);
    EXPECT_EQ(notes->TotalCount(), 0);
    EXPECT_EQ(panel->EmptyText(items), panel->GetText("RightclickToAddItems"));
    EXPECT_EQ(panel->EmptyText(notes), panel->GetText("RightclickToAddItems"));
    // With read-only settings the empty tree must not invite the user to add items, so the text
    // changes. The search tree tells apart an empty search field and a search without results.
    Settings->ReadOnly = true;
    EXPECT_EQ(panel->EmptyText(items), panel->GetText("NoItemsDefined"));
    EXPECT_EQ(panel->EmptyText(panel->SearchStringTree()), panel->GetText("EnterSearchMask"));
    panel->SearchEdit()->SetText(L"pad");
    EXPECT_EQ(panel->EmptyText(panel->SearchStringTree()), panel->GetText("NoItemsFound"));
    SaveWindowScreenshot(panel->Handle(), kShots, L"panel_empty");
    Settings->ReadOnly = false;
  });
}

// One row of the keys and mouse: the node focused first, what is posted to
// the items tree, and what must follow.
struct TInputCase {
  const char* Name;
  const wchar_t* Focused;
  std::function<void(TMainForm* panel, TBaseVirtualTree* tree)> Input;
  // Runs directly after Input, so Input has to pump what it posts. The last parameter holds the
  // files started since the row began.
  std::function<void(TMainForm* panel, TBaseVirtualTree* tree, const std::vector<std::wstring>& started)> Check;
};

TEST_F(PanelTest, AnswersKeysAndTheMouseInTheItemsTree) {
  const std::wstring probe = kPanelFolder + L"probe.bat";
  const std::wstring notepad = Windows() + L"\\notepad.exe";
  using TStarted = std::vector<std::wstring>;
  // Builds the check for rows that only move the focus. The caption is captured by value, because
  // the returned function outlives this call.
  auto focused = [](const wchar_t* caption) {
    return [caption](TMainForm* panel, TBaseVirtualTree* tree, const TStarted&) {
      EXPECT_EQ(FocusedCaption(panel, tree), caption);
    };
  };
  const TInputCase cases[] = {
      {"down", L"Tools", [](TMainForm*, TBaseVirtualTree* tree) { Key(tree, VK_DOWN); }, focused(L"Editor")},
      {"enter on a file", L"Editor", [](TMainForm*, TBaseVirtualTree* tree) { Key(tree, VK_RETURN); },
       [&](TMainForm*, TBaseVirtualTree*, const TStarted& started) { EXPECT_EQ(started, TStarted{notepad}); }},
      {"enter on a group", L"Tools", [](TMainForm*, TBaseVirtualTree* tree) { Key(tree, VK_RETURN); },
       [](TMainForm*, TBaseVirtualTree*, const TStarted& started) { EXPECT_TRUE(started.empty()); }},
      {"left on a group", L"Tools", [](TMainForm*, TBaseVirtualTree* tree) { Key(tree, VK_LEFT); },
       [](TMainForm* panel, TBaseVirtualTree* tree, const TStarted&) {
         EXPECT_FALSE(tree->Expanded(Node(panel, L"Tools")));
       }},
      {"double click on a file", L"Probe", [](TMainForm* panel, TBaseVirtualTree* tree) { DoubleClick(panel, tree, L"Probe"); },
       [&](TMainForm*, TBaseVirtualTree*, const TStarted& started) { EXPECT_EQ(started, TStarted{probe}); }},
      {"double click on a group", L"Old", [](TMainForm* panel, TBaseVirtualTree* tree) { DoubleClick(panel, tree, L"Old"); },
       [](TMainForm* panel, TBaseVirtualTree* tree, const TStarted& started) {
         EXPECT_TRUE(tree->Expanded(Node(panel, L"Old")));
         EXPECT_TRUE(started.empty());
       }},
      {"delete", L"Probe", [](TMainForm*, TBaseVirtualTree* tree) { Key(tree, VK_DELETE); },
       [](TMainForm* panel, TBaseVirtualTree* tree, const TStarted&) {
         // Probe was the last root item, so the focus moves to Old before it. The new node must be
         // selected as well, or a second press of Delete would have nothing to act on.
         EXPECT_EQ(Item(L"Probe"), nullptr);
         EXPECT_EQ(Settings->Items->GetCount(), 2);
         EXPECT_EQ(FocusedCaption(panel, tree), L"Old");
         EXPECT_TRUE(tree->Selected(tree->FocusedNode()));
         EXPECT_TRUE(panel->ListChanged());
       }},
      {"right button", L"Tools",
       [](TMainForm* panel, TBaseVirtualTree* tree) {
         Post(tree, WM_RBUTTONDOWN, On(tree, Node(panel, L"Editor")), MK_RBUTTON);
         PumpPosted();
       },
       [](TMainForm* panel, TBaseVirtualTree* tree, const TStarted&) {
         // A right click has to move focus and selection before the menu opens, otherwise its
         // commands would act on Tools, which was focused before.
         EXPECT_TRUE(tree->Selected(Node(panel, L"Editor")));
         EXPECT_EQ(FocusedCaption(panel, tree), L"Editor");
       }},
      {"escape", L"Tools", [](TMainForm*, TBaseVirtualTree* tree) { Key(tree, VK_ESCAPE); },
       [](TMainForm* panel, TBaseVirtualTree*, const TStarted&) {
         EXPECT_FALSE(panel->Visible());
         EXPECT_FALSE(IsWindowVisible(panel->Handle()));
       }},
  };
  for (const TInputCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool escape = std::string(c.Name) == "escape";
    // The icon only while the panel is hidden: Escape brings it back.
    WriteFixture(PanelFixtureXml(escape ? "<tray><iconvisibility>1</iconvisibility></tray>\n" : ""));
    int addsBefore = 0;
    Run([&](TTestStartApplication* a, TMainForm* panel) {
      TBaseVirtualTree* tree = panel->FileStringTree();
      Focus(tree, Node(panel, c.Focused));
      // Start-up may already have recorded starts and tray calls. The starts are cleared and the
      // icons counted here, so that only this row's input is judged.
      shell_.Calls.clear();
      addsBefore = tray_.Count(NIM_ADD);
      c.Input(panel, tree);
      c.Check(panel, tree, shell_.Files());
      if (escape) {
        EXPECT_TRUE(a->IconVisible());
        // Exactly one icon more: none would leave the hidden panel out of reach, and two would
        // mean that it was added twice.
        EXPECT_EQ(tray_.Count(NIM_ADD), addsBefore + 1);
      }
    });
  }
}

TEST_F(PanelTest, RunsBySingleClickOnlyWhenTheMouseStaysPut) {
  const std::wstring shell = GetSystemFolder() + L"\\cmd.exe";
  for (bool moved : {false, true}) {
    for (bool singleClick : {true, false}) {
      WriteFixture(PanelFixtureXml("<general><singleclick>" + std::string(singleClick ? "True" : "False") +
                                   "</singleclick></general>\n"));
      std::vector<std::wstring> started;
      Run([&](TTestStartApplication*, TMainForm* panel) {
        TBaseVirtualTree* tree = panel->FileStringTree();
        POINT at = On(tree, Node(panel, L"Shell"));
        shell_.Calls.clear();
        Post(tree, WM_LBUTTONDOWN, at, MK_LBUTTON);
        // Two pixels off in both directions still counts as staying put, while three pixels to the
        // side count as a drag. The button is released at the starting point in both cases, so the
        // farthest move decides and not where the click ends.
        POINT nearby{at.x + 2, at.y - 2};
        Post(tree, WM_MOUSEMOVE, nearby, MK_LBUTTON);
        if (moved) Post(tree, WM_MOUSEMOVE, {at.x + 3, at.y}, MK_LBUTTON);
        Post(tree, WM_LBUTTONUP, at);
        PumpPosted();
        started = shell_.Files();
      });
      bool runs = singleClick && !moved;
      // One of the four combinations starts the program: single click switched on and the mouse at
      // rest.
      EXPECT_EQ(started, runs ? std::vector<std::wstring>{shell} : std::vector<std::wstring>{})
          << "moved " << moved << ", single click " << singleClick;
    }
  }
}

TEST_F(PanelTest, NamesTheFileThatCouldNotBeStarted) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    TBaseVirtualTree* tree = panel->FileStringTree();
    Focus(tree, Node(panel, L"Probe"));
    // ShellExecute reports success by a value above 32, so 2 is a failure and 42 a success. The
    // success value is put back before the application ends.
    shell_.Answer = 2;
    Key(tree, VK_RETURN);
    shell_.Answer = 42;
  });
  ASSERT_EQ(boxes_.Calls().size(), 1u);
  EXPECT_EQ(boxes_.Calls()[0].Caption, L"Error executing file");
  EXPECT_EQ(boxes_.Calls()[0].Text, L"C:\\orb\\c\\probe.bat could not be executed.");
}

TEST_F(PanelTest, MirrorsEveryChangeOfTheStartList) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    TVirtualStringTree* tree = panel->FileStringTree();
    auto* tools = static_cast<TStartFolder*>(Item(L"Tools"));
    TStartFile* added = TStartFile::Create(tools, L"Added");
    tools->Add(added);
    TVirtualNode* node = panel->NodeOf(tree, added);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent, Node(panel, L"Tools"));
    // Tools had three items, so the added one gets index 3. A new item also takes the focus and
    // the selection, which lets the user go on with it at once.
    EXPECT_EQ(node->Index, 3u);
    EXPECT_EQ(tree->FocusedNode(), node);
    EXPECT_TRUE(tree->Selected(node));
    tools->Insert(0, TStartFile::Create(tools, L"First"));
    EXPECT_EQ(FocusedCaption(panel, tree), L"First");
    EXPECT_EQ(tree->FocusedNode()->Index, 0u);
    TStartFileFolder* sub = TStartFileFolder::Create(tools, L"Sub");
    // The group is filled and set to expand before it joins the list. The panel hears of a single
    // insertion, so it has to build the whole branch and expand it by itself.
    sub->Add(TStartFile::Create(sub, L"Deep"));
    sub->AutoExpand = true;
    tools->Insert(2, sub);
    EXPECT_EQ(tree->GetChild(Node(panel, L"Tools"), 2), Node(panel, L"Sub"));
    EXPECT_TRUE(tree->Expanded(Node(panel, L"Sub")));
    EXPECT_NE(Node(panel, L"Deep"), nullptr);
    // The new group follows the list too.
    sub->Add(TStartFile::Create(sub, L"Deeper"));
    EXPECT_EQ(tree->ChildCount(Node(panel, L"Sub")), 2u);

    // A caption repaints, an image is asked again, a removal goes.
    TPanelNodeData* data = tree->GetNodeData<TPanelNodeData>(Node(panel, L"Editor"));
    // Painting makes the tree ask for the image. The new path then has to reset the index, or the
    // row would keep the icon of the old program.
    tree->RepaintNode(Node(panel, L"Editor"));
    static_cast<TStartFile*>(Item(L"Editor"))->SetPath(L"%system%\\cmd.exe");
    EXPECT_EQ(data->ImageIndex, kImageNotAsked);
    Item(L"Probe")->SetCaption(L"Renamed");
    EXPECT_EQ(panel->ItemOf(tree->GetChild(nullptr, 2))->Caption(), L"Renamed");
    TStartItem* deep = Item(L"Deep");
    // The item leaves its list before it is freed, so the panel can drop the node while the item
    // still exists.
    deep->Detach();
    deep->Free();
    EXPECT_EQ(tree->ChildCount(Node(panel, L"Sub")), 1u);

    // Sorting exchanges Tools and Old: their nodes swap.
    Settings->Items->Sort();
    EXPECT_EQ(Roots(panel), (std::vector<std::wstring>{L"Old", L"Tools", L"Renamed"}));

    // A note's new text measures it again.
    TVirtualStringTree* notes = panel->NoteStringTree();
    auto* longNote = static_cast<TStartNote*>(Note(L"Long"));
    int before = notes->NodeHeight(NoteNode(panel, L"Long"));
    // Row heights are measured once and kept, so a new text has to trigger a new measurement.
    longNote->SetText(L"short now");
    EXPECT_LT(notes->NodeHeight(NoteNode(panel, L"Long")), before);

    Settings->Items->Clear();
    EXPECT_EQ(tree->TotalCount(), 0);
    EXPECT_TRUE(panel->ListChanged());
  });
}

TEST_F(PanelTest, EditsTheNoteOfARequestAndShowsItself) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    auto* longNote = static_cast<TStartNote*>(Note(L"Long"));
    // The handle is taken while the panel is open and used after Close, which hides the window but
    // does not destroy it.
    HWND window = panel->Handle();
    // The value is WM_APP plus 0x50. Without the WM_APP part it would fall among the messages
    // Windows sends itself, which the last request in this test tries out.
    EXPECT_EQ(WM_EDITNOTE, 0x8050u);
    panel->Close();
    ASSERT_FALSE(panel->Visible());
    PostMessageW(window, WM_EDITNOTE, static_cast<WPARAM>(longNote->Id()), 0);
    PumpPosted();
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(edits_.Items, (std::vector<TStartItem*>{longNote}));

    // An unknown note only shows the panel; the system's own message 0x50
    // does neither.
    panel->Close();
    // Ids are handed out in ascending order, so one beyond the next id belongs to no note.
    PostMessageW(window, WM_EDITNOTE, static_cast<WPARAM>(NextStartNoteId() + 5), 0);
    PumpPosted();
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(edits_.Items.size(), 1u);
    panel->Close();
    PostMessageW(window, 0x50, static_cast<WPARAM>(longNote->Id()), 0);
    PumpPosted();
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(edits_.Items.size(), 1u);

    // Enter and a double click on a note edit it as well.
    panel->Show();
    panel->MainPageControl()->SetActivePage(panel->Page(ppNotes));
    TBaseVirtualTree* notes = panel->NoteStringTree();
    notes->SetFocus();
    Focus(notes, NoteNode(panel, L"Short"));
    Key(notes, VK_RETURN);
    DoubleClick(panel, notes, L"Short");
    // Enter and the double click add one request each to the one made by the message. The later
    // Delete frees Short, so the recorded pointers must not be used after it.
    EXPECT_EQ(edits_.Items, (std::vector<TStartItem*>{longNote, Note(L"Short"), Note(L"Short")}));
    Key(notes, VK_DELETE);
    EXPECT_EQ(Note(L"Short"), nullptr);
    EXPECT_EQ(FocusedCaption(panel, notes), L"Long");
  });
}


TEST(PanelMenuStates, OfferWhatThePageAndTheSelectionAllow) {
  // Keeps the order of the names given, so the expected lists follow the order of the menu. The
  // lookup by brackets adds a default entry for an unknown name, so a misspelt one causes no error
  // of its own.
  auto visibleOf = [](const TPanelMenuContext& context, std::initializer_list<const char*> names) {
    std::vector<std::string> shown;
    std::map<std::string, TMenuEntryState> states = PanelMenuStates(context);
    for (const char* name : names) {
      if (states[name].Visible) shown.push_back(name);
    }
    return shown;
  };
  const auto editEntries = {"Run3",     "Runas2",        "Opencontainingfolder2", "Visitwebsite2", "Addfile2",
                            "Addfolder2", "Addnote2",    "Addgroup3",  "Addseparator1", "Remove3",  "Cut1",
                            "Copy1",    "Paste1",        "Edit4",      "Properties1",   "Sort1"};
  // On the search page the Edit menu only runs and opens.
  TPanelMenuContext search{ppSearch, psFile};
  EXPECT_EQ(visibleOf(search, editEntries),
            (std::vector<std::string>{"Run3", "Runas2", "Opencontainingfolder2", "Properties1"}));
  EXPECT_FALSE(PanelMenuStates({ppInfo})["Edit3"].Visible);
  // A read-only file leaves only what changes nothing.
  TPanelMenuContext readOnly{ppItems, psGroup};
  // Running and copying leave the file as it is, so they stay available. Entries that would change
  // the list disappear, while the options entry stays visible but greyed.
  readOnly.ReadOnly = true;
  EXPECT_EQ(visibleOf(readOnly, editEntries), (std::vector<std::string>{"Run3", "Copy1"}));
  std::map<std::string, TMenuEntryState> states = PanelMenuStates(readOnly);
  EXPECT_EQ(states["Settings4"], (TMenuEntryState{true, false}));
  EXPECT_EQ(states["Scanforexecutables1"].Visible, false);
  EXPECT_EQ(states["Run3"].Enabled, true);
  EXPECT_EQ(states["Copy1"].Enabled, true);
  // Notes.
  TPanelMenuContext note{ppNotes, psNote};
  EXPECT_EQ(visibleOf(note, editEntries),
            (std::vector<std::string>{"Addnote2", "Addgroup3", "Addseparator1", "Remove3", "Edit4"}));
  states = PanelMenuStates(note);
  // Two edit entries divide the work: on the notes page Edit2 is enabled and Edit1 is visible but
  // greyed.
  EXPECT_EQ(states["Edit2"], (TMenuEntryState{true, true}));
  EXPECT_EQ(states["Edit1"], (TMenuEntryState{true, false}));
  EXPECT_EQ(states["Run1"].Enabled, false);
  // A separator is an item: it can be cut, copied and removed, not run.
  states = PanelMenuStates({ppItems, psSeparator});
  EXPECT_EQ(states["Cut1"].Enabled, true);
  EXPECT_EQ(states["Remove3"].Enabled, true);
  EXPECT_EQ(states["Run3"].Enabled, false);
  EXPECT_EQ(states["Edit4"].Enabled, false);
  // Nothing selected.
  states = PanelMenuStates({ppItems, psNone});
  // Without a selection, copy and paste stay visible but disabled, so the menu keeps its shape.
  // Paste depends on the clipboard and not on the selection, as the next case shows.
  EXPECT_EQ(states["Copy2"], (TMenuEntryState{true, false}));
  EXPECT_EQ(states["Paste2"], (TMenuEntryState{true, false}));
  EXPECT_EQ(states["Runas1"].Visible, false);
  TPanelMenuContext clipboard{ppItems, psNone};
  clipboard.ClipboardHasItems = true;
  EXPECT_TRUE(PanelMenuStates(clipboard)["Paste1"].Enabled);
  TPanelMenuContext website{ppItems, psFile};
  website.Website = true;
  EXPECT_TRUE(PanelMenuStates(website)["Visitwebsite1"].Visible);
  // The entry for the web site needs a file that has an address. Being a file is not enough.
  EXPECT_FALSE(PanelMenuStates({ppItems, psFile})["Visitwebsite2"].Visible);
  TPanelMenuContext local;
  EXPECT_FALSE(PanelMenuStates(local)["Uninstall1"].Visible);
  local.InstalledLocally = true;
  EXPECT_TRUE(PanelMenuStates(local)["Uninstall1"].Visible);
  TPanelMenuContext exiting;
  exiting.CloseMode = 2;
  EXPECT_FALSE(PanelMenuStates(exiting)["Close1"].Visible);
}

TEST_F(PanelTest, OpensItsMenusByThePageTheSelectionAndTheFile) {
  // Has to be in place before the run, because the drive page, one of the pages visited below, is
  // offered only by a portable installation.
  TInstallationStandIn portable("PORTABLE");
  ASSERT_EQ(ApplicationInstallation()->Mode(), vimPortable);
  Run([&](TTestStartApplication*, TMainForm* panel) {
    Settings->Notes->Add(TStartSeparator::Create(Settings->Notes, L"-"));
    TVirtualStringTree* search = panel->SearchStringTree();
    // The search tree is filled by hand, so the test depends neither on the timer nor on the
    // search steps. The image value marks the icon as not yet asked for.
    for (const wchar_t* caption : {L"Editor", L"Tools", L"Probe"}) {
      TVirtualNode* node = search->AddChild(nullptr);
      *search->GetNodeData<TPanelNodeData>(node) = {Item(caption), kImageNotAsked};
    }
    // Every entry of a menu with its visibility and enabling.
    auto entriesOf = [](TMenuItem* root) {
      std::map<std::string, TMenuEntryState> entries;
      for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        std::wstring name = item->Name();
        // Lines between entries are left out, as they have no state worth comparing. The name is
        // narrowed character by character, which holds only for plain ASCII names.
        if (!item->IsLine()) entries[std::string(name.begin(), name.end())] = {item->Visible, item->Enabled};
      }
      return entries;
    };
    struct TSelection {
      TPanelPage Page;
      TPanelSelection Kind;
      const wchar_t* Caption;  // nullptr: nothing focused
    } selections[] = {
        {ppItems, psFile, L"Editor"},    {ppItems, psGroup, L"Tools"},  {ppItems, psSeparator, L"-"},
        {ppItems, psNone, nullptr},      {ppSearch, psFile, L"Editor"}, {ppSearch, psGroup, L"Tools"},
        {ppSearch, psNone, nullptr},     {ppNotes, psNote, L"Short"},   {ppNotes, psGroup, L"Desk"},
        {ppNotes, psSeparator, L"-"},    {ppNotes, psNone, nullptr},    {ppInfo, psNone, nullptr},
    };
    HWND window = panel->Handle();
    for (bool readOnly : {false, true}) {
      for (const TSelection& selection : selections) {
        SCOPED_TRACE(testing::Message() << "page " << selection.Page << ", selection " << selection.Kind << ", read-only "
                                        << readOnly);
        Settings->ReadOnly = readOnly;
        // Chosen as the user chooses a tab.
        HWND tabs = panel->MainPageControl()->Handle();
        // TCM_SETCURSEL changes the tab without telling the parent. The notification that Windows
        // sends after a click is therefore sent by hand, and it makes the panel switch its page.
        SendMessageW(tabs, TCM_SETCURSEL, panel->Page(selection.Page)->TabIndex(), 0);
        NMHDR header{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(window, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        ASSERT_EQ(panel->ActivePanelPage(), selection.Page);
        TVirtualStringTree* tree = selection.Page == ppItems    ? panel->FileStringTree()
                                   : selection.Page == ppSearch ? panel->SearchStringTree()
                                   : selection.Page == ppNotes  ? panel->NoteStringTree()
                                                                : nullptr;
        if (tree) {
          tree->SetFocus();
          TVirtualNode* node = nullptr;
          if (selection.Caption) {
            TStartFolder* root = selection.Page == ppNotes ? static_cast<TStartFolder*>(Settings->Notes)
                                                           : static_cast<TStartFolder*>(Settings->Items);
            node = panel->NodeOf(tree, Find(root, selection.Caption));
            ASSERT_NE(node, nullptr);
          }
          // A null node clears the focus. The trees keep theirs between cases, so without this the
          // rows with nothing selected would see the item of an earlier one.
          tree->SetFocusedNode(node);
        }
        TPanelMenuContext expected{selection.Page, selection.Kind};
        expected.ReadOnly = readOnly;
        std::map<std::string, TMenuEntryState> want = PanelMenuStates(expected);
        auto check = [&](TMenuItem* root) {
          for (const auto& [name, state] : entriesOf(root)) {
            // Only entries with an expected state are compared. The menus also hold entries that
            // do not depend on page or selection.
            if (want.count(name)) {
              EXPECT_EQ(state, want[name]) << name;
            }
          }
        };
        for (const wchar_t* top : {L"File1", L"Edit3", L"Setup1"}) {
          TMenuItem* entry = panel->MenuEntry(top);
          // Windows sends this message just before a submenu opens, and the panel brings its
          // entries up to date in answer. The check has to follow it, or it would read the states
          // of the case before.
          SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(entry->Handle()), 0);
          check(entry);
        }
        EXPECT_EQ(panel->MenuEntry(L"Edit3")->Visible, selection.Page != ppInfo);
        for (TPopupMenu* menu : {panel->FileListPopupMenu(), panel->NoteListPopupMenu(), panel->SearchListPopupMenu()}) {
          // The event is called directly, because showing the menu would wait for the user to
          // choose.
          menu->OnPopup(menu);
          check(menu->Items());
        }
      }
    }
    Settings->ReadOnly = false;
    EXPECT_FALSE(panel->MenuEntry(L"Uninstall1")->Visible);
  });
}

TEST_F(PanelTest, ShowsTheDriveItRunsFromWhenPortable) {
  for (const char* trailer : {"PORTABLE", "LOCALAPP"}) {
    TInstallationStandIn installation(trailer);
    WriteFixture(PanelFixtureXml());
    Run([&](TTestStartApplication*, TMainForm* panel) {
      TTabSheet* info = panel->Page(ppInfo);
      if (std::string(trailer) == "LOCALAPP") {
        EXPECT_FALSE(info->TabVisible());
        HWND window = panel->Handle();
        SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(panel->MenuEntry(L"Setup1")->Handle()), 0);
        EXPECT_TRUE(panel->MenuEntry(L"Uninstall1")->Visible);
        // Leaves only this scenario; the loop goes on.
        return;
      }
      ASSERT_TRUE(info->TabVisible());
      // Other programs may write to the disk during the test. The sizes are therefore read before
      // and after the page is shown, and the labels may agree with either reading.
      auto annexes = [] {
        ULARGE_INTEGER freeToCaller{}, total{}, free{};
        GetDiskFreeSpaceExW(L"Z:\\", &freeToCaller, &total, &free);
        return std::vector<std::wstring>{FormatByteSize(static_cast<int64_t>(total.QuadPart)),
                                         FormatByteSize(static_cast<int64_t>(freeToCaller.QuadPart))};
      };
      std::vector<std::wstring> before = annexes();
      HWND tabs = panel->MainPageControl()->Handle();
      SendMessageW(tabs, TCM_SETCURSEL, info->TabIndex(), 0);
      NMHDR header{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGE)};
      SendMessageW(panel->Handle(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
      std::vector<std::wstring> after = annexes();
      EXPECT_EQ(panel->DriveLabel()->Caption(), L"Drive Z:");
      std::vector<std::wstring> shown{panel->DriveSizeLabel()->Annex(), panel->DriveFreeSpaceLabel()->Annex()};
      EXPECT_TRUE(shown == before || shown == after) << shown[0] << " " << shown[1] << " / " << before[1];
      EXPECT_FALSE(panel->DriveFileSystemLabel()->Annex().empty());
      EXPECT_FALSE(panel->MenuEntry(L"Edit3")->Visible);
      EXPECT_EQ(panel->DriveSizeLabel()->Width(), info->Width() - 16);
      SaveWindowScreenshot(panel->Handle(), kShots, L"panel_info");
      // The page chosen last comes back at the next start.
      panel->Close();
      // Closing stores the active page in Settings, from where the next start takes it.
      EXPECT_EQ(Settings->Panel->PageIndex, ppInfo);
    });
  }
}

TEST_F(PanelTest, OpensTheRememberedPageUnlessItIsHidden) {
  struct TCase {
    const char* Xml;
    TPanelPage Page;
  } cases[] = {
      {"<panel><pageindex>2</pageindex></panel>", ppNotes},
      {"<panel><pageindex>1</pageindex></panel>", ppSearch},
      {"<panel><pageindex>2</pageindex></panel><note><visible>False</visible></note>", ppItems},
      {"<panel><pageindex>3</pageindex></panel>", ppItems},  // not portable: no drive page
      {"<panel><pageindex>9</pageindex></panel>", ppItems},
      {"<panel><pageindex>-1</pageindex></panel>", ppItems},
  };
  // A stored index is used only if its page exists and has a tab. Hidden pages, the drive page of
  // an installation that is not portable, and numbers out of range, negative ones included, all
  // lead to the items page.
  for (const TCase& c : cases) {
    WriteFixture(PanelFixtureXml(c.Xml));
    Run([&](TTestStartApplication*, TMainForm* panel) {
      EXPECT_EQ(panel->ActivePanelPage(), c.Page) << c.Xml;
      // The index alone could be right while another page is still in front, so the page's window
      // is asked as well.
      EXPECT_TRUE(IsWindowVisible(panel->Page(c.Page)->Handle())) << c.Xml;
    });
  }
}

TEST_F(PanelTest, SavesAChangedListWhenItCloses) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    Focus(panel->FileStringTree(), Node(panel, L"Probe"));
    Key(panel->FileStringTree(), VK_DELETE);
    // The deletion is not yet in the file here. The list is only marked as changed, and closing
    // the panel writes it and clears the mark.
    EXPECT_EQ(ReadAll(kPanelFolder + L"s.xml").find("Probe") != std::string::npos, true);
    panel->Close();
    EXPECT_FALSE(panel->ListChanged());
    EXPECT_EQ(ReadAll(kPanelFolder + L"s.xml").find("Probe"), std::string::npos);
  });
}

TEST_F(PanelTest, KeepsItsSizeWhenAskedToAndShowsTheBackgroundPicture) {
  TObjectPtr<TBitmap> picture(TBitmap::Create());
  // The unusual width of 16 shows later that this very picture was loaded. The settings name it
  // without a folder, so it has to be found beside the settings file.
  picture->SetSize(16, 8);
  picture->SaveToFile(kPanelFolder + L"back.bmp");
  WriteFixture(PanelFixtureXml("<panel><staticsize>True</staticsize></panel><style><backgroundimage>back.bmp</backgroundimage></style>"));
  Run([&](TTestStartApplication*, TMainForm* panel) {
    TVirtualStringTree* tree = panel->FileStringTree();
    EXPECT_TRUE(tree->PaintOptions().Contains(toShowBackground));
    EXPECT_EQ(tree->Background()->Width(), 16);
    EXPECT_FALSE(panel->NoteStringTree()->PaintOptions().Contains(toShowBackground));
    int width = panel->Width();
    // The size is set from outside, as a user dragging the border would do. With the static size
    // on, the panel must refuse it; once switched off, the same call succeeds.
    SetWindowPos(panel->Handle(), nullptr, 0, 0, width + 50, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(panel->Width(), width);
    // A picture that cannot be read switches the background off.
    panel->ApplySettings([] {
      Settings->Style->BackgroundImage = "missing.png";
      Settings->Panel->StaticSize = false;
    });
    EXPECT_FALSE(tree->PaintOptions().Contains(toShowBackground));
    SetWindowPos(panel->Handle(), nullptr, 0, 0, width + 50, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(panel->Width(), width + 50);
    // Never smaller than 200 x 300.
    SetWindowPos(panel->Handle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The request for 100 by 100 is raised to the smallest size in both directions, not rejected
    // as a whole.
    EXPECT_EQ(panel->Width(), 200);
    EXPECT_EQ(panel->Height(), 300);
  });
}

}  // namespace

namespace {

// The captions of the search results, top down.
std::vector<std::wstring> Results(TMainForm* panel) {
  // Reads the root nodes alone, which is enough because the results form a flat list.
  std::vector<std::wstring> captions;
  TBaseVirtualTree* tree = panel->SearchStringTree();
  for (TVirtualNode* n = tree->GetFirstChild(nullptr); n; n = tree->GetNextSibling(n)) {
    captions.push_back(panel->ItemOf(n)->Caption());
  }
  return captions;
}

// Idle steps until the search is done; answers how many there were.
int RunSearch(TMainForm* panel) {
  int steps = 0;
  // The limit of 1000 ends a search that never reports its end, so the test fails instead of
  // hanging. The call that reports the end is counted too.
  for (bool done = false; !done && steps < 1000; ++steps) panel->SearchStep(done);
  return steps;
}

// The start list alone, so that the prefix's start menus add nothing.
const char kStartListOnly[] =
    "<search><currentuserstartmenu>False</currentuserstartmenu><allusersstartmenu>False</allusersstartmenu></search>\n";

}  // namespace

TEST_F(PanelTest, SearchesTheStartListInIdleStepsAfterTheLastKeystroke) {
  WriteFixture(PanelFixtureXml(kStartListOnly));
  Run([&](TTestStartApplication*, TMainForm* panel) {
    TEdit* edit = panel->SearchEdit();
    edit->SetText(L"E");
    // Nothing before the 400 ms are over; then the words are taken.
    RunPendingMessages();
    EXPECT_TRUE(panel->Search().Words().empty());
    // Waiting alone is not enough: the timer message is handled only when the messages run, so
    // both lines are needed.
    Sleep(450);
    RunPendingMessages();
    EXPECT_EQ(panel->Search().Words(), (TStartSearchTexts{L"e"}));
    // A step examines up to five files. Editor, Shell, Inner and Probe fit into the first one, and
    // the second finds nothing left and reports the end.
    EXPECT_EQ(RunSearch(panel), 2);  // four files: one step, then done
    EXPECT_EQ(Results(panel), (std::vector<std::wstring>{L"Editor", L"Inner", L"Probe", L"Shell"}));

    // The same words again leave the results alone; new ones start over.
    edit->SetText(L" e ");
    // Takes the words directly, as the timer would do, and saves the wait. Blanks around a word do
    // not count, so " e " is the same search and the results stay.
    panel->TakeSearchWords();
    EXPECT_TRUE(panel->Search().Idle());
    EXPECT_EQ(Results(panel).size(), 4u);
    edit->SetText(L"sh");
    panel->TakeSearchWords();
    // Results of the old words vanish when new ones are taken, before the first step has run.
    EXPECT_TRUE(Results(panel).empty());
    RunSearch(panel);
    EXPECT_EQ(Results(panel), (std::vector<std::wstring>{L"Shell"}));

    // A group's caption counts with include mode 0 ("Old" holds "Inner").
    edit->SetText(L"old inn");
    panel->TakeSearchWords();
    RunSearch(panel);
    EXPECT_EQ(Results(panel), (std::vector<std::wstring>{L"Inner"}));
    Settings->Search->IncludeMode = 1;
    // The words change places because an unchanged entry would leave the earlier result standing.
    // With mode 1 only the file's own caption counts, and Inner does not contain "old".
    edit->SetText(L"inn old");
    panel->TakeSearchWords();
    RunSearch(panel);
    EXPECT_TRUE(Results(panel).empty());

    // Enter in the edit takes the focus to the first result.
    Settings->Search->IncludeMode = 0;
    edit->SetText(L"e");
    panel->TakeSearchWords();
    RunSearch(panel);
    panel->ShowSearchPage();
    ASSERT_TRUE(edit->Focused());
    // The key goes to the edit as a character, through the message loop. The first result must
    // take both the keyboard focus and the tree's focus, so that a further Enter could start it.
    PostMessageW(edit->Handle(), WM_CHAR, VK_RETURN, 1);
    PumpPosted();
    EXPECT_TRUE(panel->SearchStringTree()->Focused());
    EXPECT_EQ(FocusedCaption(panel, panel->SearchStringTree()), L"Editor");
  });
}

TEST_F(PanelTest, RemovingAnItemStartsTheSearchOverAndNoResultKeepsIt) {
  WriteFixture(PanelFixtureXml(kStartListOnly));
  Run([&](TTestStartApplication*, TMainForm* panel) {
    auto* tools = static_cast<TStartFolder*>(Item(L"Tools"));
    // Four more files make eight, more than one step examines. That leaves the search halfway
    // after a single step.
    for (const wchar_t* caption : {L"e1", L"e2", L"e3", L"e4"}) tools->Add(TStartFile::Create(tools, caption));
    panel->SearchEdit()->SetText(L"e");
    panel->TakeSearchWords();
    // Midway: the first step examined five of the eight files.
    bool done = false;
    panel->SearchStep(done);
    ASSERT_NE(panel->Search().Position(), nullptr);
    ASSERT_EQ(Results(panel).size(), 5u);
    TStartItem* probe = Item(L"Probe");
    probe->Detach();
    probe->Free();
    // The results and the search position point into the list, and either could refer to the freed
    // item. Both are therefore dropped when an item goes, and the search begins again with the
    // same words.
    EXPECT_TRUE(Results(panel).empty());
    EXPECT_EQ(panel->Search().Position(), nullptr);
    RunSearch(panel);
    const std::vector<std::wstring> all{L"e1", L"e2", L"e3", L"e4", L"Editor", L"Inner", L"Shell"};
    EXPECT_EQ(Results(panel), all);
    TStartItem* shell = Item(L"Shell");
    shell->Detach();
    shell->Free();
    RunSearch(panel);
    // Shell was the last result, so the expected list is the old one without its end. This removal
    // comes after the search has finished, which shows that a completed search starts over too.
    EXPECT_EQ(Results(panel), (std::vector<std::wstring>(all.begin(), all.end() - 1)));
  });
}

TEST_F(PanelTest, ReadsBothStartMenusOnceAndSortsTheirResultsBySource) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    // The prefix's start menus were read into trees of their own.
    ASSERT_NE(panel->StartMenuRoot(vssCurrentUserStartMenu), nullptr);
    ASSERT_NE(panel->StartMenuRoot(vssAllUsersStartMenu), nullptr);
    auto* allUsers = static_cast<TStartFolder*>(panel->StartMenuRoot(vssAllUsersStartMenu));
    // A second item with the same caption but from another source makes the order depend on the
    // source alone.
    allUsers->Add(TStartFile::Create(allUsers, L"Shell"));
    panel->SearchEdit()->SetText(L"shell");
    panel->TakeSearchWords();
    RunSearch(panel);
    std::vector<std::wstring> results = Results(panel);
    // The machine's own start menus may hold further matches, so only the first two results are
    // fixed.
    ASSERT_GE(results.size(), 2u);
    // Sort 0: by caption, the start list's first.
    TBaseVirtualTree* tree = panel->SearchStringTree();
    EXPECT_EQ(panel->ItemOf(tree->GetFirst()), Item(L"Shell"));
    EXPECT_EQ(panel->Search().SourceOf(panel->ItemOf(tree->GetFirst())), vssStartList);
    TVirtualNode* second = tree->GetNextSibling(tree->GetFirst());
    EXPECT_EQ(panel->Search().SourceOf(panel->ItemOf(second)), vssAllUsersStartMenu);
  });
}

namespace {

// The modal form showing (inside a modal script's action).
template <class T>
T* ShownModal() {
  // Looks for the first visible modal form on the screen. A form of another type gives null, just
  // as no form does, so callers have to check the result before they use it.
  for (int i = 0; i < Screen.FormCount(); ++i) {
    if (Screen.Forms(i)->Modal() && Screen.Forms(i)->Visible()) return dynamic_cast<T*>(Screen.Forms(i));
  }
  return nullptr;
}

// An installation whose shell starts are only recorded.
class TRecordedInstallation : public TVelmarInstallation {
  VCL_CLASS(TRecordedInstallation, TVelmarInstallation)
 public:
  using inherited::inherited;
  std::vector<std::wstring> Started;  // file, parameters

 protected:
  void ShellStart(const std::wstring& file, const std::wstring& parameters, const std::wstring&) override {
    // Keeps the last start only. An empty list therefore means that nothing was started.
    Started = {file, parameters};
  }
};

}  // namespace

TEST_F(PanelTest, TheOptionsCommandAppliesAndSavesTheDialogOnlyOnOk) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    {
      // The script is set up before the menu click, because the click returns only after the
      // dialog has closed. The block around both ends this script before the second one begins.
      TModalScript script([] {
        TSettingsForm* dialog = ShownModal<TSettingsForm>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->ShowPanelOnStartupCheckBox->Checked());  // loaded from the settings
        dialog->TitleEdit->SetText(L"Cancelled title");
        dialog->CancelButton->Click();
      });
      panel->MenuEntry(L"Settings4")->Click();
    }
    // Cancel must leave Settings untouched, although the title had already been changed in the
    // dialog.
    EXPECT_EQ(Settings->Panel->Title, L"");
    {
      TModalScript script([] {
        TSettingsForm* dialog = ShownModal<TSettingsForm>();
        ASSERT_NE(dialog, nullptr);
        dialog->TitleEdit->SetText(L"My start menu");
        dialog->OkButton->Click();
      });
      panel->MenuEntry(L"Settings4")->Click();
    }
    EXPECT_EQ(Settings->Panel->Title, L"My start menu");
    EXPECT_EQ(panel->Caption(), L"My start menu");
    // The file is read while the panel is still open, so OK has saved the settings itself and did
    // not leave that to closing.
    EXPECT_NE(ReadAll(SettingsFileName).find("<title>My start menu</title>"), std::string::npos);
  });
}

TEST_F(PanelTest, TheAboutAndSystemInformationCommandsShowTheirBoxes) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    std::vector<std::wstring> lines;
    bool logo = false;
    {
      TModalScript script([&] {
        auto* form = ShownModal<TVelmarAboutForm>();
        ASSERT_NE(form, nullptr);
        // Collects the captions in the order of the controls. The paint box has no text and stands
        // for the logo, and the button is left out, so the indices below count text lines only.
        for (int i = 0; i < form->ControlCount(); ++i) {
          TControl* control = form->Controls(i);
          if (dynamic_cast<TPaintBox*>(control)) logo = true;
          else if (control != form->OkButton()) lines.push_back(control->Caption());
        }
        form->OkButton()->Click();
      });
      panel->MenuEntry(L"About1")->Click();
    }
    EXPECT_TRUE(logo);
    // Stops before the fixed indices are read, since a shorter list would be read past its end.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], L"Orbisk");
    EXPECT_EQ(lines[1], L"Version 2.11");
    EXPECT_EQ(lines[2], L"(2.11.0.5)");
    EXPECT_EQ(lines[4], L"www.velmar.example");
    EXPECT_EQ(lines[5], L"your personal start menu");
    EXPECT_NE(lines.back().find(L"used"), std::wstring::npos);

    std::wstring caption;
    {
      TModalScript script([&] {
        auto* form = ShownModal<TVelmarSystemInfoForm>();
        ASSERT_NE(form, nullptr);
        caption = form->Caption();
        form->OkButton()->Click();
      });
      panel->MenuEntry(L"Systeminformation1")->Click();
    }
    EXPECT_EQ(caption, L"System information");
  });
}

TEST_F(PanelTest, UninstallAsksAndStartsTheUninstallCopyWhenThePanelGoes) {
  std::wstring program = kPanelFolder + L"Orbisk.exe";
  // The mode is read from the last bytes of the file, so a hundred filler letters and the trailer
  // are enough to pass for a locally installed program.
  WriteAll(program, std::string(100, 'M') + "LOCALAPP");
  TObjectPtr<TRecordedInstallation> installation(
      TRecordedInstallation::Create(nullptr, std::vector<std::wstring>{program}));
  bool stillRunning = false;
  Run([&](TTestStartApplication*, TMainForm* panel) {
    // Replaces the installation the panel asks, so the uninstall is recorded and the test's own
    // program stays where it is.
    panel->Installation = installation.get();
    // No: nothing happens.
    panel->MenuEntry(L"Uninstall1")->Click();
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    EXPECT_EQ(boxes_.Calls()[0].Caption, L"Really uninstall?");
    EXPECT_EQ(boxes_.Calls()[0].Text, L"Do you really want to exit and uninstall Orbisk?");
    EXPECT_EQ(boxes_.Calls()[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_FALSE(panel->UninstallOnExit());
    // Yes: the program ends, and the uninstall starts as the panel goes.
    boxes_.QueueAnswer(IDYES);
    panel->MenuEntry(L"Uninstall1")->Click();
    EXPECT_TRUE(panel->UninstallOnExit());
    // Read while the panel still exists: nothing may have been started yet, because the program
    // would still be running when its files are removed. After the run the start must have been
    // recorded.
    stillRunning = installation->Started.empty();
  });
  EXPECT_TRUE(stillRunning);
  ASSERT_EQ(installation->Started.size(), 2u);
  EXPECT_EQ(installation->Started[0], installation->UninstallCopy());
  EXPECT_EQ(installation->Started[1], L"-remove " + kPanelFolder + L"Installation.xml");
  // The uninstall leaves a copy of the program and an entry under RunOnce, which Windows would
  // carry out at a later logon. Both are removed so that the test leaves nothing behind; the key
  // is opened without creating it.
  DeleteFileW(installation->UninstallCopy().c_str());
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKey(L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", false)) {
    registry.DeleteValue(L"Velmar Uninstall");
  }
}

TEST_F(PanelTest, TheWebEntriesOpenTheirAddresses) {
  Run([&](TTestStartApplication*, TMainForm* panel) {
    panel->MenuEntry(L"OrbiskWebMenuItem")->Click();
    panel->MenuEntry(L"VelmarWebMenuItem")->Click();
  });
  // The starts are recorded and no browser opens. Two calls for two clicks also show that the
  // panel started nothing else on its way up.
  ASSERT_EQ(shell_.Calls.size(), 2u);
  EXPECT_EQ(shell_.Calls[0].File, L"https://www.velmar.example/orbisk/");
  EXPECT_EQ(shell_.Calls[0].Show, SW_SHOWNORMAL);
  EXPECT_EQ(shell_.Calls[1].File, L"https://www.velmar.example/");
}

TEST_F(PanelTest, BacksUpTheSettingsAndRestoresThemIntoTheTrees) {
  const std::wstring backup = kPanelFolder + L"sBackup1.xml";
  Run([&](TTestStartApplication*, TMainForm* panel) {
    std::vector<std::pair<bool, std::wstring>> asked;
    std::wstring answer;
    // Takes the place of the file dialog. The name passed in is the suggestion, and an empty
    // answer plays the user who cancels. The answer is captured by reference, so it can be changed
    // between the clicks.
    panel->ChooseSettingsFile = [&](bool save, std::wstring& fileName) {
      asked.push_back({save, fileName});
      if (answer.empty()) return false;
      fileName = answer;
      return true;
    };
    // Cancelled: nothing written.
    panel->MenuEntry(L"Backupsettings1")->Click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].first);
    EXPECT_EQ(asked[0].second, backup);
    EXPECT_FALSE(FileExists(backup));
    // Read-only settings are backed up all the same.
    Settings->ReadOnly = true;
    answer = backup;
    panel->MenuEntry(L"Backupsettings1")->Click();
    EXPECT_NE(ReadAll(backup).find("<file name=\"Editor\">"), std::string::npos);
    Settings->ReadOnly = false;

    // A damaged file: its error, the trees and the main file as they were.
    const std::string mainFile = ReadAll(SettingsFileName);
    answer = kPanelFolder + L"damaged.xml";
    // The file element is never closed, so the XML cannot be read. The restore has to notice this
    // before it touches the present list.
    WriteAll(answer, "<start><files><file name=\"x\"></files></start>");
    panel->MenuEntry(L"Restoresettings1")->Click();
    EXPECT_FALSE(asked.back().first);
    EXPECT_EQ(asked.back().second, SettingsFileName);
    ASSERT_EQ(boxes_.Calls().size(), 1u);
    // Compares the beginning of the caption only, as more text may follow it.
    EXPECT_EQ(boxes_.Calls()[0].Caption.rfind(L"Error loading settings", 0), 0u);
    EXPECT_EQ(Roots(panel), (std::vector<std::wstring>{L"Tools", L"Old", L"Probe"}));
    EXPECT_EQ(ReadAll(SettingsFileName), mainFile);

    // A good one replaces the list and the notes, and is saved.
    answer = kPanelFolder + L"other.xml";
    WriteAll(answer, "<start><files><file name=\"Restored\"><path>r.exe</path></file></files>"
                     "<notes><note name=\"Kept\"><text>k</text></note></notes>"
                     "<panel><title>Restored panel</title><showonstartup>False</showonstartup></panel></start>");
    panel->MenuEntry(L"Restoresettings1")->Click();
    // The panel was not restarted, so the trees, the caption and the file on disk must all have
    // followed the restored settings by themselves.
    EXPECT_EQ(Roots(panel), (std::vector<std::wstring>{L"Restored"}));
    EXPECT_EQ(panel->NoteStringTree()->TotalCount(), 1);
    EXPECT_EQ(panel->Caption(), L"Restored panel");
    EXPECT_NE(ReadAll(SettingsFileName).find("<file name=\"Restored\">"), std::string::npos);
  });
}

TEST_F(PanelTest, ScansAFolderForProgramsIntoOneNewGroup) {
  const std::wstring fixture = TEST_BINARY_DIR L"\\scan";
  Run([&](TTestStartApplication*, TMainForm* panel) {
    std::wstring offered = L"(none)";
    // Returning false cancels the scan. The folder passed in is the one offered to the user, which
    // the first click records.
    panel->ChooseScanFolder = [&](std::wstring& folder) {
      offered = folder;
      return false;
    };
    panel->MenuEntry(L"Scanforexecutables1")->Click();
    EXPECT_EQ(offered, WideGetSpecialFolder(14));  // not portable: the program files
    EXPECT_EQ(Roots(panel).size(), 3u);

    panel->ChooseScanFolder = [&](std::wstring& folder) {
      folder = fixture;
      return true;
    };
    panel->MenuEntry(L"Scanforexecutables1")->Click();
    ASSERT_EQ(Roots(panel).size(), 4u);
    auto* group = dynamic_cast<TStartFolder*>(Settings->Items->GetItem(3));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Caption(), fixture);
    std::vector<std::wstring> found;
    for (TStartItem* item : group->Items()) found.push_back(item->Caption());
    // The order in which a folder lists its files depends on the file system, so the captions are
    // sorted before they are compared.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::wstring>{L"setup", L"tool"}));
    // Both programs sit under a single new group, and the tree shows them there.
    EXPECT_EQ(panel->FileStringTree()->ChildCount(panel->NodeOf(panel->FileStringTree(), group)), 2u);
  });
}

TEST_F(PanelTest, WritesTheAutorunFileIntoTheChosenRoot) {
  std::wstring program = kPanelFolder + L"Tools\\Orbisk.exe";
  // The program lies one folder below the later root, so the written path has to contain that
  // folder and cannot be the bare file name.
  CreateDirectoryW((kPanelFolder + L"Tools").c_str(), nullptr);
  WriteAll(program, std::string(100, 'M') + "PORTABLE");
  TObjectPtr<TRecordedInstallation> installation(
      TRecordedInstallation::Create(nullptr, std::vector<std::wstring>{program}));
  Run([&](TTestStartApplication*, TMainForm* panel) {
    panel->Installation = installation.get();
    std::wstring preset;
    {
      TModalScript script([&] {
        auto* dialog = ShownModal<TAutorunFileForm>();
        ASSERT_NE(dialog, nullptr);
        preset = dialog->RootPath();
        dialog->SetRootPath(kPanelFolder);
        dialog->USBCheckBox()->SetChecked(false);
        dialog->OKButton()->Click();
      });
      panel->MenuEntry(L"Createautorunfile1")->Click();
    }
    EXPECT_EQ(preset, L"C:\\");
    // The paths are relative to the chosen root, without a drive letter, so they still hold when
    // the drive gets another letter elsewhere.
    EXPECT_EQ(ReadAll(kPanelFolder + L"autorun.inf"), "[autorun]\r\nOPEN=Tools\\Orbisk.exe\r\nICON=Tools\\Orbisk.exe\r\n");
  });
}
