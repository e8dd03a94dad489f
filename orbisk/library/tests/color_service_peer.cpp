// A second process for the colour-service tests: it opens the service of
// the given name, optionally sets one slot when told to, listens until told
// to stop, and writes every change it heard to the output file, one line
// "INDEX RRGGBB-as-hex" each.
//
//   orbisk_color_service_peer.exe NAME OUTPUT [INDEX COLOR]
//
// Named events NAME.Ready (set by the peer once it is registered), NAME.Go
// (the peer sets its slot) and NAME.Done (the peer drains its queue, writes
// and ends) order the steps. The peer gives up after 20 s.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "named_color_service.h"

namespace {

class TRecorder {
 public:
  void Changed(TObject*, int index, TColor color) {
    char line[32];
    std::snprintf(line, sizeof line, "%d %06X\n", index, static_cast<unsigned>(color.Value));
    lines += line;
  }
  std::string lines;
};

void Drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Pumps messages until the event is set; false after the deadline.
bool PumpUntil(HANDLE event, DWORD deadline) {
  for (;;) {
    DWORD now = GetTickCount();
    if (static_cast<LONG>(deadline - now) <= 0) return false;
    DWORD result = MsgWaitForMultipleObjects(1, &event, FALSE, deadline - now, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return true;
    Drain();
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 5) return 2;
  const std::wstring name = argv[1];
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (name + L".Ready").c_str());
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, (name + L".Go").c_str());
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, (name + L".Done").c_str());
  const DWORD deadline = GetTickCount() + 20000;

  TRecorder recorder;
  TObjectPtr<TNamedColorService> service(TNamedColorService::Create(name));
  service->AddListener(MakeMethod<&TRecorder::Changed>(&recorder));
  SetEvent(ready);
  if (argc == 5) {
    if (!PumpUntil(go, deadline)) return 3;
    service->SetColor(_wtoi(argv[3]), static_cast<int32_t>(wcstoul(argv[4], nullptr, 16)));
  }
  if (!PumpUntil(done, deadline)) return 4;
  Drain();

  HANDLE output = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(output, recorder.lines.data(), static_cast<DWORD>(recorder.lines.size()), &written, nullptr);
  CloseHandle(output);
  return 0;
}
