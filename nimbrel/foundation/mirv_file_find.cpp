/*
 * Walks the entries that match a pattern, keeping one search handle and the data of the current
 * entry. FindFirst fills that data, FindNext overwrites it, and the getters read it, so copy what
 * is needed before moving on.
 */
#include "foundation/mirv_file_find.h"

namespace Oxlet {

MirvFileFind::~MirvFileFind() { Close(); }

bool MirvFileFind::FindFirst(const std::wstring& pattern) {
  Close();
  search_ = FindFirstFileW(pattern.c_str(), &data_);
  return search_ != INVALID_HANDLE_VALUE;
}

bool MirvFileFind::FindNext() {
  if (search_ == INVALID_HANDLE_VALUE) return false;
  // False means either no more entries or an error; the handle stays open until Close, a new
  // FindFirst or destruction.
  return FindNextFileW(search_, &data_) != 0;
}

bool MirvFileFind::IsDots() const { return data_.cFileName[0] == L'.'; }

void MirvFileFind::GetName(std::wstring& destination) const { destination = data_.cFileName; }

uint64_t MirvFileFind::GetSize() const {
  if (search_ == INVALID_HANDLE_VALUE) return 0;
  return (static_cast<uint64_t>(data_.nFileSizeHigh) << 32) | data_.nFileSizeLow;
}

void MirvFileFind::Close() {
  if (search_ != INVALID_HANDLE_VALUE) FindClose(search_);
  search_ = INVALID_HANDLE_VALUE;
}

}  // namespace Oxlet
