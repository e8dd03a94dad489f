/*
 * Pins down the XML form of start-list items in both directions. Elements are read through the
 * clipboard loader into a root group, and items are written through the settings writer into
 * memory, so the tests can compare fields after a load and exact text after a save. The round-trip
 * tests join both halves by writing back what was read from a fixture file. The rest cover values
 * left out on writing, old or odd values on reading, and errors that end a load halfway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbisk/app/start_list_clipboard.h"
#include "orbisk/app/start_lists.h"
#include "orbisk/library/settings_xml.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/streams.h"

namespace {

// The empty wide literal in front makes the compiler join the narrow path macro into one wide
// string.
std::wstring Fixture(const wchar_t* name) { return std::wstring(L"" TEST_SOURCE_DIR "/") + name; }

// The element of Item as the settings file holds it, from depth 0.
std::string ElementText(TStartItem* item) {
  // The stream is declared before the writer so that it outlives the object that was given its
  // address.
  TMemoryStream stream;
  TObjectPtr<TVelmarSettingsXmlStreamWriter> writer(TVelmarSettingsXmlStreamWriter::Create(&stream, 0, "start"));
  item->WriteElement(writer.get());
  return stream.AsString();
}

// Writes the children without the folder itself, which matches the form ReadInto accepts. That
// makes the text directly comparable with the input.
std::string ChildrenText(TStartFolder* folder) {
  std::string text;
  for (TStartItem* item : folder->Items()) text += ElementText(item);
  return text;
}

// Reads item elements into Folder the way a group reads its children.
void ReadInto(TStartFolder* folder, const std::string& elements) {
  // The loader expects its items inside a data element, so the wrapper is added here. A parse
  // error passes through to the caller, which the tests of unreadable values rely on.
  LoadStartItemClipboardBlock(folder, "<data>" + elements + "</data>", -1);
}

TStartFile* OnlyFile(TStartFolder* root) {
  // An ASSERT macro can be used only in a function that returns void, so this one records the
  // failure and returns null. Callers have to check the result before they use it.
  EXPECT_EQ(root->GetCount(), 1);
  return root->GetCount() == 1 ? dynamic_cast<TStartFile*>(root->GetItem(0)) : nullptr;
}

TEST(StartListXml, EveryFieldOfFilesAndGroupsRoundTrips) {
  std::string fixture = ReadAll(Fixture(L"start_files.xml"));
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  ReadInto(root.get(), fixture);
  ASSERT_EQ(root->GetCount(), 1);
  auto* tools = dynamic_cast<TStartFileFolder*>(root->GetItem(0));
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->Caption(), L"Tools");
  EXPECT_TRUE(tools->AutoExpand);
  EXPECT_TRUE(tools->HideFromTray());
  EXPECT_EQ(tools->Icon(), L"C:\\Icons\\tools.ico");
  ASSERT_EQ(tools->GetCount(), 4);
  auto* editor = dynamic_cast<TStartFile*>(tools->GetItem(0));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Caption(), L"Editor \u263A");
  // The root counts as depth 0 and Tools as 1. Reading into a root made by hand therefore gives
  // the same depths as a list built item by item.
  EXPECT_EQ(editor->Level(), 2);
  // The placeholder is stored as written and not expanded on loading, or saving would replace it
  // with the drive of the current machine.
  EXPECT_EQ(editor->Path(), L"%pdrive%\\Tools\\ed.exe");
  EXPECT_EQ(editor->Parameters, L"-n \"a b\"");
  EXPECT_EQ(editor->Directory, L"C:\\Work");
  EXPECT_EQ(editor->Description, L"Edits text");
  EXPECT_EQ(editor->Icon(), L"C:\\Icons\\ed.ico");
  EXPECT_EQ(editor->Autorun, kAutorunOnStartupAndExit);
  EXPECT_TRUE(editor->HotKey);
  EXPECT_EQ(editor->HotKeyModifier, 7);
  EXPECT_EQ(editor->HotKeyCode, 45);
  EXPECT_EQ(editor->RunCount, 12);
  // The whole part counts days and the fraction is the time of day: 0.588298611 of 86400 seconds
  // is 50829 seconds, or 14:07:09. The tolerance of 1e-8 days is just under a millisecond.
  EXPECT_NEAR(editor->RunDate.Value, 38777.588298611, 1e-8);
  EXPECT_EQ(editor->WindowState, 2);
  EXPECT_EQ(editor->ExecutionAction, 3);
  ASSERT_EQ(editor->Environment->Count(), 2);
  EXPECT_EQ(editor->Environment->Get(0), L"PATH=%PATH%;C:\\bin");
  EXPECT_TRUE(editor->System);
  EXPECT_TRUE(editor->HideFromTray());
  EXPECT_EQ(editor->AlarmMode(), 2);
  EXPECT_EQ(editor->AlarmDays, 31);
  EXPECT_EQ(editor->Website(), L"http://example.org/");
  EXPECT_EQ(tools->GetItem(1)->Caption(), L"line");
  EXPECT_NE(dynamic_cast<TStartSeparator*>(tools->GetItem(1)), nullptr);
  EXPECT_NE(dynamic_cast<TStartFileFolder*>(tools->GetItem(3)), nullptr);
  // The output must equal the fixture byte for byte, so the fixture has to keep the element order,
  // tabs and line ends of the writer. A field that is read but not written, or the reverse, shows
  // up here.
  EXPECT_EQ(ChildrenText(root.get()), fixture);
}

TEST(StartListXml, EveryFieldOfNotesRoundTrips) {
  std::string fixture = ReadAll(Fixture(L"start_notes.xml"));
  TObjectPtr<TStartNoteFolder> root(TStartNoteFolder::Create(nullptr, L""));
  ReadInto(root.get(), fixture);
  ASSERT_EQ(root->GetCount(), 1);
  auto* desk = dynamic_cast<TStartNoteFolder*>(root->GetItem(0));
  ASSERT_NE(desk, nullptr);
  ASSERT_EQ(desk->GetCount(), 4);
  auto* call = dynamic_cast<TStartNote*>(desk->GetItem(0));
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->Text(), L"Ring Bob\r\nat nine");
  // The cast to unsigned makes a colour with its top bit set compare equal to the literal instead
  // of appearing as a negative number.
  EXPECT_EQ(static_cast<uint32_t>(call->Color()), 0xFF000000u);
  EXPECT_EQ(call->Style(), 1);
  EXPECT_EQ(call->WordBreak(), 2);
  EXPECT_EQ(call->AlarmMode(), 1);
  // The value is 36 hours and 5 minutes in days, about 1.50347, so hours above 23 have to survive
  // the reading.
  EXPECT_NEAR(call->AlarmTime().Value, 36.0 / 24 + 5.0 / 1440, 1e-9);  // a span, not a date
  EXPECT_EQ(call->AlarmDays, 127);
  auto* empty = dynamic_cast<TStartNote*>(desk->GetItem(1));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Caption(), L"");
  // A note without a colour element keeps the default, and the comparison below shows that no such
  // element is added on saving.
  EXPECT_EQ(empty->Color(), kDefaultNoteColor);
  EXPECT_EQ(ChildrenText(root.get()), fixture);
}

TEST(StartListXml, AFileWithOnlyPathAndCaptionIsThreeLines) {
  TObjectPtr<TStartFile> file(TStartFile::Create(nullptr, L"Ed"));
  file->SetPath(L"ed.exe");
  EXPECT_EQ(ElementText(file.get()), "<file name=\"Ed\">\r\n\t<path>ed.exe</path>\r\n</file>\r\n");
  file->SetPath(L"");
  file->SetCaption(L"");
  // An empty caption drops the name attribute, but the path element is written even when it is
  // empty.
  EXPECT_EQ(ElementText(file.get()), "<file>\r\n\t<path></path>\r\n</file>\r\n");
}

TEST(StartListXml, ValuesAreWrittenOnlyWhereThePartsSay) {
  struct Case {
    const char* what;
    std::function<void(TStartFile*)> set;
    std::string expected;  // the lines between the path and the end tag
  } cases[] = {
      {"autorun at exit", [](TStartFile* f) { f->Autorun = kAutorunOnExit; }, "\t<autorun>onexit</autorun>\r\n"},
      {"autorun out of range", [](TStartFile* f) { f->Autorun = 4; }, ""},
      {"hot key off keeps its key", [](TStartFile* f) { f->HotKeyCode = 9; }, ""},
      {"run date at or below 0.1", [](TStartFile* f) { f->RunDate = 0.1; }, ""},
      {"run date before 1911",
       [](TStartFile* f) { f->RunDate = 1000.25; },
       "\t<rundate>24006:00:00.000</rundate>\r\n"},
      {"alarm days every day",
       [](TStartFile* f) {
         // The alarm days stay at their default, so the alarm element gets a mode and a time but
         // no line for the days.
         f->SetAlarmMode(1);
         f->SetAlarmTime(38777.5);
       },
       "\t<alarm>\r\n\t\t<alarmmode>1</alarmmode>\r\n\t\t<alarmtime>2006/03/01 12:00:00</alarmtime>\r\n\t</alarm>\r\n"},
      {"alarm days without alarm", [](TStartFile* f) { f->AlarmDays = 3; }, ""},
      {"negative run count", [](TStartFile* f) { f->RunCount = -1; }, ""},
  };
  for (const Case& c : cases) {
    // A new file for each case keeps a value set by one case out of the text of the next.
    // Everything outside the expected lines is the bare minimum of an empty file.
    TObjectPtr<TStartFile> file(TStartFile::Create(nullptr, L""));
    c.set(file.get());
    // The early run date is written as hours instead of a calendar date: 1000.25 days are 1000 *
    // 24 + 6 = 24006 hours.
    EXPECT_EQ(ElementText(file.get()), "<file>\r\n\t<path></path>\r\n" + c.expected + "</file>\r\n") << c.what;
  }

  TObjectPtr<TStartNote> note(TStartNote::Create(nullptr, L""));
  EXPECT_EQ(ElementText(note.get()), "<note>\r\n\t<text></text>\r\n</note>\r\n");
  note->SetColor(0x123456);
  // Only a colour other than the default is written, as hexadecimal digits with an h at the end.
  EXPECT_EQ(ElementText(note.get()), "<note>\r\n\t<text></text>\r\n\t<color>123456h</color>\r\n</note>\r\n");
}

TEST(StartListXml, RunDatesBefore1911ReadBackToTheSameValue) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  ReadInto(root.get(), "<file><rundate>24006:00:00.000</rundate></file>");
  TStartFile* file = OnlyFile(root.get());
  ASSERT_NE(file, nullptr);
  // 24006 hours divided by 24 give 1000.25, which a double holds exactly, so no tolerance is
  // needed.
  EXPECT_EQ(file->RunDate.Value, 1000.25);
}

TEST(StartListXml, OlderAndOddValuesAreConvertedOrPassedOver) {
  struct Case {
    const char* content;
    std::function<void(TStartFile*)> check;
  } cases[] = {
      {"<autorun>TRUE</autorun>", [](TStartFile* f) { EXPECT_EQ(f->Autorun, kAutorunOnStartup); }},
      {"<autorun>OnExit</autorun>", [](TStartFile* f) { EXPECT_EQ(f->Autorun, kAutorunOnExit); }},
      {"<autorun>onstartup</autorun><autorun>sometimes</autorun>",
       [](TStartFile* f) { EXPECT_EQ(f->Autorun, kAutorunNever); }},
      {"<windowstate>5</windowstate>", [](TStartFile* f) { EXPECT_EQ(f->WindowState, 0); }},
      {"<windowstate>1</windowstate>", [](TStartFile* f) { EXPECT_EQ(f->WindowState, 1); }},
      {"<path>a</path><path></path>", [](TStartFile* f) { EXPECT_EQ(f->Path(), L""); }},
      {"<hotkey>yes</hotkey><system>TRUE</system>",
       [](TStartFile* f) {
         EXPECT_FALSE(f->HotKey);
         EXPECT_TRUE(f->System);
       }},
      {"<runcount>1Fh</runcount>", [](TStartFile* f) { EXPECT_EQ(f->RunCount, 31); }},
      {"<junk><x>1</x><y/></junk><path>p</path>", [](TStartFile* f) { EXPECT_EQ(f->Path(), L"p"); }},
      {"<separator></separator><path>q</path>", [](TStartFile* f) { EXPECT_EQ(f->Path(), L"q"); }},
      {"<environment></environment><environment>A=1</environment>",
       [](TStartFile* f) {
         ASSERT_EQ(f->Environment->Count(), 2);
         EXPECT_EQ(f->Environment->Get(1), L"A=1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
    // When an element is repeated the later one wins, even if it is empty or unknown: the autorun
    // value sometimes sets the field back to never. The environment is the exception, where each
    // element adds a line and an empty one counts too. Unknown elements are skipped with all they
    // contain, and reading goes on after them.
    ReadInto(root.get(), std::string("<file name=\"f\">") + c.content + "</file>");
    // OnlyFile has already recorded the failure when it returns null, so the check is just left
    // out.
    if (TStartFile* file = OnlyFile(root.get())) c.check(file);
  }
}

TEST(StartListXml, ElementNamesDecideTheItemClass) {
  TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
  ReadInto(root.get(),
           "<application name=\"a\"></application><group name=\"g\"><file name=\"inner\"></file></group>"
           "<applications name=\"as\"></applications><file name=\"empty\"/><note name=\"n\"></note>"
           "<separator name=\"s\"></separator>");
  std::vector<std::string> classes;
  for (TStartItem* item : root->Items()) classes.push_back(item->ClassName());
  // Six elements give four items: the self-closed file leaves none, and a note is not taken into a
  // group of files. The old names application, group and applications map to the same classes as
  // the current ones.
  EXPECT_EQ(classes, (std::vector<std::string>{"TStartFile", "TStartFileFolder", "TStartFileFolder", "TStartSeparator"}));
  EXPECT_EQ(static_cast<TStartFolder*>(root->GetItem(1))->GetItem(0)->Caption(), L"inner");

  TObjectPtr<TStartNoteFolder> notes(TStartNoteFolder::Create(nullptr, L""));
  // The number of notes is shared by the whole process, so the test measures the change and not
  // the total.
  int count = StartNoteCount();
  ReadInto(notes.get(), "<note name=\"n\"><style>7</style></note><notes></notes><file></file>");
  // The note and the nested notes folder are taken, and the file is passed over. Only the note
  // itself adds to the count below.
  ASSERT_EQ(notes->GetCount(), 2);
  EXPECT_EQ(static_cast<TStartNote*>(notes->GetItem(0))->Style(), 2);  // clamped
  EXPECT_EQ(StartNoteCount(), count + 1);
}

TEST(StartListXml, UnreadableValuesEndTheLoadKeepingWhatWasRead) {
  struct Case {
    const char* elements;
    const char* message;
  } cases[] = {
      {"<file name=\"bad\"><runcount></runcount></file>", "</file> tag expected."},
      {"<file><rundate>yesterday</rundate></file>", "</file> tag expected."},
      {"<file><hotkeycode>x</hotkeycode></file>", "</file> tag expected."},
      {"<file><alarm><snooze>1</snooze></alarm></file>", "</alarm> tag expected."},
      {"<file><alarm><alarmmode>x</alarmmode></alarm></file>", "</alarm> tag expected."},
      {"<files><files><file><windowstate>-</windowstate></file></files></files>", "</file> tag expected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    TObjectPtr<TStartFileFolder> root(TStartFileFolder::Create(nullptr, L""));
    try {
      // A sound file comes before the broken element in each case, which shows that items finished
      // before the error stay in the list.
      ReadInto(root.get(), std::string("<file name=\"ok\"><path>p</path></file>") + c.elements);
      ADD_FAILURE() << "no error";
    } catch (const EVelmarSettingsFileParseError& e) {
      EXPECT_EQ(e.Line, 1);
      EXPECT_EQ(e.Expected + " expected.", c.message);
    }
    // The item being read is not left in the list, and in the nested case neither are the two
    // groups around it.
    ASSERT_EQ(root->GetCount(), 1);
    EXPECT_EQ(root->GetItem(0)->Caption(), L"ok");
  }

  TObjectPtr<TStartNoteFolder> notes(TStartNoteFolder::Create(nullptr, L""));
  int count = StartNoteCount();
  EXPECT_THROW(ReadInto(notes.get(), "<note><color>blue</color></note>"), EVelmarSettingsFileParseError);
  EXPECT_EQ(notes->GetCount(), 0);
  EXPECT_EQ(StartNoteCount(), count);  // the half-read note is gone again
}

}  // namespace
