// The processor: its feature flags (worked out once at start-up), its
// signature and vendor from the CPUID instruction, and its model name.
#pragma once

#include <cstdint>
#include <string>

// Feature flags.
constexpr uint8_t kCpuModern = 1;  // CPUID exists and the family is 5 or more
constexpr uint8_t kCpuMmx = 2;
constexpr uint8_t kCpuSse = 4;
constexpr uint8_t kCpuSse2 = 8;
constexpr uint8_t kCpu3DNow = 16;

struct TCpuidRegisters {
  uint32_t Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
};

// What the flags are made of: whether the instruction exists and the
// leaves 0, 1, 0x80000000 and 0x80000001 (the last only asked when
// 0x80000000 reports it).
struct TCpuidReadings {
  bool HasCpuid = false;
  TCpuidRegisters Leaf0;
  TCpuidRegisters Leaf1;
  TCpuidRegisters Extended0;
  TCpuidRegisters Extended1;
};

uint8_t DecodeCpuFeatures(const TCpuidReadings& readings);
// The 12 characters of EBX, EDX and ECX of leaf 0, low byte first.
std::string CpuVendorOf(const TCpuidRegisters& leaf0);
// "?" without CPUID; the model of the two vendors' signature tables, or
// "AMD (" / "Intel (" + the signature in 8 hexadecimal digits + ")"; any
// other vendor's text as it stands.
std::wstring CpuModelNameOf(bool hasCpuid, const std::string& vendor, uint32_t signature);
// The names of the set flags among MMX, SSE, SSE2 and 3DNow!, joined with
// ", "; empty when none is set.
std::wstring CpuFeatureNames(uint8_t features);

// This machine, asked of the instruction.
TCpuidReadings ReadCpuid();
// The flags of this machine, computed when the program starts.
uint8_t CpuFeatures();
// EAX of leaf 1 (0 without CPUID).
uint32_t CpuSignature();
TCpuidRegisters CpuLeaf1();
std::string CpuVendor();
std::wstring CpuModelName();
