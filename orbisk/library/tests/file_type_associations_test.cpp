/*
 * Checks how file types are described, written to the registry and removed again. Texts and names
 * are tested first without the registry; the later tests then declare types in memory and call
 * Apply, inside a registry sandbox. Apply writes the pending differences and reports them through
 * OnChange, and a TChangeLog collects the reports so that their order and content can be compared
 * with a full list. Registry contents are read back separately, because some writes are made
 * without a report.
 */
#include "orbisk/library/file_type_associations.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/exceptions.h"

#include "install_fixtures.h"

namespace {

TEST(FileTypeTexts, SplitAndJoinCommandLinesAndIconLocations) {
  struct Case {
    const wchar_t* line;
    const wchar_t* program;
    const wchar_t* parameters;
  } lines[] = {
      {L"\"C:\\a b\\x.exe\" \"%1\"", L"C:\\a b\\x.exe", L"\"%1\""},
      {L"\"C:\\a b\\x.exe\"\"%1\"", L"C:\\a b\\x.exe", L"\"%1\""},
      {L"\"C:\\a b\\x.exe\"", L"C:\\a b\\x.exe", L""},
      {L"C:\\a.exe %1", L"C:\\a.exe", L"%1"},
      {L"C:\\a.exe", L"C:\\a.exe", L""},
      {L"\"C:\\a b\\x.exe %1", L"\"C:\\a", L"b\\x.exe %1"},  // no closing quote: split at the blank
      {L"", L"", L""},
  };
  // Quotes around the program are removed, while those around parameters stay. After a closing
  // quote the blank may be missing.
  for (const Case& c : lines) {
    std::wstring program, parameters;
    SplitCommandLine(c.line, program, parameters);
    EXPECT_EQ(program, c.program) << c.line;
    EXPECT_EQ(parameters, c.parameters) << c.line;
  }
  // Quotes are added only for a program path with a blank in it, and empty parameters leave no
  // trailing blank.
  EXPECT_EQ(JoinCommandLine(L"C:\\a b\\x.exe", L"%1"), L"\"C:\\a b\\x.exe\" %1");
  EXPECT_EQ(JoinCommandLine(L"C:\\x.exe", L""), L"C:\\x.exe");

  struct IconCase {
    const wchar_t* location;
    const wchar_t* file;
    int32_t index;
  } icons[] = {
      {L"\"C:\\a b\\x.exe\",3", L"C:\\a b\\x.exe", 3},
      {L"C:\\x.dll,-12", L"C:\\x.dll", -12},
      {L"C:\\x.ico", L"C:\\x.ico", 0},
      {L"C:\\x.dll,abc", L"C:\\x.dll", 0},
  };
  for (const IconCase& c : icons) {
    std::wstring file;
    // Starts at 99 so that the rows expecting 0 prove the function writes the index, also when it
    // is missing or not a number.
    int32_t index = 99;
    SplitIconLocation(c.location, file, index);
    EXPECT_EQ(file, c.file) << c.location;
    EXPECT_EQ(index, c.index) << c.location;
  }
}

TEST(FileTypeItems, NormaliseAndCheckTheirNames) {
  TObjectPtr<TVelmarFileTypeExtensions> extensions(TVelmarFileTypeExtensions::Create());
  TVelmarFileTypeExtension* first = extensions->Add(L".txt", false);
  // The dot and the letter case don't count, so TXT is the same extension as .txt: the existing
  // item is returned and its name stays as it was.
  EXPECT_EQ(extensions->Add(L"TXT", false), first);
  EXPECT_EQ(extensions->Count(), 1);
  EXPECT_EQ(first->Name(), L"txt");
  EXPECT_EQ(extensions->IndexOf(L".TxT"), 0);
  // An index outside the list gives nullptr and does not throw.
  EXPECT_EQ(extensions->Item(1), nullptr);
  EXPECT_EQ(extensions->Item(-1), nullptr);

  TObjectPtr<TVelmarFileTypeAssociations> associations(TVelmarFileTypeAssociations::Create());
  // Written out instead of using EXPECT_THROW because the message is checked as well.
  try {
    associations->Add(L"", false);
    ADD_FAILURE() << "an empty name was taken";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), L"Cannot create TVelmarFileTypeAssociation: \"\" is not a valid name.");
  }
  // The refused name must leave no half-made item behind.
  EXPECT_EQ(associations->Count(), 0);
  // Once its dot is taken off, this name is empty too.
  EXPECT_THROW(extensions->Add(L".", false), Exception);

  // Setters mark the item modified only when the value changes.
  TVelmarFileTypeAssociation* association = associations->Add(L"orbgtestfile", false);
  EXPECT_EQ(association->GetState(), 0);
  association->SetDescription(L"");
  EXPECT_EQ(association->GetState(), 0);
  TVelmarFileTypeShellCommand* open = association->Commands()->Add(L"open", false);
  open->SetProgram(L"C:\\a b\\x.exe");
  open->SetParameters(L"%1");
  EXPECT_EQ(open->CommandLine(), L"\"C:\\a b\\x.exe\" %1");
  // GetState also gathers the states of the items below, here the changed command, while OwnState
  // speaks for the association alone, whose description never really changed.
  EXPECT_EQ(association->GetState(), kFileTypeModified);
  EXPECT_EQ(association->OwnState(), 0);
}

