/*
 * Checks how the path of the settings file follows from the program file, its command line and the
 * folders around it. The fixture tests write a real program file whose last bytes choose the
 * installation mode, build an installation object from a command line and read the result from the
 * global SettingsFileName. The last test gives the rule its inputs directly, with functions in
 * place of the disk, so that it can also see which paths are asked for and in what order.
 */
#include "orbisk/app/settings_file_name.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/library/installations.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/tests/registry_sandbox.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/text_utils.h"

namespace {

// A program file "Orbisk.exe" with a chosen trailer in a folder of its
// own, started with chosen arguments.
class SettingsFileNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = GetTempFolder() + L"orbisk_settings_path\\";
    ForceDirectories(folder_);
    program_ = folder_ + L"Orbisk.exe";
    appData_ = IncludeTrailingPathDelimiter(WideGetSpecialFolder(8)) + L"Velmar\\Orbisk\\";
  }
  // RemoveDirectory deletes only empty folders, so the files go first and the outer folder last.
  void TearDown() override {
    DeleteFileW((folder_ + L"Orbisk.xml").c_str());
    RemoveDirectoryW((folder_ + L"Orbisk").c_str());
    DeleteFileW(program_.c_str());
    RemoveDirectoryW(folder_.c_str());
    SettingsFileName.clear();
  }
  std::wstring folder_;
  std::wstring program_;
  std::wstring appData_;
};

// Each case gives the mode, the arguments and what lies beside the program, then the expected
// place, name and flags. In portable mode the file lies beside the program, otherwise below the
// application data folder. The first argument that is neither empty nor an option names the file,
// and ".xml" is added even to "work.xml". An absolute name replaces the folder altogether.
TEST_F(SettingsFileNameTest, EveryInstallationModeAndCommandLine) {
  enum TWhere { kProgramFolder, kAppData, kAbsolute };
  struct Case {
    const char* trailer;
    std::vector<std::wstring> arguments;
    bool settingsFolderBeside;  // a folder named like the program beside it
    bool settingsFileBeside;    // Orbisk.xml beside the program
    TWhere where;
    const wchar_t* name;
    uint8_t flags;
  } cases[] = {
      {"", {}, false, false, kAppData, L"Orbisk.xml", 0},
      {"LOCALAPP", {}, false, false, kAppData, L"Orbisk.xml", 0},
      {"SETUPAPP", {}, false, false, kAppData, L"Orbisk.xml", 0},
      {"localapp", {}, false, false, kAppData, L"Orbisk.xml", 0},  // no trailer: installed rules
      {"PORTABLE", {}, false, false, kProgramFolder, L"Orbisk.xml", 0},
      {"PORTABLE", {L"work"}, false, false, kProgramFolder, L"work.xml", 0},
      {"PORTABLE", {L"work.xml"}, false, false, kProgramFolder, L"work.xml.xml", 0},
      {"LOCALAPP", {L"work"}, false, false, kAppData, L"work.xml", 0},
      {"PORTABLE", {L"-exit"}, false, false, kProgramFolder, L"Orbisk.xml", kExitOption},
      {"LOCALAPP", {L"/EXIT"}, false, false, kAppData, L"Orbisk.xml", kExitOption},
      {"", {L"-Exit", L"work"}, false, false, kAppData, L"work.xml", kExitOption},
      {"PORTABLE", {L"", L"-license", L"/exits", L"a", L"b"}, false, false, kProgramFolder, L"a.xml", 0},
      {"PORTABLE", {L"sub\\..\\data\\w"}, false, false, kProgramFolder, L"data\\w.xml", 0},
      {"LOCALAPP", {L"C:\\data\\mine"}, false, false, kAbsolute, L"C:\\data\\mine.xml", 0},
      {"PORTABLE", {}, true, false, kProgramFolder, L"Orbisk\\Settings.xml", 0},
      {"PORTABLE", {}, true, true, kProgramFolder, L"Orbisk.xml", 0},
      {"PORTABLE", {L"work"}, true, false, kProgramFolder, L"work.xml", 0},
      {"LOCALAPP", {}, true, false, kAppData, L"Orbisk.xml", 0},
  };
  for (const Case& c : cases) {
    std::wstring arguments;
    for (const std::wstring& a : c.arguments) arguments += L" [" + a + L"]";
    SCOPED_TRACE(std::string("trailer ") + c.trailer + WideToAnsi(arguments));
    WriteAll(program_, std::string("MZ program image ") + c.trailer);
    // Folder and file are created or removed in every pass, because the cases share one program
    // folder and would otherwise see what an earlier one left.
    if (c.settingsFolderBeside) {
      CreateDirectoryW((folder_ + L"Orbisk").c_str(), nullptr);
    } else {
      RemoveDirectoryW((folder_ + L"Orbisk").c_str());
    }
    if (c.settingsFileBeside) {
      WriteAll(folder_ + L"Orbisk.xml", "<start></start>");
    } else {
      DeleteFileW((folder_ + L"Orbisk.xml").c_str());
    }

    std::vector<std::wstring> commandLine{program_};
    // The program's own path comes first, as in a real command line, and the arguments follow it.
    commandLine.insert(commandLine.end(), c.arguments.begin(), c.arguments.end());
    TObjectPtr<TVelmarInstallation> installation(TVelmarInstallation::Create(nullptr, commandLine));
    uint8_t flags = 0;
    GetSettingsFileName(*installation, flags);
    // An absolute name has no base, so the expected path is the name alone.
    std::wstring base = c.where == kProgramFolder ? folder_ : c.where == kAppData ? appData_ : L"";
    EXPECT_EQ(SettingsFileName, base + c.name);
    EXPECT_EQ(flags, c.flags);
  }
}

