/*
 * Each name set here takes one reference on a global atom, and clearing the property gives that
 * reference back, so sets and clears must stay paired or atoms leak for the whole session.
 */
#include "vcl/control_names.h"

namespace {

const wchar_t kNameProperty[] = L"VclComponentName";

struct TNameSearch {
  const std::wstring* name;
  HWND found;
};

BOOL CALLBACK MatchName(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TNameSearch*>(data);
  std::wstring own = WindowComponentName(window);
  if (own.empty() || lstrcmpiW(own.c_str(), search->name->c_str()) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

void SetWindowComponentName(HWND window, const std::wstring& name) {
  ClearWindowComponentName(window);
  // Atom names hold at most 255 characters, so the reader's buffer of 256 has room for the longest
  // one and its terminator.
  if (name.empty() || name.size() > 255) return;
  ATOM atom = GlobalAddAtomW(name.c_str());
  // If the property can't be stored, nothing would lead back to the atom, so its reference is
  // returned at once.
  if (atom && !SetPropW(window, kNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)))) {
    GlobalDeleteAtom(atom);
  }
}

void ClearWindowComponentName(HWND window) {
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropW(window, kNameProperty)));
  if (atom) GlobalDeleteAtom(atom);
}

std::wstring WindowComponentName(HWND window) {
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(window, kNameProperty)));
  if (!atom) return {};
  wchar_t name[256];
  UINT length = GlobalGetAtomNameW(atom, name, 256);
  return std::wstring(name, length);
}

HWND FindChildByComponentName(HWND parent, const std::wstring& name) {
  TNameSearch search{&name, nullptr};
  EnumChildWindows(parent, &MatchName, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
