/*
 * Checks how service instances of the same name share one block of colour slots and window
 * entries: who seeds it, who saves it and who hears of a change. Instances in one process play the
 * part of separate programs, and a fresh service name makes the first of them the creator of a new
 * block. A change reaches the caller's own listeners inside SetColor but the other instances
 * through a posted window message, so the tests pump messages before they look at a remote
 * listener. One test service logs its load and save calls, the other goes through a registry key
 * of the tests' own.
 */
#include "orbisk/library/color_definition_service.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/registry.h"

namespace {

// The process id keeps test programs that run side by side apart, and the counter does the same
// for calls within one process. Even the same base gives two names, such as Save1 and Save2, which
// the saving test needs to get a second, new block.
std::wstring UniqueServiceName(const std::wstring& base) {
  static int counter = 0;
  return L"OrbiskLibraryTest." + std::to_wstring(GetCurrentProcessId()) + L"." + base + std::to_wstring(++counter);
}

// A service under its own name whose store is a log of calls.
class TTestColorService : public TVelmarColorDefinitionService {
  VCL_CLASS(TTestColorService, TVelmarColorDefinitionService)
 public:
  TTestColorService(std::wstring name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  std::wstring GetServiceName() const override { return name_; }
  // LoadColors reads this while Create is still running, so the default is what ends up in slot 2.
  // A later assignment does not alter a block that is already seeded.
  uint32_t seedSlot2 = 0x123456;
  bool failSaving = false;

 protected:
  // Writes straight into the shared block and leaves the other slots at their initial colours. The
  // flags value 7 differs from the initial 0, so a test can tell that the whole entry was taken
  // over, not just the colour.
  void LoadColors() override {
    log_->push_back("load");
    GetSharedBlock()->Colors[2] = {seedSlot2, 7};
  }
  // The call is logged before the throw, so a failed attempt still shows in the log.
  void SaveColors() override {
    log_->push_back("save");
    if (failSaving) throw ERegistryException(L"Failed to set data for \"UserDefined\"");
  }

 private:
  std::wstring name_;
  std::vector<std::string>* log_;
};

// The library's own store under a test key.
class TRegistryColorService : public TVelmarColorDefinitionService {
  VCL_CLASS(TRegistryColorService, TVelmarColorDefinitionService)
 public:
  explicit TRegistryColorService(std::wstring name) : name_(std::move(name)) {}
  std::wstring GetServiceName() const override { return name_; }
  // The same path is spelled out in RegistryStore and in the saving test. They must change
  // together, or the tests would prepare and clear one key while the service uses another.
  std::wstring GetRegistryKey() const override { return L"\\Software\\OrbiskLibraryTests\\Colors"; }

 private:
  std::wstring name_;
};

// The defaulted comparison covers all three fields, so a comparison of heard lists also checks
// which instance was passed as the sender.
struct THeard {
  TObject* sender;
  int index;
  int32_t color;
  friend bool operator==(const THeard&, const THeard&) = default;
};

// Given the log of a service, it adds its own entry there, which puts saving and notification into
// one sequence whose order can be compared. Without a log it only collects what it heard.
class TListener {
 public:
  explicit TListener(std::vector<std::string>* log = nullptr) : log_(log) {}
  void Changed(TObject* sender, int index, TColor color) {
    heard.push_back({sender, index, color.Value});
    if (log_) log_->push_back("listener");
  }
  std::vector<THeard> heard;