TEST_F(SettingsFileNameTest, SettingsPersistInAProfileOutsideTheCodePage) {
  // The folder name has a Cyrillic letter, which is lost wherever a path goes through a code page
  // without it.
  std::wstring appData = MakeTestFolder(L"Profile \u0416");
  {
    TRegistrySandbox sandbox;
    // The stored folder has no closing backslash, so the one at the end of the test folder's name
    // is cut off.
    sandbox.SetUserShellFolder(L"AppData", appData.substr(0, appData.size() - 1));
    WriteAll(program_, "MZ program image");
    TObjectPtr<TVelmarInstallation> installation(
        TVelmarInstallation::Create(nullptr, std::vector<std::wstring>{program_}));
    uint8_t flags = 0;
    GetSettingsFileName(*installation, flags);
    EXPECT_EQ(SettingsFileName, appData + L"Velmar\\Orbisk\\Orbisk.xml");

    TMessageBoxRecorder boxes;
    {
      // The block ends the life of the first object before a second one reads the file, so the
      // title can only have come from the disk.
      TObjectPtr<TApplicationSettings> root(TApplicationSettings::Create(nullptr));
      root->Panel->Title = L"\u0416 menu";
      root->SaveToFile(SettingsFileName, kSettingsRootName);
    }
    TObjectPtr<TApplicationSettings> back(TApplicationSettings::Create(nullptr));
    back->LoadFromFile(SettingsFileName, kSettingsRootName);
    EXPECT_EQ(back->SettingsFolder, appData + L"Velmar\\Orbisk\\");
    EXPECT_EQ(back->Panel->Title, L"\u0416 menu");
    // A save or load that failed with a box would be caught here.
    EXPECT_TRUE(boxes.Calls().empty());
  }
  RemoveTestFolder(appData);
}

TEST(SettingsFileNameRule, OnlyPortableModeLooksForTheSettingsFolder) {
  std::vector<std::wstring> asked;
  TSettingsFileNameInputs inputs;
  inputs.ProgramFile = L"E:\\Tools\\Menu.exe";
  inputs.AppDataFolder = L"C:\\Users\\u\\AppData\\Roaming";
  // Records each path asked for and answers no, so the rule has to go on to the folder.
  inputs.FileExists = [&](const std::wstring& file) {
    asked.push_back(file);
    return false;
  };
  inputs.DirectoryExists = [&](const std::wstring& folder) {
    asked.push_back(folder);
    return true;
  };
  uint8_t flags = 0;
  EXPECT_EQ(WorkOutSettingsFileName(inputs, flags), L"C:\\Users\\u\\AppData\\Roaming\\Velmar\\Orbisk\\Menu.xml");
  // Outside portable mode the path follows from the inputs alone, even though the folder function
  // would answer yes.
  EXPECT_TRUE(asked.empty());

  inputs.Portable = true;
  EXPECT_EQ(WorkOutSettingsFileName(inputs, flags), L"E:\\Tools\\Menu\\Settings.xml");
  // The file beside the program is asked for first and would win. Only after it is missing does
  // the folder count, and the name then becomes Settings.xml inside it.
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"E:\\Tools\\Menu.xml", L"E:\\Tools\\Menu"}));
  EXPECT_EQ(flags, 0);
}

}  // namespace
