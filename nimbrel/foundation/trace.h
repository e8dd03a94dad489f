// The trace function every part of the server reports through: a printf-
// style line with one level bit, filtered by a process-wide mask and handed
// to one installable sink.
#pragma once

#include <cstdio>

#include <cstddef>
#include <cstdint>

namespace Oxlet {

// The level bits; a call passes exactly one.
enum TraceLevel : int {
  TraceDebug = 1,        // web-server internals
  TraceShare = 2,        // shares added, removed, renamed or changed
  TraceConnection = 4,   // socket errors and trouble inside request threads
  TraceError = 8,        // errors
  TraceInfo = 16,        // program and server start and stop, notices
  TraceFatal = 32,       // fatal; the log writer also shows a message box
};

// A formatted line holds at most this many bytes with its terminator.
constexpr size_t kTraceBufferSize = 1024;

// The sink gets the object it was installed with, the level and the text.
using TraceSink = void (*)(void* sinkObject, int level, const char* text);

// The mask is 0x7fffffff (every level) until set.
void SetTraceLevel(uint32_t mask);
uint32_t GetTraceLevel();
// Replaces sink and object; a null sink restores the do-nothing sink.
void SetTraceSink(TraceSink sink, void* sinkObject);

// Formats (cut at 1023 bytes) and calls the sink when the level is in the
// mask; nothing is formatted otherwise.
void TraceLog(int level, const char* format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));

}  // namespace Oxlet
