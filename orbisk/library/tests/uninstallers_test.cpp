/*
 * Runs the uninstaller on real files under C:\orb\g and on registry roots held by a sandbox
 * object. The tests follow an uninstall log from lists in memory to XML text and back, then carry
 * out the uninstall and compare what is left on disk and in the registry. A recorder answers the
 * message boxes, so a test can count the prompts and choose the replies; it has to exist before
 * Uninstall is called, just as the sandbox has to exist before the first registry entry is put.
 * Several tests spell out paths such as C:\orb\g\log in full, and these must agree with the folder
 * that FreshFolder returns for the same name.
 */
#include "orbisk/library/uninstallers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/library/velmar_xml.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

#include "install_fixtures.h"

namespace {

// The entry texts and information of a list, one line each.
std::vector<std::wstring> Describe(const TVelmarUninstallEntries* entries) {
  // Two lists are compared through these lines, so a difference in order, spelling or information
  // shows up as a readable text difference.
  std::vector<std::wstring> lines;
  for (int i = 0; i < entries->Count(); ++i) {
    const TVelmarUninstallInformation* info = entries->Information(i);
    std::wstring line = entries->Get(i);
    // An entry can carry no information, as bare.txt in the fixture does. Its line is then the
    // text alone.
    if (info) {
      // Action and level are printed as two digits side by side. An entry with action 1, level 1,
      // cascade 0, no value and value type 0 ends in " 11 0  0", where the two spaces enclose the
      // empty value.
      line += L" " + std::to_wstring(info->Action) + std::to_wstring(info->Level) + L" " +
              std::to_wstring(info->Cascade) + L" " + info->Value + L" " + std::to_wstring(info->ValueType);
    }
    lines.push_back(line);
  }
  return lines;
}

// The entries are added out of order on purpose: the longer folder comes before its parent and
// Orbisk.exe before bare.txt. The lists sort them without regard to case, and the expected log
// relies on that order.
void FillFixture(TVelmarUninstaller& uninstaller) {
  // The ampersand has to be escaped in the log, where it appears as &#x26;, and must come back as
  // a plain character.
  uninstaller.Product = L"Orbisk & Co";
  uninstaller.Folders()->Add(L"C:\\orb\\g\\log\\Velmar", vuaRemove, vulOptional);
  uninstaller.Folders()->Add(L"C:\\orb\\g\\log", vuaRemove, vulRequired);
  uninstaller.Files()->Add(L"C:\\orb\\g\\log\\Orbisk.exe", vuaRemove, vulRequired);
  // For an ignored entry the log leaves out the level, and reading it back gives required again.
  // With vulOptional here the round trip would not compare equal.
  uninstaller.Files()->Add(L"C:\\orb\\g\\log\\keep.txt", vuaIgnore, vulRequired);
  uninstaller.Files()->AddObject(L"C:\\orb\\g\\log\\bare.txt", nullptr);
  // A cascade of 2 gets its own attribute in the log. The other entries have a cascade of 0, for
  // which none is written.
  uninstaller.RegistryKeys()->Add(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmar\\Orbisk\\installation", vuaRemove,
                                  vulRequired, 2);
  // A registry value is named by its key and value name joined with a backslash. The backslash at
  // the end leaves the name empty, which means the default value of .abc.
  uninstaller.RegistryValues()->Add(L"HKEY_CLASSES_ROOT\\.abc\\", vuaRestore, vulRequired, 0, L"txtfile",
                                    vuvString);
  uninstaller.RegistryValues()->Add(L"HKEY_CLASSES_ROOT\\abcfile\\Flags", vuaRestore, vulOptional, 0, L"-7",
                                    vuvInteger);
}

// Compared character by character with the written file, including tabs and CR LF line ends. The
// files list has one item more than FillFixture adds, since WriteLog enters the log file itself so
// that an uninstall removes it too.
const char kFixtureLog[] =
    "<installation>\r\n"
    "\t<product>Orbisk &#x26; Co</product>\r\n"
    "\t<folders>\r\n"
    "\t\t<item uninstall=\"remove\" level=\"required\">C:\\orb\\g\\log</item>\r\n"
    "\t\t<item uninstall=\"remove\" level=\"optional\">C:\\orb\\g\\log\\Velmar</item>\r\n"
    "\t</folders>\r\n"
    "\t<files>\r\n"
    "\t\t<item>C:\\orb\\g\\log\\bare.txt</item>\r\n"
    "\t\t<item uninstall=\"ignore\">C:\\orb\\g\\log\\keep.txt</item>\r\n"
    "\t\t<item uninstall=\"remove\" level=\"required\">C:\\orb\\g\\log\\Orbisk.exe</item>\r\n"
    "\t\t<item uninstall=\"remove\" level=\"required\">C:\\orb\\g\\log\\uninstall.xml</item>\r\n"
    "\t</files>\r\n"
    "\t<registrykeys>\r\n"
    "\t\t<item uninstall=\"remove\" level=\"required\" cascade=\"2\">"
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmar\\Orbisk\\installation</item>\r\n"
    "\t</registrykeys>\r\n"
    "\t<registryvalues>\r\n"
    "\t\t<item uninstall=\"restore\" level=\"required\" value=\"txtfile\" type=\"string\">"
    "HKEY_CLASSES_ROOT\\.abc\\</item>\r\n"
    "\t\t<item uninstall=\"restore\" level=\"optional\" value=\"-7\" type=\"integer\">"
    "HKEY_CLASSES_ROOT\\abcfile\\Flags</item>\r\n"
    "\t</registryvalues>\r\n"
    "</installation>\r\n";

// Goes from memory to file and back: the text must match the fixture, and a second uninstaller
// built from that file must hold the same lists.
TEST(UninstallLog, WritesTheFormatHiddenAndReadsTheSameListsBack) {
  const std::wstring folder = FreshFolder(L"log");
  TObjectPtr<TVelmarUninstaller> written(TVelmarUninstaller::Create(L""));
  // The path must be set before WriteLog, which uses it both as its target and as an entry of the
  // files list.
  written->LogFile = folder + L"uninstall.xml";
  FillFixture(*written);
  written->WriteLog();
  EXPECT_EQ(ReadAll(written->LogFile), kFixtureLog);
  // The attributes are read after the content check, so the file is known to exist at this point.
  const DWORD attributes = GetFileAttributesW(written->LogFile.c_str());
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_SYSTEM);

