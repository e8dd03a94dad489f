/*
 * Checks the settings tree and the choice of the user interface language. The tree tests build a
 * TApplicationSettings, feed it XML where needed, read its parts and, where the saved form
 * matters, write it out again and compare the text. LoadText and SettingsText do this through
 * memory streams, SettingsFileTest with a real file named by the global SettingsFileName. The
 * language tests need no tree; some replace the source of the user's language for a while.
 */
#include "orbisk/app/application_settings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "orbisk/app/settings_file_name.h"
#include "orbisk/app/ui_language.h"
#include "orbisk/library/settings_xml.h"
#include "orbisk/library/system_utils.h"
#include "orbisk/library/tests/test_files.h"
#include "vcl/file_utils.h"
#include "vcl/message_box.h"
#include "vcl/streams.h"

namespace {

std::wstring Fixture(const wchar_t* name) { return std::wstring(L"" TEST_SOURCE_DIR "/") + name; }

// The two values that come from the clock (the running time of this run
// and the alarm check time of a new tree) become CLOCK once their form has
// been checked, so the rest of a saved file can be compared byte for byte.
std::string MaskClockValues(std::string text) {
  static const std::regex overall("<overalltime>\\d+:\\d\\d:\\d\\d\\.\\d\\d\\d</overalltime>");
  static const std::regex recent("<recenttime>\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d</recenttime>");
  // Both forms are checked before anything is replaced, since CLOCK would hide a wrong one. A miss
  // is reported with the text and the function goes on, so the later comparison shows the
  // difference too.
  EXPECT_TRUE(std::regex_search(text, overall)) << text;
  EXPECT_TRUE(std::regex_search(text, recent)) << text;
  text = std::regex_replace(text, overall, "<overalltime>CLOCK</overalltime>");
  return std::regex_replace(text, recent, "<recenttime>CLOCK</recenttime>");
}

std::string SettingsText(TApplicationSettings* settings) {
  TMemoryStream stream;
  settings->SaveTo(TVelmarSettingsXmlStreamWriter::Create(&stream, 0, kSettingsRootName));
  return stream.AsString();
}

void LoadText(TApplicationSettings* settings, const std::string& text) {
  TMemoryStream stream;
  stream.WriteString(text);
  // Writing leaves the position at the end, where the reader would find nothing.
  stream.SetPosition(0);
  settings->LoadFrom(TVelmarSettingsXmlStreamReader::Create(&stream, kSettingsRootName));
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = GetTempFolder() + L"orbisk_application_settings\\";
    ForceDirectories(folder_);
    SettingsFileName = folder_ + L"Orbisk.xml";
    DeleteFileW(SettingsFileName.c_str());
  }
  void TearDown() override {
    DeleteFileW(SettingsFileName.c_str());
    // RemoveDirectoryW takes only an empty folder, so the settings file and its .bak have to go
    // first.
    DeleteFileW(ChangeFileExt(SettingsFileName, L".bak").c_str());
    RemoveDirectoryW(folder_.c_str());
    SettingsFileName.clear();
  }
  // One run of the program: load at start, save at exit.
  std::string Run() {
    TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
    settings->LoadFromFile(SettingsFileName, kSettingsRootName);
    settings->SaveToFile(SettingsFileName, kSettingsRootName);
    return ReadAll(SettingsFileName);
  }
  std::wstring folder_;
};

