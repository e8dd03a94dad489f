// DirectoryIterator, the wildcard directory scan of the language list, the
// skins and the plugins. Copies share one search; the last copy closes it.
//
//   for (DirectoryIterator it(L"skin\\*"); !it.IsEnd(); it.Next()) ...
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Oxlet {

class DirectoryIterator {
 public:
  // The end iterator.
  DirectoryIterator() = default;
  // Starts the search; equals the end iterator at once when nothing matches
  // (or the folder does not exist).
  explicit DirectoryIterator(const std::wstring& pattern);

  // Name of the current entry, without folder.
  std::wstring GetFileName() const { return data_.cFileName; }
  DWORD GetAttributes() const { return data_.dwFileAttributes; }
  bool IsDirectory() const { return (data_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  FILETIME GetLastWriteTime() const { return data_.ftLastWriteTime; }
  uint64_t GetSize() const;
  const WIN32_FIND_DATAW& GetFindData() const { return data_; }

  // Moves to the next entry; at the last one the shared search ends.
  void Next();
  DirectoryIterator& operator++() {
    Next();
    return *this;
  }
  // Drops this copy's hold on the shared search.
  void Release() { record_.reset(); }
  bool IsEnd() const;
  bool operator==(const DirectoryIterator& other) const;

 private:
  struct FindRecord;
  WIN32_FIND_DATAW data_{};
  std::shared_ptr<FindRecord> record_;
};

}  // namespace Oxlet
