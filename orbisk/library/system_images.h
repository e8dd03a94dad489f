// The shell's system image list as an image-list component: icons of
// files, kinds of files and special folders are indexes into the shell's
// own list of small or large icons. The component shares the shell's list
// and never frees it.
#pragma once

#include <windows.h>

#include <string>

#include "vcl/image_lists.h"

VCL_ENUM(TVelmarSystemImageSize, visSmallIcons, visLargeIcons);

// The pattern the shell is asked about for an extension: ".txt" and "txt"
// become "*.txt", "*.txt" stays, "" stays empty.
std::wstring ExtensionPattern(const std::wstring& extension);

// The special folders whose icons GetSpecialFolderIconIndex answers.
constexpr int kSpecialFolderIconCount = 23;
// Their CSIDLs, by index (desktop, programs, control panel, printers, ...).
int SpecialFolderIconCsidl(int index);

class TVelmarSystemImages : public TCustomImageList {
  VCL_CLASS(TVelmarSystemImages, TCustomImageList)
 public:
  // Bound to the shell's small icons; raises EInvalidOperation "The handle
  // of the system image list is not valid." when the shell has no list.
  explicit TVelmarSystemImages(TComponent* owner);

  TVelmarSystemImageSize ImageSize() const { return imageSize_; }
  // Binds to the other list when the size changes.
  void SetImageSize(TVelmarSystemImageSize size);

  // The icon of an existing file or folder; -1 when the shell answers
  // nothing (also for a path that does not exist).
  int GetFileIconIndex(const std::wstring& path);
  int GetAnsiFileIconIndex(const std::string& path);
  // The icon of files of that kind, without looking at any file.
  int GetExtensionIconIndex(const std::wstring& extension, DWORD fileAttributes);
  // Index 0..22 of the special-folder table; -1 when the shell answers
  // nothing or for another index. The shell is asked once per folder and
  // size (a folder's icon keeps its index in the shell's list).
  int GetSpecialFolderIconIndex(int folderIndex);

  static void DeclareProperties(TPropertyBuilder<TVelmarSystemImages>& p) {
    p.Property("ImageSize", &TVelmarSystemImages::ImageSize, &TVelmarSystemImages::SetImageSize)
        .Default(visSmallIcons);
  }

 private:
  void Bind();
  UINT SizeFlag() const;

  TVelmarSystemImageSize imageSize_ = visSmallIcons;
  int AskSpecialFolderIconIndex(int csidl);

  // The answers so far by size and folder; -1 none yet.
  int specialFolderIcons_[2][kSpecialFolderIconCount];
};

// The shared list of small system icons, created on first use.
TVelmarSystemImages* GetSystemImages();