  // Written again over the hidden file, the log stays the same.
  written->WriteLog();
  // Windows refuses to recreate a hidden or system file unless the same attributes are asked for,
  // so a plain second write would fail. The unchanged text also shows that the log's own entry is
  // not added twice.
  EXPECT_EQ(ReadAll(written->LogFile), kFixtureLog);

  // Given a path, Create loads the log at once, so the lists can be compared without a further
  // call.
  TObjectPtr<TVelmarUninstaller> read(TVelmarUninstaller::Create(written->LogFile));
  EXPECT_EQ(read->Product, L"Orbisk & Co");
  EXPECT_EQ(Describe(read->Folders()), Describe(written->Folders()));
  // An item without attributes reads as (remove, required).
  std::vector<std::wstring> files = Describe(written->Files());
  // This is the one line that differs between the lists. The entry went out with no information,
  // so its line is the bare text, but it comes back with action 1 and level 1. It stands at index
  // 0 because bare.txt sorts before keep.txt.
  files[0] = L"C:\\orb\\g\\log\\bare.txt 11 0  0";
  EXPECT_EQ(Describe(read->Files()), files);
  EXPECT_EQ(Describe(read->RegistryKeys()), Describe(written->RegistryKeys()));
  EXPECT_EQ(Describe(read->RegistryValues()), Describe(written->RegistryValues()));
}

// Texts are compared without regard to case. Adding a known text again raises no error and changes
// neither the spelling nor the information of the first entry.
TEST(UninstallLog, KeepsTheFirstEntryOfAText) {
  TObjectPtr<TVelmarUninstaller> uninstaller(TVelmarUninstaller::Create(L""));
  uninstaller->Files()->Add(L"C:\\orb\\g\\x.txt", vuaRemove, vulOptional);
  uninstaller->Files()->Add(L"c:\\ORB\\g\\X.TXT", vuaRestore, vulRequired);
  ASSERT_EQ(uninstaller->Files()->Count(), 1);
  EXPECT_EQ(uninstaller->Files()->Get(0), L"C:\\orb\\g\\x.txt");
  EXPECT_EQ(uninstaller->Files()->Information(0)->Level, vulOptional);
}

