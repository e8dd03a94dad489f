// The settings file of the panel tests, C:\orb\c\s.xml: the group "Tools"
// (opened at start) with "Editor", a separator and "Shell"; the group "Old"
// with "Inner"; "Probe" (probe.bat beside the file); the notes "Short",
// "Long" (shown in full, 300 characters, broken into lines) and the note
// group "Desk".
#pragma once

#include <string>

inline const std::wstring kPanelFolder = L"C:\\orb\\c\\";

// 300 characters of words.
inline std::string PanelLongNoteText() {
  std::string text;
  while (text.size() < 300) text += "the quick brown fox jumps over the lazy dog ";
  return text.substr(0, 300);
}

inline std::string PanelFixtureXml(const std::string& more = "") {
  return "<start>\n"
         "<files>\n"
         "<files name=\"Tools\"><autoexpand>True</autoexpand>\n"
         "<file name=\"Editor\"><path>%windows%\\notepad.exe</path></file>\n"
         "<separator name=\"-\"></separator>\n"
         "<file name=\"Shell\"><path>%system%\\cmd.exe</path></file>\n"
         "</files>\n"
         "<files name=\"Old\"><file name=\"Inner\"><path>inner.bat</path></file></files>\n"
         "<file name=\"Probe\"><path>probe.bat</path></file>\n"
         "</files>\n"
         "<notes>\n"
         "<note name=\"Short\"><text>A short note\r\nwith a second line</text></note>\n"
         "<note name=\"Long\"><text>" +
         PanelLongNoteText() +
         "</text><style>2</style><wordbreak>2</wordbreak></note>\n"
         "<notes name=\"Desk\"></notes>\n"
         "</notes>\n"
         "<panel><showonstartup>False</showonstartup></panel>\n" +
         more + "</start>\n";
}
