// The settings file that the tray tests run Orbisk on: five items (one with
// a due alarm, one started at start-up, one at exit, one with a hot key
// that no other test uses) and a group, the last alarm check on 1 January
// 2020, the panel hidden at start, a left click on the icon showing it.
// Each item's batch file writes NAME.txt beside it.
#pragma once

#include <string>
#include <vector>

struct TTrayFixture {
  int IconVisibility = 0;
  bool ShowOnStartup = false;
  int IconImage = 0;
  // Top.LeftAction 1, BottomRight.RightAction 2, corner size 20.
  bool Sensors = false;
};

// The items and their batch files, in the order of the list.
inline const std::vector<std::wstring>& TrayFixtureItems() {
  static const std::vector<std::wstring> items{L"Probe", L"AtStart", L"AtExit", L"Hot", L"Inner"};
  return items;
}

inline std::string TrayFixtureXml(const TTrayFixture& fixture = TTrayFixture()) {
  std::string xml =
      "<start>\n"
      "<files>\n"
      "<file name=\"Probe\"><path>probe.bat</path>"
      "<alarm><alarmmode>1</alarmmode><alarmtime>2020/01/02 00:00:00</alarmtime></alarm></file>\n"
      "<file name=\"AtStart\"><path>AtStart.bat</path><autorun>onstartup</autorun></file>\n"
      "<file name=\"AtExit\"><path>AtExit.bat</path><autorun>onexit</autorun></file>\n"
      "<file name=\"Hot\"><path>Hot.bat</path><hotkey>True</hotkey>"
      "<hotkeymodifier>11</hotkeymodifier><hotkeycode>44</hotkeycode></file>\n"
      "<files name=\"Group\"><file name=\"Inner\"><path>Inner.bat</path></file></files>\n"
      "</files>\n"
      "<note><alarm><recenttime>2020/01/01 00:00:00</recenttime></alarm></note>\n";
  xml += "<panel><showonstartup>" + std::string(fixture.ShowOnStartup ? "True" : "False") +
         "</showonstartup></panel>\n";
  xml += "<tray><leftclick>1</leftclick><iconvisibility>" + std::to_string(fixture.IconVisibility) +
         "</iconvisibility><iconimage>" + std::to_string(fixture.IconImage) + "</iconimage></tray>\n";
  if (fixture.Sensors) {
    xml +=
        "<mouse><sensors><cornersize>20</cornersize><monitor>1</monitor>"
        "<top><leftaction>1</leftaction></top>"
        "<bottomright><rightaction>2</rightaction></bottomright></sensors></mouse>\n";
  }
  return xml + "</start>\n";
}

// The batch file of an item: it writes the item's name into NAME.txt in
// Folder (with a trailing backslash).
inline std::string TrayFixtureBatch(const std::wstring& name, const std::wstring& folder) {
  std::string narrowName(name.begin(), name.end());
  std::string narrowFolder(folder.begin(), folder.end());
  return "@echo off\r\necho " + narrowName + ">\"" + narrowFolder + narrowName + ".txt\"\r\n";
}

// The file name of an item's batch file.
inline std::wstring TrayFixtureBatchName(const std::wstring& name) { return name == L"Probe" ? L"probe.bat" : name + L".bat"; }
