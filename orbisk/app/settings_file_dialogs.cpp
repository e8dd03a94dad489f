/*
 * Wraps the common Windows save and open dialogs in one call that presets and returns a full path.
 */
#include "orbisk/app/settings_file_dialogs.h"

#include <commdlg.h>

#include <vector>

#include "vcl/file_utils.h"

bool RunSettingsFileDialog(HWND owner, bool save, std::wstring& fileName) {
  // The written \0 and the literal's own terminator give the double null that ends the filter
  // list.
  static const wchar_t kFilter[] = L"XML files (*.xml)\0*.xml\0All files (*.*)\0*.*\0";
  std::vector<wchar_t> buffer(32768, L'\0');
  std::wstring name = ExtractFileName(fileName);
  std::wstring folder = ExtractFilePath(fileName);
  // At most 32767 characters are copied, so the zero-filled buffer stays terminated.
  name.copy(buffer.data(), std::min(name.size(), buffer.size() - 1));
  OPENFILENAMEW parameters{};
  parameters.lStructSize = sizeof parameters;
  parameters.hwndOwner = owner;
  parameters.lpstrFilter = kFilter;
  parameters.nFilterIndex = 1;
  parameters.lpstrFile = buffer.data();
  parameters.nMaxFile = static_cast<DWORD>(buffer.size());
  parameters.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  parameters.lpstrDefExt = L"xml";
  parameters.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                     (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  BOOL chosen = save ? GetSaveFileNameW(&parameters) : GetOpenFileNameW(&parameters);
  // Cancel or a failure leaves fileName untouched.
  if (!chosen) return false;
  fileName = buffer.data();
  return true;
}
