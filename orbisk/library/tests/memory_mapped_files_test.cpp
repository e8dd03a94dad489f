/*
 * Checks that named mutexes and memory blocks are shared between separate openers, and that lock
 * counts, failures and names are reported properly. Windows mutexes belong to a thread and can be
 * taken again by their owner, so the tests use short-lived helper threads wherever a second party
 * is needed. Names are made unique per process before they reach the kernel. The combined mutex
 * and memory class is tested last, on top of the behaviour checked for its two parts.
 */
#include "orbisk/library/memory_mapped_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// Kernel names are shared by every program of the Wine session.
std::wstring UniqueName(const std::wstring& base) {
  // The process id keeps simultaneous runs apart. Within one run each test has to pass a base of
  // its own.
  return L"OrbiskLibraryTest." + std::to_wstring(GetCurrentProcessId()) + L"." + base;
}

// Whether another thread could take the mutex without waiting.
bool FreeForOtherThreads(HANDLE mutex) {
  DWORD result = 0;
  // The wait must happen on a different thread, since the owning thread would get the mutex again
  // at once and make it look free.
  std::thread([&] {
    result = WaitForSingleObject(mutex, 0);
    // An abandoned mutex is also taken by the wait, so it is released too and the probe leaves no
    // owner behind. The function still answers false in that case.
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ReleaseMutex(mutex);
  }).join();
  return result == WAIT_OBJECT_0;
}

TEST(MappingObjectName, TurnsBackslashesIntoUnderscores) {
  // Only backslashes change, because they separate namespaces in kernel object names. The colon
  // stays.
  EXPECT_EQ(MappingObjectName(L"C:\\t\\s.xml"), L"C:_t_s.xml");
  EXPECT_EQ(MappingObjectName(L"plain"), L"plain");
  EXPECT_EQ(MappingObjectName(L""), L"");
}

TEST(MutexSection, CountsLocksAndTellsANewMutexFromAnOpenedOne) {
  std::wstring name = UniqueName(L"Counted");
  TObjectPtr<TVelmarMutexSection> first(TVelmarMutexSection::Create(name, true));
  EXPECT_TRUE(first->Created());
  EXPECT_EQ(first->LockCount(), 1);
  EXPECT_FALSE(FreeForOtherThreads(first->Handle()));

  // A second opener asking for ownership does not get it from the system;
  // its counter is its own bookkeeping.
  TObjectPtr<TVelmarMutexSection> second;
  // This thread holds the mutex all the while, so join would never return if opening an existing
  // mutex waited for it.
  std::thread([&] { second.reset(TVelmarMutexSection::Create(name, true)); }).join();
  EXPECT_FALSE(second->Created());
  EXPECT_EQ(second->LockCount(), 1);

  EXPECT_EQ(first->Lock(), WAIT_OBJECT_0);  // recursive on the owning thread
  EXPECT_EQ(first->LockCount(), 2);
  // Ownership taken at creation counts as a lock and needs its own Unlock: the count goes from 2
  // to 1, then to 0.
  EXPECT_TRUE(first->Unlock());
  EXPECT_TRUE(first->Unlock());
  EXPECT_EQ(first->LockCount(), 0);
  EXPECT_TRUE(FreeForOtherThreads(first->Handle()));
  // A failed release leaves the count at 0 and does not push it below.
  EXPECT_FALSE(first->Unlock());  // not owned any more
  EXPECT_EQ(first->LockCount(), 0);
}

