// The owner-draw mix-in: a window that draws items of its own (an owner of
// owner-drawn controls, or an owner-drawn control that gets the messages
// reflected back) derives from COwnerDraw<T> and chains to its maps:
//
//   class CRows : public wtl::CWindowImpl<CRows, wtl::CListBox>, public wtl::COwnerDraw<CRows> {
//     BEGIN_MSG_MAP(CRows)
//       CHAIN_MSG_MAP_ALT(wtl::COwnerDraw<CRows>, 1)   // the reflected forms
//       DEFAULT_REFLECTION_HANDLER()
//     END_MSG_MAP()
//     void DrawItem(LPDRAWITEMSTRUCT item);
//     void MeasureItem(LPMEASUREITEMSTRUCT item);
//   };
//
// Map 0 takes WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM and
// WM_DELETEITEM, map 1 their reflected forms (OCM_...). T may hide any of
// the four operations; those it keeps do nothing: a comparison answers 0, a
// measurement leaves the item as the system measured it.
#pragma once

#include <windows.h>

#include "wtl/message_map.h"

namespace wtl {

template <class T>
class COwnerDraw {
 public:
  BEGIN_MSG_MAP(COwnerDraw)
    MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
    MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
    MESSAGE_HANDLER(WM_COMPAREITEM, OnCompareItem)
    MESSAGE_HANDLER(WM_DELETEITEM, OnDeleteItem)
  ALT_MSG_MAP(1)
    MESSAGE_HANDLER(OCM_DRAWITEM, OnDrawItem)
    MESSAGE_HANDLER(OCM_MEASUREITEM, OnMeasureItem)
    MESSAGE_HANDLER(OCM_COMPAREITEM, OnCompareItem)
    MESSAGE_HANDLER(OCM_DELETEITEM, OnDeleteItem)
  END_MSG_MAP()

  // The operations T may hide.
  void DrawItem(LPDRAWITEMSTRUCT) {}
  void MeasureItem(LPMEASUREITEMSTRUCT) {}
  int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
  void DeleteItem(LPDELETEITEMSTRUCT) {}

 protected:
  ~COwnerDraw() = default;

 private:
  T* Self() { return static_cast<T*>(this); }

  LRESULT OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL&) {
    Self()->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  LRESULT OnMeasureItem(UINT, WPARAM, LPARAM lParam, BOOL&) {
    Self()->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    return TRUE;
  }
  LRESULT OnCompareItem(UINT, WPARAM, LPARAM lParam, BOOL&) {
    return static_cast<LRESULT>(Self()->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)));
  }
  LRESULT OnDeleteItem(UINT, WPARAM, LPARAM lParam, BOOL&) {
    Self()->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
    return TRUE;
  }
};

}  // namespace wtl
