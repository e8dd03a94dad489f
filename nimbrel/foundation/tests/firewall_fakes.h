// Fake firewall objects that count their references, for the firewall's
// tests and for the window's (whose creation authorises the program):
//
//   Testing::FakeFirewall firewall;   // installed while it lives
//   ... code that calls AddFirewallApplication ...
//   firewall.Profile().applications.added   // what was authorised
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/firewall.h"

namespace Oxlet::Testing {

// IUnknown and IDispatch of a fake; the reference count starts at 1.
template <typename Interface>
class Fake : public Interface {
 public:
  // The interface id is passed in by each concrete fake, so QueryInterface can answer for it
  // without knowing the derived type.
  explicit Fake(const IID& iid) : iid_(iid) {}
  virtual ~Fake() = default;

  // Answers to the fake's own interface, IUnknown and IDispatch, all with the same pointer. As COM
  // requires, success hands out a new reference that the caller must release, and a refusal sets
  // the pointer to null.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, iid_) || IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // Nothing is deleted at 0, so a test can still read the count afterwards. One release too many
  // wraps the unsigned count round and so still fails a comparison with the expected number.
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // the test owns the memory
  // Methods the fakes do not support answer E_NOTIMPL here and in the classes below. Code that
  // starts to use one gets a failure code until the fake is given a behaviour.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  ULONG References() const { return references_; }
  // Hands out this object with one more reference.
  template <typename Out>
  HRESULT Give(Out** out) {
    // The reference is taken before the pointer leaves, so the caller owns what it receives and
    // has to release it.
    AddRef();
    *out = this;
    return S_OK;
  }

