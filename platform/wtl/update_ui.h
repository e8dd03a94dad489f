// Update UI: a window keeps the enabled, checked and text state of its
// commands in one map, and the framework brings menus and toolbars in line
// (popup menus as they open, toolbars when UIUpdateToolBar runs, usually
// from the idle handler).
//
//   class CMainFrame : ..., public wtl::CUpdateUI<CMainFrame> {
//     BEGIN_UPDATE_UI_MAP(CMainFrame)
//       UPDATE_ELEMENT(wtl::kIdViewToolBar, wtl::UPDUI_MENUPOPUP)
//     END_UPDATE_UI_MAP()
//     BEGIN_MSG_MAP(CMainFrame)
//       CHAIN_MSG_MAP(wtl::CUpdateUI<CMainFrame>)
//     END_MSG_MAP()
//   };
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "wtl/message_map.h"

namespace wtl {

// Where an entry is shown.
enum : WORD {
  UPDUI_MENUPOPUP = 0x0010,
  UPDUI_MENUBAR = 0x0020,
  UPDUI_CHILDWINDOW = 0x0040,
  UPDUI_TOOLBAR = 0x0080,
  UPDUI_STATUSBAR = 0x0100,
};

struct UpdateUIMapEntry {
  WORD id;
  WORD type;
};

#define BEGIN_UPDATE_UI_MAP(theClass)                               \
  static const ::wtl::UpdateUIMapEntry* GetUpdateUIMap() {          \
    static const ::wtl::UpdateUIMapEntry entries[] = {
#define UPDATE_ELEMENT(id, type) {static_cast<WORD>(id), static_cast<WORD>(type)},
#define END_UPDATE_UI_MAP()        \
  {static_cast<WORD>(-1), 0}};     \
  return entries;                  \
  }

class CUpdateUIBase {
 public:
  // The entries end with id 0xFFFF.
  explicit CUpdateUIBase(const UpdateUIMapEntry* map);
  virtual ~CUpdateUIBase() = default;

  // Toolbars whose buttons follow the toolbar entries.
  BOOL UIAddToolBar(HWND toolBar);
  // False when the id has no entry.
  BOOL UIEnable(int id, BOOL enable, BOOL force = FALSE);
  BOOL UISetCheck(int id, int check, BOOL force = FALSE);
  BOOL UISetText(int id, LPCWSTR text, BOOL force = FALSE);
  BOOL UIIsEnabled(int id) const;
  int UIGetCheck(int id) const;

  // Applies the changed toolbar entries to every added toolbar.
  BOOL UIUpdateToolBar(BOOL force = FALSE);
  // Applies the menu-popup entries to an opening menu.
  void UIUpdateMenu(HMENU menu);

  BEGIN_MSG_MAP(CUpdateUIBase)
    MESSAGE_HANDLER(WM_INITMENUPOPUP, OnInitMenuPopup)
  END_MSG_MAP()

 private:
  struct State {
    WORD id;
    WORD type;
    bool enabled = true;
    int check = 0;
    std::wstring text;
    bool hasText = false;
    bool changed = true;
  };
  State* Find(int id);
  const State* Find(int id) const;
  LRESULT OnInitMenuPopup(UINT, WPARAM wParam, LPARAM, BOOL& bHandled);

  std::vector<State> states_;
  std::vector<HWND> toolBars_;
};

template <class T>
class CUpdateUI : public CUpdateUIBase {
 public:
  CUpdateUI() : CUpdateUIBase(T::GetUpdateUIMap()) {}
};

}  // namespace wtl
