/*
 * Checks the MD5 functions against known digests, feeding the same bytes in pieces of different
 * sizes and comparing the results as lowercase hex. A digest takes appMD5Init, then appMD5Update
 * for each piece, then appMD5Final, which fills the 16 bytes that Hex turns into 32 characters.
 * The last test covers a context that is initialised again midway, finished twice or left
 * unfinished.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unreal/core.h"

namespace {

std::string Hex(const BYTE* Digest) {
  std::string Text;
  // Room for two hex digits and the terminating zero; the padded format turns 10 into "0a", so the
  // text keeps its full length.
  char Pair[3];
  for (int i = 0; i < 16; i++) {
    snprintf(Pair, sizeof(Pair), "%02x", Digest[i]);
    Text += Pair;
  }
  return Text;
}

// The digest of Bytes given in chunks of the listed sizes.
std::string Digest(const std::vector<BYTE>& Bytes, std::vector<size_t> Chunks) {
  FMD5Context Context;
  appMD5Init(&Context);
  size_t At = 0;
  for (size_t Chunk : Chunks) {
    // The chunk sizes must add up to no more than Bytes holds, because At moves on by each of
    // them.
    appMD5Update(&Context, Bytes.data() + At, static_cast<INT>(Chunk));
    At += Chunk;
  }
  BYTE Result[16];
  appMD5Final(Result, &Context);
  return Hex(Result);
}

TEST(MD5, DigestsFollowTheStandardWhateverTheChunks) {
  std::vector<BYTE> Abc = {'a', 'b', 'c'};
  std::vector<BYTE> Zeros(32768, 0);
  EXPECT_EQ(Digest({}, {}), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Digest(Abc, {3}), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Digest(Abc, {1, 0, 2}), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Digest(Zeros, {32767}), "f128f774ede3fe931e7c6745c4292f40");
  // 32767 zeros and then one more must give the digest of 32768 zeros in one piece.
  EXPECT_EQ(Digest(Zeros, {32767, 1}), "bb7df04e1b0a2570657527a7e108ae23");
  EXPECT_EQ(Digest(Zeros, {32768}), "bb7df04e1b0a2570657527a7e108ae23");
}

TEST(MD5, AContextStartsAfreshAndCanBeDroppedUnfinished) {
  std::vector<BYTE> Abc = {'a', 'b', 'c'};
  FMD5Context Context;
  appMD5Init(&Context);
  appMD5Update(&Context, Abc.data(), 2);
  appMD5Init(&Context);
  appMD5Update(&Context, Abc.data(), 3);
  BYTE Result[16];
  appMD5Final(Result, &Context);
  EXPECT_EQ(Hex(Result), "900150983cd24fb0d6963f7d28e17f72");
  appMD5Final(Result, &Context);  // already finished: no digest
  EXPECT_EQ(Hex(Result), std::string(32, '0'));
  FMD5Context Dropped;
  appMD5Init(&Dropped);
  appMD5Update(&Dropped, Abc.data(), 3);
}

}  // namespace
