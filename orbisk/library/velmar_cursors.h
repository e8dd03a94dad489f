// The library's cursors in the application's cursor table, loaded from
// the program's cursor resources (32 x 32, monochrome).
#pragma once

#include "vcl/controls.h"

constexpr TCursor crCircle = 7360;     // "VELMARCIRCLECURSOR", hot spot 7, 7
constexpr TCursor crMagnify = 7361;    // "VELMARMAGNIFYCURSOR", 7, 7
constexpr TCursor crInvisible = 7362;  // "VELMARINVISIBLECURSOR", 0, 0
constexpr TCursor crScrollH = 7363;    // "VELMARSCROLLHCURSOR", 5, 5

// Stores the four cursors in Screen's table; once, on the first call (the
// controls that use them call it when they are made).
void RegisterVelmarCursors();
