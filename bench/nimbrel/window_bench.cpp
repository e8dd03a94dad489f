// The window's benchmark (scripts/bench-window; not part of the tests):
//   1. Nimbrel.exe started in a fresh program folder with its server on,
//      until its port accepts a connection;
//   2. 10,000 log lines queued in blocks as the log queue holds them and
//      drained into the log view;
//   3. 512 connections of the transfer table refreshed into the transfer
//      view: the first refresh (the rows are made) and a later one;
//   4. 1,000 share rows drawn by the share view, each into an 800-pixel
//      row as the list box asks for it.
// Each figure is the median of the rounds.
//   nimbrel_window_bench FOLDER NIMBREL_EXE [ROUNDS]
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log_queue.h"
#include "foundation/log_writer.h"
#include "foundation/quindle_config.h"
#include "foundation/text_conversion.h"
#include "server/transfer_status.h"
#include "server/transfer_table.h"
#include "window/main_frame.h"
#include "wtl/app_module.h"

namespace {

using namespace Oxlet;

// The ticks become double before the division, so fractions of a millisecond survive: 25,000 ticks
// at 10,000,000 per second give 2.5.
double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now;
}

// The vector is taken by value, so sorting leaves the caller's order alone. It must not be empty.
// An even count gives the upper of the two middle values. Failed rounds hold -1 and sort to the
// front: with 5 rounds the index is 2, so -1 is the result once three have failed.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Makes one connection attempt on a socket of its own and closes it without sending anything.
// Winsock must already be started.
bool Accepts(int port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  closesocket(s);
  return connected;
}

// Binding to port 0 makes the system pick a port, and getsockname reads back which one. The socket
// is closed before returning, so nothing reserves the number until the started program listens on
// it.
int FreePort() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  int length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(s);
  return ntohs(address.sin_port);
}

// Milliseconds from the start of the process until its port accepts; -1
// when it never did.
double TimeToListening(const std::wstring& folder, const std::wstring& nimbrel) {
  const int port = FreePort();
  {
    // The settings are saved before the process starts. wasRunning is true here because no later
    // step tells the program to start its server, yet the timing waits for its port.
    QuindleConfig config(folder);
    config.ClearAllContainers();
    config.port = static_cast<uint16_t>(port);
    config.wasRunning = true;
    config.getPublicIP = false;
    config.preferredLancardAddress = "127.0.0.1";
    config.useVersionCheck = false;
    config.Save();
  }
  const std::wstring program = folder + L"\\Nimbrel.exe";
  // FALSE lets the copy replace one left by an earlier run in the same folder.
  CopyFileW(nimbrel.c_str(), program.c_str(), FALSE);
  // Set in this process because the child inherits its environment; it is removed again after the
  // child has ended.
  SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_ANSWER", L"yes");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The quotes keep a path with spaces together as one argument. The string is not const because
  // CreateProcessW may write to the command line buffer.
  std::wstring command = L"\"" + program + L"\"";
  PROCESS_INFORMATION process{};
  // The clock starts before CreateProcessW, so creating the process is part of the figure.
  const LARGE_INTEGER started = Now();
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    return -1;
  }
  double elapsed = -1;
  for (int tries = 0; tries < 6000; ++tries) {
    if (Accepts(port)) {
      elapsed = Milliseconds(started, Now());
      break;
    }
    // The wait is both the 5 ms pause between attempts and the check for an early exit, which
    // leaves elapsed at -1. The 6,000 pauses alone add up to 30 seconds, and the connection
    // attempts come on top.
    if (WaitForSingleObject(process.hProcess, 5) == WAIT_OBJECT_0) break;
  }
  // The exit command, answered Yes through the environment.
  HWND frame = nullptr;
  // The window is looked up by its title for about 5 seconds at most, since the port may accept
  // before the window exists.
  for (int tries = 0; tries < 200 && frame == nullptr; ++tries) {
    frame = FindWindowW(nullptr, L"Quindle Nimbrel");
    if (frame == nullptr) Sleep(25);
  }
  // Posted rather than sent, so this process doesn't block while the program handles the command.
  // If it has not ended within 20 seconds it is terminated, so that it can't run on into the next
  // round.
  if (frame != nullptr) PostMessageW(frame, WM_COMMAND, 32775, 0);
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  SetEnvironmentVariableW(L"NIMBREL_MESSAGEBOX_ANSWER", nullptr);
  return elapsed;
}