TEST(UninstallLog, ReportsCorruptLogsWithTheReadersLine) {
  const std::wstring folder = FreshFolder(L"corrupt");
  struct Case {
    const char* log;
    const char* message;
  } cases[] = {
      {"<installation>\r\n\t<files>\r\n\t\t<item>C:\\x.txt\r\n\t</files>\r\n</installation>\r\n",
       "Uninstall configuration file corrupt. </item> expected in line 4."},
      {"<installation>\r\n\t<product>P</product>\r\n\t<foo>\r\n</installation>\r\n",
       "Uninstall configuration file corrupt. Unknown <foo> tag in line 3."},
      {"<installation>\r\n\t<folders>\r\n\t\t<item>C:\\x</item>\r\n",
       "Uninstall configuration file corrupt (line 4)."},
      {"<installation>\r\n\t<product>P</files>\r\n", "Uninstall configuration file corrupt. </product> expected in line 2."},
      {"<installation>\r\n\t<registrykeys>\r\n\t</files>\r\n",
       "Uninstall configuration file corrupt. </registrykeys> expected in line 3."},
  };
  for (const Case& c : cases) {
    // The same file is overwritten in each round, so a case sees nothing of the one before it.
    WriteAll(folder + L"log.xml", c.log);
    try {
      TObjectPtr<TVelmarUninstaller> uninstaller(TVelmarUninstaller::Create(folder + L"log.xml"));
      // Reached when Create returns normally. ADD_FAILURE records this and lets the remaining
      // cases run, where FAIL would leave the test.
      ADD_FAILURE() << "no error for " << c.log;
    } catch (const EVelmarXmlError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.log;
    }
  }
}

// A log whose first element is not <installation> counts as foreign, not as corrupt. Its <files>
// list is well formed, yet nothing is taken from it and no error is raised. A file that does not
// exist is an error, though.
TEST(UninstallLog, AnotherFirstElementGivesAnEmptyUninstaller) {
  const std::wstring folder = FreshFolder(L"other");
  WriteAll(folder + L"log.xml", "<start>\r\n\t<files>\r\n\t\t<item>C:\\x.txt</item>\r\n\t</files>\r\n</start>\r\n");
  TObjectPtr<TVelmarUninstaller> uninstaller(TVelmarUninstaller::Create(folder + L"log.xml"));
  EXPECT_EQ(uninstaller->Files()->Count(), 0);
  EXPECT_EQ(uninstaller->Product, L"");
  EXPECT_THROW(TVelmarUninstaller::Create(folder + L"missing.xml"), EFOpenError);
}

