/*
 * Asks the shell for icon indexes and binds an image list to the shell's own list for the current
 * size. The lookups pass SizeFlag, so an index belongs to the list that is bound at that moment. A
 * failed lookup gives -1, because 0 is a valid index. Special-folder answers are kept per size,
 * while file and extension answers are asked for afresh.
 */
#include "orbisk/library/system_images.h"

#include <algorithm>
#include <iterator>

#include <shlobj.h>
#include <shellapi.h>

namespace {

// The position is the index callers use, not the CSIDL: 0x01 and 0x0C to 0x0F are left out, so
// index 1 is 0x02 and index 11 is 0x10.
const int kSpecialFolderCsidls[kSpecialFolderIconCount] = {
    0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x10,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
};

int IconIndexOf(DWORD_PTR answer, const SHFILEINFOW& info) { return answer ? info.iIcon : -1; }

}  // namespace

std::wstring ExtensionPattern(const std::wstring& extension) {
  if (extension.empty()) return extension;
  if (extension[0] == L'.') return L"*" + extension;
  if (extension[0] == L'*') return extension;
  return L"*." + extension;
}

int SpecialFolderIconCsidl(int index) {
  return index >= 0 && index < kSpecialFolderIconCount ? kSpecialFolderCsidls[index] : -1;
}

TVelmarSystemImages::TVelmarSystemImages(TComponent* owner) : TCustomImageList(owner) {
  for (auto& size : specialFolderIcons_) std::fill(std::begin(size), std::end(size), -1);
  // Must precede Bind: the handle belongs to the shell, and a list that is not shared would be
  // destroyed with the component.
  SetShareImages(true);
  Bind();
}

// Zero asks for large icons, since SHGFI_LARGEICON has the value 0.
UINT TVelmarSystemImages::SizeFlag() const { return imageSize_ == visSmallIcons ? SHGFI_SMALLICON : 0; }

void TVelmarSystemImages::Bind() {
  SHFILEINFOW info{};
  auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SizeFlag()));
  if (!list) throw EInvalidOperation(L"The handle of the system image list is not valid.");
  SetHandle(list);
}

void TVelmarSystemImages::SetImageSize(TVelmarSystemImageSize size) {
  if (size == imageSize_) return;
  // Set before Bind, which reads it through SizeFlag.
  imageSize_ = size;
  Bind();
}

int TVelmarSystemImages::GetFileIconIndex(const std::wstring& path) {
  SHFILEINFOW info{};
  return IconIndexOf(SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SizeFlag()), info);
}

int TVelmarSystemImages::GetAnsiFileIconIndex(const std::string& path) {
  SHFILEINFOA info{};
  DWORD_PTR answer = SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SizeFlag());
  return answer ? info.iIcon : -1;
}

int TVelmarSystemImages::GetExtensionIconIndex(const std::wstring& extension, DWORD fileAttributes) {
  SHFILEINFOW info{};
  std::wstring pattern = ExtensionPattern(extension);
  return IconIndexOf(SHGetFileInfoW(pattern.c_str(), fileAttributes, &info, sizeof info,
                                    SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SizeFlag()),
                     info);
}

int TVelmarSystemImages::GetSpecialFolderIconIndex(int folderIndex) {
  int csidl = SpecialFolderIconCsidl(folderIndex);
  if (csidl < 0) return -1;
  int& known = specialFolderIcons_[imageSize_ == visLargeIcons ? 1 : 0][folderIndex];
  // A failed query stores -1 again, so the next call repeats it.
  if (known < 0) known = AskSpecialFolderIconIndex(csidl);
  return known;
}

int TVelmarSystemImages::AskSpecialFolderIconIndex(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || !items) return -1;
  SHFILEINFOW info{};
  DWORD_PTR answer = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(items), 0, &info, sizeof info,
                                    SHGFI_PIDL | SHGFI_SYSICONINDEX | SizeFlag());
  // The item list is ours to free; info holds the result by value.
  CoTaskMemFree(items);
  return IconIndexOf(answer, info);
}

TVelmarSystemImages* GetSystemImages() {
  // Callers share one object, so a size set by one holds for all.
  static TObjectPtr<TVelmarSystemImages> images(TVelmarSystemImages::Create(nullptr));
  return images.get();
}
