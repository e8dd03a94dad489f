// The two short-lived background threads of the server object: the address
// thread works out the host part of the server's address and hands it to
// the server object (which tells the window by a posted message); the
// version check asks the check server once for the latest revision and
// shows a notice with a link when a newer one exists. Both delete
// themselves when done; nobody keeps a pointer to them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/critical_section.h"
#include "foundation/mirv_thread.h"

namespace Oxlet {

class QuindleConfig;

// Stands for an address that could not be found.
constexpr char kUnknownAddress[] = "?.?.?.?";

// The server's address text, shared by the server object and its address
// threads. A thread's result is taken only for the run it was started in,
// and only while the server object lives; taking it posts the window's
// notice (under the lock, so no notice follows the object's end).
class ServerAddress {
 public:
  std::string GetText() const;
  // A new run (or a stop): the text becomes empty and results of threads
  // started before are dropped.
  void BeginRun();
  uint64_t GetRun() const;
  // Stores the text and posts the notice; false when the run is over or
  // the owner is gone.
  bool Publish(uint64_t run, const std::string& text);
  // The message posted when a text was stored; no window: none.
  void SetNotice(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The owner is gone: nothing is stored or posted from now on.
  void Retire();

 private:
  mutable CriticalSection lock_;
  std::string text_;
  uint64_t run_ = 0;
  bool retired_ = false;
  HWND window_ = nullptr;
  UINT message_ = 0;
  WPARAM wParam_ = 0;
  LPARAM lParam_ = 0;
};

// What the address rule reads of the configuration, taken when a thread
// starts.
struct AddressSettings {
  bool getPublicIP = true;
  bool useHostName = false;
  std::string hostName;
  std::string preferredLancardAddress;
  std::string checkServerAddress;
};
AddressSettings ReadAddressSettings(const QuindleConfig& config);

// The address rule: the public address when asked for and a check server
// is set, unless the lookup's answer was no address (the lookup gives ""
// then; a failed lookup gives kUnknownAddress, which is the result);
// otherwise the host name when asked for (even an empty one); otherwise the
// preferred local address; otherwise the first local address, or
// kUnknownAddress.
using PublicAddressLookup = std::function<std::string()>;
using LocalAddressLookup = std::function<std::vector<std::string>()>;
std::string ChooseAddressText(const AddressSettings& settings, const PublicAddressLookup& publicAddress,
                              const LocalAddressLookup& localAddresses);

// The check server's view of this computer's address: the strict dotted
// address of its answer, "" for an answer that is no address, or
// kUnknownAddress when the lookup failed (traced either way).
std::string LookUpPublicAddress(const std::string& checkServerAddress);

class UpdateIPStringThread : public MirvThread {
 public:
  // Starts at once for the address's current run.
  UpdateIPStringThread(std::shared_ptr<ServerAddress> address, AddressSettings settings);

  std::string GetAddressText() const;

 protected:
  DWORD Run() override;

 private:
  std::shared_ptr<ServerAddress> address_;
  AddressSettings settings_;
  uint64_t run_;
};

// How a newer revision is announced: the message, the link (text and
// address alike) and the caption. The window installs its link message;
// until then a message box shows the link below the text.
using NewerRevisionNotice =
    std::function<void(const std::wstring& text, const std::wstring& link, const std::wstring& caption)>;
void SetNewerRevisionNotice(NewerRevisionNotice notice);

// False only when the check server names a revision above the running one.
bool IsLatestRevision(const std::string& checkServerAddress);

class VersionCheckThread : public MirvThread {
 public:
  // Starts at once.
  explicit VersionCheckThread(std::string checkServerAddress);

  bool IsLatestRevision() const { return Oxlet::IsLatestRevision(checkServerAddress_); }

 protected:
  DWORD Run() override;

 private:
  std::string checkServerAddress_;
};

}  // namespace Oxlet
