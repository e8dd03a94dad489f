// The module object and the message loop: CAppModule knows the program's
// instance and the message loop of each thread; CMessageLoop runs a
// thread's messages through its message filters (the most recently added
// first) and runs its idle handlers whenever the queue is empty.
//
//   wtl::CAppModule g_module;                 // one per program
//   g_module.Init(instance);
//   wtl::CMessageLoop loop;
//   g_module.AddMessageLoop(&loop);
//   ... create the main window ...
//   int code = loop.Run();                    // until WM_QUIT
//   g_module.RemoveMessageLoop();
//   g_module.Term();
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <vector>

namespace wtl {

// Sees every message of the loop before it is dispatched; true consumes it.
class CMessageFilter {
 public:
  virtual BOOL PreTranslateMessage(MSG* message) = 0;

 protected:
  ~CMessageFilter() = default;
};

// Runs when the loop's queue is empty; the answer is not used.
class CIdleHandler {
 public:
  virtual BOOL OnIdle() = 0;

 protected:
  ~CIdleHandler() = default;
};

class CMessageLoop {
 public:
  CMessageLoop() = default;
  virtual ~CMessageLoop() = default;
  CMessageLoop(const CMessageLoop&) = delete;
  CMessageLoop& operator=(const CMessageLoop&) = delete;

  // Adding one twice keeps one entry; removing an unknown one answers
  // false. Filters and handlers may remove themselves while they run.
  BOOL AddMessageFilter(CMessageFilter* filter);
  BOOL RemoveMessageFilter(CMessageFilter* filter);
  BOOL AddIdleHandler(CIdleHandler* handler);
  BOOL RemoveIdleHandler(CIdleHandler* handler);

  // Runs until WM_QUIT and answers its exit code.
  int Run();

  // Offers the message to the filters, newest first; true when one
  // consumed it.
  virtual BOOL PreTranslateMessage(MSG* message);
  // Runs every idle handler once; the count says how many idle turns came
  // before in this idle period. False: no handler wants another turn.
  virtual BOOL OnIdle(int idleCount);
  // Input and paint messages end an idle period; timer ticks of the caret
  // and mouse moves to the same place do not.
  static BOOL IsIdleMessage(const MSG* message);

 private:
  std::vector<CMessageFilter*> filters_;
  std::vector<CIdleHandler*> idleHandlers_;
  POINT lastMouse_{-1, -1};
};

class CAppModule {
 public:
  CAppModule() = default;
  ~CAppModule();
  CAppModule(const CAppModule&) = delete;
  CAppModule& operator=(const CAppModule&) = delete;

  // Makes this the process's module; the framework loads its resources
  // from the instance.
  HRESULT Init(HINSTANCE instance);
  void Term();

  HINSTANCE GetModuleInstance() const { return instance_; }
  HINSTANCE GetResourceInstance() const { return instance_; }

  // The loop of the calling thread; one per thread.
  BOOL AddMessageLoop(CMessageLoop* loop);
  BOOL RemoveMessageLoop();
  // The loop of the thread (the calling one by default); null without one.
  CMessageLoop* GetMessageLoop(DWORD threadId = ::GetCurrentThreadId());

  // The initialised module of the process, null before Init.
  static CAppModule* GetInstance();

 private:
  HINSTANCE instance_ = nullptr;
  std::mutex lock_;
  std::map<DWORD, CMessageLoop*> loops_;
};

}  // namespace wtl