 private:
  std::vector<std::string>* log_;
};

// The services' windows belong to the test's thread, so their posted messages wait in this
// thread's queue until it is drained here. The further rounds, 10 ms apart, pick up messages that
// arrive after the first pass.
void PumpMessages() {
  MSG msg;
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
}

// The wait has to happen on another thread: a Windows mutex can be taken again by the thread that
// owns it, so a wait here would succeed even if SetColor had left it held. The timeout of 0 makes
// a held mutex show as a failed wait, not a hang. The thread that got the mutex also releases it,
// and join comes before result is read.
bool MutexFreeForOtherThreads(TVelmarColorDefinitionService& service) {
  DWORD result = 0;
  std::thread([&] {
    result = WaitForSingleObject(service.SharedMemory().Mutex()->Handle(), 0);
    if (result == WAIT_OBJECT_0) ReleaseMutex(service.SharedMemory().Mutex()->Handle());
  }).join();
  return result == WAIT_OBJECT_0;
}

TEST(ColorDefinitionBlock, StartsWithBlackThreeGreysWhiteAndWhiteSlots) {
  TVelmarColorDefinitionBlock block;
  // Filled with junk first, so that a field the initialisation skipped would show as 0xAB bytes
  // and not pass as a lucky zero.
  std::memset(&block, 0xAB, sizeof block);
  InitializeColorDefinitionBlock(block);
  EXPECT_EQ(block.WindowCount, 64u);
  EXPECT_EQ(block.ColorCount, 32u);
  const uint32_t expected[5] = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF};
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block.Windows[i], 0u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(block.Colors[i].Color, i < 5 ? expected[i] : 0xFFFFFFu) << i;
    EXPECT_EQ(block.Colors[i].Flags, 0u) << i;
  }
}

TEST(ColorDefinitionService, OnlyTheCreatorOfTheBlockSeedsIt) {
  std::wstring name = UniqueServiceName(L"Seed");
  std::vector<std::string> firstLog, secondLog;
  TObjectPtr<TTestColorService> first(TTestColorService::Create(name, &firstLog));
  EXPECT_EQ(firstLog, std::vector<std::string>{"load"});
  EXPECT_EQ(first->GetColor(0).Value, 0x000000);
  EXPECT_EQ(first->GetColor(1).Value, 0x404040);
  EXPECT_EQ(first->GetColor(2).Value, 0x123456);  // what LoadColors supplied
  EXPECT_EQ(first->GetColor(4).Value, 0xFFFFFF);
  EXPECT_EQ(first->GetColor(31).Value, 0xFFFFFF);
  EXPECT_EQ(first->RegistrationIndex(), 0);

  // The block of this name exists by now, so this instance takes it as it is and does not call
  // LoadColors.
  TObjectPtr<TTestColorService> second(TTestColorService::Create(name, &secondLog));
  EXPECT_TRUE(secondLog.empty());
  EXPECT_EQ(second->GetColor(2).Value, 0x123456);
  EXPECT_EQ(second->GetSharedBlock()->Colors[2].Flags, 7u);
  EXPECT_EQ(second->RegistrationIndex(), 1);
  // The table holds window handles in 32 bits. Windows keeps handles within that size even in
  // 64-bit programs, so the cast loses nothing.
  EXPECT_EQ(second->GetSharedBlock()->Windows[1], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(second->Window())));

  // An index outside 0 to 31 gives -1, which is all 32 bits set and so differs from the white
  // 0x00FFFFFF of an unused slot.
  for (int index : {32, -1, 1000}) EXPECT_EQ(first->GetColor(index).Value, -1) << index;

  second.reset();
  EXPECT_EQ(first->GetSharedBlock()->Windows[1], 0u);  // the entry is free again
}

