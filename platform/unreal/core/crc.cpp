/*
 * Computes a CRC one byte at a time through a table built at compile time; both public functions
 * share that table and invert the register at the start and the end.
 */
#include "unreal/core/crc.h"

#include <array>

#include "unreal/core/text.h"

namespace {

constexpr std::array<DWORD, 256> MakeCRCTable() {
  std::array<DWORD, 256> Table{};
  for (DWORD i = 0; i < 256; i++) {
    DWORD CRC = i << 24;
    for (int Bit = 0; Bit < 8; Bit++) CRC = (CRC & 0x80000000) ? (CRC << 1) ^ 0x04C11DB7 : CRC << 1;
    Table[i] = CRC;
  }
  return Table;
}

constexpr std::array<DWORD, 256> CRCTable = MakeCRCTable();

DWORD AddByte(DWORD CRC, BYTE Byte) { return (CRC << 8) ^ CRCTable[(CRC >> 24) ^ Byte]; }

}  // namespace

DWORD appMemCrc(const void* InData, INT Length, DWORD CRC) {
  const BYTE* Data = static_cast<const BYTE*>(InData);
  // Inverting here undoes the final inversion of an earlier result, so a caller can pass that
  // result as CRC and continue over the next block.
  CRC = ~CRC;
  for (INT i = 0; i < Length; i++) CRC = AddByte(CRC, Data[i]);
  return ~CRC;
}

DWORD appStrCrcCaps(const TCHAR* Text) {
  DWORD CRC = 0xFFFFFFFF;
  for (; *Text; Text++) {
    TCHAR Char = appToUpper(*Text);
    CRC = AddByte(CRC, Char & 0xFF);
    CRC = AddByte(CRC, (Char >> 8) & 0xFF);
  }
  return ~CRC;
}
