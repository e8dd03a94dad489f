/*
 * Builds wave headers in memory and checks how they are parsed, described and read from disk. A
 * case alters some of the fields in WaveFields, WaveBytes lays them out as bytes, and Parse hands
 * these to the header check. The last test writes the same bytes to files, so that the file's real
 * length enters the result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "orbisk/library/tests/test_files.h"
#include "orbisk/library/wave_files.h"

namespace {

// Low byte first, as RIFF files store numbers: 44100 (0xAC44) becomes 44 AC 00 00. The string must
// already reach past the place written.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// The defaults give 16 bit stereo at 44.1 KHz, 176400 bytes per second. Cases use designated
// initializers, which must follow the order of declaration. Each id needs at least four
// characters, because four are copied.
struct WaveFields {
  uint32_t Rate = 44100;
  uint16_t Bits = 16;
  uint16_t Channels = 2;
  uint16_t Tag = 1;
  uint32_t FormatSize = 16;
  const char* Riff = "RIFF";
  const char* Wave = "WAVE";
  const char* Fmt = "fmt ";
};

// A header of 44 bytes (RIFF, fmt and the data chunk's head).
std::string WaveBytes(const WaveFields& fields, size_t total = 44) {
  // The buffer has at least 44 bytes whatever the total, so every write below stays inside it and
  // the size fields cannot wrap below zero. The resize at the end does the cutting.
  std::string s(std::max<size_t>(total, 44), '\0');
  std::memcpy(&s[0], fields.Riff, 4);
  Put32(s, 4, static_cast<uint32_t>(s.size() - 8));
  std::memcpy(&s[8], fields.Wave, 4);
  std::memcpy(&s[12], fields.Fmt, 4);
  Put32(s, 16, fields.FormatSize);
  Put16(s, 20, fields.Tag);
  Put16(s, 22, fields.Channels);
  Put32(s, 24, fields.Rate);
  // For the defaults 2 * 16 / 8 = 4 bytes per sample frame. A rate of 0 makes the byte rate 0 too,
  // which the check must refuse.
  uint16_t align = static_cast<uint16_t>(fields.Channels * fields.Bits / 8);
  Put32(s, 28, fields.Rate * align);
  Put16(s, 32, align);
  Put16(s, 34, fields.Bits);
  std::memcpy(&s[36], "data", 4);
  Put32(s, 40, static_cast<uint32_t>(s.size() - 44));
  s.resize(total);
  return s;
}

TWaveHeader Parse(const std::string& bytes, bool& ok) {
  TWaveHeader header;
  ok = ParseWaveHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), header);
  return header;
}

// The bit depth ends at byte 36, so a header cut there is still valid and the data chunk's head is
// not needed. The ids are compared without regard to case.
TEST(WaveFiles, ChecksTheHeader) {
  struct Case {
    const char* What;
    std::string Bytes;
    bool Valid;
  } cases[] = {
      {"plain", WaveBytes({}), true},
      {"36 bytes", WaveBytes({}, 36), true},
      {"35 bytes", WaveBytes({}, 35), false},
      {"lower case", WaveBytes({.Riff = "riff", .Wave = "wave", .Fmt = "FmT "}), true},
      {"another form", WaveBytes({.Wave = "AVI "}), false},
      {"no fmt chunk", WaveBytes({.Fmt = "data"}), false},
      {"short format chunk", WaveBytes({.FormatSize = 14}), false},
      {"byte rate 0", WaveBytes({.Rate = 0}), false},
  };
  for (const Case& c : cases) {
    bool ok = false;
    Parse(c.Bytes, ok);
    EXPECT_EQ(ok, c.Valid) << c.What;
  }
}

// The length is (size - 44) / byte rate. For 176444 that is 176400 / 176400 = 1 second; the second
// case gives 1 + 3661 = 3662 seconds, or 01:01:02. The size is passed separately, so no large
// buffers are needed.
TEST(WaveFiles, DescribeLengthAndFormat) {
  struct Case {
    WaveFields Spec;
    int64_t Size;
    const wchar_t* Expected;
  } cases[] = {
      {{}, 176444, L"00:00:01 (44.1 KHz 16 bit stereo)\r\nPCM"},
      {{.Rate = 8000, .Bits = 8, .Channels = 1, .Tag = 7}, 8044 + 8000 * 3661, L"01:01:02 (8.0 KHz 8 bit mono)\r\nMu-law"},
      {{.Rate = 48000, .Bits = 24, .Channels = 6, .Tag = 65534}, 44 + 864000 * 90,
       L"00:01:30 (48.0 KHz 24 bit 6 channels)\r\nextensible"},
      {{.Tag = 4242}, 44, L"00:00:00 (44.1 KHz 16 bit stereo)\r\nunknown"},
      // Shorter than a plain header: no length (not a negative one).
      {{}, 36, L"00:00:00 (44.1 KHz 16 bit stereo)\r\nPCM"},
      // A day and a second wraps to one second.
      {{.Rate = 1000, .Bits = 8, .Channels = 1}, 44 + 1000LL * 86401, L"00:00:01 (1.0 KHz 8 bit mono)\r\nPCM"},
  };
  TFormatSettings settings;
  for (const Case& c : cases) {
    bool ok = false;
    TWaveHeader header = Parse(WaveBytes(c.Spec), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(WaveInfoText(header, c.Size, settings), c.Expected);
  }
  EXPECT_EQ(WaveLengthSeconds(20, TWaveHeader{.AverageBytesPerSecond = 100}), 0.0);
  settings.DecimalSeparator = L',';
  bool ok = false;
  // The first 16 characters end just after the comma and the "K", enough to show that the
  // separator comes from the settings passed in.
  EXPECT_EQ(WaveInfoText(Parse(WaveBytes({}), ok), 44, settings).substr(0, 16), L"00:00:00 (44,1 K");
  EXPECT_EQ(WaveFormatTagName(85), L"MPEG layer 3");
  EXPECT_EQ(WaveFormatTagName(57), L"CS IMA ADPCM (Crystal Semiconductor)");
}

TEST(WaveFiles, ReadTheStartOfAFile) {
  std::wstring folder = MakeTestFolder(L"WaveFiles");
  WriteAll(folder + L"second.wav", WaveBytes({}, 176444));
  WriteAll(folder + L"short.wav", WaveBytes({}, 35));
  WriteAll(folder + L"header.wav", WaveBytes({}, 36));
  std::wstring text = L"old";
  EXPECT_TRUE(ReadWaveInfo(folder + L"second.wav", text));
  EXPECT_EQ(text, L"00:00:01 (44.1 KHz 16 bit stereo)\r\nPCM");
  EXPECT_TRUE(ReadWaveInfo(folder + L"header.wav", text));
  // The text still holds the description of header.wav here, so the empty string below proves that
  // a failed read clears it.
  EXPECT_FALSE(ReadWaveInfo(folder + L"short.wav", text));
  EXPECT_EQ(text, L"");
  EXPECT_FALSE(ReadWaveInfo(folder + L"missing.wav", text));
  RemoveTestFolder(folder);
}

}  // namespace
