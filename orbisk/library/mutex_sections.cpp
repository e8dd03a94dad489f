/*
 * Wraps a Windows mutex and counts the locks taken through this object; once the handle is closed,
 * locking returns WAIT_FAILED and unlocking returns false.
 */
#include "orbisk/library/mutex_sections.h"

TVelmarMutexSection::TVelmarMutexSection(const std::wstring& name, bool initialOwner) : name_(name) {
  handle_ = CreateMutexW(nullptr, initialOwner ? TRUE : FALSE, name.empty() ? nullptr : name.c_str());
  if (!handle_) throw EVelmarMutexError(L"Mutex could not be created.");
  created_ = GetLastError() != ERROR_ALREADY_EXISTS;
  lockCount_ = initialOwner ? 1 : 0;
}

TVelmarMutexSection::~TVelmarMutexSection() {
  if (!Close()) OutputDebugStringW((L"Mutex could not be closed. (" + name_ + L")").c_str());
}

DWORD TVelmarMutexSection::Lock() {
  if (!handle_) return WAIT_FAILED;
  DWORD result = WaitForSingleObject(handle_, INFINITE);
  ++lockCount_;
  return result;
}

DWORD TVelmarMutexSection::Lock(DWORD milliseconds) {
  if (!handle_) return WAIT_FAILED;
  DWORD result = WaitForSingleObject(handle_, milliseconds);
  // A timeout leaves the count alone, since the mutex was not obtained.
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ++lockCount_;
  return result;
}

bool TVelmarMutexSection::Unlock() {
  if (!handle_) return false;
  // Windows lets only the owning thread release, once for each successful wait.
  bool released = ReleaseMutex(handle_) != FALSE;
  if (lockCount_ > 0) --lockCount_;
  return released;
}

bool TVelmarMutexSection::Close() {
  if (!handle_) return true;
  HANDLE handle = handle_;
  // Cleared before closing, so a second Close, such as the destructor's, finds nothing left and
  // succeeds.
  handle_ = nullptr;
  return CloseHandle(handle) != FALSE;
}