TEST_F(SettingsFileTest, LoadThenSaveGivesTheStartListFirstAndEverySectionWithItsDefaults) {
  TMessageBoxRecorder boxes;
  WriteAll(SettingsFileName, ReadAll(Fixture(L"settings_before.xml")));
  std::string golden = ReadAll(Fixture(L"settings_after.xml"));
  EXPECT_EQ(MaskClockValues(Run()), golden);
  // A second run reads its own file back to the same text, counting one
  // earlier start.
  std::string second = golden;
  // The counter is the one difference expected: the pattern is 16 characters long and its
  // replacement has the same length, so everything around it stays in place.
  second.replace(second.find("<count>0</count>"), 16, "<count>1</count>");
  EXPECT_EQ(MaskClockValues(Run()), second);
  EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(SettingsFileTest, TheRootKnowsTheFolderAndDriveOfItsFile) {
  // The drive is the letter as written, in its own case; a network path and a bare file name have
  // none and give a zero character. The folder keeps its last backslash, and a bare name gives an
  // empty folder.
  struct Case {
    const wchar_t* file;
    const wchar_t* folder;
    char drive;
  } cases[] = {
      {L"E:\\data\\Orbisk.xml", L"E:\\data\\", 'E'},
      {L"e:\\Orbisk.xml", L"e:\\", 'e'},
      {L"\\\\server\\share\\Orbisk.xml", L"\\\\server\\share\\", '\0'},
      {L"Orbisk.xml", L"", '\0'},
  };
  for (const Case& c : cases) {
    SettingsFileName = c.file;
    TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
    EXPECT_EQ(settings->SettingsFolder, c.folder);
    EXPECT_EQ(settings->GetWorkingDrive(), c.drive) << static_cast<int>(c.drive);
    EXPECT_EQ(settings->Items->Folder(), nullptr);
    EXPECT_EQ(settings->Items->Caption(), L"");
    EXPECT_EQ(settings->Notes->Level(), 0);
  }
}

TEST(ApplicationSettings, StartListElementsAtTopLevelAddUp) {
  TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
  // The start list is gathered from three elements in the order of the text: a from files, b from
  // applications and the group c from group. Two notes elements likewise add up to two notes,
  // instead of the second replacing the first.
  LoadText(settings.get(),
           "<start><files><file name=\"a\"></file></files><general><singleclick>True</singleclick></general>"
           "<applications><application name=\"b\"></application></applications>"
           "<group><files name=\"c\"></files></group><notes><note name=\"n\"></note></notes>"
           "<notes><note name=\"m\"></note></notes></start>");
  std::vector<std::wstring> items;
  for (TStartItem* item : settings->Items->Items()) items.push_back(item->Caption());
  EXPECT_EQ(items, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(settings->Notes->GetCount(), 2);
  EXPECT_TRUE(settings->General->SingleClick);
  EXPECT_EQ(settings->Items->GetItem(0)->Level(), 1);

  // The file's older root name works as well.
  TObjectPtr<TApplicationSettings> older(TApplicationSettings::Create(nullptr));
  LoadText(older.get(), "<settings><files><file name=\"x\"></file></files></settings>");
  EXPECT_EQ(older->Items->GetCount(), 1);
}

TEST(ApplicationSettings, ThePanelSectionNeverWritesTheBackgroundImage) {
  TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
  // The panel's setter and getter work on the style's value, which is why the image is saved under
  // style and not under panel.
  settings->Panel->SetBackgroundImage("p.png");
  EXPECT_EQ(settings->Style->BackgroundImage, "p.png");
  EXPECT_EQ(settings->Panel->GetBackgroundImage(), "p.png");
  std::string text = SettingsText(settings.get());
  auto section = [&](const std::string& name) {
    size_t start = text.find("\r\n\t<" + name + ">\r\n");
    size_t end = text.find("\r\n\t</" + name + ">\r\n");
    return start == std::string::npos || end == std::string::npos ? std::string() : text.substr(start, end - start);
  };
  EXPECT_EQ(section("panel").find("backgroundimage"), std::string::npos);
  EXPECT_NE(section("style").find("\t\t<backgroundimage>p.png</backgroundimage>\r\n"), std::string::npos);
  EXPECT_EQ(text.find("workingdrive"), std::string::npos);
}

TEST(ColorSettings, FiveSlotsWithTheirInitialColours) {
  TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
  uint32_t initial[] = {0xA0A0FF, 0xA0C0FF, 0xA0FFFF, 0xA0FFA0, 0xFFA0A0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(settings->Colors->GetColorSlot(i).Color, initial[i]);
    EXPECT_EQ(settings->Colors->GetColorSlot(i).Flags, 0u);
  }
  // Slots run from 0 to 4. A write just outside either end is dropped and a read there gives
  // zeros, without an error.
  for (int outside : {-1, 5}) {
    settings->Colors->SetColorSlot(outside, {1, 1});
    EXPECT_EQ(settings->Colors->GetColorSlot(outside).Color, 0u);
    EXPECT_EQ(settings->Colors->GetColorSlot(outside).Flags, 0u);
  }

  // The highest bit is set, which catches a value handled as a signed number on its way out or
  // back. Slot 0 shows that flags of 0 are not written, slot 1 that flags of 3 are.
  settings->Colors->SetColorSlot(1, {0x80000005, 3});
  std::string text = SettingsText(settings.get());
  EXPECT_NE(text.find("\t\t<color name=\"0\">\r\n\t\t\t<value>A0A0FFh</value>\r\n\t\t</color>\r\n"
                      "\t\t<color name=\"1\">\r\n\t\t\t<value>80000005h</value>\r\n\t\t\t<flags>3</flags>\r\n"
                      "\t\t</color>\r\n"),
            std::string::npos);

  TObjectPtr<TApplicationSettings> back(TApplicationSettings::Create(nullptr));
  LoadText(back.get(), text);
  EXPECT_EQ(back->Colors->GetColorSlot(1).Color, 0x80000005u);
  EXPECT_EQ(back->Colors->GetColorSlot(1).Flags, 3u);
}

TEST(ColorSettings, OddColourElements) {
  // A trailing h marks hexadecimal, so 123h is 0x123; a value without it is accepted too. Flags of
  // -1 fill all 32 bits. When a slot is named twice, an empty element does not keep the next one
  // from setting it.
  struct Case {
    const char* colors;
    uint32_t slot2Color;
    uint32_t slot2Flags;
  } cases[] = {
      {"", 0xA0FFFF, 0},                                                              // no colours: initial ones
      {"<color name=\"2\"><value>123h</value><flags>-1</flags></color>", 0x123, 0xFFFFFFFF},
      {"<color name=\"2\"><value>blue</value><flags>x</flags></color>", 0xA0FFFF, 0},  // unconvertible values
      {"<color name=\"7\"><value>1h</value></color><color name=\"x\"><value>1h</value></color>", 0xA0FFFF, 0},
      {"<color name=\"2\"></color><color name=\"2\"><value>5</value></color>", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors);
    TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
    LoadText(settings.get(), std::string("<start><colors>") + c.colors + "</colors></start>");
    EXPECT_EQ(settings->Colors->GetColorSlot(2).Color, c.slot2Color);
    EXPECT_EQ(settings->Colors->GetColorSlot(2).Flags, c.slot2Flags);
    // Slot 0 is looked at in each case, since a name such as x must not end up there by counting
    // as zero.
    EXPECT_EQ(settings->Colors->GetColorSlot(0).Color, 0xA0A0FFu);
  }

  TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
  // An unknown element inside a color is an error, unlike an unknown slot or a bad number, which
  // are passed over. The reader expected the closing tag where alpha stands.
  try {
    LoadText(settings.get(), "<start><colors><color name=\"0\"><alpha>1</alpha></color></colors></start>");
    ADD_FAILURE() << "no error";
  } catch (const EVelmarSettingsFileParseError& e) {
    EXPECT_EQ(e.Expected, "</color> tag");
  }
}

TEST(ApplicationSettings, TheAlarmCheckTimeOfANewTreeIsNow) {
  const double second = 1.0 / 86400;  // the clock's values may round apart
  double before = Now().Value - second;
  TObjectPtr<TApplicationSettings> settings(TApplicationSettings::Create(nullptr));
  EXPECT_GE(settings->Note->Alarm->RecentTime.Value, before);
  EXPECT_LE(settings->Note->Alarm->RecentTime.Value, Now().Value + second);
  LoadText(settings.get(), "<start><note><alarm><recenttime>2006/03/01 14:07:09</recenttime></alarm></note></start>");
  // Whole days stand before the point, the time of day after it: 14:07:09 is 50829 seconds, and
  // 50829 / 86400 = 0.588298611. The tolerance of 1e-8 days is just under a millisecond.
  EXPECT_NEAR(settings->Note->Alarm->RecentTime.Value, 38777.588298611, 1e-8);
}

TEST(UiLanguage, KnownNamesAndTheUsersLanguage) {
  LANGID french = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
  LANGID german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_SWISS);
  // A known name wins whatever its case and comes back in lower case. Another name gives way to
  // the user's language, judged by its primary part, so Swiss German counts as german; if that is
  // not known either, the result is auto. Thus french gives english for a British user and auto
  // for a French one.
  struct Case {
    const char* name;
    LANGID user;
    const char* expected;
  } cases[] = {
      {"German", french, "german"},
      {"ENGLISH", german, "english"},
      {"chinese", french, "chinese"},
      {"french", french, "auto"},
      {"", french, "auto"},
      {"auto", german, "german"},
      {"french", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), "english"},
      {"Auto", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), "chinese"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveLanguageFor(c.name, c.user), c.expected) << c.name;
}

TEST(UiLanguage, AutoFollowsTheUsersDefaultLanguage) {
  struct Case {
    TUserLanguageSource user;
    const char* name;
    const char* expected;
  } cases[] = {
      {[]() -> LANGID { return MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN); }, "auto", "german"},
      {[]() -> LANGID { return MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH); }, "auto", "auto"},
      {[]() -> LANGID { return MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH); }, "English", "english"},
      {[]() -> LANGID { return MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED); }, "klingon", "chinese"},
  };
  for (const Case& c : cases) {
    TUserLanguageSource previous = SetUserLanguageSource(c.user);
    EXPECT_EQ(ResolveLanguage(c.name), c.expected) << c.name;
    SetUserLanguageSource(previous);
  }
  // Without a source of its own the system's language is asked again.
  TUserLanguageSource previous =
      SetUserLanguageSource([]() -> LANGID { return MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN); });
  // A null source brings back the system call. The user's language differs between machines, so
  // the expected value is worked out from it and not written down.
  SetUserLanguageSource(nullptr);
  EXPECT_EQ(ResolveLanguage("auto"), ResolveLanguageFor("auto", GetUserDefaultLangID()));
  SetUserLanguageSource(previous);
}

}  // namespace
