/*
 * Tests the decoding of processor identification apart from the machine it runs on. Made-up
 * register values go into the pure functions that derive feature flags, the vendor text and a
 * model name, so old and unusual processors can be covered on any computer. Only the last test
 * asks the real processor, and it checks little more than that the answers are plausible and agree
 * with each other.
 */
#include <gtest/gtest.h>

#include <string>

#include "orbisk/library/cpu_utils.h"

namespace {

TCpuidRegisters Leaf1(uint32_t eax, uint32_t edx) {
  TCpuidRegisters r;
  r.Eax = eax;
  r.Edx = edx;
  return r;
}

// The family is bits 8 to 11 of the leaf 1 signature: 0x435 gives 4, which yields no flags at all,
// and 0x52C gives 5, which counts as modern. The 3DNow! bit counts only if the highest extended
// leaf is at least 0x80000001, so the row with 0x80000000 ignores it.
TEST(CpuFeatures, DecodeFromTheRegistersOfTheLeaves) {
  constexpr uint32_t kMmx = 1u << 23, kSse = 1u << 25, kSse2 = 1u << 26, k3DNow = 1u << 31;
  struct Case {
    const char* What;
    bool HasCpuid;
    uint32_t Leaf1Eax, Leaf1Edx, ExtendedMax, Extended1Edx;
    uint8_t Expected;
  } cases[] = {
      {"no CPUID", false, 0x6F6, kMmx | kSse, 0x80000008u, k3DNow, 0},
      {"a 486 (family 4)", true, 0x435, kMmx, 0x80000001u, k3DNow, 0},
      {"Pentium without extensions", true, 0x52C, 0, 0, 0, kCpuModern},
      {"Pentium MMX", true, 0x543, kMmx, 0, 0, kCpuModern | kCpuMmx},
      {"Core 2", true, 0x6F6, kMmx | kSse | kSse2, 0x80000008u, 0,
       kCpuModern | kCpuMmx | kCpuSse | kCpuSse2},
      {"K6-2 with 3DNow!", true, 0x58C, kMmx, 0x80000001u, k3DNow, kCpuModern | kCpuMmx | kCpu3DNow},
      {"3DNow! bit without the extended leaf", true, 0x58C, kMmx, 0x80000000u, k3DNow, kCpuModern | kCpuMmx},
      {"family bits 8 to 11 only", true, 0xFF0, 0, 0, 0, kCpuModern},
  };
  for (const Case& c : cases) {
    TCpuidReadings readings;
    readings.HasCpuid = c.HasCpuid;
    readings.Leaf1 = Leaf1(c.Leaf1Eax, c.Leaf1Edx);
    readings.Extended0.Eax = c.ExtendedMax;
    readings.Extended1.Edx = c.Extended1Edx;
    EXPECT_EQ(DecodeCpuFeatures(readings), c.Expected) << c.What;
  }
}

// The modern flag has no text of its own, so it adds neither a name nor a separator.
TEST(CpuFeatures, NameTheSetExtensions) {
  EXPECT_EQ(CpuFeatureNames(0), L"");
  EXPECT_EQ(CpuFeatureNames(kCpuModern), L"");
  EXPECT_EQ(CpuFeatureNames(kCpuModern | kCpuMmx | kCpuSse2), L"MMX, SSE2");
  EXPECT_EQ(CpuFeatureNames(0x1F), L"MMX, SSE, SSE2, 3DNow!");
}

TEST(CpuModel, VendorTextAndNames) {
  TCpuidRegisters leaf0;
  // The text is read in the order Ebx, Edx, Ecx, low byte first: 0x756E6547 holds 47 65 6E 75,
  // "Genu".
  leaf0.Ebx = 0x756E6547;  // "Genu"
  leaf0.Edx = 0x49656E69;  // "ineI"
  leaf0.Ecx = 0x6C65746E;  // "ntel"
  EXPECT_EQ(CpuVendorOf(leaf0), "GenuineIntel");

  struct Case {
    bool HasCpuid;
    const char* Vendor;
    uint32_t Signature;
    const wchar_t* Expected;
  } cases[] = {
      {true, "GenuineIntel", 0x6F6, L"Intel Core 2 Duo"},
      {true, "GenuineIntel", 0x906EA, L"Intel (000906EA)"},
      {true, "GenuineIntel", 0xF24, L"Intel Pentium 4-M"},
      {true, "GenuineIntel", 0x2543, L"Intel Pentium MMX"},
      {true, "AuthenticAMD", 0x10FF0, L"AMD 64"},
      {true, "AuthenticAMD", 0x6A0, L"AMD Athlon Barton"},
      {true, "AuthenticAMD", 0x6F6, L"AMD (000006F6)"},
      {true, "CyrixInstead", 0x6F6, L"CyrixInstead"},
      {false, "GenuineIntel", 0x6F6, L"?"},
  };
  for (const Case& c : cases) EXPECT_EQ(CpuModelNameOf(c.HasCpuid, c.Vendor, c.Signature), c.Expected) << c.Vendor;
}

TEST(CpuModel, ThisMachineHasAModernProcessor) {
  // The mask leaves out the newer extensions, which may differ between machines.
  EXPECT_EQ(CpuFeatures() & (kCpuModern | kCpuMmx), kCpuModern | kCpuMmx);
  EXPECT_EQ(CpuVendor().size(), 12u);
  EXPECT_FALSE(CpuModelName().empty());
  EXPECT_EQ(CpuLeaf1().Eax, CpuSignature());
}

}  // namespace
