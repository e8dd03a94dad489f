/*
 * Backs up and restores the settings and writes the autorun file. A restore has two stages:
 * ReadSettingsBackup loads the file into a temporary settings root and writes that to memory, and
 * only when this succeeds does ReplaceSettings empty the live lists and load them from the memory
 * text. The autorun functions share AutorunRoot, so the file's place and the paths in it come from
 * the same root.
 */
#include "orbisk/app/panel_tools.h"

#include "orbisk/app/application_settings.h"
#include "orbisk/app/item_paths.h"
#include "orbisk/library/file_streams.h"
#include "orbisk/library/settings_xml.h"
#include "vcl/streams.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

std::wstring NumberedBackupFileName(const std::wstring& settingsFile) {
  std::wstring stem = ChangeFileExt(settingsFile, L"") + L"Backup";
  // Gaps are filled: with Backup1 and Backup3 present the answer is Backup2. The name is not
  // reserved, since no file is created.
  for (int number = 1;; ++number) {
    std::wstring name = stem + std::to_wstring(number) + L".xml";
    if (!FileExists(name)) return name;
  }
}

bool BackupSettingsFile(TApplicationSettings* settings, const std::wstring& fileName) {
  return settings->SaveCopyToFile(fileName, kSettingsRootName);
}

bool ReadSettingsBackup(const std::wstring& fileName, TMemoryStream& text) {
  TObjectPtr<TApplicationSettings> restored(TApplicationSettings::Create(nullptr));
  if (!restored->LoadCompleteFile(fileName, kSettingsRootName)) return false;
  // Text receives what the settings classes read, not a copy of the file's bytes.
  restored->SaveTo(TVelmarSettingsXmlStreamWriter::Create(&text, 0, kSettingsRootName));
  return true;
}

void ReplaceSettings(TApplicationSettings* settings, TMemoryStream& text) {
  settings->Items->Clear();
  settings->Notes->Clear();
  // Writing left the position at the end, where there is nothing to read.
  text.SetPosition(0);
  settings->LoadFrom(TVelmarSettingsXmlStreamReader::Create(&text, kSettingsRootName));
}

bool RestoreSettingsFile(TApplicationSettings* settings, const std::wstring& fileName) {
  TMemoryStream text;
  if (!ReadSettingsBackup(fileName, text)) return false;
  ReplaceSettings(settings, text);
  return true;
}

std::wstring AutorunRoot(const std::wstring& root) { return IncludeTrailingPathDelimiter(root); }

std::vector<std::wstring> AutorunLines(const std::wstring& programFile, const std::wstring& root, bool usb) {
  // For the root "E:" and "E:\Menu\Orbisk.exe" this gives "Menu\Orbisk.exe", which holds under any
  // drive letter.
  std::wstring program = RelativePath(AutorunRoot(root), programFile);
  std::vector<std::wstring> lines{L"[autorun]", L"OPEN=" + program, L"ICON=" + program};
  if (usb) lines.push_back(L"ACTION = Usb-Menu");
  return lines;
}

void WriteAutorunFile(const std::wstring& programFile, const std::wstring& root, bool usb) {
  TObjectPtr<TVelmarFileStream> stream(TVelmarFileStream::Create(AutorunRoot(root) + L"autorun.inf", fmCreate));
  for (const std::wstring& line : AutorunLines(programFile, root, usb)) stream->WriteLine(WideToAnsi(line));
}
