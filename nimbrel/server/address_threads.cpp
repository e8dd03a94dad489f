/*
 * Works out the server's address text on one background thread and looks for a newer revision on
 * another. The address thread notes the run number when it is constructed, picks a text by the
 * address rule and publishes it; the shared ServerAddress drops the result if BeginRun or Retire
 * came first. The version thread compares the check server's reply with the running revision and
 * announces a higher one through the installed notice, or a message box when none is installed.
 */
#include "server/address_threads.h"

#include <utility>

#include "foundation/localization_table.h"
#include "foundation/maker_site.h"
#include "foundation/message_box.h"
#include "foundation/quindle_config.h"
#include "foundation/socket.h"
#include "foundation/trace.h"
#include "server/check_server.h"
#include "server/skin_pages.h"

namespace Oxlet {

namespace {

struct NoticeHolder {
  CriticalSection lock;
  NewerRevisionNotice notice;
};

NoticeHolder& Notice() {
  static NoticeHolder holder;
  return holder;
}

void ShowNewerRevision(const std::wstring& text, const std::wstring& link, const std::wstring& caption) {
  NewerRevisionNotice notice;
  {
    NoticeHolder& holder = Notice();
    ScopedLock lock(holder.lock);
    // The notice is copied here and called after the lock is released, so an announcement that
    // takes long does not block SetNewerRevisionNotice.
    notice = holder.notice;
  }
  if (notice) {
    notice(text, link, caption);
  } else {
    ShowMessageBox(nullptr, text + L"\n\n" + link, caption, MB_OK | MB_ICONINFORMATION);
  }
}

}  // namespace

std::string ServerAddress::GetText() const {
  ScopedLock lock(lock_);
  return text_;
}

void ServerAddress::BeginRun() {
  ScopedLock lock(lock_);
  // A thread started in run 3 still carries 3 after this step to 4, so Publish turns its late
  // result away.
  ++run_;
  text_.clear();
}

uint64_t ServerAddress::GetRun() const {
  ScopedLock lock(lock_);
  return run_;
}

bool ServerAddress::Publish(uint64_t run, const std::string& text) {
  ScopedLock lock(lock_);
  if (retired_ || run != run_) return false;
  text_ = text;
  // PostMessageW only queues the message and does not wait for the window to handle it, so a
  // window thread blocked in GetText cannot deadlock with this call under the lock.
  if (window_ != nullptr) PostMessageW(window_, message_, wParam_, lParam_);
  return true;
}

void ServerAddress::SetNotice(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ScopedLock lock(lock_);
  window_ = window;
  message_ = message;
  wParam_ = wParam;
  lParam_ = lParam;
}

void ServerAddress::Retire() {
  ScopedLock lock(lock_);
  retired_ = true;
  window_ = nullptr;
}

AddressSettings ReadAddressSettings(const QuindleConfig& config) {
  AddressSettings settings;
  settings.getPublicIP = config.getPublicIP;
  settings.useHostName = config.useHostName;
  settings.hostName = config.HostName;
  settings.preferredLancardAddress = config.preferredLancardAddress;
  settings.checkServerAddress = config.checkServerAddress;
  return settings;
}

std::string ChooseAddressText(const AddressSettings& settings, const PublicAddressLookup& publicAddress,
                              const LocalAddressLookup& localAddresses) {
  if (settings.getPublicIP && !CheckServerUrl(settings.checkServerAddress, "").empty()) {
    std::string found = publicAddress();
    if (!found.empty()) return found;
  }
  if (settings.useHostName) return settings.hostName;
  if (!settings.preferredLancardAddress.empty()) return settings.preferredLancardAddress;
  // The lookups come in as functions so that each runs only when its rule is reached: local
  // addresses are listed only after the public address, host name and preferred address have all
  // been passed over.
  std::vector<std::string> local = localAddresses();
  return local.empty() ? std::string(kUnknownAddress) : local.front();
}

std::string LookUpPublicAddress(const std::string& checkServerAddress) {
  TraceLog(TraceInfo, "%s", TranslateNarrow("외부에서 주소 얻어오기 시도중.."));
  std::string reply;
  if (!FetchCheckPage(checkServerAddress, kPublicAddressPage, {}, reply)) {
    TraceLog(TraceConnection, "%s", TranslateNarrow("외부에서 주소 얻어오기 실패."));
    return kUnknownAddress;
  }
  TraceLog(TraceInfo, TranslateNarrow("외부에서 주소 얻어오기 성공. 주소 : %s"), reply.c_str());
  return ParsePublicAddressReply(reply);
}

// run_ is read through the member address_, which must stay declared before it, because the
// parameter has been moved from by then.
UpdateIPStringThread::UpdateIPStringThread(std::shared_ptr<ServerAddress> address, AddressSettings settings)
    : address_(std::move(address)), settings_(std::move(settings)), run_(address_->GetRun()) {
  // Self-deletion is set before Start because the new thread may finish before this constructor
  // goes on.
  SetSelfDeletion(true);
  Start();
}

std::string UpdateIPStringThread::GetAddressText() const {
  return ChooseAddressText(
      settings_, [this] { return LookUpPublicAddress(settings_.checkServerAddress); },
      [] {
        std::vector<std::string> addresses;
        GetLocalIpAddresses(addresses);
        return addresses;
      });
}

DWORD UpdateIPStringThread::Run() {
  try {
    address_->Publish(run_, GetAddressText());
  } catch (const std::exception& error) {
    TraceLog(TraceError, "Exception: %s", error.what());
  }
  return 0;
}

void SetNewerRevisionNotice(NewerRevisionNotice notice) {
  NoticeHolder& holder = Notice();
  ScopedLock lock(holder.lock);
  holder.notice = std::move(notice);
}

VersionCheckThread::VersionCheckThread(std::string checkServerAddress)
    : checkServerAddress_(std::move(checkServerAddress)) {
  SetSelfDeletion(true);
  Start();
}

bool IsLatestRevision(const std::string& checkServerAddress) {
  std::string reply;
  // A failed request counts as up to date, so an unreachable check server causes no notice.
  if (!FetchCheckPage(checkServerAddress, kRevisionPage, {}, reply)) return true;
  return ParseRevisionReply(reply) <= kServerRevision;
}

DWORD VersionCheckThread::Run() {
  try {
    if (IsLatestRevision()) return 0;
    ShowNewerRevision(Translate("현재 실행되고 있는 Quindle Nimbrel가 최신 버전이 아닙니다.\n다음 링크에서 최신 버전을 받으실 수 있습니다."),
                      Translate(kMakerWebSite), Translate("Quindle Nimbrel"));
  } catch (const std::exception& error) {
    TraceLog(TraceError, "Exception: %s", error.what());
  }
  return 0;
}

}  // namespace Oxlet
