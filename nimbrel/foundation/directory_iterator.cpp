#include "foundation/directory_iterator.h"

namespace Oxlet {

struct DirectoryIterator::FindRecord {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool ended = false;

  ~FindRecord() {
    if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
  }
};

DirectoryIterator::DirectoryIterator(const std::wstring& pattern) {
  HANDLE handle = FindFirstFileW(pattern.c_str(), &data_);
  if (handle == INVALID_HANDLE_VALUE) return;
  record_ = std::make_shared<FindRecord>();
  record_->handle = handle;
}

uint64_t DirectoryIterator::GetSize() const {
  return (static_cast<uint64_t>(data_.nFileSizeHigh) << 32) | data_.nFileSizeLow;
}

void DirectoryIterator::Next() {
  if (IsEnd()) return;
  if (!FindNextFileW(record_->handle, &data_)) record_->ended = true;
}

bool DirectoryIterator::IsEnd() const { return !record_ || record_->ended; }

bool DirectoryIterator::operator==(const DirectoryIterator& other) const {
  if (IsEnd() || other.IsEnd()) return IsEnd() == other.IsEnd();
  return record_ == other.record_;
}

}  // namespace Oxlet
