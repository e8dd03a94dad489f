/*
 * Wraps a Windows file mapping in three layers: the mapping, a view of all of it, and a named
 * mutex guarding that view. Each public constructor passes the deferred tag to store the arguments
 * first and then creates its objects in its own order. Teardown runs in reverse, and the closing
 * steps can be repeated.
 */
#include "orbisk/library/memory_mapped_files.h"

std::wstring MappingObjectName(const std::wstring& name) {
  std::wstring result = name;
  for (wchar_t& c : result) {
    // A backslash separates namespaces in kernel object names; "C:\data\log" becomes
    // "C:_data_log".
    if (c == L'\\') c = L'_';
  }
  return result;
}

// ---------------------------------------------------------------- mapping

TVelmarMemoryMappedFile::TVelmarMemoryMappedFile(const std::wstring& name, HANDLE fileHandle, DWORD sizeLow,
                                                 DWORD sizeHigh)
    : TVelmarMemoryMappedFile(TDeferred{}, name, fileHandle, sizeLow, sizeHigh) {
  CreateMapping();
}

TVelmarMemoryMappedFile::TVelmarMemoryMappedFile(TDeferred, const std::wstring& name, HANDLE fileHandle,
                                                 DWORD sizeLow, DWORD sizeHigh)
    : name_(MappingObjectName(name)), fileHandle_(fileHandle), sizeLow_(sizeLow), sizeHigh_(sizeHigh) {}

TVelmarMemoryMappedFile::~TVelmarMemoryMappedFile() { CloseMapping(); }

void TVelmarMemoryMappedFile::CreateMapping() {
  mapping_ = CreateFileMappingW(fileHandle_, nullptr, PAGE_READWRITE, sizeHigh_, sizeLow_,
                                name_.empty() ? nullptr : name_.c_str());
  if (!mapping_) throw EVelmarFileMappingError(L"Memory mapped file could not be created.");
  // The last error must be read before another system call can replace it. An existing mapping
  // keeps its own size, whatever SizeLow and SizeHigh say.
  created_ = GetLastError() != ERROR_ALREADY_EXISTS;
}

void TVelmarMemoryMappedFile::CloseMapping() {
  if (mapping_) CloseHandle(mapping_);
  mapping_ = nullptr;
}

void* TVelmarMemoryMappedFile::Map() { return Map(0, 0, 0); }

void* TVelmarMemoryMappedFile::Map(DWORD size, DWORD offsetLow, DWORD offsetHigh) {
  // A size of 0 maps from the offset to the end. The offset must be a multiple of the system's
  // allocation granularity. The caller hands each view back to Unmap.
  void* address = mapping_ ? MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, offsetHigh, offsetLow, size) : nullptr;
  if (!address) throw EVelmarFileMappingError(L"Memory mapped file could not be mapped.");
  return address;
}

void TVelmarMemoryMappedFile::Unmap(void* address) {
  if (address) UnmapViewOfFile(address);
}

// ---------------------------------------------------------------- shared memory

TVelmarSharedMemory::TVelmarSharedMemory(const std::wstring& name, HANDLE fileHandle, DWORD sizeLow, DWORD sizeHigh)
    : TVelmarMemoryMappedFile(TDeferred{}, name, fileHandle, sizeLow, sizeHigh) {
  CreateAndMap();
}

TVelmarSharedMemory::~TVelmarSharedMemory() { UnmapAndClose(); }

void TVelmarSharedMemory::CreateAndMap() {
  CreateMapping();
  try {
    memory_ = Map();
  } catch (...) {
    CloseMapping();
    throw;
  }
}

void TVelmarSharedMemory::UnmapAndClose() {
  Unmap(memory_);
  // Clearing the pointer makes a second call harmless: the guarded variant's destructor calls
  // this, and then the base destructor does so again.
  memory_ = nullptr;
  CloseMapping();
}

// ---------------------------------------------------------------- guarded

TVelmarMutexSharedMemory::TVelmarMutexSharedMemory(const std::wstring& name, HANDLE fileHandle, bool initialOwner,
                                                   DWORD sizeLow, DWORD sizeHigh)
    : TVelmarSharedMemory(TDeferred{}, name, fileHandle, sizeLow, sizeHigh) {
  // With initialOwner set, a new mutex is already held when the mapping appears, so others that
  // lock first wait until it is released.
  mutex_ = TVelmarMutexSection::Create(MappingObjectName(name) + L"Mutex", initialOwner);
  try {
    CreateAndMap();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the mutex is freed here.
    FreeAndNil(mutex_);
    throw;
  }
}

TVelmarMutexSharedMemory::~TVelmarMutexSharedMemory() {
  UnmapAndClose();
  FreeAndNil(mutex_);
}