 private:
  IID iid_;
  // This first reference belongs to whoever made the object: the enclosing fake for a member, the
  // calling code for an object from a Create method.
  ULONG references_ = 1;
};

// An authorised program as the code under test fills it in. The setters store their values in
// public fields, where a test reads them directly.
class FakeApplication : public Fake<INetFwAuthorizedApplication> {
 public:
  FakeApplication() : Fake(kIidNetFwAuthorizedApplication) {}
  HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override {
    // The assignment copies the characters, so the caller may free its BSTR after the call.
    name = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ProcessImageFileName(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ProcessImageFileName(BSTR value) override {
    path = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IpVersion(NET_FW_IP_VERSION*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IpVersion(NET_FW_IP_VERSION) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Scope(NET_FW_SCOPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Scope(NET_FW_SCOPE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* value) override {
    *value = enabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL value) override {
    // Any value but VARIANT_FALSE counts as enabled; the getter then gives back exactly
    // VARIANT_TRUE, which is -1 and not 1.
    enabled = value != VARIANT_FALSE;
    return S_OK;
  }

  std::wstring name;
  std::wstring path;
  // Enabled from the start; a test clears it to play an entry that is present but switched off.
  bool enabled = true;
};

// The list of authorised programs, kept in two halves: what the test says is there already, and
// what the code adds. Add does not feed Item, so a program just added is still not found by its
// path.
class FakeApplications : public Fake<INetFwAuthorizedApplications> {
 public:
  FakeApplications() : Fake(kIidNetFwAuthorizedApplications) {}
  HRESULT STDMETHODCALLTYPE get_Count(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Add(INetFwAuthorizedApplication* application) override {
    // A collection holds a reference of its own, which lets the code release its object after
    // adding it.
    application->AddRef();
    // The cast is unchecked: only a FakeApplication may come in, as CreateAuthorizedApplication
    // makes them.
    added.push_back(static_cast<FakeApplication*>(application));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Remove(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Item(BSTR path, INetFwAuthorizedApplication** application) override {
    // The key is the path as text and is compared exactly, so upper and lower case matter, unlike
    // in Windows paths.
    auto found = listed.find(path);
    if (found == listed.end()) {
      *application = nullptr;
      // The error for a missing entry, by which a caller can tell "not listed" from other
      // failures.
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    found->second->AddRef();
    *application = found->second;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }

  // Filled by the test, which also owns these objects; FakeFirewall does not delete them.
  std::map<std::wstring, FakeApplication*> listed;
  std::vector<FakeApplication*> added;
};

// An opened port. Name, number and protocol are recorded as the code sets them, while the enabled
// state can be read through the interface but changed only by the test.
class FakePort : public Fake<INetFwOpenPort> {
 public:
  FakePort() : Fake(kIidNetFwOpenPort) {}
  HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override {
    name = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IpVersion(NET_FW_IP_VERSION*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IpVersion(NET_FW_IP_VERSION) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Protocol(NET_FW_IP_PROTOCOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Protocol(NET_FW_IP_PROTOCOL value) override {
    protocol = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Port(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Port(LONG value) override {
    port = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Scope(NET_FW_SCOPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Scope(NET_FW_SCOPE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* value) override {
    *value = enabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_BuiltIn(VARIANT_BOOL*) override { return E_NOTIMPL; }

  std::wstring name;
  LONG port = 0;
  int protocol = 0;
  bool enabled = true;
};

// The open ports, with the same two halves as the applications: Item looks only at the listed
// ones, Add only records.
class FakePorts : public Fake<INetFwOpenPorts> {
 public:
  FakePorts() : Fake(kIidNetFwOpenPorts) {}
  HRESULT STDMETHODCALLTYPE get_Count(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Add(INetFwOpenPort* port) override {
    port->AddRef();
    // As with the applications, the object must be one of the fakes, here a FakePort from
    // CreateOpenPort.
    added.push_back(static_cast<FakePort*>(port));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Remove(LONG, NET_FW_IP_PROTOCOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Item(LONG port, NET_FW_IP_PROTOCOL protocol, INetFwOpenPort** open) override {
    // Number and protocol form the key together, so the same number under TCP and under UDP makes
    // two different entries.
    auto found = listed.find({port, protocol});
    if (found == listed.end()) {
      *open = nullptr;
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    found->second->AddRef();
    *open = found->second;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }

  // Entries the test puts in before the call and keeps alive itself.
  std::map<std::pair<LONG, int>, FakePort*> listed;
  std::vector<FakePort*> added;
};

// The profile joins the on/off switch of the firewall with its two collections. Both are members
// and are handed out by reference count, so each call gives the same object and the test sees what
// the code did to it.
class FakeProfile : public Fake<INetFwProfile> {
 public:
  FakeProfile() : Fake(kIidNetFwProfile) {}
  HRESULT STDMETHODCALLTYPE get_Type(NET_FW_PROFILE_TYPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_FirewallEnabled(VARIANT_BOOL* value) override {
    *value = firewallOn ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_FirewallEnabled(VARIANT_BOOL value) override {
    firewallOn = value != VARIANT_FALSE;
    // Counts every call, even one that sets the state it already had, so a test can tell a
    // needless switch from none.
    ++switches;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ExceptionsNotAllowed(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ExceptionsNotAllowed(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NotificationsDisabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_NotificationsDisabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_UnicastResponsesToMulticastBroadcastDisabled(VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_UnicastResponsesToMulticastBroadcastDisabled(VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_RemoteAdminSettings(INetFwRemoteAdminSettings**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IcmpSettings(INetFwIcmpSettings**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_GloballyOpenPorts(INetFwOpenPorts** out) override { return ports.Give(out); }
  HRESULT STDMETHODCALLTYPE get_Services(INetFwServices**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AuthorizedApplications(INetFwAuthorizedApplications** out) override {
    return applications.Give(out);
  }

  FakeApplications applications;
  FakePorts ports;
  // Off at first; a test that needs an active firewall sets it before calling the code.
  bool firewallOn = false;
  int switches = 0;
};

// The step between manager and profile. It can be made to fail there, to show what the code does
// when it has the policy but gets no profile.
class FakePolicy : public Fake<INetFwPolicy> {
 public:
  FakePolicy() : Fake(kIidNetFwPolicy) {}
  HRESULT STDMETHODCALLTYPE get_CurrentProfile(INetFwProfile** out) override {
    // The failure takes no reference and leaves the output pointer as it was.
    if (!hasProfile) return E_FAIL;
    profile.AddRef();
    *out = &profile;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetProfileByType(NET_FW_PROFILE_TYPE, INetFwProfile**) override { return E_NOTIMPL; }

  FakeProfile profile;
  bool hasProfile = true;
};

// The root of the fakes: manager, policy, profile and the collections are nested as members, so
// they live and die together and the code walks from one to the next as with the real firewall.
class FakeManager : public Fake<INetFwMgr> {
 public:
  FakeManager() : Fake(kIidNetFwMgr) {}
  HRESULT STDMETHODCALLTYPE get_LocalPolicy(INetFwPolicy** out) override {
    policy.AddRef();
    *out = &policy;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CurrentProfileType(NET_FW_PROFILE_TYPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RestoreDefaults() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsPortAllowed(BSTR, NET_FW_IP_VERSION, LONG, BSTR, NET_FW_IP_PROTOCOL, VARIANT*,
                                          VARIANT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE IsIcmpTypeAllowed(NET_FW_IP_VERSION, BSTR, BYTE, VARIANT*, VARIANT*) override {
    return E_NOTIMPL;
  }

  FakePolicy policy;
};

// The firewall of one test: installed while it lives; every object the
// code makes is a fake the test can look at.
class FakeFirewall : public FirewallObjects {
 public:
  // Installing returns the objects used until now, which are kept for the destructor.
  FakeFirewall() : previous_(SetFirewallObjects(this)) {}
  ~FakeFirewall() override {
    // The former objects are put back before the made ones are deleted, so no call can reach this
    // one in between through the installed pointer.
    SetFirewallObjects(previous_);
    for (FakeApplication* application : madeApplications) delete application;
    for (FakePort* port : madePorts) delete port;
  }

  HRESULT CreateManager(INetFwMgr** out) override {
    // Plays a system on which the firewall class is not registered: the code gets this error at
    // the very first step.
    if (!available) return REGDB_E_CLASSNOTREG;
    manager.AddRef();
    *out = &manager;
    return S_OK;
  }
  HRESULT CreateAuthorizedApplication(INetFwAuthorizedApplication** out) override {
    // No AddRef here: the count of 1 from construction goes to the caller. The vector keeps a
    // plain pointer, for the checks and for the deletion at the end.
    madeApplications.push_back(new FakeApplication);
    *out = madeApplications.back();
    return S_OK;
  }
  HRESULT CreateOpenPort(INetFwOpenPort** out) override {
    madePorts.push_back(new FakePort);
    *out = madePorts.back();
    return S_OK;
  }

  // A shortcut to the part that tests set up and look at most, past manager and policy.
  FakeProfile& Profile() { return manager.policy.profile; }
  // Every reference the code took is given back: the fakes keep their own,
  // and what was made keeps the one of the collection it was added to.
  void ExpectAllReleased() {
    EXPECT_EQ(manager.References(), 1u);
    EXPECT_EQ(manager.policy.References(), 1u);
    EXPECT_EQ(Profile().References(), 1u);
    EXPECT_EQ(Profile().applications.References(), 1u);
    EXPECT_EQ(Profile().ports.References(), 1u);
    // Item adds a reference to a listed entry with each hit; back at 1 means the code released all
    // of them.
    for (auto& [path, application] : Profile().applications.listed) EXPECT_EQ(application->References(), 1u);
    for (FakeApplication* application : madeApplications) {
      // The expected count is the number of times the object was added. Made it has 1, Add raises
      // it to 2, the code's own release brings it back to 1. An object that was never added must
      // end at 0.
      EXPECT_EQ(application->References(), Added(Profile().applications.added, application));
    }
    for (FakePort* port : madePorts) EXPECT_EQ(port->References(), Added(Profile().ports.added, port));
  }

  // Compares addresses, so an object added twice counts twice and is expected to hold two
  // references.
  template <typename T>
  static ULONG Added(const std::vector<T*>& added, T* object) {
    ULONG count = 0;
    for (T* entry : added) count += entry == object ? 1 : 0;
    return count;
  }

  FakeManager manager;
  // Cleared by a test to let CreateManager fail.
  bool available = true;
  std::vector<FakeApplication*> madeApplications;
  std::vector<FakePort*> madePorts;

 private:
  // Members are initialised in the order of declaration. As the last one, this is set when the
  // manager and the lists exist already, so the object is complete when it gets installed.
  FirewallObjects* previous_;
};

}  // namespace Oxlet::Testing
