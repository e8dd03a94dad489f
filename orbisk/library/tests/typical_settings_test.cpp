/*
 * Checks how a settings object is loaded from and saved to an XML file, above all what remains on
 * disk when something goes wrong. SettingsFileTest gives a test an empty folder, and its Run does
 * what a program does: load at the start, save at the end. Message boxes are caught by a recorder
 * that supplies the answers, while TTestRoot and TSwapFaults make the writing or the final file
 * swap fail on demand. The remaining tests cover usable paths, start counts and running time, form
 * placement, and the list of window positions.
 */
#include "orbisk/library/typical_settings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "orbisk/library/settings_xml.h"
#include "orbisk/library/system_utils.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

#include "test_files.h"

namespace {

// Selects what GetNote throws. The two errors take different paths in a save: a stream error
// brings the box that offers a retry, the other is shown once with only an OK button.
enum TFailure { kNoFailure, kStreamFailure, kOtherFailure };

// A settings root whose save can be made to fail halfway. Saving reads Note through GetNote, so an
// exception there strikes while the file is being written. The failure field is not declared as a
// property and so never reaches the file.
class TTestRoot : public TVelmarTypicalApplicationSettings {
  VCL_CLASS(TTestRoot, TVelmarTypicalApplicationSettings)
 public:
  using inherited::inherited;
  std::string Note;
  TStringList* Lines = nullptr;
  TFailure failure = kNoFailure;

  std::string GetNote() const {
    if (failure == kStreamFailure) throw EWriteError("Stream write error");
    if (failure == kOtherFailure) throw EVelmarSettingsError("The note cannot be written.");
    return Note;
  }
  void SetNote(const std::string& value) { Note = value; }

  static void DeclareProperties(TPropertyBuilder<TTestRoot>& p) {
    p.Property("Note", &TTestRoot::GetNote, &TTestRoot::SetNote);
    p.Property("Lines", &TTestRoot::Lines);
  }
};

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleaning before the folder is made removes what an aborted earlier run left, because the
    // file counts below need an empty start.
    folder_ = GetTempFolder() + L"orbisk_typical_settings\\";
    Clean();
    ForceDirectories(folder_);
    file_ = folder_ + L"s.xml";
    backup_ = folder_ + L"s.bak";
  }
  void TearDown() override { Clean(); }
  void Clean() {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder_ + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::wstring path = folder_ + data.cFileName;
        // DeleteFileW refuses read-only files, and one test leaves such a file behind, so the
        // attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      } while (FindNextFileW(find, &data));
      // The search is closed before the folder is removed, since an open search handle would hold
      // on to the folder. RemoveDirectoryW works only on an empty folder, hence the loop before
      // it.
      FindClose(find);
    }
    RemoveDirectoryW(folder_.c_str());
  }
  // Counts files but not folders, which also leaves out the entries "." and "..". Hidden files are
  // counted, so a stray temporary or backup file shows up whatever its attributes. A missing
  // folder gives 0.
  int FilesInFolder() {
    int count = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder_ + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
  }
  // The box of a failed write, which offers to retry.
  void ExpectRetryBox(const TMessageBoxCall& call) {
    EXPECT_EQ(call.Caption, L"Error saving settings");
    EXPECT_EQ(call.Text,
              L"Settings could not be saved to " + file_ +
                  L". Probably the file is in use or write protected or there is no more space left on the drive.");
    EXPECT_EQ(call.Flags, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONERROR));
  }
  // One run of a program: load, then save at exit.
  TObjectPtr<TTestRoot> Run(TVelmarSettingsBackupMode mode = vbmTemporary, bool setMode = false) {
    TObjectPtr<TTestRoot> root(TTestRoot::Create(nullptr));
    root->LoadFromFile(file_, "start");
    // Set after loading, so that it overrides the mode read from the file. Without setMode the
    // mode argument has no effect.
    if (setMode) root->ConfigurationFile->BackupMode = mode;
    root->SaveToFile(file_, "start");
    return root;
  }

  std::wstring folder_;
  std::wstring file_;
  std::wstring backup_;
};