struct TChange {
  TVelmarFileTypeChange Kind;
  std::wstring Path, OldValue, NewValue;
  TRegDataType OldType, NewType;
  // Compares all members, which lets two whole lists be checked with one EXPECT_EQ.
  friend bool operator==(const TChange&, const TChange&) = default;
};

// Lets googletest print a failing list. The stream takes narrow characters, and the texts used
// here are plain ASCII, so the cast keeps them readable.
std::ostream& operator<<(std::ostream& out, const TChange& c) {
  out << c.Kind << " ";
  for (wchar_t ch : c.Path + L" '" + c.OldValue + L"' '" + c.NewValue + L"' ") out << static_cast<char>(ch);
  return out << c.OldType << c.NewType;
}

// One log can serve several collections, which keeps their reports in a single sequence.
struct TChangeLog {
  std::vector<TChange> changes;
  void Change(TObject* sender, TVelmarFileTypeChange kind, const std::wstring& path, const std::wstring& oldValue,
              const std::wstring& newValue, TRegDataType oldType, TRegDataType newType) {
    (void)sender;
    changes.push_back({kind, path, oldValue, newValue, oldType, newType});
  }
};

// A product's file type: ".orbgtest" of "orbgtestfile" with an icon and
// the verb open.
void DeclareTestType(TVelmarFileTypeAssociations* associations, TVelmarFileTypeExtensions* extensions,
                     const std::wstring& program) {
  TVelmarFileTypeAssociation* association = associations->Add(L"orbgtestfile", false);
  association->SetDescription(L"Orbisk test file");
  association->Icon()->SetFileName(program);
  association->Icon()->SetIndex(1);
  TVelmarFileTypeShellCommand* open = association->Commands()->Add(L"open", false);
  open->SetCaption(L"&Open");
  open->SetProgram(program);
  open->SetParameters(L"\"%1\"");
  // The extension refers to an association that the other collection holds. The caller declares
  // the associations first, so they are destroyed after the extensions.
  extensions->Add(L".orbgtest", false)->SetAssociation(association);
}

