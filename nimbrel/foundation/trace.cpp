/*
 * Formats printf-style lines and passes them to one process-wide sink. The mask, the sink and its
 * object are separate atomics, so tracing takes no lock.
 */
#include "foundation/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace Oxlet {

namespace {

void IgnoreTrace(void*, int, const char*) {}

std::atomic<uint32_t> g_mask{0x7fffffff};
std::atomic<TraceSink> g_sink{&IgnoreTrace};
std::atomic<void*> g_sinkObject{nullptr};

}  // namespace

void SetTraceLevel(uint32_t mask) { g_mask.store(mask); }

uint32_t GetTraceLevel() { return g_mask.load(); }

void SetTraceSink(TraceSink sink, void* sinkObject) {
  g_sinkObject.store(sinkObject);
  // The stored pointer is never null, which lets TraceLog call it unchecked.
  g_sink.store(sink != nullptr ? sink : &IgnoreTrace);
}

void TraceLog(int level, const char* format, ...) {
  if ((static_cast<uint32_t>(level) & g_mask.load()) == 0) return;
  char buffer[kTraceBufferSize];
  va_list args;
  va_start(args, format);
  int written = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // When formatting fails, the sink still gets a call, with an empty line.
  if (written < 0) buffer[0] = '\0';
  buffer[sizeof buffer - 1] = '\0';
  g_sink.load()(g_sinkObject.load(), level, buffer);
}

}  // namespace Oxlet
