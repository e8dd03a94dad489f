#include "orbisk/app/panel_tools.h"

#include "orbisk/library/file_streams.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

std::wstring NumberedBackupFileName(const std::wstring& settingsFile) {
  std::wstring stem = ChangeFileExt(settingsFile, L"") + L"Backup";
  for (int number = 1;; ++number) {
    std::wstring name = stem + std::to_wstring(number) + L".xml";
    if (!FileExists(name)) return name;
  }
}

std::wstring AutorunRoot(const std::wstring& root) { return IncludeTrailingPathDelimiter(root); }

std::vector<std::wstring> AutorunLines(const std::wstring& programFile, const std::wstring& root, bool usb) {
  std::wstring program = ExtractRelativePath(AutorunRoot(root), programFile);
  std::vector<std::wstring> lines{L"[autorun]", L"OPEN=" + program, L"ICON=" + program};
  if (usb) lines.push_back(L"ACTION = Usb-Menu");
  return lines;
}

void WriteAutorunFile(const std::wstring& programFile, const std::wstring& root, bool usb) {
  TObjectPtr<TVelmarFileStream> stream(TVelmarFileStream::Create(AutorunRoot(root) + L"autorun.inf", fmCreate));
  for (const std::wstring& line : AutorunLines(programFile, root, usb)) stream->WriteLine(WideToAnsi(line));
}