TEST(FileTypeRegistration, WritesItsKeysAndTellsEveryChange) {
  TRegistryRootsSandbox sandbox;
  // Ends the test before anything is written below HKEY_CLASSES_ROOT if the sandbox could not be
  // set up.
  ASSERT_TRUE(sandbox.Ok());
  // An older default value of the extension is replaced; a binary one is
  // overwritten without a word.
  PutRegistryText(HKEY_CLASSES_ROOT, L".orbgtest", L"", L"oldfile");
  HKEY icon = nullptr;
  // Creating the nested key creates orbgtestfile as well. That is why the expected list has no
  // report of that key being created.
  RegCreateKeyExW(HKEY_CLASSES_ROOT, L"orbgtestfile\\DefaultIcon", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &icon,
                  nullptr);
  const BYTE bytes[2] = {1, 2};
  // The icon's text replaces this binary value silently: no DefaultIcon entry is expected in the
  // log, yet the new text is read back further down.
  RegSetValueExW(icon, L"", 0, REG_BINARY, bytes, 2);
  RegCloseKey(icon);

  TObjectPtr<TVelmarFileTypeAssociations> associations(TVelmarFileTypeAssociations::Create());
  TObjectPtr<TVelmarFileTypeExtensions> extensions(TVelmarFileTypeExtensions::Create());
  TChangeLog log;
  associations->OnChange = MakeMethod<&TChangeLog::Change>(&log);
  extensions->OnChange = MakeMethod<&TChangeLog::Change>(&log);
  DeclareTestType(associations.get(), extensions.get(), L"C:\\orb\\g\\a b\\Orbisk.exe");
  EXPECT_TRUE(associations->Apply(false));
  // The extension existed pointing at another type: it keeps its value and
  // that type gains the verb.
  EXPECT_FALSE(extensions->Apply(true));
  // The program path contains a blank, so it is joined in quotes.
  const std::wstring line = L"\"C:\\orb\\g\\a b\\Orbisk.exe\" \"%1\"";
  // A key is reported before the value in it and a parent before its child. Captions and
  // descriptions are plain strings, while commands are stored as expandable ones. The type oldfile
  // did not exist, so it is created with an empty description and an empty caption, and only its
  // command carries text.
  const std::vector<TChange> expected = {
      {vftValueCreated, L"\\orbgtestfile\\", L"", L"Orbisk test file", rdUnknown, rdString},
      {vftKeyCreated, L"\\orbgtestfile\\shell", L"", L"", rdUnknown, rdUnknown},
      {vftKeyCreated, L"\\orbgtestfile\\shell\\open", L"", L"", rdUnknown, rdUnknown},
      {vftValueCreated, L"\\orbgtestfile\\shell\\open\\", L"", L"&Open", rdUnknown, rdString},
      {vftKeyCreated, L"\\orbgtestfile\\shell\\open\\command", L"", L"", rdUnknown, rdUnknown},
      {vftValueCreated, L"\\orbgtestfile\\shell\\open\\command\\", L"", line, rdUnknown, rdExpandString},
      {vftKeyCreated, L"\\oldfile", L"", L"", rdUnknown, rdUnknown},
      {vftValueCreated, L"\\oldfile\\", L"", L"", rdUnknown, rdString},
      {vftKeyCreated, L"\\oldfile\\shell", L"", L"", rdUnknown, rdUnknown},
      {vftKeyCreated, L"\\oldfile\\shell\\open", L"", L"", rdUnknown, rdUnknown},
      {vftValueCreated, L"\\oldfile\\shell\\open\\", L"", L"", rdUnknown, rdString},
      {vftKeyCreated, L"\\oldfile\\shell\\open\\command", L"", L"", rdUnknown, rdUnknown},
      {vftValueCreated, L"\\oldfile\\shell\\open\\command\\", L"", line, rdUnknown, rdExpandString},
  };
  EXPECT_EQ(log.changes, expected);
  // The extension still points at oldfile, which is why that type had to gain the command.
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L".orbgtest", L""), L"oldfile");
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile", L""), L"Orbisk test file");
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile\\DefaultIcon", L""),
            L"\"C:\\orb\\g\\a b\\Orbisk.exe\",1");
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile\\shell\\open\\command", L""), line);
  EXPECT_EQ(GetRegistryText(HKEY_CLASSES_ROOT, L"oldfile\\shell\\open\\command", L""), line);
  // Applied, nothing is pending any more.
  EXPECT_FALSE(associations->Apply(false));
  // Only the modified bit is tested, as other bits may stay set after applying.
  EXPECT_EQ(associations->GetState() & kFileTypeModified, 0);
}

