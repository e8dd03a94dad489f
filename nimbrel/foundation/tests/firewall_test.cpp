// The firewall exception against fake firewall objects that count their
// references, and once against Wine's own objects.
#include "foundation/firewall.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "firewall_fakes.h"

namespace Oxlet {
namespace {

using Testing::FakeApplication;
using Testing::FakeFirewall;
using Testing::FakePort;
using Testing::FakeProfile;

// The tests below key and compare the same path as a wide literal, so change both spellings
// together or the fake list no longer matches.
constexpr char kProgram[] = "C:\\Quindle\\Nimbrel.exe";

TEST(Firewall, AProgramListedAndEnabledIsLeftAsItIs) {
  FakeFirewall firewall;
  FakeApplication listed;
  firewall.Profile().applications.listed[L"C:\\Quindle\\Nimbrel.exe"] = &listed;
  EXPECT_TRUE(AddFirewallApplication("Quindle Nimbrel", kProgram));
  EXPECT_TRUE(firewall.madeApplications.empty());
  EXPECT_TRUE(firewall.Profile().applications.added.empty());
  firewall.ExpectAllReleased();
}

TEST(Firewall, AProgramListedButDisabledOrMissingIsAdded) {
  for (bool listedDisabled : {true, false}) {
    SCOPED_TRACE(listedDisabled);
    FakeFirewall firewall;
    FakeApplication listed;
    listed.enabled = false;
    // The second pass leaves the list empty, so a disabled entry and a missing one must both end
    // in exactly one added entry.
    if (listedDisabled) firewall.Profile().applications.listed[L"C:\\Quindle\\Nimbrel.exe"] = &listed;
    // The last three bytes are the UTF-8 form of U+D55C, so the name check below shows that the
    // text is converted and not widened byte by byte.
    EXPECT_TRUE(AddFirewallApplication("Quindle Nimbrel \xed\x95\x9c", kProgram));
    ASSERT_EQ(firewall.Profile().applications.added.size(), 1u);
    const FakeApplication* added = firewall.Profile().applications.added[0];
    EXPECT_EQ(added->path, L"C:\\Quindle\\Nimbrel.exe");
    EXPECT_EQ(added->name, L"Quindle Nimbrel \xd55c");
    EXPECT_TRUE(added->enabled);
    firewall.ExpectAllReleased();
  }
}

TEST(Firewall, NoFirewallMeansNothingToDo) {
  FakeFirewall missing;
  missing.available = false;
  EXPECT_TRUE(AddFirewallApplication("Quindle Nimbrel", kProgram));
  EXPECT_TRUE(AddFirewallPort("Quindle Nimbrel", 80, 6));

  FakeFirewall noProfile;
  // The firewall exists here but has no profile. That still counts as success, and no application
  // object may be made.
  noProfile.manager.policy.hasProfile = false;
  EXPECT_TRUE(AddFirewallApplication("Quindle Nimbrel", kProgram));
  EXPECT_TRUE(noProfile.madeApplications.empty());
  noProfile.ExpectAllReleased();
}

TEST(Firewall, AnEmptyPathOrNameIsOutOfMemory) {
  FakeFirewall firewall;
  // This starts as true so that the check below proves the failing call cleared it.
  bool enabled = true;
  EXPECT_EQ(IsAppAuthorized(&firewall.Profile(), L"", enabled), E_OUTOFMEMORY);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(AuthorizeApp(&firewall.Profile(), L"", L"Quindle Nimbrel"), E_OUTOFMEMORY);
  EXPECT_EQ(AuthorizeApp(&firewall.Profile(), L"C:\\x.exe", L""), E_OUTOFMEMORY);
  EXPECT_FALSE(AddFirewallApplication("Quindle Nimbrel", ""));
  EXPECT_TRUE(firewall.Profile().applications.added.empty());
  firewall.ExpectAllReleased();
}

TEST(Firewall, PortsOpenOnceAndTheSwitchMovesOnlyWhenNeeded) {
  FakeFirewall firewall;
  FakePort open;
  // The key is port and protocol together: 8080 with 6 (TCP) is open, so the first call adds
  // nothing, while 8080 with 17 (UDP) is a different entry and gets added.
  firewall.Profile().ports.listed[{8080, 6}] = &open;
  EXPECT_TRUE(AddFirewallPort("web", 8080, 6));
  EXPECT_TRUE(firewall.Profile().ports.added.empty());
  EXPECT_TRUE(AddFirewallPort("web", 8080, 17));
  ASSERT_EQ(firewall.Profile().ports.added.size(), 1u);
  EXPECT_EQ(firewall.Profile().ports.added[0]->port, 8080);
  EXPECT_EQ(firewall.Profile().ports.added[0]->protocol, 17);
  EXPECT_EQ(firewall.Profile().ports.added[0]->name, L"web");
  firewall.ExpectAllReleased();

  FakeProfile& profile = firewall.Profile();
  // The fake profile starts switched off, so turning it off counts no switch, and of the two calls
  // to turn it on only the first does.
  EXPECT_EQ(TurnFirewallOff(&profile), S_OK);
  EXPECT_EQ(profile.switches, 0);
  EXPECT_EQ(TurnFirewallOn(&profile), S_OK);
  EXPECT_EQ(TurnFirewallOn(&profile), S_OK);
  EXPECT_EQ(profile.switches, 1);
  bool on = false;
  EXPECT_EQ(IsFirewallOn(&profile, on), S_OK);
  EXPECT_TRUE(on);
}

TEST(Firewall, WinesFirewallTakesTheProgram) {
  // COM must be running on this thread before the real firewall objects can be created; the
  // CoUninitialize at the end balances this call.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::string utf8;
  // Narrowing by cast gives valid UTF-8 only for characters below 128.
  for (const wchar_t* p = path; *p != L'\0'; ++p) utf8 += static_cast<char>(*p);  // an ASCII build path
  EXPECT_TRUE(AddFirewallApplication("Quindle Nimbrel", utf8));
  CoUninitialize();
}

}  // namespace
}  // namespace Oxlet