TEST(ColorDefinitionService, AnnouncesAChangeOnceToEveryOtherInstanceAndDirectlyToItsOwnListeners) {
  std::wstring name = UniqueServiceName(L"Announce");
  std::vector<std::string> log, otherLog;
  TObjectPtr<TTestColorService> first(TTestColorService::Create(name, &log));
  TObjectPtr<TTestColorService> second(TTestColorService::Create(name, &otherLog));
  TListener own(&log), other;
  first->AddListener(MakeMethod<&TListener::Changed>(&own));
  first->AddListener(MakeMethod<&TListener::Changed>(&own));  // once only
  second->AddListener(MakeMethod<&TListener::Changed>(&other));
  // Creating the first instance has logged "load"; from here the log holds only what SetColor
  // causes.
  log.clear();

  first->SetColor(3, 0x00FF80);
  // The own listener runs inside the call, after the store was saved.
  EXPECT_EQ(log, (std::vector<std::string>{"save", "listener"}));
  EXPECT_EQ(own.heard, (std::vector<THeard>{{first.get(), 3, 0x00FF80}}));
  EXPECT_TRUE(other.heard.empty());  // not before its message loop runs
  EXPECT_EQ(second->GetColor(3).Value, 0x00FF80);
  EXPECT_EQ(second->GetSharedBlock()->Colors[3].Flags, 0u);

  PumpMessages();
  EXPECT_EQ(other.heard, (std::vector<THeard>{{second.get(), 3, 0x00FF80}}));
  EXPECT_EQ(own.heard.size(), 1u);  // the own window got no message
  EXPECT_TRUE(otherLog.empty());    // the receiver stores nothing

  // MakeMethod builds a new value each time, so removal goes by the object and method it names.
  // That the second removal finds nothing shows that adding the listener twice kept a single
  // entry.
  EXPECT_TRUE(first->RemoveListener(MakeMethod<&TListener::Changed>(&own)));
  EXPECT_FALSE(first->RemoveListener(MakeMethod<&TListener::Changed>(&own)));
  first->SetColor(4, 0x010203);
  PumpMessages();
  EXPECT_EQ(own.heard.size(), 1u);
  // One call from the change of slot 3 and one from slot 4: removing the first instance's listener
  // does not stop the message to the other instance.
  EXPECT_EQ(other.heard.size(), 2u);
}

TEST(ColorDefinitionService, IgnoresSlotsOutsideTheBlock) {
  std::wstring name = UniqueServiceName(L"Outside");
  std::vector<std::string> log, otherLog;
  TObjectPtr<TTestColorService> first(TTestColorService::Create(name, &log));
  TObjectPtr<TTestColorService> second(TTestColorService::Create(name, &otherLog));
  TListener own, other;
  first->AddListener(MakeMethod<&TListener::Changed>(&own));
  second->AddListener(MakeMethod<&TListener::Changed>(&other));
  log.clear();
  // 32 is the first index past the end. Neither call may save or notify, which the empty log and
  // lists below confirm.
  for (int index : {32, -1}) first->SetColor(index, 0x111111);
  // A stray message from anywhere with a slot past the block is dropped.
  PostMessageW(second->Window(), WM_COLORCHANGED, 40, 0x222222);
  // The posted message carries the slot as its first parameter, here 40, and the colour as its
  // second. The receiver has to check the slot itself, since the message did not come through
  // SetColor.
  PumpMessages();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(own.heard.empty());
  EXPECT_TRUE(other.heard.empty());
}

TEST(ColorDefinitionService, SkipsStaleAndForeignWindowEntries) {
  std::wstring name = UniqueServiceName(L"Stale");
  std::vector<std::string> log, otherLog;
  TObjectPtr<TTestColorService> first(TTestColorService::Create(name, &log));
  TObjectPtr<TTestColorService> second(TTestColorService::Create(name, &otherLog));
  TListener other;
  second->AddListener(MakeMethod<&TListener::Changed>(&other));

  // Entries left behind by instances that ended without unregistering:
  // a window of another class, a window that is gone, and the same live
  // window twice.
  HWND foreign = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  HWND gone = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  TVelmarColorDefinitionBlock* block = first->GetSharedBlock();
  // The two live instances hold entries 0 and 1, so 10 to 12 are free to be filled by hand.
  block->Windows[10] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(foreign));
  block->Windows[11] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(gone));
  block->Windows[12] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(second->Window()));

  first->SetColor(5, 0x0A0B0C);
  MSG msg;
  // Has to come before PumpMessages, which would take a message for this window off the queue
  // unseen. The filter looks at this one window and message and removes nothing.
  EXPECT_FALSE(PeekMessageW(&msg, foreign, WM_COLORCHANGED, WM_COLORCHANGED, PM_NOREMOVE));
  PumpMessages();
  // Exactly one entry, although the window of the second instance stands in the table twice.
  EXPECT_EQ(other.heard, (std::vector<THeard>{{second.get(), 5, 0x0A0B0C}}));
  DestroyWindow(foreign);
  // No instance owns these entries, so the test clears them itself.
  for (int i : {10, 11, 12}) block->Windows[i] = 0;
}

