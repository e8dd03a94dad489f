// The upload status table: the progress of each running upload under the
// key its page chose, written by the upload's request thread and read by
// the progress page's thread. One process-wide table with its own lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "foundation/critical_section.h"

namespace Oxlet {

struct UploadStatus {
  enum State : int32_t { Receiving = 0, Done = 1, Failed = 2 };

  int32_t state = Receiving;
  std::string fileName;   // UTF-8, as the browser sent it
  uint32_t lastUpdate = 0;  // tick of the last change
  uint64_t received = 0;  // bytes of the file written so far
  uint64_t total = 0;     // the upload request's whole Content-Length
  uint32_t created = 0;   // tick when the entry was made

  // HTML for the progress page: the file name in bold (escaped), then the
  // completion text with its link, the failure text, or the progress line
  // with sizes, per cent, speed and time left.
  std::string GetStatusText() const;
  // received * 100 / total as FormatDouble writes it; "0" once the upload
  // is done (its status text no longer shows progress) and while the total
  // is unknown.
  std::string GetPercentText() const;
};

class UploadStatusTable {
 public:
  // Entries not updated for longer than this are purged.
  static constexpr uint32_t kStaleMs = 60000;
  using TickClock = std::function<uint32_t()>;

  explicit UploadStatusTable(TickClock clock = [] { return static_cast<uint32_t>(GetTickCount()); });

  // The key's entry (made when absent, keeping its created tick when
  // present) starts receiving the file: received 0, the total, state 0.
  void Begin(const std::string& key, const std::string& fileName, uint64_t total);
  void Update(const std::string& key, uint64_t received);
  void End(const std::string& key, bool success);
  // Removes every entry whose last update lies more than kStaleMs back.
  void Purge();
  // A copy of the key's entry; false when there is none.
  bool Get(const std::string& key, UploadStatus& entry) const;

 private:
  // The key's entry under the lock, made when absent.
  UploadStatus& EntryLocked(const std::string& key, uint32_t now);

  TickClock clock_;
  mutable CriticalSection lock_;
  std::map<std::string, UploadStatus> entries_;
};

// The process's one table.
UploadStatusTable& GetUploadStatusTable();

// The table's operations on the process's table.
void BeginUploadStatus(const std::string& key, const std::string& fileName, uint64_t total);
void UpdateUploadStatus(const std::string& key, uint64_t received);
void EndUploadStatus(const std::string& key, bool success);
void PurgeUploadStatus();
bool GetUploadStatus(const std::string& key, UploadStatus& entry);

}  // namespace Oxlet
