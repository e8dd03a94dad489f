// Two processes share one colour service: this test program and the peer
// program of this folder. A colour set in one is heard exactly once in the
// other, and the shared block has its fixed layout.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "orbisk/library/color_controls.h"
#include "orbisk/library/color_definition_service.h"
#include "orbisk/library/color_dialogs.h"
#include "vcl/file_utils.h"

#include "modal_script.h"
#include "named_color_service.h"
#include "started_programs.h"
#include "test_files.h"
#include "window_capture.h"

namespace {

// Keeps the changes in order of arrival, repeats included, so that comparing the whole list shows
// both a wrong order and a double delivery.
class TListener {
 public:
  void Changed(TObject*, int index, TColor color) { heard.emplace_back(index, color.Value); }
  std::vector<std::pair<int, int32_t>> heard;
};

void PumpFor(DWORD milliseconds) {
  DWORD end = GetTickCount() + milliseconds;
  MSG msg;
  // The signed difference survives the wrap of the tick counter: with an end of 10 and a current
  // tick of 0xFFFFFFF0 it is 26, still time left.
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  }
}

// Pumps until the condition holds or the time is up.
template <class Condition>
bool PumpUntil(Condition condition, DWORD milliseconds) {
  DWORD end = GetTickCount() + milliseconds;
  MSG msg;
  // The condition is tested before the time, so one that already holds returns true without
  // dispatching a message, even with no time left.
  while (!condition()) {
    if (static_cast<LONG>(end - GetTickCount()) <= 0) return false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  }
  return true;
}

// The peer process.
std::wstring PeerCommand(const std::wstring& name, const std::wstring& output, const std::wstring& setArguments) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The peer is looked up beside this program, whatever the current directory is. Both paths are
  // quoted because they may hold spaces; the name is not, so it must have none.
  const std::wstring program = ExtractFilePath(self) + L"orbisk_color_service_peer.exe";
  return L"\"" + program + L"\" " + name + L" \"" + output + L"\" " + setArguments;
}

// The named events by which the test orders the peer's steps.
struct TPeerEvents {
  // The events are manual-reset and start unset, so a signal given before the other side waits is
  // not lost. Creating an event whose name exists opens the same object, so either process may
  // come first.
  explicit TPeerEvents(const std::wstring& name)
      : ready(CreateEventW(nullptr, TRUE, FALSE, (name + L".Ready").c_str())),
        go(CreateEventW(nullptr, TRUE, FALSE, (name + L".Go").c_str())),
        done(CreateEventW(nullptr, TRUE, FALSE, (name + L".Done").c_str())) {}
  ~TPeerEvents() {
    for (HANDLE event : {ready, go, done}) CloseHandle(event);
  }
  HANDLE ready, go, done;
};

uint32_t ReadUint32(const uint8_t* bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes + offset, 4);
  return value;
}

TEST(ColorServiceBetweenProcesses, AColourSetInOneIsHeardOnceInTheOther) {
  // The process id keeps test programs running at the same time from sharing a block or events.
  const std::wstring name = L"OrbiskColorServiceE2E." + std::to_wstring(GetCurrentProcessId());
  const std::wstring output = L"color_service_peer_output.txt";
  // A file left by an earlier run must not pass for this peer's output.
  DeleteFileW(output.c_str());
  TPeerEvents events(name);
  HANDLE ready = events.ready, go = events.go, done = events.done;

  // This service is created before the peer starts, so its window takes the first entry of the
  // block and the peer's window the second.
  TObjectPtr<TNamedColorService> service(TNamedColorService::Create(name));
  TListener listener;
  service->AddListener(MakeMethod<&TListener::Changed>(&listener));

  TStartedProgram peer(L"", PeerCommand(name, output, L"7 ABCDEF"));
  ASSERT_TRUE(peer.Started());
  ASSERT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0);

  // The block as another program sees it through its name.
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(mapping, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(bytes, nullptr);
  MEMORY_BASIC_INFORMATION region{};
  VirtualQuery(bytes, &region, sizeof region);
  // The layout adds up to 520 bytes: 4 for the first count, 64 window entries of 4, 4 for the
  // second count at offset 260, and 32 colour slots of 8 from offset 264.
  EXPECT_GE(region.RegionSize, 520u);
  EXPECT_EQ(ReadUint32(bytes, 0), 64u);
  // Window handles fit in 32 bits even in a 64-bit process, so programs of either width can share
  // the entries.
  EXPECT_EQ(ReadUint32(bytes, 4), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(service->Window())));
  HWND peerWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(ReadUint32(bytes, 8)));
  DWORD peerProcess = 0;
  GetWindowThreadProcessId(peerWindow, &peerProcess);
  EXPECT_NE(peerProcess, 0u);
  EXPECT_NE(peerProcess, GetCurrentProcessId());
  // The third window entry is empty, since just two programs have registered.
  EXPECT_EQ(ReadUint32(bytes, 12), 0u);
  EXPECT_EQ(ReadUint32(bytes, 260), 32u);
  const uint32_t seeded[5] = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadUint32(bytes, 264 + 8 * i), seeded[i]) << i;
  // Slot 5 is the first one past the seeded colours: white, with its second half zero. Slot 31 is
  // the last.
  EXPECT_EQ(ReadUint32(bytes, 264 + 8 * 5), 0xFFFFFFu);
  EXPECT_EQ(ReadUint32(bytes, 264 + 8 * 5 + 4), 0u);
  EXPECT_EQ(ReadUint32(bytes, 264 + 8 * 31), 0xFFFFFFu);

  // Set before the peer is let go, which fixes the order 3, then 7 in both programs' lists.
  service->SetColor(3, 0x123456);
  EXPECT_EQ(ReadUint32(bytes, 264 + 8 * 3), 0x123456u);
  SetEvent(go);
  // The peer's change arrives as a window message, so this thread has to pump while it waits.
  EXPECT_TRUE(PumpUntil([&] { return !listener.heard.empty() && listener.heard.back().first == 7; }, 20000));
  EXPECT_EQ(ReadUint32(bytes, 264 + 8 * 7), 0xABCDEFu);
  PumpFor(300);  // a second copy of a message would arrive in this time
  SetEvent(done);
  EXPECT_EQ(peer.Wait(20000), 0u);

  EXPECT_EQ(listener.heard, (std::vector<std::pair<int, int32_t>>{{3, 0x123456}, {7, 0xABCDEF}}));
  // The peer heard this program's colour through its window and its own
  // directly, each once.
  EXPECT_EQ(ReadAll(output), "3 123456\n7 ABCDEF\n");

  UnmapViewOfFile(bytes);
  CloseHandle(mapping);
}

