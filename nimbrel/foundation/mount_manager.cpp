/*
 * Keeps the table of shares in step with the configuration's list and resolves request paths
 * against it. A change edits mounts_ and copies the whole table into config_.mounts under one hold
 * of lock_, then calls NotifyAndSave after letting go of the lock. Lookups copy a MountInfo out
 * under the lock and work on that copy, so no file system access made here for a path holds up
 * other threads.
 */
#include "foundation/mount_manager.h"

#include "foundation/localization_table.h"
#include "foundation/maker_site.h"
#include "foundation/message_box.h"
#include "foundation/mirv_file.h"
#include "foundation/safe_path.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "foundation/trace.h"

namespace Oxlet {

namespace {

// ParseMountEntry takes exactly "yes" as true and any other text as false.
const char* YesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

bool ParseMountEntry(const std::string& entry, std::string& name, MountInfo& info) {
  std::vector<std::string> fields = SplitString(entry, "|");
  // An entry needs exactly six fields. The fifth is not read, and FormatMountEntry writes "x"
  // there, but it must stay in place because flag is taken from the sixth.
  if (fields.size() != 6) return false;
  name = UrlDecode(fields[0], true);
  info.localPath = Utf8ToWide(UrlDecode(fields[1], true));
  info.text = UrlDecode(fields[2], true);
  info.isDirectory = fields[3] == "yes";
  info.flag = fields[5] == "yes";
  return true;
}

std::string FormatMountEntry(const std::string& name, const MountInfo& info) {
  return UrlEncode(name) + "|" + UrlEncode(WideToUtf8(info.localPath)) + "|" + UrlEncode(info.text) + "|" +
         YesNo(info.isDirectory) + "|x|" + YesNo(info.flag);
}

std::string GetLastPathComponent(const std::string& path) {
  if (path.empty()) return {};
  // The last character is left out of the search, so a closing backslash is not taken for the
  // separator: "D:\music" gives "music", while "C:\" has no earlier backslash and stays whole.
  size_t slash = path.substr(0, path.size() - 1).rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

MountManager::MountManager(QuindleConfig& config)
    : config_(config), readAttributes_([](const std::wstring& path) { return GetFileAttributesW(path.c_str()); }) {
  // Entries that fail to parse are missing from mounts_ but remain in config_.mounts until the
  // next store rewrites that list.
  if (LoadFromConfig(config_.mounts)) return;
  std::string text = std::string(TranslateNarrow("설정파일 로딩중 일부 문제가 발생하여 무시했습니다.")) + "\n" +
                     TranslateNarrow("오래된 버전의 설정파일이거나, 파일이 손상되었을 가능성이 있습니다.") + "\n" +
                     TranslateNarrow("이 메시지가 계속해서 보일 경우, 증상과 함께 퀸들 홈페이지에 문의해 주십시오.") +
                     "\n(" + kMakerWebSite + ")";
  ShowMessageBox(nullptr, Utf8ToWide(text), L"Quindle Nimbrel", MB_OK | MB_ICONERROR);
}

bool MountManager::LoadFromConfig(const std::vector<std::string>& entries) {
  ScopedLock lock(lock_);
  mounts_.clear();
  bool allGood = true;
  for (const std::string& entry : entries) {
    std::string name;
    MountInfo info;
    if (ParseMountEntry(entry, name, info)) {
      mounts_.emplace(name, info);
    } else {
      allGood = false;
    }
  }
  return allGood;
}

void MountManager::StoreToConfig(std::vector<std::string>& list) const {
  ScopedLock lock(lock_);
  list.clear();
  for (const auto& [name, info] : mounts_) list.push_back(FormatMountEntry(name, info));
}

// Callers that change the table already hold lock_, and StoreToConfig takes it again, so the lock
// must allow re-entry by the same thread.
void MountManager::StoreLocked() { StoreToConfig(config_.mounts); }

void MountManager::SetStoreListener(StoreListener listener) {
  ScopedLock lock(lock_);
  storeListener_ = std::move(listener);
}

void MountManager::NotifyAndSave() {
  StoreListener listener;
  {
    ScopedLock lock(lock_);
    // The listener is copied so that it can run without the lock, and so that a concurrent
    // SetStoreListener cannot replace it in the middle of the call.
    listener = storeListener_;
  }
  if (listener) listener();
  config_.Save();
}

void MountManager::Save() {
  StoreLocked();
  NotifyAndSave();
}

std::string MountManager::AddMount(const std::wstring& path) {
  std::string utf8Path = WideToUtf8(path);
  // The attributes are read before the lock is taken, so a slow drive does not block requests that
  // look up other shares.
  DWORD attributes = readAttributes_(path);
  if (!AttributesMeanPresent(attributes)) {
    TraceLog(TraceError, TranslateNarrow("공유 추가 실패(없는 파일) : %s"), utf8Path.c_str());
    return {};
  }
  std::string name = GetLastPathComponent(utf8Path);
  MountInfo info;
  info.localPath = path;
  // "C:\" is kept as "C:" here, although its share name, taken from the unstripped path, is still
  // "C:\".
  if (!info.localPath.empty() && info.localPath.back() == L'\\') info.localPath.pop_back();
  info.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  {
    ScopedLock lock(lock_);
    // The check and the insertion share one hold of the lock; otherwise two threads could both
    // find the name free and both report success.
    if (mounts_.count(name) != 0) {
      TraceLog(TraceError, TranslateNarrow("공유 추가 실패(같은 이름의 공유 항목이 있음) : %s"), utf8Path.c_str());
      return {};
    }
    mounts_.emplace(name, info);
    StoreLocked();
  }
  TraceLog(TraceShare, TranslateNarrow("공유 추가됨: %s (%s)"), name.c_str(), utf8Path.c_str());
  NotifyAndSave();
  return name;
}

bool MountManager::RemoveMount(const std::string& name) {
  {
    ScopedLock lock(lock_);
    if (mounts_.erase(name) == 0) return false;
    StoreLocked();
  }
  TraceLog(TraceShare, TranslateNarrow("공유 해제됨: %s"), name.c_str());
  NotifyAndSave();
  return true;
}

bool MountManager::RenameMount(const std::string& oldName, const std::string& newName) {
  {
    ScopedLock lock(lock_);
    auto found = mounts_.find(oldName);
    // A new name equal to the old one counts as taken, so renaming a share to itself fails.
    if (found == mounts_.end() || mounts_.count(newName) != 0) {
      TraceLog(TraceError, TranslateNarrow("공유항목 이름 변경 실패: %s -> %s"), oldName.c_str(), newName.c_str());
      return false;
    }
    // Map keys cannot be changed in place. The info is copied first because erase destroys the
    // element that found points to.
    MountInfo info = found->second;
    mounts_.erase(found);
    mounts_.emplace(newName, info);
    StoreLocked();
  }
  TraceLog(TraceShare, TranslateNarrow("공유항목 이름 변경: %s -> %s"), oldName.c_str(), newName.c_str());
  NotifyAndSave();
  return true;
}

bool MountManager::ChangeMountInfo(const std::string& name, const MountInfo& info) {
  {
    ScopedLock lock(lock_);
    auto found = mounts_.find(name);
    if (found == mounts_.end()) return false;
    // The whole record is replaced, path and id included, so a caller that wants to change one
    // field should start from GetMountInfo.
    found->second = info;
    StoreLocked();
  }
  TraceLog(TraceShare, TranslateNarrow("공유 항목 설정이 변경됨 : %s"), name.c_str());
  NotifyAndSave();
  return true;
}

bool MountManager::GetMountInfo(const std::string& name, MountInfo& info) const {
  ScopedLock lock(lock_);
  auto found = mounts_.find(name);
  if (found == mounts_.end()) return false;
  info = found->second;
  return true;
}

void MountManager::GetMountNames(std::vector<std::string>& names) const {
  ScopedLock lock(lock_);
  for (const auto& entry : mounts_) names.push_back(entry.first);
}

std::wstring MountManager::ResolvePath(const std::string& shareName, const std::string& subPath) const {
  MountInfo info;
  if (!GetMountInfo(shareName, info)) return {};
  // A single-file share answers only to the empty sub path.
  if (!info.isDirectory) return subPath.empty() ? info.localPath : std::wstring();
  // A zero byte would end the converted text early; refuse it here.
  if (subPath.find('\0') != std::string::npos) return {};
  return ResolveBelow(info.localPath, Utf8ToWide(subPath));
}

bool MountManager::Exists(const std::string& shareName, const std::string& subPath) const {
  std::wstring path = ResolvePath(shareName, subPath);
  // An empty path means the request was refused, so it is never passed to the attribute reader.
  return !path.empty() && AttributesMeanPresent(readAttributes_(path));
}

}  // namespace Oxlet
