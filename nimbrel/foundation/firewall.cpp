#include "foundation/firewall.h"

#include <oleauto.h>

#include "foundation/text_conversion.h"

namespace Oxlet {

const CLSID kClsidNetFwMgr = {0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
const CLSID kClsidNetFwAuthorizedApplication = {
    0xec9846b3, 0x2762, 0x4a6b, {0xa2, 0x14, 0x6a, 0xcb, 0x60, 0x34, 0x62, 0xd2}};
const CLSID kClsidNetFwOpenPort = {0x0ca545c6, 0x37ad, 0x4a6c, {0xbf, 0x92, 0x9f, 0x76, 0x10, 0x06, 0x7e, 0xf5}};
const IID kIidNetFwMgr = {0xf7898af5, 0xcac4, 0x4632, {0xa2, 0xec, 0xda, 0x06, 0xe5, 0x11, 0x1a, 0xf2}};
const IID kIidNetFwPolicy = {0xd46d2478, 0x9ac9, 0x4008, {0x9d, 0xc7, 0x55, 0x63, 0xce, 0x55, 0x36, 0xcc}};
const IID kIidNetFwProfile = {0x174a0dda, 0xe9f9, 0x449d, {0x99, 0x3b, 0x21, 0xab, 0x66, 0x7c, 0xa4, 0x56}};
const IID kIidNetFwAuthorizedApplications = {
    0x644efd52, 0xccf9, 0x486c, {0x97, 0xa2, 0x39, 0xf3, 0x52, 0x57, 0x0b, 0x30}};
const IID kIidNetFwAuthorizedApplication = {
    0xb5e64ffa, 0xc2c5, 0x444e, {0xa3, 0x01, 0xfb, 0x5e, 0x00, 0x01, 0x80, 0x50}};
const IID kIidNetFwOpenPorts = {0xc0e9d7fa, 0xe07e, 0x430a, {0xb1, 0x9a, 0x09, 0x0c, 0xe8, 0x2d, 0x92, 0xe2}};
const IID kIidNetFwOpenPort = {0xe0483ba0, 0x47ff, 0x4d9c, {0xa6, 0xd6, 0x77, 0x41, 0xd0, 0xb1, 0x95, 0xf7}};

namespace {

// Holds one reference and releases it when it goes.
template <typename T>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (object_ != nullptr) object_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  T** Out() { return &object_; }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference over to the caller.
  T* Take() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  T* object_ = nullptr;
};

// A COM string of the text; null for an empty text, which the firewall
// takes as a failed allocation.
class ComString {
 public:
  explicit ComString(const std::wstring& text)
      : text_(text.empty() ? nullptr : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~ComString() { SysFreeString(text_); }
  ComString(const ComString&) = delete;
  ComString& operator=(const ComString&) = delete;

  BSTR Get() const { return text_; }
  explicit operator bool() const { return text_ != nullptr; }

 private:
  BSTR text_;
};

FirewallObjects& SystemObjects() {
  static FirewallObjects objects;
  return objects;
}

FirewallObjects* g_installed = nullptr;

// The enabled flag of a listed application or port.
template <typename Entry>
HRESULT ReadEnabled(Entry* entry, bool& enabled) {
  VARIANT_BOOL on = VARIANT_FALSE;
  const HRESULT result = entry->get_Enabled(&on);
  if (SUCCEEDED(result)) enabled = on != VARIANT_FALSE;
  return result;
}

FirewallObjects& Objects() { return g_installed != nullptr ? *g_installed : SystemObjects(); }

}  // namespace

HRESULT FirewallObjects::CreateManager(INetFwMgr** manager) {
  return CoCreateInstance(kClsidNetFwMgr, nullptr, CLSCTX_INPROC_SERVER, kIidNetFwMgr, reinterpret_cast<void**>(manager));
}

HRESULT FirewallObjects::CreateAuthorizedApplication(INetFwAuthorizedApplication** application) {
  return CoCreateInstance(kClsidNetFwAuthorizedApplication, nullptr, CLSCTX_INPROC_SERVER,
                          kIidNetFwAuthorizedApplication, reinterpret_cast<void**>(application));
}

HRESULT FirewallObjects::CreateOpenPort(INetFwOpenPort** port) {
  return CoCreateInstance(kClsidNetFwOpenPort, nullptr, CLSCTX_INPROC_SERVER, kIidNetFwOpenPort,
                          reinterpret_cast<void**>(port));
}

FirewallObjects* SetFirewallObjects(FirewallObjects* objects) {
  FirewallObjects* previous = g_installed;
  g_installed = objects;
  return previous;
}

HRESULT GetFirewallProfile(INetFwProfile** profile) {
  *profile = nullptr;
  Held<INetFwMgr> manager;
  HRESULT result = Objects().CreateManager(manager.Out());
  if (FAILED(result)) return result;
  Held<INetFwPolicy> policy;
  result = manager->get_LocalPolicy(policy.Out());
  if (FAILED(result)) return result;
  Held<INetFwProfile> current;
  result = policy->get_CurrentProfile(current.Out());
  if (SUCCEEDED(result)) *profile = current.Take();
  return result;
}

HRESULT IsAppAuthorized(INetFwProfile* profile, const std::wstring& path, bool& enabled) {
  enabled = false;
  ComString image(path);
  if (!image) return E_OUTOFMEMORY;
  Held<INetFwAuthorizedApplications> applications;
  HRESULT result = profile->get_AuthorizedApplications(applications.Out());
  if (FAILED(result)) return result;
  Held<INetFwAuthorizedApplication> application;
  if (FAILED(applications->Item(image.Get(), application.Out())) || !application) return S_OK;  // not listed
  return ReadEnabled(application.Get(), enabled);
}

HRESULT AuthorizeApp(INetFwProfile* profile, const std::wstring& path, const std::wstring& name) {
  bool enabled = false;
  HRESULT result = IsAppAuthorized(profile, path, enabled);
  if (FAILED(result) || enabled) return result;
  ComString image(path);
  ComString label(name);
  if (!image || !label) return E_OUTOFMEMORY;
  Held<INetFwAuthorizedApplication> application;
  result = Objects().CreateAuthorizedApplication(application.Out());
  if (FAILED(result)) return result;
  result = application->put_ProcessImageFileName(image.Get());
  if (FAILED(result)) return result;
  result = application->put_Name(label.Get());
  if (FAILED(result)) return result;
  Held<INetFwAuthorizedApplications> applications;
  result = profile->get_AuthorizedApplications(applications.Out());
  if (FAILED(result)) return result;
  return applications->Add(application.Get());
}

HRESULT IsPortOpen(INetFwProfile* profile, int port, int protocol, bool& enabled) {
  enabled = false;
  Held<INetFwOpenPorts> ports;
  HRESULT result = profile->get_GloballyOpenPorts(ports.Out());
  if (FAILED(result)) return result;
  Held<INetFwOpenPort> open;
  if (FAILED(ports->Item(port, static_cast<NET_FW_IP_PROTOCOL>(protocol), open.Out())) || !open) return S_OK;
  return ReadEnabled(open.Get(), enabled);
}

HRESULT OpenPort(INetFwProfile* profile, int port, int protocol, const std::wstring& name) {
  bool enabled = false;
  HRESULT result = IsPortOpen(profile, port, protocol, enabled);
  if (FAILED(result) || enabled) return result;
  ComString label(name);
  if (!label) return E_OUTOFMEMORY;
  Held<INetFwOpenPort> open;
  result = Objects().CreateOpenPort(open.Out());
  if (FAILED(result)) return result;
  result = open->put_Port(port);
  if (FAILED(result)) return result;
  result = open->put_Protocol(static_cast<NET_FW_IP_PROTOCOL>(protocol));
  if (FAILED(result)) return result;
  result = open->put_Name(label.Get());
  if (FAILED(result)) return result;
  Held<INetFwOpenPorts> ports;
  result = profile->get_GloballyOpenPorts(ports.Out());
  if (FAILED(result)) return result;
  return ports->Add(open.Get());
}

HRESULT IsFirewallOn(INetFwProfile* profile, bool& on) {
  VARIANT_BOOL enabled = VARIANT_FALSE;
  const HRESULT result = profile->get_FirewallEnabled(&enabled);
  on = SUCCEEDED(result) && enabled != VARIANT_FALSE;
  return result;
}

HRESULT TurnFirewallOn(INetFwProfile* profile) {
  bool on = false;
  const HRESULT result = IsFirewallOn(profile, on);
  if (FAILED(result) || on) return result;
  return profile->put_FirewallEnabled(VARIANT_TRUE);
}

HRESULT TurnFirewallOff(INetFwProfile* profile) {
  bool on = false;
  const HRESULT result = IsFirewallOn(profile, on);
  if (FAILED(result) || !on) return result;
  return profile->put_FirewallEnabled(VARIANT_FALSE);
}

namespace {

// Runs the step on the current profile; true without a profile.
template <typename Step>
bool OnCurrentProfile(Step step) {
  Held<INetFwProfile> profile;
  if (FAILED(GetFirewallProfile(profile.Out())) || !profile) return true;
  return SUCCEEDED(step(profile.Get()));
}

}  // namespace

bool AddFirewallApplication(const std::string& name, const std::string& path) {
  return OnCurrentProfile(
      [&](INetFwProfile* profile) { return AuthorizeApp(profile, Utf8ToWide(path), Utf8ToWide(name)); });
}

bool AddFirewallPort(const std::string& name, int port, int protocol) {
  return OnCurrentProfile([&](INetFwProfile* profile) { return OpenPort(profile, port, protocol, Utf8ToWide(name)); });
}

}  // namespace Oxlet