TEST(UninstallSafety, ActsOnlyOnAbsolutePathsBelowARoot) {
  struct Case {
    const wchar_t* path;
    bool removable;
  } cases[] = {
      {L"C:\\orb\\g\\A", true},        {L"c:\\orb\\g\\A\\", true},      {L"\\\\server\\share\\dir", true},
      {L"C:\\", false},                {L"C:", false},                  {L"C:orb", false},
      {L"rel.txt", false},             {L"\\orb\\g", false},            {L"", false},
      {L"C:\\orb\\..\\x", false},      {L"C:\\orb\\.\\x", false},       {L"C:/orb/../x", false},
      {L"C:\\orb\\\\x", false},        {L"\\\\server\\share", false},   {L"\\\\server\\share\\", false},
      {L"\\\\?\\C:\\orb", false},      {L"\\\\.\\C:\\orb", false},      {L"1:\\orb", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRemovablePath(c.path), c.removable) << c.path;

  // The depth needed depends on the root. Under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER one level
  // such as SOFTWARE is too few and two are enough, while under HKEY_CLASSES_ROOT one level will
  // do. HKEY_USERS and a root name in lower case are refused.
  struct KeyCase {
    const wchar_t* entry;
    bool removable;
  } keys[] = {
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmar", true},   {L"HKEY_LOCAL_MACHINE\\SOFTWARE", false},
      {L"HKEY_CURRENT_USER\\Software\\Velmar", true},    {L"HKEY_CURRENT_USER\\Software", false},
      {L"HKEY_CLASSES_ROOT\\.abc", true},                {L"HKEY_CLASSES_ROOT\\", false},
      {L"HKEY_CLASSES_ROOT", false},                     {L"HKEY_USERS\\S-1-5\\Software", false},
      {L"HKEY_CURRENT_USER\\Software\\\\x", false},      {L"hkey_current_user\\Software\\Velmar", false},
  };
  for (const KeyCase& c : keys) {
    std::wstring path;
    // The split returns the root and puts the rest of the text into path. A null root must be
    // tested first, since path means nothing without it; either function may be the one that
    // refuses.
    HKEY root = SplitRegistryEntry(c.entry, path);
    EXPECT_EQ(root != nullptr && IsRemovableRegistryKey(root, path), c.removable) << c.entry;
  }
}

// Records the order in which the uninstall removes folders.
class TWatchedUninstaller : public TVelmarUninstaller {
  VCL_CLASS(TWatchedUninstaller, TVelmarUninstaller)
 public:
  using inherited::inherited;
  std::vector<std::wstring> removed;

 protected:
  bool DeleteEntry(const std::wstring& path, bool folder) override {
    // Recorded before the inherited call, so a folder that cannot be removed is listed as well.
    // The folder flag is not kept, so a reader of the list has to tell files from folders by
    // position.
    removed.push_back(path);
    return inherited::DeleteEntry(path, folder);
  }
};

// Folder A has its whole content listed and must disappear. Folder kept holds an unlisted file and
// must stay, without a prompt because it is optional.
TEST(Uninstall, RemovesListedFilesAndFoldersInnermostFirst) {
  const std::wstring folder = FreshFolder(L"A");
  CreateDirectoryW((folder + L"B").c_str(), nullptr);
  WriteAll(folder + L"B\\listed.txt", "x");
  WriteAll(folder + L"B\\hidden.txt", "x");
  // DeleteFile refuses a read-only file, so the uninstall has to clear the attribute first. If it
  // did not, B would not become empty and A would stay too.
  SetFileAttributesW((folder + L"B\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  const std::wstring kept = FreshFolder(L"kept");
  WriteAll(kept + L"listed.txt", "x");
  WriteAll(kept + L"unlisted.txt", "x");

  TObjectPtr<TWatchedUninstaller> uninstaller(TWatchedUninstaller::Create(L""));
  uninstaller->Folders()->Add(L"C:\\orb\\g\\A", vuaRemove, vulRequired);
  uninstaller->Folders()->Add(L"C:\\orb\\g\\A\\B", vuaRemove, vulRequired);
  uninstaller->Folders()->Add(L"C:\\orb\\g\\kept", vuaRemove, vulOptional);
  // A required folder that is already gone counts as done. It must neither prompt nor turn the
  // result to false.
  uninstaller->Folders()->Add(L"C:\\orb\\g\\never-there", vuaRemove, vulRequired);
  uninstaller->Files()->Add(folder + L"B\\listed.txt", vuaRemove, vulRequired);
  uninstaller->Files()->Add(folder + L"B\\hidden.txt", vuaRemove, vulRequired);
  uninstaller->Files()->Add(kept + L"listed.txt", vuaRemove, vulOptional);
  std::vector<std::pair<TVelmarInstallStep, int>> steps;
  // The progress event needs an object to call, so this small one passes the reports on to steps.
  // Both must live until Uninstall has returned.
  struct TStepLog {
    std::vector<std::pair<TVelmarInstallStep, int>>* steps;
    void Progress(TObject*, TVelmarInstallStep step, int percent) { steps->push_back({step, percent}); }
  } log{&steps};
  uninstaller->OnProgress = MakeMethod<&TStepLog::Progress>(&log);

  TMessageBoxRecorder boxes(IDCANCEL);
  EXPECT_TRUE(uninstaller->Uninstall());
  EXPECT_TRUE(boxes.Calls().empty());  // the optional folder that is not empty stays silently
  EXPECT_FALSE(PathExists(L"C:\\orb\\g\\A"));
  EXPECT_TRUE(PathExists(kept + L"unlisted.txt"));
  EXPECT_FALSE(PathExists(kept + L"listed.txt"));
  // Files are removed before folders, so the last three records are the folder removals. They run
  // through the sorted list backwards, which puts A\B before A; the other way round, A would not
  // be empty yet.
  const std::vector<std::wstring> folders(uninstaller->removed.end() - 3, uninstaller->removed.end());
  EXPECT_EQ(folders, (std::vector<std::wstring>{L"C:\\orb\\g\\kept", L"C:\\orb\\g\\A\\B", L"C:\\orb\\g\\A"}));
  // Each phase reports 0 and 100, even the registry phase with nothing to clean. Three files are
  // listed, but no percentage in between is expected.
  const std::vector<std::pair<TVelmarInstallStep, int>> expectedSteps = {
      {visRemoveFiles, 0},   {visRemoveFiles, 100},   {visRemoveFolders, 0},
      {visRemoveFolders, 100}, {visCleanRegistry, 0}, {visCleanRegistry, 100}};
  EXPECT_EQ(steps, expectedSteps);
}

// The unlisted file keeps the folder from being removed, so the user is asked until the answer is
// not Retry. The outcome is then a failed uninstall with the file untouched.
TEST(Uninstall, AsksAboutARequiredFolderThatStays) {
  const std::wstring folder = FreshFolder(L"full");
  WriteAll(folder + L"unlisted.txt", "x");
  TObjectPtr<TVelmarUninstaller> uninstaller(TVelmarUninstaller::Create(L""));
  uninstaller->Folders()->Add(L"C:\\orb\\g\\full", vuaRemove, vulRequired);
  TMessageBoxRecorder boxes(IDCANCEL);
  // Queued answers are used first, then the one given to the constructor. The first box therefore
  // gets Retry and the second Cancel, which ends the loop.
  boxes.QueueAnswer(IDRETRY);
  EXPECT_FALSE(uninstaller->Uninstall());
  ASSERT_EQ(boxes.Calls().size(), 2u);  // Retry, then Cancel
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error");
  EXPECT_EQ(boxes.Calls()[0].Text, L"C:\\orb\\g\\full could not be removed.");
  EXPECT_EQ(boxes.Calls()[0].Flags, static_cast<UINT>(MB_ICONERROR | MB_RETRYCANCEL));
  EXPECT_EQ(boxes.Calls()[0].Owner, nullptr);
  EXPECT_TRUE(PathExists(folder + L"unlisted.txt"));
}

// The refused entries name things that really exist, so a removal by mistake would change a file
// or a registry dump. Refusal happens during Uninstall and not while the log is read.
TEST(Uninstall, LeavesEntriesThatAreNotSafeToTouch) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  const std::wstring folder = FreshFolder(L"A");
  WriteAll(L"C:\\orb\\g\\victim.txt", "keep me");
  // With A as current directory, the relative entry rel.txt would find the file written next.
  SetCurrentDirectoryW(folder.c_str());
  WriteAll(folder + L"rel.txt", "keep me");
  PutRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Other", L"v", L"1");
  PutRegistryText(HKEY_CURRENT_USER, L"Software\\Other", L"v", L"1");
  PutRegistryText(HKEY_CLASSES_ROOT, L".abc", L"", L"abcfile");
  // A value named Software directly under the root. The registry value entry
  // HKEY_CURRENT_USER\Software splits into the root key and this name, so there is something to
  // lose.
  PutRegistryText(HKEY_CURRENT_USER, L"", L"Software", L"value");
  const std::wstring before = DumpRegistry(HKEY_LOCAL_MACHINE, L"") + DumpRegistry(HKEY_CURRENT_USER, L"") +
                              DumpRegistry(HKEY_CLASSES_ROOT, L"");

  const std::wstring logFolder = FreshFolder(L"unsafe");
  // Apart from the restore entry, the items carry no attributes and so read as remove and
  // required. A\.. leads back to C:\orb\g, which holds the folders of the other tests as well.
  WriteAll(logFolder + L"log.xml",
           "<installation>\r\n\t<product>P</product>\r\n"
           "\t<folders>\r\n\t\t<item>C:\\</item>\r\n\t\t<item>C:\\orb\\g\\A\\..</item>\r\n\t</folders>\r\n"
           "\t<files>\r\n\t\t<item>rel.txt</item>\r\n\t\t<item>C:\\orb\\g\\A\\..\\victim.txt</item>\r\n\t</files>\r\n"
           "\t<registrykeys>\r\n\t\t<item>HKEY_LOCAL_MACHINE\\SOFTWARE</item>\r\n"
           "\t\t<item>HKEY_CURRENT_USER\\Software</item>\r\n\t\t<item>HKEY_CLASSES_ROOT\\</item>\r\n"
           "\t</registrykeys>\r\n"
           "\t<registryvalues>\r\n\t\t<item>HKEY_CURRENT_USER\\Software</item>\r\n"
           "\t\t<item uninstall=\"restore\" value=\"x\">HKEY_LOCAL_MACHINE\\SOFTWARE\\</item>\r\n"
           "\t</registryvalues>\r\n</installation>\r\n");
  TObjectPtr<TVelmarUninstaller> uninstaller(TVelmarUninstaller::Create(logFolder + L"log.xml"));
  // The three keys are in the list, so it is the uninstall that leaves them alone, not the reader
  // that dropped them.
  ASSERT_EQ(uninstaller->RegistryKeys()->Count(), 3);
  TMessageBoxRecorder boxes(IDCANCEL);
  EXPECT_FALSE(uninstaller->Uninstall());  // the refused entries are required ones
  // A refused entry fails without a question, since trying again could not change the outcome.
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_EQ(ReadAll(L"C:\\orb\\g\\victim.txt"), "keep me");
  EXPECT_EQ(ReadAll(folder + L"rel.txt"), "keep me");
  EXPECT_TRUE(PathExists(folder));
  const std::wstring after = DumpRegistry(HKEY_LOCAL_MACHINE, L"") + DumpRegistry(HKEY_CURRENT_USER, L"") +
                             DumpRegistry(HKEY_CLASSES_ROOT, L"");
  EXPECT_EQ(after, before);
  // Windows does not delete a folder that is the current directory of a process, so leaving A
  // matters to later tests that start with a fresh A.
  SetCurrentDirectoryW(L"C:\\");
}

// Covers removing a key with its subkeys, restoring values of three types, and removing one value
// while its neighbour stays.
TEST(Uninstall, RemovesAndRestoresRegistryEntries) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  PutRegistryText(HKEY_CLASSES_ROOT, L".abc", L"", L"orbfile");
  PutRegistryText(HKEY_CLASSES_ROOT, L"orbfile\\shell\\open\\command", L"", L"x.exe");
  PutRegistryText(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"VelmarOrbisk", L"o");
  PutRegistryText(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Other", L"p");
  TObjectPtr<TVelmarUninstaller> uninstaller(TVelmarUninstaller::Create(L""));
  uninstaller->RegistryKeys()->Add(L"HKEY_CLASSES_ROOT\\orbfile", vuaRemove, vulRequired);
  uninstaller->RegistryValues()->Add(L"HKEY_CLASSES_ROOT\\.abc\\", vuaRestore, vulRequired, 0, L"txtfile");
  // The list holds the former value as text. With the integer type, "12" is written back as a
  // number, which the dump shows as type 4.
  uninstaller->RegistryValues()->Add(L"HKEY_CLASSES_ROOT\\.abc\\Count", vuaRestore, vulRequired, 0, L"12",
                                     vuvInteger);
  // The text must reach the registry with %TEMP% unexpanded, as type 2, so that whoever reads the
  // value expands it.
  uninstaller->RegistryValues()->Add(L"HKEY_CLASSES_ROOT\\.abc\\Path", vuaRestore, vulRequired, 0, L"%TEMP%",
                                     vuvExpandString);
  uninstaller->RegistryValues()->Add(
      L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\VelmarOrbisk", vuaRemove, vulOptional);
  // Here the whole key is missing. Removing what is not there is a success, even for a required
  // entry.
  uninstaller->RegistryValues()->Add(L"HKEY_CLASSES_ROOT\\.missing\\", vuaRemove, vulRequired);
  EXPECT_TRUE(uninstaller->Uninstall());
  EXPECT_EQ(DumpRegistry(HKEY_CLASSES_ROOT, L"orbfile"), L"");
  // The dump gives name, registry type and data. The empty name is the default value, which went
  // from orbfile to txtfile.
  EXPECT_EQ(DumpRegistry(HKEY_CLASSES_ROOT, L".abc"),
            std::wstring(L"[.abc]\n=1:txtfile\nCount=4:12\nPath=2:%TEMP%\n"));
  EXPECT_EQ(DumpRegistry(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
            L"[Software\\Microsoft\\Windows\\CurrentVersion\\Run]\nOther=1:p\n");
}

// Save makes the registry entry and the log together, and the log can then undo both.
TEST(UninstallRegistry, WritesTheAddRemoveProgramsEntry) {
  TRegistryRootsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  // The space in the folder name makes the quotes in UninstallString necessary; without them the
  // command line would split at "a".
  const std::wstring folder = FreshFolder(L"a b");
  TObjectPtr<TVelmarUninstaller> uninstaller(TVelmarUninstaller::Create(L""));
  uninstaller->LogFile = folder + L"Installation.xml";
  uninstaller->ProgramFile = folder + L"Orbisk.exe";
  uninstaller->SubKey = L"Velmar Orbisk";
  uninstaller->DisplayName = L"Velmar Orbisk";
  // An empty address leaves the value out altogether instead of writing an empty text, as the
  // check for <missing> shows.
  uninstaller->UpdateUrl.clear();
  uninstaller->Save();
  const std::wstring key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmar Orbisk";
  EXPECT_EQ(GetRegistryText(HKEY_LOCAL_MACHINE, key, L"UninstallString"),
            L"\"C:\\orb\\g\\a b\\Orbisk.exe\" -uninstall \"C:\\orb\\g\\a b\\Installation.xml\"");
  EXPECT_EQ(GetRegistryText(HKEY_LOCAL_MACHINE, key, L"DisplayName"), L"Velmar Orbisk");
  EXPECT_EQ(GetRegistryText(HKEY_LOCAL_MACHINE, key, L"Publisher"), L"Velmar");
  EXPECT_NE(GetRegistryText(HKEY_LOCAL_MACHINE, key, L"URLInfoAbout"), L"<missing>");
  EXPECT_EQ(GetRegistryText(HKEY_LOCAL_MACHINE, key, L"URLUpdateInfo"), L"<missing>");
  // The log lists the key and itself.
  TObjectPtr<TVelmarUninstaller> read(TVelmarUninstaller::Create(folder + L"Installation.xml"));
  EXPECT_EQ(read->RegistryKeys()->IndexOf(L"HKEY_LOCAL_MACHINE\\" + key), 0);
  EXPECT_EQ(read->Files()->IndexOf(folder + L"Installation.xml"), 0);

  // Uninstalling it removes both.
  TMessageBoxRecorder boxes(IDCANCEL);
  // The log is an entry in its own files list, so the uninstall deletes the very file it was read
  // from.
  EXPECT_TRUE(read->Uninstall());
  EXPECT_EQ(DumpRegistry(HKEY_LOCAL_MACHINE, key), L"");
  EXPECT_FALSE(PathExists(folder + L"Installation.xml"));

  // Without a key name no entry is made (it would be the key of every program).
  TObjectPtr<TVelmarUninstaller> unnamed(TVelmarUninstaller::Create(L""));
  unnamed->LogFile = folder + L"Installation.xml";
  unnamed->Save();
  EXPECT_EQ(unnamed->RegistryKeys()->Count(), 0);
  // The dump has the line of the parent key alone, with no value or subkey below it. This also
  // shows that the uninstall above took only its own key.
  EXPECT_EQ(DumpRegistry(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"),
            L"[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall]\n");
}

// A total of 0 gives 0 instead of a division by zero, and 2 of 3 is rounded up from 66.7 to 67. In
// the last case, 2000000000 times 100 does not fit in 32 bits, so the calculation needs a wider
// type to arrive at 95.
TEST(UninstallProgress, RoundsThePercentage) {
  EXPECT_EQ(ProgressPercent(0, 0), 0);
  EXPECT_EQ(ProgressPercent(1, 3), 33);
  EXPECT_EQ(ProgressPercent(2, 3), 67);
  EXPECT_EQ(ProgressPercent(65536, 65536), 100);
  EXPECT_EQ(ProgressPercent(2000000000, 2100000000), 95);
}

}  // namespace
