/*
 * Turns the text of MIME types into a map and publishes it as an immutable snapshot. LoadMimeTable
 * picks the source and hands the bytes to Load, which parses a complete new map before replacing
 * the old one. GetMimeType looks up whichever snapshot is current.
 */
#include "foundation/mime_type_table.h"

#include <algorithm>
#include <string_view>

#include "foundation/loaders.h"
#include "foundation/localization_table.h"
#include "foundation/resource_ids.h"
#include "foundation/string_utils.h"
#include "foundation/trace.h"

namespace Oxlet {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void AddLine(std::string_view line, MimeTypeTable::Map& table) {
  std::string type;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsWhiteSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsWhiteSpace(line[i])) ++i;
    if (start == i) break;
    std::string word(line.substr(start, i - start));
    // The first word is the type and keeps its case; each later word is a lower-cased key for it.
    // "text/html html HTM" maps both html and htm to text/html, and a type alone adds nothing.
    if (type.empty()) {
      type = std::move(word);
      continue;
    }
    MakeLower(word);
    table[word] = type;
  }
}

}  // namespace

// Starting with an empty map lets lookups before the first Load find a table and answer the
// default type.
MimeTypeTable::MimeTypeTable() : table_(std::make_shared<const Map>()) {}

MimeTypeTable& MimeTypeTable::Instance() {
  static MimeTypeTable table;
  return table;
}

MimeTypeTable::Map ParseMimeTypes(const char* bytes, size_t length) {
  MimeTypeTable::Map table;
  std::string_view text(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    AddLine(text.substr(start, std::min(end - start, MimeTypeTable::kMaxLineBytes)), table);
    // A last line without a newline has end at text.size(), so start passes the size and the loop
    // ends.
    start = end + 1;
  }
  return table;
}

void MimeTypeTable::Load(const char* bytes, size_t length) {
  table_.Set(std::make_shared<const Map>(ParseMimeTypes(bytes, length)));
}

std::string MimeTypeTable::GetMimeType(const std::string& extension) const {
  std::string key = extension;
  MakeLower(key);
  // Holding this pointer keeps the map alive if another thread loads a new one during the lookup.
  std::shared_ptr<const Map> table = table_.Get();
  auto found = table->find(key);
  return found == table->end() ? kDefaultMimeType : found->second;
}

void LoadMimeTable() {
  ByteBuffer bytes;
  if (ReadFileBytes(bytes, "mime-type.txt")) {
    TraceLog(TraceInfo, "%s", TranslateNarrow("외부 mime-type.txt를 로드함.."));
  } else {
    TraceLog(TraceInfo, "%s", TranslateNarrow("내장 mime-type.txt를 로드함.."));
    if (!ReadResource(bytes, kBuiltInMimeTableResource, kResourceType)) return;
  }
  MimeTypeTable::Instance().Load(bytes.data(), bytes.size());
}

}  // namespace Oxlet
