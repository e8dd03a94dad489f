// The firewall exception: the program registers itself with the Windows
// Firewall as an authorised application, so that other computers reach the
// server. The main window calls, once, on a thread with COM initialised:
//
//   AddFirewallApplication("Quindle Nimbrel", WideToUtf8(programPath));
//
// and ignores the answer. A system without the firewall objects answers
// true with nothing done. Nothing is shown or logged.
//
// The helpers below work on one firewall profile and answer the COM result
// code; every object and string they obtain is released before they
// return. The objects come from FirewallObjects, which a test replaces.
#pragma once

#include <windows.h>

#include <netfw.h>

#include <string>

namespace Oxlet {

// The firewall's classes and interfaces (not every runtime library has
// them).
extern const CLSID kClsidNetFwMgr;
extern const CLSID kClsidNetFwAuthorizedApplication;
extern const CLSID kClsidNetFwOpenPort;
extern const IID kIidNetFwMgr;
extern const IID kIidNetFwPolicy;
extern const IID kIidNetFwProfile;
extern const IID kIidNetFwAuthorizedApplications;
extern const IID kIidNetFwAuthorizedApplication;
extern const IID kIidNetFwOpenPorts;
extern const IID kIidNetFwOpenPort;

// Authorises the program (UTF-8 name and full path) in the current
// profile; true also when it was already authorised and enabled, and when
// there is no firewall profile; false when the authorisation failed.
bool AddFirewallApplication(const std::string& name, const std::string& path);
// Opens the port (protocol 6 TCP, 17 UDP) in the current profile the same
// way. No caller uses it.
bool AddFirewallPort(const std::string& name, int port, int protocol);

// The current profile of the local policy (null on failure).
HRESULT GetFirewallProfile(INetFwProfile** profile);
// Whether the program is listed and enabled; a program that is not listed
// is not enabled, and that is no error. An empty path is E_OUTOFMEMORY.
HRESULT IsAppAuthorized(INetFwProfile* profile, const std::wstring& path, bool& enabled);
// Adds an enabled entry of the path and name (also over a listed but
// disabled one), unless the path is listed and enabled already. An empty
// path or name is E_OUTOFMEMORY.
HRESULT AuthorizeApp(INetFwProfile* profile, const std::wstring& path, const std::wstring& name);
// The same for a globally open port.
HRESULT IsPortOpen(INetFwProfile* profile, int port, int protocol, bool& enabled);
HRESULT OpenPort(INetFwProfile* profile, int port, int protocol, const std::wstring& name);
// The profile's firewall switch. No caller uses them.
HRESULT IsFirewallOn(INetFwProfile* profile, bool& on);
HRESULT TurnFirewallOn(INetFwProfile* profile);
HRESULT TurnFirewallOff(INetFwProfile* profile);

// Where the firewall objects come from: the system's in-process COM
// objects unless a test installs its own.
class FirewallObjects {
 public:
  virtual ~FirewallObjects() = default;
  virtual HRESULT CreateManager(INetFwMgr** manager);
  virtual HRESULT CreateAuthorizedApplication(INetFwAuthorizedApplication** application);
  virtual HRESULT CreateOpenPort(INetFwOpenPort** port);
};
// Installs the objects (not owned; null: the system's) and answers the
// ones installed before.
FirewallObjects* SetFirewallObjects(FirewallObjects* objects);

}  // namespace Oxlet
