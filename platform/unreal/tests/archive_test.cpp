/*
 * Checks the byte format of compact integers and strings in archives, and how a reader behaves on
 * damaged data. The format tests write a value into a byte array, compare the size or the bytes,
 * and read it back. The damage tests expect the error flag and a cleared result.
 */
#include <gtest/gtest.h>

#include "unreal/core.h"

namespace {

TArray<BYTE> Bytes(std::initializer_list<int> List) {
  TArray<BYTE> Result;
  for (int Byte : List) Result.AddItem(static_cast<BYTE>(Byte));
  return Result;
}

// The first byte holds the sign (0x80), a continuation bit (0x40) and six bits of value; later
// bytes hold a continuation bit (0x80) and seven bits. So -64 is 0xc0, 0x01, and 8192 is 0x40,
// 0x80, 0x01.
TEST(CompactIndex, EncodesSignAndSixThenSevenBitsPerByte) {
  struct FCase {
    INT Value;
    TArray<BYTE> Encoded;
  } Cases[] = {
      {0, Bytes({0x00})},
      {1, Bytes({0x01})},
      {-1, Bytes({0x81})},
      {63, Bytes({0x3f})},
      {64, Bytes({0x40, 0x01})},
      {-64, Bytes({0xc0, 0x01})},
      {8191, Bytes({0x7f, 0x7f})},
      {8192, Bytes({0x40, 0x80, 0x01})},
      {0x7fffffff, Bytes({0x7f, 0xff, 0xff, 0xff, 0x0f})},
      {-0x7fffffff - 1, Bytes({0xc0, 0x80, 0x80, 0x80, 0x10})},
  };
  for (const FCase& Case : Cases) {
    TArray<BYTE> Written;
    FBufferWriter Writer(Written);
    FCompactIndex Index{Case.Value};
    Writer << Index;
    EXPECT_EQ(Written.Num(), Case.Encoded.Num()) << Case.Value;
    EXPECT_EQ(appMemcmp(Written.GetData(), Case.Encoded.GetData(), Written.Num()), 0) << Case.Value;

    FBufferReader Reader(Case.Encoded);
    FCompactIndex Read;
    Reader << Read;
    EXPECT_EQ(Read.Value, Case.Value);
    EXPECT_FALSE(Reader.IsError());
  }
}

// The leading 1 is the length byte, and the length counts the terminator: "Engine" takes 7 bytes.
// Two Korean characters and their terminator take 2 bytes each, 6 in all; an empty string is the
// length byte alone.
TEST(ArchiveStrings, RoundTripAsEightOrSixteenBitText) {
  struct FCase {
    const TCHAR* Text;
    INT Bytes;
  } Cases[] = {
      {TEXT(""), 1},
      {TEXT("Engine"), 1 + 7},
      {TEXT("caf\u00e9"), 1 + 5},
      {TEXT("\uc548\ub155"), 1 + 6},
  };
  for (const FCase& Case : Cases) {
    TArray<BYTE> Written;
    FBufferWriter Writer(Written);
    FString Text(Case.Text);
    Writer << Text;
    EXPECT_EQ(Written.Num(), Case.Bytes);
    FBufferReader Reader(Written);
    // The old content shows that reading replaces the string, even with an empty one.
    FString Read(TEXT("stale"));
    Reader << Read;
    EXPECT_STREQ(*Read, Case.Text);
    EXPECT_FALSE(Reader.IsError());
  }
}

TEST(ArchiveStrings, ALengthBeyondTheDataSetsTheErrorFlag) {
  // The lengths claim 1073741823 characters, 6213 sixteen-bit characters (a negative length) and 3
  // characters, each with fewer bytes left than that.
  for (const TArray<BYTE>& Damaged : {Bytes({0x7f, 0xff, 0xff, 0xff, 0x07, 'a'}), Bytes({0xc5, 'a', 0}), Bytes({0x03, 'a'})}) {
    FBufferReader Reader(Damaged);
    FString Read(TEXT("stale"));
    Reader << Read;
    EXPECT_TRUE(Reader.IsError());
    EXPECT_STREQ(*Read, TEXT(""));
  }
}

TEST(BufferReader, ReadingPastTheEndYieldsZerosAndTheErrorFlag) {
  TArray<BYTE> Data = Bytes({1, 2});
  FBufferReader Reader(Data);
  // Four bytes are asked for and two exist; the value must become 0, neither keeping its old bits
  // nor taking the two bytes.
  DWORD Value = 0xffffffff;
  Reader << Value;
  EXPECT_EQ(Value, 0u);
  EXPECT_TRUE(Reader.IsError());
}

}  // namespace
