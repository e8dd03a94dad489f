/*
 * Identifies the processor through the CPUID instruction. ReadCpuid collects the raw registers;
 * separate functions turn such readings into flags, vendor text and model name without touching
 * the hardware, so they work on readings from any source. The accessors at the end join both
 * halves for this machine through MachineReadings, which asks the processor once and keeps the
 * answer for the whole run.
 */
#include "orbisk/library/cpu_utils.h"

#include <cpuid.h>

#include <cstdio>
#include <initializer_list>

uint8_t DecodeCpuFeatures(const TCpuidReadings& readings) {
  // Bits 8-11 of the signature hold the family. 0x543 gives 5 and passes; 0x484 gives 4 and
  // returns no flags at all, whatever EDX says.
  if (!readings.HasCpuid || ((readings.Leaf1.Eax >> 8) & 0xF) < 5) return 0;
  uint8_t features = kCpuModern;
  uint32_t edx = readings.Leaf1.Edx;
  if (edx & (1u << 23)) features |= kCpuMmx;
  if (edx & (1u << 25)) features |= kCpuSse;
  if (edx & (1u << 26)) features |= kCpuSse2;
  // Bit 31 counts only when leaf 0x80000000 reports the extended leaf; the test is repeated here
  // because the readings need not come from ReadCpuid.
  if (readings.Extended0.Eax >= 0x80000001u && (readings.Extended1.Edx & (1u << 31))) features |= kCpu3DNow;
  return features;
}

std::string CpuVendorOf(const TCpuidRegisters& leaf0) {
  std::string vendor;
  // The text runs through EBX, EDX, ECX in that order. An EBX of 0x756E6547 yields 0x47, 0x65,
  // 0x6E, 0x75, which is "Genu".
  for (uint32_t word : {leaf0.Ebx, leaf0.Edx, leaf0.Ecx}) {
    for (int shift = 0; shift < 32; shift += 8) vendor += static_cast<char>((word >> shift) & 0xFF);
  }
  return vendor;
}

namespace {

struct TCpuModel {
  const wchar_t* Name;
  std::initializer_list<uint32_t> Signatures;
};

// A signature identifies a model only together with its vendor: 0x612 is an Athlon here and a
// Pentium Pro in the Intel table, so the two tables cannot be merged.
const TCpuModel kAmdModels[] = {
    {L"AMD 80486", {0x484, 0x494}},
    {L"AMD 5x86", {0x4E4, 0x4F4}},
    {L"AMD K5", {0x501, 0x514, 0x524}},
    {L"AMD K6", {0x561, 0x562, 0x570}},
    {L"AMD K6-2", {0x580, 0x589, 0x58C}},
    {L"AMD K6-III", {0x591}},
    {L"AMD K6-2+ / K6-III+", {0x5D0, 0x5D4}},
    {L"AMD Athlon", {0x612, 0x621, 0x622}},
    {L"AMD Duron Spitfire", {0x630, 0x631}},
    {L"AMD Athlon Thunderbird", {0x642, 0x644}},
    {L"AMD Athlon Palomino", {0x661, 0x662}},
    {L"AMD Duron Morgan", {0x670, 0x671}},
    {L"AMD Athlon Thoroughbred", {0x680, 0x681}},
    {L"AMD Athlon Barton", {0x6A0}},
    {L"AMD 64", {0xF48, 0xFC0, 0xFF0, 0x10FF0}},
    {L"AMD Opteron", {0xF51, 0xF58}},
};

const TCpuModel kIntelModels[] = {
    {L"Intel 80486 SX", {0x423, 0x45B}},
    {L"Intel 80486 DX", {0x435, 0x436, 0x470, 0x480}},
    {L"Intel Pentium",
     {0x513, 0x515, 0x517, 0x51A, 0x521, 0x522, 0x524, 0x525, 0x526, 0x52B, 0x52C, 0x570, 0x1532, 0x2525, 0x252C}},
    {L"Intel Pentium MMX", {0x543, 0x544, 0x581, 0x582, 0x1543, 0x2543}},
    {L"Intel Pentium Pro", {0x611, 0x612, 0x616, 0x617, 0x619}},
    {L"Intel Pentium II", {0x633, 0x634, 0x650, 0x651, 0x652, 0x653, 0x660, 0x665, 0x66A}},
    {L"Intel Pentium III", {0x672, 0x673, 0x681, 0x683, 0x686, 0x68A, 0x6A1, 0x6A4, 0x6B1, 0x6B4}},
    {L"Intel Pentium M", {0x695, 0x6D6}},
    {L"Intel Core 2 Duo", {0x6F2, 0x6F6}},
    {L"Intel Pentium 4 Wilamette", {0xF05, 0xF07, 0xF0A, 0xF12, 0xF13}},
    {L"Intel Pentium 4 Northwood", {0xF22, 0xF25, 0xF27, 0xF28, 0xF29}},
    {L"Intel Pentium 4-M", {0xF24}},
    {L"Intel Pentium 4 Prescott", {0xF33, 0xF34, 0xF41}},
};

// The whole signature must match, stepping included. An unlisted one falls back to maker and
// number: 0x6F7 from Intel gives "Intel (000006F7)", 16 characters, which fits the buffer with its
// terminator.
template <size_t N>
std::wstring LookUpModel(const TCpuModel (&models)[N], const wchar_t* maker, uint32_t signature) {
  for (const TCpuModel& model : models) {
    for (uint32_t listed : model.Signatures) {
      if (listed == signature) return model.Name;
    }
  }
  wchar_t text[32];
  swprintf(text, 32, L"%ls (%08X)", maker, signature);
  return text;
}

}  // namespace

