// Helpers of the data-model tests: a trace recorder, a scoped current
// folder, a string output stream and a scoped language table.
#pragma once

#include <string>
#include <vector>

#include "foundation/critical_section.h"
#include "foundation/output_stream.h"
#include "foundation/text_template.h"

namespace Oxlet::Testing {

struct TraceLine {
  int level;
  std::string text;
  bool operator==(const TraceLine& other) const { return level == other.level && text == other.text; }
};

// Records every trace line (any thread) while it lives.
class TraceRecorder {
 public:
  TraceRecorder();
  ~TraceRecorder();
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  std::vector<TraceLine> Lines() const;
  // The texts of the lines of one level.
  std::vector<std::string> Texts(int level) const;

 private:
  static void Sink(void* recorder, int level, const char* text);
  mutable CriticalSection lock_;
  std::vector<TraceLine> lines_;
};

// Makes the folder the current directory; the old one comes back at the end.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::wstring& folder);
  ~ScopedCurrentDirectory();

 private:
  std::wstring previous_;
};

class StringOutput : public OutputStream {
 public:
  void Write(const char* bytes, size_t length) override { text.append(bytes, length); }
  std::string text;
};

// The whole text a template renders for the content.
std::string RenderToString(const TextTemplate& page, TextContent& content);

// Loads the body lines into the process's localisation table; the built-in
// texts come back at the end.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(const std::string& bodyLines);
  ~ScopedLanguage();
  bool loaded = false;
};

// Creates the folders on the way and writes the bytes.
void WriteFileAt(const std::wstring& path, const std::string& bytes);

}  // namespace Oxlet::Testing
