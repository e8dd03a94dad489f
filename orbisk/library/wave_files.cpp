/*
 * Reads the first bytes of a WAVE file, checks them and builds a two-line description from them.
 * ReadWaveInfo drives the rest: it passes the bytes to ParseWaveHeader and the header with the
 * file's size to WaveInfoText, which works out the length and looks up the format's name. The
 * length is an estimate from size and byte rate, as the data chunk itself is not read.
 */
#include "orbisk/library/wave_files.h"

#include <windows.h>

#include <cmath>

#include "orbisk/library/text_formats.h"

namespace {

// The top byte is cast before its shift because as an int a value from 0x80 up would run into the
// sign bit.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Only the file's byte is raised to upper case, so id must be given in upper case: "FMT " matches
// "fmt ".
bool IdentifierIs(const uint8_t* p, const char* id) {
  for (int i = 0; i < 4; ++i) {
    uint8_t c = p[i];
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c != static_cast<uint8_t>(id[i])) return false;
  }
  return true;
}

}  // namespace

bool ParseWaveHeader(const uint8_t* data, size_t size, TWaveHeader& header) {
  // Reset first, so that a refused file leaves zeros and not the values of an earlier one.
  header = TWaveHeader{};
  // The last field read is the two bytes at offset 34, hence 36. The format chunk must come
  // directly after "WAVE".
  if (size < 36) return false;
  if (!IdentifierIs(data, "RIFF") || !IdentifierIs(data + 8, "WAVE") || !IdentifierIs(data + 12, "FMT ")) {
    return false;
  }
  if (Read32(data + 16) < 16) return false;
  TWaveHeader read;
  read.FormatTag = Read16(data + 20);
  read.Channels = Read16(data + 22);
  read.SamplesPerSecond = Read32(data + 24);
  read.AverageBytesPerSecond = Read32(data + 28);
  read.BlockAlign = Read16(data + 32);
  read.BitsPerSample = Read16(data + 34);
  // The byte rate is the divisor for the length.
  if (read.AverageBytesPerSecond == 0) return false;
  header = read;
  return true;
}

double WaveLengthSeconds(int64_t fileSize, const TWaveHeader& header) {
  if (fileSize <= 44 || header.AverageBytesPerSecond == 0) return 0;
  // For example, 176444 bytes at 176400 bytes per second give (176444 - 44) / 176400 = 1 second.
  return static_cast<double>(fileSize - 44) / header.AverageBytesPerSecond;
}

std::wstring WaveFormatTagName(uint16_t tag) {
  static const struct {
    uint16_t Tag;
    const wchar_t* Name;
  } kNames[] = {
      {1, L"PCM"},
      {2, L"ADPCM"},
      {3, L"IEEE float"},
      {4, L"VSELP (Compaq)"},
      {5, L"IBM CVSD"},
      {6, L"A-law"},
      {7, L"Mu-law"},
      {8, L"DTS"},
      {9, L"DRM (digital rights management)"},
      {16, L"OKI ADPCM"},
      {17, L"DVI ADPCM (Intel)"},
      {18, L"Mediaspace ADPCM (Videologic)"},
      {19, L"Sierra ADPCM"},
      {20, L"G723 ADPCM"},
      {21, L"DIGISTD (DSP Solutions)"},
      {22, L"DIGIFIX (DSP Solutions)"},
      {23, L"Dialogic OKI ADPCM"},
      {24, L"Media Vision ADPCM"},
      {25, L"CU Codec (Hewlett-Packard)"},
      {32, L"Yamaha ADPCM"},
      {33, L"SONARC Speech Compression"},
      {34, L"DSP Group Truespeech"},
      {35, L"Echo Speech Corporation"},
      {36, L"Audiofile AF36 (Virtual Music)"},
      {37, L"APTX (Audio Processing Technology)"},
      {38, L"Audiofile AF10 (Virtual Music)"},
      {39, L"PROSODY 1612 (Aculab)"},
      {40, L"LRC (Merging Technologies)"},
      {48, L"Dolby AC2"},
      {49, L"GSM 610"},
      {50, L"MSN Audio"},
      {51, L"Antex ADPCME"},
      {52, L"VQLPC (Control Resources)"},
      {53, L"DIGIREAL (DSP Solutions)"},
      {54, L"DIGIADPCM (DSP Solutions)"},
      {55, L"CR10 (Control Resources)"},
      {56, L"NMS VBXADPCM (Natural MicroSystems)"},
      {57, L"CS IMA ADPCM (Crystal Semiconductor)"},
      {80, L"MPEG"},
      {82, L"RT24 (InSoft)"},
      {83, L"PAC (InSoft)"},
      {85, L"MPEG layer 3"},
      {65534, L"extensible"},
      {65535, L"unofficial (development)"},
  };
  for (const auto& entry : kNames) {
    if (entry.Tag == tag) return entry.Name;
  }
  return L"unknown";
}

std::wstring WaveInfoText(const TWaveHeader& header, int64_t fileSize, const TFormatSettings& settings) {
  // The length as a time of day: to the millisecond, hours wrapping after 24.
  std::wstring clock = FormatClockTime(std::llround(WaveLengthSeconds(fileSize, header) * 1000.0));
  std::wstring channels = header.Channels == 1   ? L"mono"
                          : header.Channels == 2 ? L"stereo"
                                                 : std::to_wstring(header.Channels) + L" channels";
  // The rate is shown in thousands with one decimal, so 44100 gives 44.1.
  return clock + L" (" + FormatNumber(header.SamplesPerSecond * 0.001, 1, settings) + L" KHz " +
         std::to_wstring(header.BitsPerSample) + L" bit " + channels + L")\r\n" +
         WaveFormatTagName(header.FormatTag);
}

bool ReadWaveInfo(const std::wstring& fileName, std::wstring& text) {
  text.clear();
  HANDLE file = CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Covers the 36 bytes the parser needs. The parser gets the count really read, so a shorter file
  // is refused instead of being judged by the zeros here.
  uint8_t start[38] = {};
  DWORD read = 0;
  LARGE_INTEGER size{};
  bool ok = ReadFile(file, start, sizeof start, &read, nullptr) && GetFileSizeEx(file, &size);
  // Closed before the results are checked, so no return below leaks the handle.
  CloseHandle(file);
  TWaveHeader header;
  if (!ok || !ParseWaveHeader(start, read, header)) return false;
  text = WaveInfoText(header, size.QuadPart);
  return true;
}
