// CLogView: the log tab, a one-column report list of the program's log
// lines as the log queue hands them over, each with the image of its level.
// It keeps the newest kMaxRows rows.
#pragma once

#include <windows.h>

#include <string>

#include "window/window_messages.h"
#include "wtl/controls.h"
#include "wtl/window.h"

namespace Oxlet {

class CLogView : public wtl::CWindowImpl<CLogView, wtl::CListViewCtrl> {
 public:
  DECLARE_WND_SUPERCLASS(nullptr, wtl::CListViewCtrl::GetWndClassName())

  static constexpr int kMaxRows = 10000;

  ~CLogView() override;

  // The image of a level: 2, 4, 8, 16, 32 give 0 to 4; any other none
  // (I_IMAGENONE).
  static int ImageOfLevel(int level);
  // Appends the row (dropping the oldest beyond kMaxRows) and scrolls it
  // into view.
  void AddLogLine(const std::wstring& text, int level);

  BEGIN_MSG_MAP(CLogView)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_LOG_QUEUED, OnLogQueued)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    DEFAULT_REFLECTION_HANDLER()
  END_MSG_MAP()

 private:
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSize(UINT, WPARAM, LPARAM lParam, BOOL&);
  LRESULT OnLogQueued(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);

  wtl::CImageList levelImages_;
};

}  // namespace Oxlet
