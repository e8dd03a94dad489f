/*
 * Sets process-wide state for a test and puts it back in the destructors: the trace sink, the
 * current directory and the localisation table. Since each is shared by the whole process, two
 * such objects of one kind must not overlap carelessly: destroying a TraceRecorder clears the
 * sink.
 */
#include "data_model_support.h"

#include <windows.h>

#include <sstream>

#include "foundation/localization_table.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace Oxlet::Testing {

TraceRecorder::TraceRecorder() { SetTraceSink(&TraceRecorder::Sink, this); }

TraceRecorder::~TraceRecorder() { SetTraceSink(nullptr, nullptr); }

// The sink is a plain function pointer, so the recorder travels as the context argument. The lock
// lets several threads append.
void TraceRecorder::Sink(void* recorder, int level, const char* text) {
  auto* self = static_cast<TraceRecorder*>(recorder);
  ScopedLock lock(self->lock_);
  self->lines_.push_back({level, text});
}

std::vector<TraceLine> TraceRecorder::Lines() const {
  ScopedLock lock(lock_);
  return lines_;
}

std::vector<std::string> TraceRecorder::Texts(int level) const {
  std::vector<std::string> texts;
  // Works on the copy from Lines(), so the lock is not held while filtering.
  for (const TraceLine& line : Lines()) {
    if (line.level == level) texts.push_back(line.text);
  }
  return texts;
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::wstring& folder) {
  wchar_t buffer[MAX_PATH];
  DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
  previous_.assign(buffer, length);
  SetCurrentDirectoryW(folder.c_str());
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() { SetCurrentDirectoryW(previous_.c_str()); }

std::string RenderToString(const TextTemplate& page, TextContent& content) {
  StringOutput out;
  page.Render(content, out);
  return out.text;
}

ScopedLanguage::ScopedLanguage(const std::string& bodyLines) {
  std::istringstream in(bodyLines);
  loaded = GetLocalizationTable().LoadFromStream(in);
}

ScopedLanguage::~ScopedLanguage() {
  std::istringstream empty;
  GetLocalizationTable().LoadFromStream(empty);
}

void WriteFileAt(const std::wstring& path, const std::string& bytes) {
  // The search starts at 3 to step over "C:\". For "C:\a\b\f.txt" it creates "C:\a", then
  // "C:\a\b"; a folder that exists already is no obstacle.
  for (size_t slash = path.find(L'\\', 3); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
    CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  }
  WriteWholeFile(path, bytes);
}

}  // namespace Oxlet::Testing
