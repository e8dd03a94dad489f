/*
 * Loads four cursor resources from the running program's own module and stores those that load in
 * Screen's table; a static flag, set before the loading starts, makes later calls return at once.
 */
#include "orbisk/library/velmar_cursors.h"

#include "vcl/forms.h"

void RegisterVelmarCursors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  struct Entry {
    TCursor cursor;
    const wchar_t* resource;
  } entries[] = {{crCircle, L"VELMARCIRCLECURSOR"},
                 {crMagnify, L"VELMARMAGNIFYCURSOR"},
                 {crInvisible, L"VELMARINVISIBLECURSOR"},
                 {crScrollH, L"VELMARSCROLLHCURSOR"}};
  HINSTANCE module = GetModuleHandleW(nullptr);
  for (const Entry& e : entries) {
    if (HCURSOR cursor = LoadCursorW(module, e.resource)) Screen.SetCursors(e.cursor, cursor);
  }
}