// A missing file is no error: loading asks nothing, and saving writes the default values. ReadAll
// gives "<missing>" for a file that does not exist, which is how the tests check that there is no
// backup.
TEST_F(SettingsFileTest, FirstRunStoresTheDefaultsWithoutMessageOrBackup) {
  TMessageBoxRecorder boxes;
  TObjectPtr<TTestRoot> root = Run();
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_FALSE(root->LoadRefused);
  EXPECT_EQ(root->Execution->GetCount(), 0);
  std::string content = ReadAll(file_);
  EXPECT_NE(content.find("\t\t<backupmode>vbmTemporary</backupmode>\r\n"), std::string::npos);
  EXPECT_NE(content.find("\t\t<count>0</count>\r\n"), std::string::npos);
  EXPECT_EQ(ReadAll(backup_), "<missing>");
}

// The file holds the number of earlier starts, and loading adds one for the run in progress: the
// first run stores 0, the second reads 0 and has 1, the third has 2 and stores it.
TEST_F(SettingsFileTest, EveryRunCountsTheEarlierStarts) {
  TMessageBoxRecorder boxes;
  Run();
  TObjectPtr<TTestRoot> second = Run();
  EXPECT_EQ(second->Execution->GetCount(), 1);
  TObjectPtr<TTestRoot> third = Run();
  EXPECT_EQ(third->Execution->GetCount(), 2);
  EXPECT_NE(ReadAll(file_).find("<count>2</count>"), std::string::npos);
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(SettingsFileTest, ADamagedFileAnsweredNoIsLeftUntouched) {
  std::string damaged = "<start>\r\n\t<note>x</note>\r\n\r\n\r\n\r\n\r\n\t<lines a>\r\n</start>\r\n";
  WriteAll(file_, damaged);
  TMessageBoxRecorder boxes(IDNO);
  TObjectPtr<TTestRoot> root = Run();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error loading settings in line 7");
  EXPECT_EQ(boxes.Calls()[0].Text,
            L"XML attribute has no value. Do you want to recreate a new file overriding your settings with default "
            L"values?");
  EXPECT_EQ(boxes.Calls()[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONERROR));
  EXPECT_TRUE(root->LoadRefused);
  EXPECT_EQ(root->Note, "x");  // read before the error
  EXPECT_EQ(ReadAll(file_), damaged);
}

// Answering Yes leaves LoadRefused off, so the same Run goes on to write a new file. In this error
// the line number is in the text and not in the caption.
TEST_F(SettingsFileTest, ADamagedFileAnsweredYesIsRecreated) {
  WriteAll(file_, "<start><count>");
  TMessageBoxRecorder boxes(IDYES);
  TObjectPtr<TTestRoot> root = Run();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error loading settings");
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(boxes.Calls()[0].Text.rfind(L"Error parsing settings file in line 1: count value expected. Do you", 0), 0u);
  EXPECT_FALSE(root->LoadRefused);
  EXPECT_EQ(ReadAll(file_).rfind("<start>\r\n", 0), 0u);
}

// The XML is well formed here, but a value in it does not fit its property. That must lead to the
// same question as a syntax error.
TEST_F(SettingsFileTest, AnUnknownEnumerationNameAsksToo) {
  WriteAll(file_, "<start><configurationfile><backupmode>vbmSometimes</backupmode></configurationfile></start>");
  TMessageBoxRecorder boxes(IDNO);
  Run();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error loading settings");
  EXPECT_EQ(boxes.Calls()[0].Text.rfind(L"Invalid property element: vbmSometimes Do you", 0), 0u);
}

// The attribute is noticed while loading and turns saving off without a message. The values are
// still read, so the program runs with the user's settings.
TEST_F(SettingsFileTest, AReadOnlyFileIsLoadedButNeverWritten) {
  WriteAll(file_, "<start><note>kept</note></start>");
  SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY);
  TMessageBoxRecorder boxes;
  TObjectPtr<TTestRoot> root = Run();
  EXPECT_TRUE(root->ReadOnly);
  EXPECT_EQ(root->Note, "kept");
  EXPECT_EQ(ReadAll(file_), "<start><note>kept</note></start>");
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(SettingsFileTest, ALockedFileIsNeverOverwrittenByTheDefaults) {
  WriteAll(file_, "<start><note>mine</note></start>");
  // A share mode of 0 makes any other attempt to open the file fail until the handle is closed.
  // The lock is held through both the load and the save of Run, and is released before the file is
  // read back.
  HANDLE lock = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  TMessageBoxRecorder boxes(IDNO);
  TObjectPtr<TTestRoot> root = Run();
  CloseHandle(lock);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error loading settings");
  // The file-open error's message and the question of any other load error.
  const std::wstring& text = boxes.Calls()[0].Text;
  EXPECT_EQ(text.rfind(L"Cannot open file \"" + file_ + L"\". ", 0), 0u) << text;
  const std::wstring question =
      L" Do you want to recreate a new file overriding your settings with default values?";
  // Guards the subtraction below: with a shorter text it would wrap round and substr would throw.
  // Only the start and the end of the text are compared, as the part between them is not fixed
  // here.
  ASSERT_GE(text.size(), question.size());
  EXPECT_EQ(text.substr(text.size() - question.size()), question);
  EXPECT_EQ(boxes.Calls()[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONERROR));
  EXPECT_TRUE(root->LoadRefused);
  EXPECT_EQ(ReadAll(file_), "<start><note>mine</note></start>");
}

TEST_F(SettingsFileTest, KeepRecentLeavesThePreviousFileAsBackup) {
  TMessageBoxRecorder boxes;
  {
    TObjectPtr<TTestRoot> root(TTestRoot::Create(nullptr));
    // The mode is set on the first object only. The second one gets it from the file, so the test
    // also shows that the mode itself is stored and takes effect after loading.
    root->ConfigurationFile->BackupMode = vbmKeepRecent;
    root->Note = "first";
    root->SaveToFile(file_, "start");
  }
  std::string first = ReadAll(file_);
  TObjectPtr<TTestRoot> root(TTestRoot::Create(nullptr));
  root->LoadFromFile(file_, "start");
  EXPECT_EQ(root->ConfigurationFile->BackupMode, vbmKeepRecent);
  root->Note = "second";
  root->SaveToFile(file_, "start");
  EXPECT_EQ(ReadAll(backup_), first);
  EXPECT_NE(ReadAll(file_).find("<note>second</note>"), std::string::npos);
}

// The file is replaced by one written beside it, so its attributes have to be carried over to the
// new file. A count of one shows that the file written beside it is gone as well.
TEST_F(SettingsFileTest, NoBackupReplacesTheFileKeepingItsAttributes) {
  TMessageBoxRecorder boxes;
  WriteAll(file_, "<start><configurationfile><backupmode>vbmNone</backupmode></configurationfile></start>");
  SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_HIDDEN);
  TObjectPtr<TTestRoot> root = Run();
  EXPECT_EQ(root->ConfigurationFile->BackupMode, vbmNone);
  EXPECT_TRUE(GetFileAttributesW(file_.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_NE(ReadAll(file_).find("<backupmode>vbmNone</backupmode>"), std::string::npos);
  EXPECT_EQ(FilesInFolder(), 1);  // no backup, no temporary file left
  EXPECT_TRUE(boxes.Calls().empty());
}

// The first Run only creates the file. The second one replaces it, and that is the step in which
// the hidden attribute could be lost.
TEST_F(SettingsFileTest, TemporaryBackupKeepsTheAttributesOfTheReplacedFile) {
  TMessageBoxRecorder boxes;
  Run();
  SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  Run();
  EXPECT_TRUE(GetFileAttributesW(file_.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(SettingsFileTest, AWriteFailureAsksToRetryAndACancelPutsThePreviousFileBack) {
  TMessageBoxRecorder boxes(IDCANCEL);
  // The queued answer is used first and IDCANCEL after it. The failure stays switched on, so the
  // retry fails too and brings the second box, and the cancel there ends the save.
  boxes.QueueAnswer(IDRETRY);
  WriteAll(file_, "<start><note>previous</note></start>");
  TObjectPtr<TTestRoot> root(TTestRoot::Create(nullptr));
  root->LoadFromFile(file_, "start");
  root->failure = kStreamFailure;
  root->SaveToFile(file_, "start");
  ASSERT_EQ(boxes.Calls().size(), 2u);
  ExpectRetryBox(boxes.Calls()[0]);
  EXPECT_EQ(ReadAll(file_), "<start><note>previous</note></start>");
  EXPECT_EQ(ReadAll(backup_), "<missing>");
}

// Without a backup there is nothing to restore from, so the old file must stay untouched until the
// new one is complete. The failed attempt must also remove its temporary file.
TEST_F(SettingsFileTest, AWriteFailureWithoutBackupLeavesTheOldFileWhole) {
  TMessageBoxRecorder boxes(IDCANCEL);
  WriteAll(file_, "<start><configurationfile><backupmode>vbmNone</backupmode></configurationfile></start>");
  std::string before = ReadAll(file_);
  TObjectPtr<TTestRoot> root(TTestRoot::Create(nullptr));
  root->LoadFromFile(file_, "start");
  root->failure = kStreamFailure;
  root->SaveToFile(file_, "start");
  EXPECT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(ReadAll(file_), before);
  EXPECT_EQ(FilesInFolder(), 1);
}

// This error is not one that a retry could cure, so the box has just an OK button. With
// vbmKeepRecent the previous content must be under both names afterwards: restored to the main
// file and still there as the backup.
TEST_F(SettingsFileTest, OtherSaveErrorsAreShownOnceAndThePreviousFileComesBack) {
  TMessageBoxRecorder boxes;
  WriteAll(file_, "<start><note>previous</note></start>");
  TObjectPtr<TTestRoot> root(TTestRoot::Create(nullptr));
  root->LoadFromFile(file_, "start");
  root->ConfigurationFile->BackupMode = vbmKeepRecent;
  root->failure = kOtherFailure;
  root->SaveToFile(file_, "start");
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, L"Error saving settings");
  EXPECT_EQ(boxes.Calls()[0].Text, L"The note cannot be written.");
  EXPECT_EQ(boxes.Calls()[0].Flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(ReadAll(file_), "<start><note>previous</note></start>");
  EXPECT_EQ(ReadAll(backup_), "<start><note>previous</note></start>");
}

// With no main file there is nothing to move aside, so the save must neither overwrite nor delete
// a backup that may be the last copy of the settings.
TEST_F(SettingsFileTest, AnOldBackupSurvivesWhileTheMainFileIsMissing) {
  WriteAll(backup_, "<start><note>only copy</note></start>");
  TMessageBoxRecorder boxes;
  Run();
  EXPECT_EQ(ReadAll(backup_), "<start><note>only copy</note></start>");
  EXPECT_NE(ReadAll(file_), "<missing>");
}

// Makes the calls that put a written file in place fail the way the
// system can: ReplaceFile losing the old file (1176), leaving it under the
// backup name (1177) or refusing outright; and the rename to ".bak".
class TSwapFaults {
 public:
  enum TReplace { kReplaces, kLoses, kMovesAside, kRefuses, kLosesAndNothingMoves };

  // Puts its own functions in place of the calls used for the swap and keeps the previous ones for
  // the destructor. The lambdas capture this, so the object has to stay alive and in place until
  // the destructor has taken them out.
  TSwapFaults(TReplace replace, bool renameFails) : replace_(replace), renameFails_(renameFails) {
    TSettingsFileSwap swap;
    swap.Replace = [this](const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup) -> BOOL {
      // Read before any fault is played, because afterwards the written file may have another
      // name.
      NewContent = ReadAll(replacement);
      swapped_ = true;
      switch (replace_) {
        case kLoses:
        case kLosesAndNothingMoves:
          DeleteFileW(replaced);
          SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
          return FALSE;
        case kMovesAside:
          MoveFileW(replaced, backup);
          SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
          return FALSE;
        case kRefuses:
          SetLastError(ERROR_ACCESS_DENIED);
          return FALSE;
        // kReplaces ends up here and runs the real call, so a case can let the swap succeed and
        // fail only in the rename or in the writing.
        default:
          return ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
      }
    };
    swap.Move = [this](const wchar_t* from, const wchar_t* to, DWORD flags) -> BOOL {
      std::wstring target = to;
      bool toBackup = target.size() > 4 && target.substr(target.size() - 4) == L".bak";
      // The first condition hits only moves towards ".bak", so a move back from there still works.
      // The second waits for swapped_, so moves made before the swap succeed and only the attempts
      // to recover after it fail.
      if ((renameFails_ && toBackup) || (replace_ == kLosesAndNothingMoves && swapped_)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
      }
      return MoveFileExW(from, to, flags);
    };
    previous_ = SetSettingsFileSwap(std::move(swap));
  }
  ~TSwapFaults() { SetSettingsFileSwap(std::move(previous_)); }

  std::string NewContent;  // what the written file held when the swap began

 private:
  TReplace replace_;
  bool renameFails_;
  bool swapped_ = false;
  TSettingsFileSwap previous_;
};

// Goes through the combinations of backup mode, swap fault, failed rename and failed write. Under
// its own name the file must hold the whole old or the whole new content. The one exception is the
// case in which no move works either: there the new content has to survive in the temporary file.
TEST_F(SettingsFileTest, AFailedSwapLeavesTheOldOrTheNewFileUnderItsName) {
  const std::string old = "<start><note>old</note></start>";
  enum TStands { kOld, kNew, kOnlyTheWrittenFile };
  // A box does not imply the old content: after error 1176 the old file is gone, so the written
  // file takes its name although the save was reported as failed and cancelled.
  struct Case {
    const char* what;
    TVelmarSettingsBackupMode mode;
    TSwapFaults::TReplace replace;
    bool renameFails;
    TFailure writing;
    TStands stands;  // what the file under its own name holds afterwards
    bool box;        // the retry box was shown (and answered Cancel)
  } cases[] = {
      {"1176: the old file is gone", vbmNone, TSwapFaults::kLoses, false, kNoFailure, kNew, true},
      {"1176 and no move works", vbmNone, TSwapFaults::kLosesAndNothingMoves, false, kNoFailure, kOnlyTheWrittenFile,
       true},
      {"1177: the old file is aside", vbmNone, TSwapFaults::kMovesAside, false, kNoFailure, kOld, true},
      {"the swap is refused", vbmNone, TSwapFaults::kRefuses, false, kNoFailure, kOld, true},
      {"the temporary file cannot be written", vbmNone, TSwapFaults::kReplaces, false, kStreamFailure, kOld, true},
      {"no backup, no rename", vbmNone, TSwapFaults::kReplaces, true, kNoFailure, kNew, false},
      {"no rename to .bak, temporary", vbmTemporary, TSwapFaults::kReplaces, true, kNoFailure, kNew, false},
      {"no rename to .bak, keep recent", vbmKeepRecent, TSwapFaults::kReplaces, true, kNoFailure, kNew, false},
      {"no rename to .bak, then 1177", vbmTemporary, TSwapFaults::kMovesAside, true, kNoFailure, kOld, true},
      {"no rename to .bak, then 1176", vbmKeepRecent, TSwapFaults::kLoses, true, kNoFailure, kNew, true},
      {"no rename to .bak, then refused", vbmKeepRecent, TSwapFaults::kRefuses, true, kNoFailure, kOld, true},
      {"renamed to .bak, the write fails", vbmTemporary, TSwapFaults::kReplaces, false, kStreamFailure, kOld, true},
      {"renamed to .bak, the write fails, keep recent", vbmKeepRecent, TSwapFaults::kReplaces, false, kStreamFailure,
       kOld, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so each starts from an empty one with only the old file in it.
    Clean();
    ForceDirectories(folder_);
    WriteAll(file_, old);
    // Declared before root, so it is destroyed after it and the replaced calls are in force for
    // the whole life of the settings object.
    TSwapFaults faults(c.replace, c.renameFails);
    TMessageBoxRecorder boxes(IDCANCEL);
    TObjectPtr<TTestRoot> root(TTestRoot::Create(nullptr));
    root->ConfigurationFile->BackupMode = c.mode;
    root->Note = "new";
    root->failure = c.writing;
    root->SaveToFile(file_, "start");

    switch (c.stands) {
      case kOld:
        EXPECT_EQ(ReadAll(file_), old);
        break;
      case kNew:
        EXPECT_NE(faults.NewContent.find("<note>new</note>"), std::string::npos);
        // Comparing with what the file held when the swap began shows that it is complete, not
        // just that it contains the new note.
        EXPECT_EQ(ReadAll(file_), faults.NewContent);
        break;
      case kOnlyTheWrittenFile: {
        EXPECT_EQ(ReadAll(file_), "<missing>");
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder_ + L"stg*.tmp").c_str(), &data);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        FindClose(find);
        // The search returns a bare file name, so the folder is put in front. The data stays valid
        // after FindClose.
        EXPECT_EQ(ReadAll(folder_ + data.cFileName), faults.NewContent);
        break;
      }
    }
    // Nothing is left beside it but the ".bak" that keep-recent keeps after
    // a rename that worked: no temporary file, no stray backup.
    bool keptBackup = c.mode == vbmKeepRecent && !c.renameFails;
    // In the case where only the written file is left, the one file counted is that temporary file
    // itself.
    EXPECT_EQ(FilesInFolder(), keptBackup ? 2 : 1);
    if (c.box) {
      ASSERT_EQ(boxes.Calls().size(), 1u);
      ExpectRetryBox(boxes.Calls()[0]);
    } else {
      EXPECT_TRUE(boxes.Calls().empty());
    }
  }
}

TEST(SettingsPaths, SaveOnlyOnAPresentDrive) {
  DWORD drives = GetLogicalDrives();
  wchar_t absent = L'Y';
  for (wchar_t c = L'Y'; c > L'C'; --c) {
    // Bit 0 stands for drive A, so Y is bit 24. The search runs down from Y to D and takes the
    // first letter without a drive; if all are in use, absent stays Y.
    if (!(drives & (1u << (c - L'A')))) {
      absent = c;
      break;
    }
  }
  std::wstring temp = GetTempFolder();
  // A path is usable when it begins with a letter, a colon and a backslash and that drive exists.
  // The folder need not exist yet. Relative paths, network shares and the long "\\?\" form are
  // turned down.
  struct Case {
    std::wstring path;
    bool available;
  } cases[] = {
      {std::wstring(1, absent) + L":\\t\\s.xml", false},
      {L"C:\\no such folder yet\\s.xml", true},  // the writer creates it
      {L"c:\\s.xml", true},
      {L"s.xml", false},
      {L"no_such_folder\\s.xml", false},
      {L"\\\\?\\" + temp + L"s.xml", false},
      {L"\\\\server\\share\\s.xml", false},
      {L"\\s.xml", false},
      {L"1:\\s.xml", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsPathAvailable(c.path), c.available) << WideToUtf8(c.path);

  TMessageBoxRecorder boxes;
  TObjectPtr<TTestRoot> root(TTestRoot::Create(nullptr));
  std::wstring relative = L"relative_settings.xml";
  // Removes a leftover first, so that the check after the save tells whether this save wrote the
  // file.
  DeleteFileW(relative.c_str());
  root->SaveToFile(relative, "start");
  EXPECT_FALSE(FileExists(relative));
  std::wstring longForm = L"\\\\?\\" + temp + L"orbisk_long_form_settings.xml";
  root->SaveToFile(longForm, "start");
  EXPECT_FALSE(FileExists(temp + L"orbisk_long_form_settings.xml"));
  EXPECT_TRUE(boxes.Calls().empty());
}

// The stored count is that of earlier starts, so setting 4 gives 5 with the current one. Only the
// first stored count is accepted, otherwise a second load would count again.
TEST(ExecutionSettings, CountsStartsAndAddsTheCurrentRunToTheOverallTime) {
  TObjectPtr<TVelmarExecutionSettings> e(TVelmarExecutionSettings::Create(nullptr));
  EXPECT_EQ(e->GetCount(), 0);
  e->SetCount(4);  // the stored count of a file
  EXPECT_EQ(e->GetCount(), 5);
  e->SetCount(9);  // ignored from now on
  EXPECT_EQ(e->GetCount(), 5);
  e->SetOverallTime(2.0);
  // Times are in days, so the tolerance of 1.0 / 86400 is one second. The overall time is the
  // stored 2.0 plus the time this run has lasted so far, so it may exceed 2.0 but not fall below
  // it.
  EXPECT_NEAR(e->GetOverallTime().Value, 2.0, 1.0 / 86400);
  EXPECT_GE(e->GetOverallTime().Value, 2.0);
  // The pause is longer than a usual system clock tick of about 16 ms, so the time is sure to have
  // moved on.
  Sleep(20);
  EXPECT_GT(e->GetOverallTime().Value, 2.0);
}

// For a form of 200 by 70, centring gives (1000 - 200) / 2 = 400 and 30 + (770 - 70) / 2 = 380, as
// the area starts at 30. A stored placement takes {11, 22} if it was loaded and {5, 6} if not. The
// unknown placement 9 is treated like a stored one.
TEST(WindowPlacement, PutsFormsInTheWorkAreaByPlacement) {
  TRect area{0, 30, 1000, 800};
  struct Case {
    int placement;
    bool loaded;
    TPoint expected;
  } cases[] = {
      {vfpCenter, false, {400, 380}},     {vfpTopLeft, false, {0, 30}},       {vfpTopRight, false, {800, 30}},
      {vfpBottomLeft, false, {0, 730}},   {vfpBottomRight, true, {800, 730}}, {vfpStored, true, {11, 22}},
      {vfpStored, false, {5, 6}},         {9, true, {11, 22}},
  };
  for (const Case& c : cases) {
    TPoint p = PlaceForm(c.placement, area, 200, 70, c.loaded, {11, 22}, {5, 6});
    EXPECT_EQ(p.X, c.expected.X) << c.placement;
    EXPECT_EQ(p.Y, c.expected.Y) << c.placement;
  }
  TPoint odd = PlaceForm(vfpCenter, {0, 0, 101, 101}, 50, 50, false, {}, {});
  // Half of 101 - 50 is 25.5, which is cut to 25.
  EXPECT_EQ(odd.X, 25);  // truncating division
}

class TWindowRoot : public TVelmarSettings {
  VCL_CLASS(TWindowRoot, TVelmarSettings)
 public:
  using inherited::inherited;
  TVelmarWindowListSettings* Window = nullptr;
  static void DeclareProperties(TPropertyBuilder<TWindowRoot>& p) { p.Property("Window", &TWindowRoot::Window); }
};

// Writes the settings to memory, so the exact XML can be compared without a file.
std::string WriteWindows(TVelmarSettings* root) {
  TMemoryStream stream;
  root->SaveTo(new TVelmarSettingsXmlStreamWriter(&stream, 0, "start"));
  return stream.AsString();
}

// The flags given to AddWindow decide what is written: "Main" gets position, size and state, while
// "Small" with no flags gets its position alone. Both retain the same form, so the differences in
// the output come from the flags.
TEST(WindowList, WritesRegisteredWindowsAndRestoresThemFromTheFile) {
  TObjectPtr<TWindowRoot> root(TWindowRoot::Create(nullptr));
  root->Window->AddWindow("Main", kWindowStoreState | kWindowStoreSize);
  root->Window->AddWindow("Small", 0);
  // Names are compared without regard to case. This call adds no second entry and does not change
  // the flags of the first, so the output below still has one <main> with the outer size.
  root->Window->AddWindow("main", kWindowClientSize);  // keeps the first entry
  TForm form(nullptr);
  form.SetBounds(10, 20, 300, 200);
  root->Window->RetainForm("Main", &form);
  root->Window->RetainForm("Small", &form);
  EXPECT_EQ(WriteWindows(root.get()),
            "<start>\r\n\t<window>\r\n"
            "\t\t<main>\r\n\t\t\t<position>\r\n\t\t\t\t<x>10</x>\r\n\t\t\t\t<y>20</y>\r\n\t\t\t</position>\r\n"
            "\t\t\t<size>\r\n\t\t\t\t<x>300</x>\r\n\t\t\t\t<y>200</y>\r\n\t\t\t</size>\r\n"
            "\t\t\t<state>wsNormal</state>\r\n\t\t</main>\r\n"
            "\t\t<small>\r\n\t\t\t<position>\r\n\t\t\t\t<x>10</x>\r\n\t\t\t\t<y>20</y>\r\n\t\t\t</position>\r\n"
            "\t\t</small>\r\n\t</window>\r\n</start>\r\n");

  TObjectPtr<TWindowRoot> back(TWindowRoot::Create(nullptr));
  back->Window->AddWindow("Main", kWindowStoreState | kWindowStoreSize);
  back->Window->AddWindow("Other", 0);
  TMemoryStream stream;
  stream.WriteString(
      "<start><window><main><position><x>40</x><y>50</y></position><size><x>320</x><y>240</y></size>"
      "<state>wsMaximized</state></main></window></start>");
  // Writing left the stream at its end, so it has to be rewound before the reader can find
  // anything.
  stream.SetPosition(0);
  back->LoadFrom(new TVelmarSettingsXmlStreamReader(&stream, "start"));
  TForm restored(nullptr);
  EXPECT_TRUE(back->Window->RestoreForm("Main", &restored, vfpStored));
  EXPECT_EQ(restored.Left(), 40);
  EXPECT_EQ(restored.Top(), 50);
  EXPECT_EQ(restored.Width(), 320);
  EXPECT_EQ(restored.Height(), 240);
  EXPECT_EQ(restored.WindowState(), wsMaximized);
  TForm other(nullptr);
  other.SetBounds(1, 2, 30, 40);
  // "Other" is registered but has no element in the file. That is no error: RestoreForm returns
  // false and leaves the form where it was.
  EXPECT_FALSE(back->Window->RestoreForm("Other", &other, vfpStored));
  EXPECT_EQ(other.Left(), 1);
}

// The bounds of a maximized window are those of the screen. Storing them would lose the size to
// return to, so only the state is updated and the 10 and 300 retained earlier stay.
TEST(WindowList, RetainsOnlyTheStateOfAMaximizedWindowAndNeverStoresMinimized) {
  TObjectPtr<TWindowRoot> root(TWindowRoot::Create(nullptr));
  TVelmarWindowSettings* main = root->Window->AddWindow("Main", kWindowStoreState | kWindowStoreSize);
  TForm form(nullptr);
  form.SetBounds(10, 20, 300, 200);
  root->Window->RetainForm("Main", &form);
  form.SetBounds(0, 0, 1280, 1024);
  form.SetWindowState(wsMaximized);
  root->Window->RetainForm("Main", &form);
  EXPECT_EQ(main->State, wsMaximized);
  EXPECT_EQ(main->Position->X, 10);
  EXPECT_EQ(main->Size->X, 300);
  form.SetWindowState(wsMinimized);
  root->Window->RetainForm("Main", &form);
  // A minimized state leaves no <state> element at all, so the next start does not bring up a
  // minimized window.
  EXPECT_EQ(WriteWindows(root.get()).find("<state>"), std::string::npos);
}

// Using a name that was not added with AddWindow is a programming error and throws, unlike a
// registered window without stored values, for which RestoreForm returns false.
TEST(WindowList, RefusesNamesThatWereNeverRegistered) {
  TObjectPtr<TWindowRoot> root(TWindowRoot::Create(nullptr));
  TForm form(nullptr);
  try {
    root->Window->RestoreForm("Ghost", &form, vfpStored);
    FAIL() << "no error";
  } catch (const EVelmarSettingsError& e) {
    EXPECT_EQ(e.Message(), L"Ghost has to be defined before restoring a form with this name.");
  }
  try {
    root->Window->RetainForm("Ghost", &form);
    FAIL() << "no error";
  } catch (const EVelmarSettingsError& e) {
    EXPECT_EQ(e.Message(), L"Ghost has to be defined before retaining a form with this name.");
  }
}

}  // namespace