TEST(ColorDefinitionService, ASixtyFifthInstanceReachesAllButHearsNothing) {
  std::wstring name = UniqueServiceName(L"Full");
  std::vector<std::string> log;
  std::vector<TObjectPtr<TTestColorService>> registered;
  // Sized up front because the services keep pointers to the elements; a vector that grew would
  // move them.
  std::vector<TListener> listeners(64);
  for (int i = 0; i < 64; ++i) {
    registered.emplace_back(TTestColorService::Create(name, &log));
    registered.back()->AddListener(MakeMethod<&TListener::Changed>(&listeners[i]));
    // The rest of the test needs a full table with entry i held by instance i, so a mismatch ends
    // it here.
    ASSERT_EQ(registered.back()->RegistrationIndex(), i);
  }
  TObjectPtr<TTestColorService> extra(TTestColorService::Create(name, &log));
  TListener extraListener;
  extra->AddListener(MakeMethod<&TListener::Changed>(&extraListener));
  EXPECT_EQ(extra->RegistrationIndex(), -1);

  extra->SetColor(6, 0x060606);
  PumpMessages();
  for (int i = 0; i < 64; ++i) EXPECT_EQ(listeners[i].heard.size(), 1u) << i;
  EXPECT_EQ(extraListener.heard.size(), 1u);  // its own, directly

  registered[0]->SetColor(7, 0x070707);
  PumpMessages();
  EXPECT_EQ(extraListener.heard.size(), 1u);
  EXPECT_EQ(extra->GetColor(7).Value, 0x070707);  // the slots are shared all the same
  // Two calls each: one for slot 6 from the extra instance, one for slot 7. Instance 0 is left out
  // because it made the second change and heard of it directly.
  for (int i = 1; i < 64; ++i) EXPECT_EQ(listeners[i].heard.size(), 2u) << i;
}

TEST(ColorDefinitionService, AFailedSaveLeavesSetColorWithTheMutexReleasedAndNoListenerCalled) {
  std::vector<std::string> log;
  TObjectPtr<TTestColorService> service(TTestColorService::Create(UniqueServiceName(L"FailedSave"), &log));
  TListener own;
  service->AddListener(MakeMethod<&TListener::Changed>(&own));
  service->failSaving = true;
  EXPECT_THROW(service->SetColor(8, 0x080808), ERegistryException);
  EXPECT_TRUE(own.heard.empty());
  EXPECT_TRUE(MutexFreeForOtherThreads(*service));
  // The slot is written before the save, and the exception does not take it back, so the block
  // keeps the new colour although the store lacks it.
  EXPECT_EQ(service->GetColor(8).Value, 0x080808);
}

// Clears the key before each test as well as after it, so that values left by a run that broke off
// cannot seed a block.
class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  void Clear() {
    TRegistry registry;
    registry.DeleteKey(L"\\Software\\OrbiskLibraryTests\\Colors");
  }
  // The assertion returns only from this helper, not from the test that called it; a failed open
  // is recorded and the write is skipped.
  template <class Write>
  void WriteValue(Write write) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(L"\\Software\\OrbiskLibraryTests\\Colors", true));
    write(registry);
  }
};

