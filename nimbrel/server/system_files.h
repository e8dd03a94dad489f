// Files served from memory instead of from a share: the server's own
// "robots.txt" and "favicon.ico" and every skin's static files, in one
// process-wide table of named byte blocks. The resource reload empties and
// refills it; request threads keep the block they found while a reload
// swaps the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/byte_buffer.h"

namespace Oxlet {

class HttpRequest;

// Stores a copy of the bytes under the name (a request path without its
// leading "/", compared exactly); an entry of that name is replaced.
void RegisterSystemFile(const std::string& name, const char* bytes, size_t length);
void ClearSystemFiles();
// The entry's bytes, null when the table has none of that name.
std::shared_ptr<const ByteBuffer> FindSystemFile(const std::string& name);

// The decimal text of the number (no sign, grouping or padding).
std::string UIntToString(uint32_t value);

// Answers a request whose decoded path names a system file: 200 with the
// type of the name's extension and Content-Length, the connection kept
// open; 404 "404 Not found :(" otherwise.
class SystemRequestProcessor {
 public:
  virtual ~SystemRequestProcessor() = default;
  void Process(HttpRequest& request);
};

}  // namespace Oxlet