// Handles what is waiting in this thread's queue and returns once it is empty, unlike a normal
// message loop, which blocks for more.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

double DrainLogLines(CMainFrame& frame, int lines) {
  CLogView& log = frame.GetTabView().GetLogView();
  // Messages still pending are handled before the view is emptied, so they can't add rows to the
  // count checked at the end.
  Pump();
  log.DeleteAllItems();
  const std::wstring text = L"[12/26 18:00:00] [127.0.0.1] Download: /docs/some/folder/a-file-with-a-name.txt";
  const LARGE_INTEGER started = Now();
  for (int pushed = 0; pushed < lines;) {
    const int block = std::min<int>(static_cast<int>(LogQueue::kCapacity), lines - pushed);
    for (int line = 0; line < block; ++line) GetLogQueue().Push(16, text);
    pushed += block;
    // SendMessage returns only after the view has handled the message, so each block is dealt with
    // before the next is pushed. With a capacity of 4,096, for example, 10,000 lines would go as
    // 4,096, 4,096 and 1,808. The pushes are timed too.
    log.SendMessage(WM_LOG_QUEUED);
  }
  const double elapsed = Milliseconds(started, Now());
  Pump();
  return log.GetItemCount() == lines ? elapsed : -1;
}

// The milliseconds of the first refresh of the connections and of the one
// after it.
std::pair<double, double> RefreshTransfers(CMainFrame& frame, int connections) {
  GuiTransferStatusAggregator& table = GetTransferStatusAggregator();
  // The address of each reporter is its key in the table. Holding them by pointer keeps those
  // addresses fixed while the vector grows, and they outlive the table's entries, which are
  // removed before returning.
  std::vector<std::unique_ptr<TransferStatusReporter>> reporters;
  for (int at = 0; at < connections; ++at) {
    reporters.push_back(std::make_unique<TransferStatusReporter>());
    TransferStatusReporter* key = reporters.back().get();
    table.SetAddress(key, "127.0.0.1");
    table.SetRequest(key, "GET /docs/file-" + std::to_string(at) + ".bin");
    table.SetTotalSize(key, TransferDownload, 100000000);
    table.SetPosition(key, TransferDownload, 0);
    table.Progress(key, TransferDownload, 65536);
  }
  CStatusView& view = frame.GetTabView().GetStatusView();
  LARGE_INTEGER started = Now();
  view.SendMessage(WM_TRANSFER_STATUS_CHANGED);
  const double first = Milliseconds(started, Now());
  // Every connection moves on by another 65,536 bytes, so the later refresh has new figures for
  // all the rows. This happens outside both timed spans.
  for (auto& reporter : reporters) table.Progress(reporter.get(), TransferDownload, 65536);
  started = Now();
  view.SendMessage(WM_TRANSFER_STATUS_CHANGED);
  const double later = Milliseconds(started, Now());
  const bool complete = view.GetItemCount() == connections;
  // Emptying the table and refreshing once more clears the view, so the next round's first refresh
  // has to make its rows again.
  table.RemoveAllConnections();
  view.SendMessage(WM_TRANSFER_STATUS_CHANGED);
  Pump();
  if (!complete) return {-1, -1};
  return {first, later};
}