TEST(MutexSection, ATimedLockCountsOnlyATakenMutex) {
  std::wstring name = UniqueName(L"Timed");
  // Lives outside the thread, so the section object is not destroyed when the thread ends and the
  // mutex is left without a release.
  TObjectPtr<TVelmarMutexSection> held;
  TObjectPtr<TVelmarMutexSection> waiting(TVelmarMutexSection::Create(name, false));
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([&] {
    held.reset(TVelmarMutexSection::Create(name, false));
    held->Lock();
    SetEvent(taken);
    WaitForSingleObject(release, INFINITE);
    // Ends still holding the mutex: it is abandoned.
  });
  // Without this wait the timed lock below could run before the other thread has the mutex, and
  // would succeed.
  WaitForSingleObject(taken, INFINITE);
  EXPECT_EQ(waiting->Lock(10), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(waiting->LockCount(), 0);
  SetEvent(release);
  owner.join();
  // WAIT_ABANDONED still hands over ownership, so it counts as a lock and has to be released. A
  // timeout does not count.
  EXPECT_EQ(waiting->Lock(10), static_cast<DWORD>(WAIT_ABANDONED));
  EXPECT_EQ(waiting->LockCount(), 1);
  EXPECT_TRUE(waiting->Unlock());
  CloseHandle(release);
  CloseHandle(taken);
}

TEST(MutexSection, ReportsCreateAndCloseFailuresWithoutThrowingFromTheDestructor) {
  std::wstring name = UniqueName(L"TakenByAnEvent");
  // Events and mutexes share one namespace, so a mutex cannot be created under a name that an
  // event already holds.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
  try {
    TVelmarMutexSection::Create(name, false);
    ADD_FAILURE() << "no error";
  } catch (const EVelmarMutexError& e) {
    EXPECT_EQ(e.Message(), L"Mutex could not be created.");
  }
  CloseHandle(event);

  TVelmarMutexSection* section = TVelmarMutexSection::Create(UniqueName(L"ClosedBehindItsBack"), false);
  // Closing the handle here makes the section's own attempt fail. Close reports that with false
  // but forgets the handle anyway, so a second Close succeeds and Lock then fails on a null
  // handle.
  CloseHandle(section->Handle());
  EXPECT_FALSE(section->Close());
  EXPECT_EQ(section->Handle(), nullptr);
  EXPECT_TRUE(section->Close());  // nothing left to close
  EXPECT_EQ(section->Lock(), WAIT_FAILED);
  EXPECT_FALSE(section->Unlock());
  EXPECT_NO_THROW(section->Free());
}

TEST(SharedMemory, KeepsTheContentsForEveryLaterOpener) {
  std::wstring name = UniqueName(L"Contents");
  TObjectPtr<TVelmarSharedMemory> first(TVelmarSharedMemory::Create(name, INVALID_HANDLE_VALUE, 64, 0));
  EXPECT_TRUE(first->Created());
  // Seven bytes are the six letters and the terminating zero, which the string comparison below
  // relies on.
  std::memcpy(first->Memory(), "shared", 7);

  TObjectPtr<TVelmarSharedMemory> second(TVelmarSharedMemory::Create(name, INVALID_HANDLE_VALUE, 64, 0));
  EXPECT_FALSE(second->Created());
  // The two objects map the same memory at different addresses, so pointers into one view must not
  // be compared with pointers into the other.
  EXPECT_NE(second->Memory(), first->Memory());
  EXPECT_STREQ(static_cast<const char*>(second->Memory()), "shared");
}

TEST(SharedMemory, MapsPartsAndReportsMappingFailures) {
  TObjectPtr<TVelmarMemoryMappedFile> file(
      TVelmarMemoryMappedFile::Create(UniqueName(L"Parts"), INVALID_HANDLE_VALUE, 0x20000, 0));
  char* whole = static_cast<char*>(file->Map());
  whole[0x10000] = 'x';
  // Byte 0 of this view is byte 0x10000 of the whole one. The offset must be a multiple of the 64
  // KB granularity.
  char* part = static_cast<char*>(file->Map(16, 0x10000, 0));  // offsets in allocation granules
  EXPECT_EQ(part[0], 'x');
  file->Unmap(part);
  file->Unmap(whole);
  file->Unmap(nullptr);
  try {
    // 0x40000 is a proper multiple too, but lies past the end of the 0x20000 byte mapping, so
    // mapping fails because of the range.
    file->Map(16, 0x40000, 0);
    ADD_FAILURE() << "no error";
  } catch (const EVelmarFileMappingError& e) {
    EXPECT_EQ(e.Message(), L"Memory mapped file could not be mapped.");
  }

  std::wstring taken = UniqueName(L"TakenByAMutex");
  HANDLE mutex = CreateMutexW(nullptr, FALSE, taken.c_str());
  try {
    TVelmarSharedMemory::Create(taken, INVALID_HANDLE_VALUE, 4, 0);
    ADD_FAILURE() << "no error";
  } catch (const EVelmarFileMappingError& e) {
    EXPECT_EQ(e.Message(), L"Memory mapped file could not be created.");
  }
  CloseHandle(mutex);

  TObjectPtr<TVelmarSharedMemory> unnamed(TVelmarSharedMemory::Create(L"", INVALID_HANDLE_VALUE, 4, 0));
  EXPECT_TRUE(unnamed->Created());
}

TEST(MutexSharedMemory, GuardsEachBlockWithTheMutexOfItsName) {
  std::wstring a = UniqueName(L"A");
  std::wstring b = UniqueName(L"B");
  // The third argument decides whether the creator owns the mutex from the start: not for A, but
  // for B, which therefore needs an Unlock without a Lock before it.
  TObjectPtr<TVelmarMutexSharedMemory> blockA(TVelmarMutexSharedMemory::Create(a, INVALID_HANDLE_VALUE, false, 4, 0));
  TObjectPtr<TVelmarMutexSharedMemory> blockB(TVelmarMutexSharedMemory::Create(b, INVALID_HANDLE_VALUE, true, 4, 0));
  EXPECT_EQ(blockA->Mutex()->Name(), a + L"Mutex");
  EXPECT_EQ(blockB->Mutex()->Name(), b + L"Mutex");
  EXPECT_TRUE(FreeForOtherThreads(blockA->Mutex()->Handle()));
  EXPECT_FALSE(FreeForOtherThreads(blockB->Mutex()->Handle()));  // owned at once
  blockA->Lock();
  EXPECT_FALSE(FreeForOtherThreads(blockA->Mutex()->Handle()));
  blockA->Unlock();
  blockB->Unlock();
  EXPECT_TRUE(FreeForOtherThreads(blockB->Mutex()->Handle()));
}

TEST(MutexSharedMemory, TakesAFilePathAsItsName) {
  std::wstring path = L"C:\\" + UniqueName(L"folder") + L"\\Settings.xml";
  std::wstring kernelName = MappingObjectName(path);
  ASSERT_EQ(kernelName.find(L'\\'), std::wstring::npos);

  TObjectPtr<TVelmarMutexSharedMemory> first(TVelmarMutexSharedMemory::Create(path, INVALID_HANDLE_VALUE, true, 4, 0));
  EXPECT_TRUE(first->Created());
  EXPECT_EQ(first->Name(), kernelName);
  EXPECT_EQ(first->Mutex()->Name(), kernelName + L"Mutex");
  *static_cast<uint32_t*>(first->Memory()) = 0x12345678;
  first->Unlock();

  // Opens both objects through the plain system calls, which shows that they exist under the
  // converted names and not just inside the class.
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kernelName.c_str());
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, (kernelName + L"Mutex").c_str());
  EXPECT_NE(mapping, nullptr);
  EXPECT_NE(mutex, nullptr);
  CloseHandle(mapping);
  CloseHandle(mutex);

  TObjectPtr<TVelmarMutexSharedMemory> second;
  std::thread([&] {
    second.reset(TVelmarMutexSharedMemory::Create(path, INVALID_HANDLE_VALUE, true, 4, 0));
  }).join();
  EXPECT_FALSE(second->Created());
  // The value written through the first object is still there, so opening an existing block does
  // not reset it.
  EXPECT_EQ(*static_cast<uint32_t*>(second->Memory()), 0x12345678u);
}

}  // namespace
