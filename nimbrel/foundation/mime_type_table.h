// MimeTypeTable: file-name extension -> MIME type for the Content-Type of
// downloads, plugin resources and built-in files. Filled from
// "mime-type.txt" in the program's folder, or from the built-in copy.
//
// Text format: one MIME type per line followed by its extensions (without
// dot), separated by white space; lines of at most 127 bytes (the rest of a
// longer line is ignored); a later line wins for the same extension.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "foundation/published.h"

namespace Oxlet {

constexpr char kDefaultMimeType[] = "application/octet-stream";

class MimeTypeTable {
 public:
  using Map = std::map<std::string, std::string>;
  static constexpr size_t kMaxLineBytes = 127;

  MimeTypeTable();
  virtual ~MimeTypeTable() = default;
  MimeTypeTable(const MimeTypeTable&) = delete;
  MimeTypeTable& operator=(const MimeTypeTable&) = delete;

  // The process's table, built on first use.
  static MimeTypeTable& Instance();

  // Replaces the whole table with the text's content; readers keep the
  // table they hold until they are done.
  void Load(const char* bytes, size_t length);
  // The extension compares without regard to ASCII case; an unknown one
  // answers kDefaultMimeType.
  std::string GetMimeType(const std::string& extension) const;
  std::shared_ptr<const Map> GetTable() const { return table_.Get(); }

 private:
  Published<Map> table_;
};

// Parses the text format into a table (extensions lower-cased).
MimeTypeTable::Map ParseMimeTypes(const char* bytes, size_t length);

// "mime-type.txt" of the current folder when it can be read, else the
// built-in resource; when neither can, the table stays as it was.
void LoadMimeTable();

}  // namespace Oxlet
