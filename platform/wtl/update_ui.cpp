/*
 * Keeps the state of commands by id and copies it to menus and toolbars. The setters only record a
 * state and mark it changed; UIUpdateToolBar later sends the marked entries to the added toolbars,
 * while an opening popup menu gets the whole state through OnInitMenuPopup.
 */
#include "wtl/update_ui.h"

#include <commctrl.h>

#include <algorithm>

namespace wtl {

CUpdateUIBase::CUpdateUIBase(const UpdateUIMapEntry* map) {
  // A null map gives no entries. New states start out changed, so the first UIUpdateToolBar sends
  // them all to the toolbars.
  for (const UpdateUIMapEntry* entry = map; entry != nullptr && entry->id != 0xFFFF; ++entry) {
    State state;
    state.id = entry->id;
    state.type = entry->type;
    states_.push_back(state);
  }
}

CUpdateUIBase::State* CUpdateUIBase::Find(int id) {
  for (State& state : states_) {
    // The first entry with the id wins, so a command shown in several places needs one entry with
    // combined type flags.
    if (state.id == id) return &state;
  }
  return nullptr;
}

const CUpdateUIBase::State* CUpdateUIBase::Find(int id) const {
  return const_cast<CUpdateUIBase*>(this)->Find(id);
}

BOOL CUpdateUIBase::UIAddToolBar(HWND toolBar) {
  if (toolBar == nullptr) return FALSE;
  // Adding marks nothing as changed; a toolbar added after an update catches up with
  // UIUpdateToolBar(TRUE).
  if (std::find(toolBars_.begin(), toolBars_.end(), toolBar) == toolBars_.end()) toolBars_.push_back(toolBar);
  return TRUE;
}

BOOL CUpdateUIBase::UIEnable(int id, BOOL enable, BOOL force) {
  State* state = Find(id);
  if (state == nullptr) return FALSE;
  if (state->enabled != (enable != FALSE) || force) {
    state->enabled = enable != FALSE;
    state->changed = true;
  }
  return TRUE;
}

BOOL CUpdateUIBase::UISetCheck(int id, int check, BOOL force) {
  State* state = Find(id);
  if (state == nullptr) return FALSE;
  if (state->check != check || force) {
    state->check = check;
    state->changed = true;
  }
  return TRUE;
}

BOOL CUpdateUIBase::UISetText(int id, LPCWSTR text, BOOL force) {
  State* state = Find(id);
  if (state == nullptr) return FALSE;
  std::wstring value = text != nullptr ? text : L"";
  // hasText tells a text set to empty from one never set, which leaves the menu's own caption
  // alone.
  if (!state->hasText || state->text != value || force) {
    state->text = value;
    state->hasText = true;
    state->changed = true;
  }
  return TRUE;
}

BOOL CUpdateUIBase::UIIsEnabled(int id) const {
  const State* state = Find(id);
  return state != nullptr && state->enabled;
}

int CUpdateUIBase::UIGetCheck(int id) const {
  const State* state = Find(id);
  return state != nullptr ? state->check : 0;
}

BOOL CUpdateUIBase::UIUpdateToolBar(BOOL force) {
  for (State& state : states_) {
    if (!(state.type & UPDUI_TOOLBAR) || (!state.changed && !force)) continue;
    for (HWND toolBar : toolBars_) {
      // A negative index means that this toolbar has no such button.
      if (::SendMessageW(toolBar, TB_COMMANDTOINDEX, state.id, 0) < 0) continue;
      ::SendMessageW(toolBar, TB_ENABLEBUTTON, state.id, MAKELPARAM(state.enabled, 0));
      ::SendMessageW(toolBar, TB_CHECKBUTTON, state.id, MAKELPARAM(state.check != 0, 0));
    }
    state.changed = false;
  }
  return TRUE;
}

void CUpdateUIBase::UIUpdateMenu(HMENU menu) {
  // The changed flag is not consulted, because it tracks toolbars only and any popup may be
  // opening.
  for (const State& state : states_) {
    if (!(state.type & UPDUI_MENUPOPUP)) continue;
    ::EnableMenuItem(menu, state.id, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
    ::CheckMenuItem(menu, state.id, MF_BYCOMMAND | (state.check != 0 ? MF_CHECKED : MF_UNCHECKED));
    if (state.hasText) {
      ::ModifyMenuW(menu, state.id, MF_BYCOMMAND | MF_STRING | (state.enabled ? MF_ENABLED : MF_GRAYED) |
                                        (state.check != 0 ? MF_CHECKED : MF_UNCHECKED),
                    state.id, state.text.c_str());
    }
  }
}

LRESULT CUpdateUIBase::OnInitMenuPopup(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  // Left unhandled, so that other handlers and the default processing also get the message.
  bHandled = FALSE;
  UIUpdateMenu(reinterpret_cast<HMENU>(wParam));
  return 0;
}

}  // namespace wtl