// The milliseconds of drawing every row of the share view once.
double DrawShareRows(CMainFrame& frame, int rows) {
  CMountView& shares = frame.GetTabView().GetMountView();
  shares.ClearRows();
  for (int at = 0; at < rows; ++at) {
    shares.AddRow(L"share-" + std::to_wstring(at) + L"\nC:\\Users\\someone\\Documents\\share-" + std::to_wstring(at),
                  at % 3);
  }
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would be monochrome too.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 800, CMountView::kRowHeight);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const LARGE_INTEGER started = Now();
  for (int at = 0; at < rows; ++at) {
    // Odd rows are drawn as selected, so half of an even count takes that path. All rows go to the
    // same rectangle of the bitmap, and DrawItem is called directly, without the list box.
    DRAWITEMSTRUCT item{ODT_LISTBOX, IDC_MOUNT_LIST, static_cast<UINT>(at), ODA_DRAWENTIRE, at % 2 ? ODS_SELECTED : 0u,
                        shares, dc, {0, 0, 800, CMountView::kRowHeight}, shares.GetItemData(at)};
    shares.DrawItem(&item);
  }
  const double elapsed = Milliseconds(started, Now());
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  shares.ClearRows();
  return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: nimbrel_window_bench FOLDER NIMBREL_EXE [ROUNDS]\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  const std::wstring nimbrel = argv[2];
  // At least one round is run, also when the argument isn't a number and _wtoi gives 0, so Median
  // never gets an empty vector.
  const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 5;
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);

  std::vector<double> listening;
  for (int round = 0; round < rounds; ++round) {
    const std::wstring runFolder = folder + L"\\start" + std::to_wstring(round);
    // CreateDirectoryW makes only the last level, so FOLDER itself must exist.
    CreateDirectoryW(runFolder.c_str(), nullptr);
    listening.push_back(TimeToListening(runFolder, nimbrel));
  }

  // The frame in this process, on a configuration of its own folder.
  const std::wstring frameFolder = folder + L"\\frame";
  CreateDirectoryW(frameFolder.c_str(), nullptr);
  QuindleConfig& config = GetConfig();
  config.SetFolder(frameFolder);
  config.ClearAllContainers();
  config.port = 0;
  config.wasRunning = false;
  config.useVersionCheck = false;
  config.writeLog = false;
  SetLogFolder(frameFolder + L"\\Log");
  SetCurrentDirectoryW(frameFolder.c_str());
  wtl::CAppModule module;
  module.Init(nullptr);
  wtl::CMessageLoop loop;
  // The loop is registered but never run here; Pump dispatches the messages instead. It stays
  // registered until the frame's block has ended.
  module.AddMessageLoop(&loop);
  std::vector<double> drains, firstRefreshes, laterRefreshes, shareRows;
  {
    CMainFrame frame;
    // Set before the window is created and cleared only after it is destroyed, so code running
    // during either call finds the frame.
    g_mainFrame = &frame;
    frame.CreateEx();
    frame.ShowWindow(SW_SHOW);
    Pump();
    // One frame serves all rounds, which is why each measurement clears the rows it works on.
    for (int round = 0; round < rounds; ++round) {
      drains.push_back(DrainLogLines(frame, 10000));
      const auto [first, later] = RefreshTransfers(frame, 512);
      firstRefreshes.push_back(first);
      laterRefreshes.push_back(later);
      shareRows.push_back(DrawShareRows(frame, 1000));
    }
    frame.DestroyWindow();
    g_mainFrame = nullptr;
  }
  module.RemoveMessageLoop();
  std::printf("Nimbrel.exe start to listening:       %8.1f ms\n", Median(listening));
  std::printf("10,000 log lines drained:              %8.1f ms\n", Median(drains));
  std::printf("512 transfer rows, first refresh:      %8.1f ms\n", Median(firstRefreshes));
  std::printf("512 transfer rows, later refresh:      %8.1f ms\n", Median(laterRefreshes));
  std::printf("1,000 share rows drawn:                %8.1f ms\n", Median(shareRows));
  std::printf("(median of %d rounds; -1: did not complete)\n", rounds);
  WSACleanup();
  return 0;
}