TEST_F(RegistryStore, SeedsOnlyFromABinaryValueThatFitsTheSlots) {
  // A stored slot takes 8 bytes, the colour and then the flags, lowest byte first: 11 22 33 00
  // reads as 0x332211 and 05 00 00 00 as flags 5. All 32 slots make 256 bytes, and 264 would be 33
  // slots. A shorter value fills the leading slots and the rest keep their initial colours, hence
  // 0x404040 in slot 1.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: no value
    DWORD type;
    uint32_t slot0, flags0, slot1;
  } cases[] = {
      {"no value", {}, REG_BINARY, 0x000000, 0, 0x404040},
      {"8 bytes: slot 0 only", {0x11, 0x22, 0x33, 0, 5, 0, 0, 0}, REG_BINARY, 0x332211, 5, 0x404040},
      {"264 bytes: too long, counts as absent", std::vector<uint8_t>(264, 0x77), REG_BINARY, 0x000000, 0, 0x404040},
      {"text: counts as absent", {'a', 0, 'b', 0}, REG_SZ, 0x000000, 0, 0x404040},
      {"256 bytes", std::vector<uint8_t>(256, 0x01), REG_BINARY, 0x01010101, 0x01010101, 0x01010101},
  };
  for (const Case& c : cases) {
    Clear();
    if (!c.bytes.empty()) {
      WriteValue([&](TRegistry& registry) {
        // Calls the Windows function directly because the value type differs from case to case.
        RegSetValueExW(registry.CurrentKey(), L"UserDefined", 0, c.type, c.bytes.data(),
                       static_cast<DWORD>(c.bytes.size()));
      });
    }
    TObjectPtr<TRegistryColorService> service;
    // Only the creator of a block reads the store, so each case needs a service name that has not
    // been used.
    ASSERT_NO_THROW(service.reset(TRegistryColorService::Create(UniqueServiceName(L"Registry"))))
        << c.what;
    EXPECT_EQ(static_cast<uint32_t>(service->GetColor(0).Value), c.slot0) << c.what;
    EXPECT_EQ(service->GetSharedBlock()->Colors[0].Flags, c.flags0) << c.what;
    EXPECT_EQ(static_cast<uint32_t>(service->GetColor(1).Value), c.slot1) << c.what;
  }
}

TEST_F(RegistryStore, SavesAllSlotsOnEverySetColor) {
  TObjectPtr<TRegistryColorService> service(TRegistryColorService::Create(UniqueServiceName(L"Save")));
  service->SetColor(31, 0x00ABCD);
  TRegistry registry(KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly(L"\\Software\\OrbiskLibraryTests\\Colors"));
  TVelmarColorDefinition slots[32];
  // 32 slots of 8 bytes give 256, so a change to slot 31 alone has written the whole table.
  ASSERT_EQ(registry.ReadBinaryData(L"UserDefined", slots, sizeof slots), 256);
  EXPECT_EQ(slots[0].Color, 0x000000u);
  EXPECT_EQ(slots[4].Color, 0xFFFFFFu);
  EXPECT_EQ(slots[31].Color, 0x00ABCDu);
  // The next block to be created starts from the stored slots.
  service.reset();
  TObjectPtr<TRegistryColorService> next(TRegistryColorService::Create(UniqueServiceName(L"Save")));
  EXPECT_EQ(next->GetColor(31).Value, 0x00ABCD);
}

// Reports its destruction through a flag of the caller, which therefore has to outlive the
// service.
class TTrackedService : public TTestColorService {
  VCL_CLASS(TTrackedService, TTestColorService)
 public:
  TTrackedService(std::wstring name, std::vector<std::string>* log, bool* freed)
      : TTestColorService(std::move(name), log), freed_(freed) {}
  ~TTrackedService() override { *freed_ = true; }

 private:
  bool* freed_;
};

TEST(ColorDefinitionServiceGlobal, InstallsASubclassAndFreesTheOneBefore) {
  std::vector<std::string> log;
  bool firstFreed = false, secondFreed = false;
  auto* first = TTrackedService::Create(UniqueServiceName(L"Global"), &log, &firstFreed);
  // The global setter takes over the raw pointer: it frees the service when another one, or null,
  // is installed. The test must not delete either of them.
  SetColorDefinitionService(first);
  EXPECT_EQ(GetColorDefinitionService(), first);
  auto* second = TTrackedService::Create(UniqueServiceName(L"Global"), &log, &secondFreed);
  SetColorDefinitionService(second);
  EXPECT_TRUE(firstFreed);
  EXPECT_EQ(GetColorDefinitionService(), second);
  // Needed before the test returns, because the destructor writes to a local flag and the service
  // holds a pointer to the local log.
  SetColorDefinitionService(nullptr);
  EXPECT_TRUE(secondFreed);
}

}  // namespace
