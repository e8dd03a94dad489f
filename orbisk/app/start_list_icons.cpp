// Where the start-list items take their icons from, and the paths of file
// items with their placeholders.
#include <windows.h>

#include "orbisk/app/start_lists.h"
#include "orbisk/library/shell_utils.h"
#include "orbisk/library/system_images.h"
#include "orbisk/library/system_utils.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

namespace {

// The index of "start menu programs" in the special-folder icon table.
constexpr int kProgramsFolderIcon = 1;

}  // namespace

// Replaces the placeholders one after another, each on the result of the last. With base folder
// "D:\tools\", "%pdrive%\a.exe" becomes "D:\a.exe", which lets items follow a drive whose letter
// changes.
std::wstring TStartFile::ExpandPlaceholders(const std::wstring& text, const std::wstring& baseFolder) {
  std::wstring result = WideReplaceText(text, L"%pdrive%", ExtractFileDrive(baseFolder));
  result = WideReplaceText(result, L"%windows%", GetWindowsFolder());
  result = WideReplaceText(result, L"%system%", GetSystemFolder());
  return WideReplaceText(result, L"%temp%", ExcludeTrailingPathDelimiter(GetTempFolder()));
}

std::wstring TStartFile::GetFullPath(const std::wstring& baseFolder) const {
  // Placeholders go first: "%windows%\a.exe" looks like a relative path until it is replaced.
  return WideExpandRelativePath(baseFolder, ExpandPlaceholders(path_, baseFolder));
}

int TStartFile::GetImageIndex(TVelmarSystemImages* images, const std::wstring& baseFolder) {
  // An icon path of its own wins over the program file; both are resolved like the full path.
  const std::wstring& file = icon_.empty() ? path_ : icon_;
  return images->GetFileIconIndex(WideExpandRelativePath(baseFolder, ExpandPlaceholders(file, baseFolder)));
}

int TStartFolder::GetImageIndex(TVelmarSystemImages* images, const std::wstring& baseFolder) {
  if (!icon_.empty()) {
    int index = images->GetFileIconIndex(WideExpandRelativePath(baseFolder, icon_));
    // With -1 there is no icon index for the file, and the group falls back to the general
    // programs icon.
    if (index != -1) return index;
  }
  return images->GetSpecialFolderIconIndex(kProgramsFolderIcon);
}