// Another instance storing a user colour updates the open colour dialog's
// slot and the swatch of the colour menu.
TEST(ColorServiceBetweenProcesses, AUserColourSetElsewhereReachesTheDialogAndTheColourMenu) {
  const std::wstring name = L"OrbiskColorServiceE2E.Dialog." + std::to_wstring(GetCurrentProcessId());
  const std::wstring output = L"color_service_peer_dialog.txt";
  DeleteFileW(output.c_str());
  TPeerEvents events(name);
  HANDLE ready = events.ready, go = events.go, done = events.done;
  // From its start the peer has 20 seconds for everything up to the done event, so the dialog and
  // menu steps below share that time.
  SetColorDefinitionService(TNamedColorService::Create(name));
  TStartedProgram peer(L"", PeerCommand(name, output, L"2 ABCDEF"));
  ASSERT_TRUE(peer.Started());
  ASSERT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0);

  TObjectPtr<TVelmarColorDialog> dialog(TVelmarColorDialog::Create(nullptr));
  // Execute does not return while the dialog is open, so the steps that run inside it are handed
  // over beforehand.
  TModalScript script([&] {
    TVelmarColorForm* form = dialog->Form();
    // Slot 2 must still show its seeded grey before the peer is released; otherwise the later
    // match would not prove an update of the open dialog.
    EXPECT_EQ(form->Slot(2)->SlotColor(), TColor(0x808080));
    SetEvent(go);
    EXPECT_TRUE(PumpUntil([&] { return form->Slot(2)->SlotColor() == TColor(0xABCDEF); }, 20000));
    // Cancelling makes Execute return false. The peer's colour stays in the service, and the menu
    // below shows it.
    SendMessageW(form->CancelButton()->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(dialog->Execute());

  TObjectPtr<TForm> form(TForm::Create(nullptr));
  form->SetBounds(100, 100, 200, 100);
  TVelmarColorBox* box = TVelmarColorBox::Create(form.get());
  box->SetParent(form.get());
  form->Show();
  RunPendingMessages();
  COLORREF swatch = 0;
  // PopupAtCorner blocks while the menu is open, so the helper reads the screen and then closes
  // the menu with Escape.
  HANDLE helper = WhenPopupMenuShows([&](HWND menu) {
    // Gives the menu time to paint before a pixel is taken from the screen.
    Sleep(150);
    RECT item{};
    GetMenuItemRect(nullptr, ColorPopupMenu()->Items()->Handle(), 10, &item);  // "User defined &3"
    HDC screen = GetDC(nullptr);
    swatch = GetPixel(screen, item.left + 5, item.top + 5);
    ReleaseDC(nullptr, screen);
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  box->PopupAtCorner();
  // The helper writes the swatch variable by reference, so it has to finish before the value is
  // compared.
  WaitForSingleObject(helper, 10000);
  CloseHandle(helper);
  EXPECT_EQ(ColorPopupMenu()->Items()->Items(10)->Caption(), L"User defined &3");
  // A TColor has red in its low byte, so 0xABCDEF reads as red 0xEF, green 0xCD and blue 0xAB.
  EXPECT_EQ(swatch, RGB(0xEF, 0xCD, 0xAB));

  SetEvent(done);
  EXPECT_EQ(peer.Wait(20000), 0u);
  // The form and its colour box go while the service is still installed; after that the
  // program-wide service is cleared for later tests.
  form.reset();
  SetColorDefinitionService(nullptr);
}

}  // namespace