std::wstring CpuModelNameOf(bool hasCpuid, const std::string& vendor, uint32_t signature) {
  if (!hasCpuid) return L"?";
  if (vendor == "AuthenticAMD") return LookUpModel(kAmdModels, L"AMD", signature);
  if (vendor == "GenuineIntel") return LookUpModel(kIntelModels, L"Intel", signature);
  return std::wstring(vendor.begin(), vendor.end());
}

std::wstring CpuFeatureNames(uint8_t features) {
  // kCpuModern has no entry, so that flag alone gives an empty text. The table's order is the
  // order of the output: 7 gives "MMX, SSE".
  static const struct {
    uint8_t Flag;
    const wchar_t* Name;
  } kNames[] = {{kCpuMmx, L"MMX"}, {kCpuSse, L"SSE"}, {kCpuSse2, L"SSE2"}, {kCpu3DNow, L"3DNow!"}};
  std::wstring names;
  for (const auto& entry : kNames) {
    if (!(features & entry.Flag)) continue;
    if (!names.empty()) names += L", ";
    names += entry.Name;
  }
  return names;
}

namespace {

TCpuidRegisters Cpuid(uint32_t leaf) {
  TCpuidRegisters r;
  __cpuid(leaf, r.Eax, r.Ebx, r.Ecx, r.Edx);
  return r;
}

}  // namespace

TCpuidReadings ReadCpuid() {
  TCpuidReadings readings;
  // Answers 0 when bit 21 of the flags register cannot be toggled.
  if (__get_cpuid_max(0, nullptr) == 0) return readings;
  readings.HasCpuid = true;
  readings.Leaf0 = Cpuid(0);
  // EAX of leaf 0 is the highest basic leaf, EAX of 0x80000000 the highest extended one. A leaf
  // beyond its limit is not asked, and its registers stay zero.
  if (readings.Leaf0.Eax >= 1) readings.Leaf1 = Cpuid(1);
  readings.Extended0 = Cpuid(0x80000000u);
  if (readings.Extended0.Eax >= 0x80000001u) readings.Extended1 = Cpuid(0x80000001u);
  return readings;
}

namespace {

const TCpuidReadings& MachineReadings() {
  // A local static is filled on the first call, so start-up code of another unit can ask before
  // this unit's own variables are set.
  static const TCpuidReadings readings = ReadCpuid();
  return readings;
}

// Worked out when the program starts, as every unit that asks expects.
[[maybe_unused]] const uint8_t featuresAtStart = CpuFeatures();

}  // namespace

uint8_t CpuFeatures() {
  static const uint8_t features = DecodeCpuFeatures(MachineReadings());
  return features;
}

uint32_t CpuSignature() { return MachineReadings().Leaf1.Eax; }

TCpuidRegisters CpuLeaf1() { return MachineReadings().Leaf1; }

// Without CPUID the zero registers would decode to twelve null characters, hence the separate
// empty string.
std::string CpuVendor() { return MachineReadings().HasCpuid ? CpuVendorOf(MachineReadings().Leaf0) : std::string(); }

std::wstring CpuModelName() { return CpuModelNameOf(MachineReadings().HasCpuid, CpuVendor(), CpuSignature()); }
