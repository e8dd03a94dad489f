// What the sound open dialog tells of a WAVE file: its header read from
// the first bytes, the playing length, the format tag's name and the text
// that shows length and format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vcl/format_settings.h"

struct TWaveHeader {
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SamplesPerSecond = 0;
  uint32_t AverageBytesPerSecond = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};

// The header from the start of a file: at least 36 bytes, "RIFF", "WAVE"
// and "fmt " in any letter case, a format chunk of 16 bytes or more and an
// average byte rate other than 0.
bool ParseWaveHeader(const uint8_t* data, size_t size, TWaveHeader& header);
// Seconds of sound in a file of FileSize bytes (its data after the 44 bytes
// of a plain header); 0 for a shorter file or without a byte rate.
double WaveLengthSeconds(int64_t fileSize, const TWaveHeader& header);
// The registered name of a format tag; "unknown" for any other.
std::wstring WaveFormatTagName(uint16_t tag);
// "hh:nn:ss (44.1 KHz 16 bit stereo)", CR LF and the format's name.
std::wstring WaveInfoText(const TWaveHeader& header, int64_t fileSize,
                          const TFormatSettings& settings = FormatSettings);
// The info text of a file (opened for reading, other writers denied);
// false, and Text empty, when the file cannot be read or is no WAVE file.
bool ReadWaveInfo(const std::wstring& fileName, std::wstring& text);