TEST(FileTypeRegistration, TellsTheOldValueItReplacesAndWritesCommandsBesideAnUntouchedIcon) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  PutRegistryText(HKEY_CLASSES_ROOT, L"orbgtestfile", L"", L"Old text");
  HKEY command = nullptr;
  RegCreateKeyExW(HKEY_CLASSES_ROOT, L"orbgtestfile\\shell\\open", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &command,
                  nullptr);
  const DWORD seven = 7;
  // A number where a caption belongs. It is reported as the text 7 with its own type and then
  // replaced by a string.
  RegSetValueExW(command, L"", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), sizeof seven);
  RegCloseKey(command);

  TObjectPtr<TVelmarFileTypeAssociations> associations(TVelmarFileTypeAssociations::Create());
  TChangeLog log;
  associations->OnChange = MakeMethod<&TChangeLog::Change>(&log);
  // With true the item is loaded from the registry at once, so it starts as read and existing with
  // the old description. Items added with false start with state 0.
  TVelmarFileTypeAssociation* association = associations->Add(L"orbgtestfile", true);
  EXPECT_EQ(association->OwnState(), kFileTypeRead | kFileTypeExists);
  EXPECT_EQ(association->Description(), L"Old text");
  // Read but without the exists bit, which tells a missing key apart from one not looked at yet.
  EXPECT_EQ(association->Icon()->OwnState(), kFileTypeRead);  // no DefaultIcon key
  association->SetDescription(L"New text");
  // Added without reading, yet the log below still names the old value 7, so Apply looks up what
  // it replaces.
  TVelmarFileTypeShellCommand* open = association->Commands()->Add(L"open", false);
  open->SetCaption(L"Open");
  open->SetCommandLine(L"C:\\x.exe %1");
  EXPECT_TRUE(associations->Apply(false));
  // The keys down to open were made during preparation, so only the command key is reported as
  // new. The program has no blank and is written without quotes.
  const std::vector<TChange> expected = {
      {vftValueChanged, L"\\orbgtestfile\\", L"Old text", L"New text", rdString, rdString},
      {vftValueChanged, L"\\orbgtestfile\\shell\\open\\", L"7", L"Open", rdInteger, rdString},
      {vftKeyCreated, L"\\orbgtestfile\\shell\\open\\command", L"", L"", rdUnknown, rdUnknown},
      {vftValueCreated, L"\\orbgtestfile\\shell\\open\\command\\", L"", L"C:\\x.exe %1", rdUnknown, rdExpandString},
  };
  EXPECT_EQ(log.changes, expected);
  // An icon that was never set must not leave an empty DefaultIcon key behind.
  EXPECT_EQ(DumpRegistry(HKEY_CLASSES_ROOT, L"orbgtestfile\\DefaultIcon"), L"");

  // A removal deletes the whole type and tells each value and key.
  log.changes.clear();
  // Only marks the type for removal; the registry changes when Apply runs on the next line.
  association->RequestRemoval();
  EXPECT_TRUE(association->Apply(false));
  // Values are reported first, from the top key down, then the keys from the deepest up, since a
  // key must lose its subkeys before it can be deleted. The old value and its type are filled in,
  // and the new side stays empty and unknown.
  const std::vector<TChange> removed = {
      {vftValueDeleted, L"\\orbgtestfile\\", L"New text", L"", rdString, rdUnknown},
      {vftValueDeleted, L"\\orbgtestfile\\shell\\open\\", L"Open", L"", rdString, rdUnknown},
      {vftValueDeleted, L"\\orbgtestfile\\shell\\open\\command\\", L"C:\\x.exe %1", L"", rdExpandString, rdUnknown},
      {vftKeyDeleted, L"\\orbgtestfile\\shell\\open\\command", L"", L"", rdUnknown, rdUnknown},
      {vftKeyDeleted, L"\\orbgtestfile\\shell\\open", L"", L"", rdUnknown, rdUnknown},
      {vftKeyDeleted, L"\\orbgtestfile\\shell", L"", L"", rdUnknown, rdUnknown},
      {vftKeyDeleted, L"\\orbgtestfile", L"", L"", rdUnknown, rdUnknown},
  };
  EXPECT_EQ(log.changes, removed);
  EXPECT_EQ(DumpRegistry(HKEY_CLASSES_ROOT, L"orbgtestfile"), L"");
  // Known to be gone, it is not removed again.
  EXPECT_FALSE(association->Apply(false));
}

}  // namespace
