// Named file mappings shared with other processes: the mapping itself, the
// mapping with a view of the whole of it, and that view guarded by a named
// mutex of its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "orbisk/library/mutex_sections.h"
#include "vcl/exceptions.h"
#include "vcl/object.h"

VCL_EXCEPTION(EVelmarFileMappingError, Exception);

// The kernel name of a mapping: every backslash becomes an underscore, so a
// file path can serve as a name.
std::wstring MappingObjectName(const std::wstring& name);

class TVelmarMemoryMappedFile : public TObject {
  VCL_CLASS(TVelmarMemoryMappedFile, TObject)
 public:
  // Creates or opens a read-write mapping of the file (INVALID_HANDLE_VALUE:
  // the paging file) with the given maximum size; an empty name makes an
  // unnamed mapping. Raises EVelmarFileMappingError "Memory mapped file
  // could not be created.".
  TVelmarMemoryMappedFile(const std::wstring& name, HANDLE fileHandle, DWORD sizeLow, DWORD sizeHigh);
  ~TVelmarMemoryMappedFile() override;

  const std::wstring& Name() const { return name_; }
  HANDLE FileHandle() const { return fileHandle_; }
  HANDLE Mapping() const { return mapping_; }
  bool Created() const { return created_; }
  DWORD SizeLow() const { return sizeLow_; }
  DWORD SizeHigh() const { return sizeHigh_; }

  // A view of the whole mapping, or of Size bytes from the offset, with
  // full access. Raises "Memory mapped file could not be mapped.".
  void* Map();
  void* Map(DWORD size, DWORD offsetLow, DWORD offsetHigh);
  // Nothing for nullptr.
  void Unmap(void* address);

 protected:
  // For the guarded variant, which creates its mutex before the mapping.
  struct TDeferred {};
  TVelmarMemoryMappedFile(TDeferred, const std::wstring& name, HANDLE fileHandle, DWORD sizeLow, DWORD sizeHigh);
  void CreateMapping();
  // Closes the mapping; a failure is ignored.
  void CloseMapping();

 private:
  std::wstring name_;
  HANDLE fileHandle_;
  HANDLE mapping_ = nullptr;
  bool created_ = false;
  DWORD sizeLow_;
  DWORD sizeHigh_;
};

class TVelmarSharedMemory : public TVelmarMemoryMappedFile {
  VCL_CLASS(TVelmarSharedMemory, TVelmarMemoryMappedFile)
 public:
  // The mapping as above with Memory, a view of all of it.
  TVelmarSharedMemory(const std::wstring& name, HANDLE fileHandle, DWORD sizeLow, DWORD sizeHigh);
  // Unmaps Memory, then closes the mapping.
  ~TVelmarSharedMemory() override;
  void* Memory() const { return memory_; }

 protected:
  TVelmarSharedMemory(TDeferred deferred, const std::wstring& name, HANDLE fileHandle, DWORD sizeLow, DWORD sizeHigh)
      : TVelmarMemoryMappedFile(deferred, name, fileHandle, sizeLow, sizeHigh) {}
  void CreateAndMap();
  void UnmapAndClose();

 private:
  void* memory_ = nullptr;
};

class TVelmarMutexSharedMemory : public TVelmarSharedMemory {
  VCL_CLASS(TVelmarMutexSharedMemory, TVelmarSharedMemory)
 public:
  // First the mutex named after the mapping's kernel name followed by
  // "Mutex" (owned at once when InitialOwner is set), then the shared
  // memory. Created is that of the mapping.
  TVelmarMutexSharedMemory(const std::wstring& name, HANDLE fileHandle, bool initialOwner, DWORD sizeLow,
                           DWORD sizeHigh);
  // Unmaps and closes the mapping, then frees the mutex.
  ~TVelmarMutexSharedMemory() override;

  TVelmarMutexSection* Mutex() const { return mutex_; }
  DWORD Lock() { return mutex_->Lock(); }
  bool Unlock() { return mutex_->Unlock(); }

 private:
  TVelmarMutexSection* mutex_ = nullptr;
};

// Holds the block's mutex for a scope.
class TVelmarSharedMemoryLock {
 public:
  explicit TVelmarSharedMemoryLock(TVelmarMutexSharedMemory& memory) : memory_(memory) { memory_.Lock(); }
  ~TVelmarSharedMemoryLock() { memory_.Unlock(); }
  TVelmarSharedMemoryLock(const TVelmarSharedMemoryLock&) = delete;
  TVelmarSharedMemoryLock& operator=(const TVelmarSharedMemoryLock&) = delete;

 private:
  TVelmarMutexSharedMemory& memory_;
};
