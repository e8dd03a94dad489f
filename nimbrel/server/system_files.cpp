/*
 * Serves named byte blocks from a process-wide table held in memory. Registering and clearing
 * publish a whole new table under a lock, while lookups read the current one without that lock.
 * Table and blocks are shared by reference count, so a request can go on sending a block that has
 * since been replaced or cleared.
 */
#include "server/system_files.h"

#include <map>

#include "foundation/critical_section.h"
#include "foundation/mime_type_table.h"
#include "foundation/published.h"
#include "foundation/string_utils.h"
#include "server/http_request.h"

namespace Oxlet {

namespace {

using SystemFileTable = std::map<std::string, std::shared_ptr<const ByteBuffer>>;

// Writers take the lock, copy the published table, change the copy and
// publish it; readers only take a hold on the table of the moment.
struct SystemFiles {
  // Without it two writers could copy the same table, and the later one to publish would lose the
  // other's entry.
  CriticalSection writeLock;
  Published<SystemFileTable> table{std::make_shared<const SystemFileTable>()};
};

SystemFiles& Files() {
  static SystemFiles files;
  return files;
}

constexpr char kNotFoundBody[] = "404 Not found :(";

}  // namespace

void RegisterSystemFile(const std::string& name, const char* bytes, size_t length) {
  auto block = std::make_shared<const ByteBuffer>(bytes, bytes + length);
  SystemFiles& files = Files();
  ScopedLock lock(files.writeLock);
  // Copies the map but not the blocks, which both tables then share.
  auto table = std::make_shared<SystemFileTable>(*files.table.Get());
  (*table)[name] = std::move(block);
  files.table.Set(std::move(table));
}

void ClearSystemFiles() {
  SystemFiles& files = Files();
  ScopedLock lock(files.writeLock);
  // An empty table rather than null, since the other functions dereference the pointer unchecked.
  files.table.Set(std::make_shared<const SystemFileTable>());
}

std::shared_ptr<const ByteBuffer> FindSystemFile(const std::string& name) {
  // This hold keeps the map alive while the iterator into it is in use.
  std::shared_ptr<const SystemFileTable> table = Files().table.Get();
  auto found = table->find(name);
  return found == table->end() ? nullptr : found->second;
}

std::string UIntToString(uint32_t value) { return std::to_string(value); }

void SystemRequestProcessor::Process(HttpRequest& request) {
  const std::string& name = request.GetPath();
  std::shared_ptr<const ByteBuffer> bytes = FindSystemFile(name);
  if (!bytes) {
    request.BeginResponse(404, "Not found");
    // The size less the terminating zero: 16 bytes of text.
    request.Write(kNotFoundBody, sizeof kNotFoundBody - 1);
    request.EndResponse();
    return;
  }
  const std::string type = MimeTypeTable::Instance().GetMimeType(ExtractFileExtension(name));
  request.SetKeepAlive();
  request.BeginResponse(200, "OK");
  request.SendHeader("Content-Type", type);
  request.SendHeader("Content-Length", UIntToString(static_cast<uint32_t>(bytes->size())));
  request.Write(bytes->data(), bytes->size());
  request.EndResponse();
}

}  // namespace Oxlet
