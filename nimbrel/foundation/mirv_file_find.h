// MirvFileFind, one wildcard directory search with its current entry.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace Oxlet {

class MirvFileFind {
 public:
  MirvFileFind() = default;
  virtual ~MirvFileFind();
  MirvFileFind(const MirvFileFind&) = delete;
  MirvFileFind& operator=(const MirvFileFind&) = delete;

  // Closes a search still open and starts a new one; true when an entry was
  // found (it is then current).
  bool FindFirst(const std::wstring& pattern);
  bool FindNext();
  // True for every name that begins with "." (".", ".." and hidden names).
  bool IsDots() const;
  void GetName(std::wstring& destination) const;
  // Size of the current entry; 0 when no search is open.
  uint64_t GetSize() const;
  const WIN32_FIND_DATAW& GetFindData() const { return data_; }
  void Close();

 private:
  WIN32_FIND_DATAW data_{};
  HANDLE search_ = INVALID_HANDLE_VALUE;
};

}  // namespace Oxlet
