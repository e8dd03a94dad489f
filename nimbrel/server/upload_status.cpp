/*
 * Keeps a record per upload key and renders it as HTML or a percentage. Begin, Update and End each
 * find or make the record through EntryLocked and stamp it with the clock's tick; Purge drops
 * records by the age of that stamp. Get hands out a copy, so the text methods, which take no lock,
 * can run on it while the upload goes on. The free functions at the end forward to one shared
 * table.
 */
#include "server/upload_status.h"

#include "foundation/localization_table.h"
#include "foundation/string_utils.h"
#include "foundation/text_content.h"
#include "server/display_format.h"

namespace Oxlet {

namespace {

// The link of the completion text: reloads the listing that opened the
// progress window and closes it.
constexpr char kCloseLinkStart[] = "<a href=\"#\" onClick=\"if(opener)opener.location.reload();self.close();\">";

// The progress line is formatted into at most this many characters.
constexpr size_t kProgressLineCapacity = 256;

// Divides by the total, so the caller must have ruled out 0. Example: 3145728 of 10485760 bytes
// after 2000 ms gives 3072 KB / 10240 KB, 30.0%, 1536 KB/s and 7168 / 1536 = 4 seconds left, shown
// as 0:00:04.
std::string ProgressLine(const UploadStatus& status) {
  const uint64_t receivedKb = status.received / 1024;
  const uint64_t totalKb = status.total / 1024;
  // Equal ticks count as one second, which avoids a division by zero before the first measurable
  // interval. The unsigned difference stays right when the tick counter wraps between the two
  // stamps.
  const uint32_t elapsedMs = status.lastUpdate == status.created ? 1000 : status.lastUpdate - status.created;
  int64_t speed = static_cast<int64_t>((static_cast<double>(status.received) / 1024.0) / (elapsedMs / 1000.0));
  // An upload slower than 1 KB/s truncates to 0, which would break the division for the time left.
  if (speed < 1) speed = 1;
  // A body that ends up longer than announced leaves no time.
  const uint64_t leftKb = totalKb > receivedKb ? totalKb - receivedKb : 0;
  const uint64_t seconds = leftKb / static_cast<uint64_t>(speed);
  return FormatString(kProgressLineCapacity,
                      TranslateNarrow("%s KB / %s KB &nbsp;(%1.1lf%%) &nbsp;%s KB/s &nbsp;%3d:%02d:%02d 남음"),
                      FormatThousands(static_cast<int64_t>(receivedKb)).c_str(),
                      FormatThousands(static_cast<int64_t>(totalKb)).c_str(),
                      static_cast<double>(status.received) * 100.0 / static_cast<double>(status.total),
                      FormatThousands(speed).c_str(), static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

}  // namespace

// The file name comes from the browser and goes into markup, hence the escaping.
std::string UploadStatus::GetStatusText() const {
  std::string text = "<b>" + HtmlEscape(fileName) + "</b><br/>";
  switch (state) {
    case Done:
      text += TranslateNarrow("업로드가 끝났습니다. ");
      text += kCloseLinkStart;
      text += TranslateNarrow("[확인]");
      text += "</a>";
      break;
    case Failed:
      text += TranslateNarrow("업로드가 실패했습니다.");
      break;
    default:
      // Without a known total there is nothing to measure against, so just the name is shown.
      if (total != 0) text += ProgressLine(*this);
      break;
  }
  return text;
}

std::string UploadStatus::GetPercentText() const {
  // A failed upload still reports the share it had reached.
  if (state == Done || total == 0) return "0";
  return FormatDouble(static_cast<double>(received) * 100.0 / static_cast<double>(total));
}

UploadStatusTable::UploadStatusTable(TickClock clock) : clock_(std::move(clock)) {}

// The caller must hold lock_ and be done with the reference before releasing it, since Purge may
// erase the record afterwards.
UploadStatus& UploadStatusTable::EntryLocked(const std::string& key, uint32_t now) {
  auto found = entries_.find(key);
  if (found != entries_.end()) return found->second;
  UploadStatus& entry = entries_[key];
  entry.created = now;
  entry.lastUpdate = now;
  return entry;
}

void UploadStatusTable::Begin(const std::string& key, const std::string& fileName, uint64_t total) {
  const uint32_t now = clock_();
  ScopedLock lock(lock_);
  UploadStatus& entry = EntryLocked(key, now);
  entry.fileName = fileName;
  // A reused key starts over from 0 bytes but keeps its created tick, so the speed is averaged
  // from that first tick.
  entry.received = 0;
  entry.total = total;
  entry.lastUpdate = now;
  entry.state = UploadStatus::Receiving;
}

void UploadStatusTable::Update(const std::string& key, uint64_t received) {
  const uint32_t now = clock_();
  ScopedLock lock(lock_);
  UploadStatus& entry = EntryLocked(key, now);
  // This is the running count so far, not an increment. For a key without Begin the total stays 0
  // and no progress line appears.
  entry.received = received;
  entry.lastUpdate = now;
}

void UploadStatusTable::End(const std::string& key, bool success) {
  const uint32_t now = clock_();
  ScopedLock lock(lock_);
  UploadStatus& entry = EntryLocked(key, now);
  entry.state = success ? UploadStatus::Done : UploadStatus::Failed;
  entry.lastUpdate = now;
}

void UploadStatusTable::Purge() {
  const uint32_t now = clock_();
  ScopedLock lock(lock_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A record exactly 60000 ms old stays.
    if (static_cast<uint32_t>(now - it->second.lastUpdate) > kStaleMs) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

bool UploadStatusTable::Get(const std::string& key, UploadStatus& entry) const {
  ScopedLock lock(lock_);
  auto found = entries_.find(key);
  if (found == entries_.end()) return false;
  // Copied under the lock; when the key is missing, the caller's entry is left untouched.
  entry = found->second;
  return true;
}

UploadStatusTable& GetUploadStatusTable() {
  // Built on the first call; the language makes that initialization thread-safe.
  static UploadStatusTable table;
  return table;
}

void BeginUploadStatus(const std::string& key, const std::string& fileName, uint64_t total) {
  GetUploadStatusTable().Begin(key, fileName, total);
}

void UpdateUploadStatus(const std::string& key, uint64_t received) { GetUploadStatusTable().Update(key, received); }

void EndUploadStatus(const std::string& key, bool success) { GetUploadStatusTable().End(key, success); }

void PurgeUploadStatus() { GetUploadStatusTable().Purge(); }

bool GetUploadStatus(const std::string& key, UploadStatus& entry) { return GetUploadStatusTable().Get(key, entry); }

}  // namespace Oxlet
