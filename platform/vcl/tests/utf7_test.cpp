/*
 * Checks the UTF-7 writer and reader against one table of pairs, used in both directions, and then
 * gives the reader input that the writer does not produce. Malformed input has to end in
 * EConvertError.
 */
#include "vcl/utf7.h"

#include <gtest/gtest.h>

#include "vcl/exceptions.h"

namespace {

TEST(Utf7, WritesDirectCharactersAndClosedBase64Runs) {
  struct Case {
    std::wstring text;
    std::string utf7;
  };
  const Case cases[] = {
      {L"", ""},
      {L"SearchTabSheet.Caption\r\n\r\nSuche\r\n\x641C\x7D22\r\n", "SearchTabSheet.Caption\r\n\r\nSuche\r\n+ZBx9Ig-\r\n"},
      {L"1 + 1", "1 +- 1"},
      {L"A\x2262\x0391.", "A+ImIDkQ-."},
      {L"Hi Mom -\x263A-!", "Hi Mom -+Jjo--+ACE-"},
      {L"\x65E5\x672C\x8A9E", "+ZeVnLIqe-"},
      {L"a&b", "a+ACY-b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WideStringToUTF7(c.text), c.utf7);
    EXPECT_EQ(UTF7ToWideString(c.utf7), c.text) << c.utf7;
  }
}

TEST(Utf7, ReadsUnclosedRunsAndRefusesEightBitCharactersAndPartialUnits) {
  EXPECT_EQ(UTF7ToWideString("+ZeVnLIqe"), L"\x65E5\x672C\x8A9E");
  EXPECT_EQ(UTF7ToWideString("Hi Mom -+Jjo--!"), L"Hi Mom -\x263A-!");
  // "+ZBx9I-" has five base64 digits, 30 bits: one whole 16-bit unit and 14 bits of a second,
  // which is refused.
  for (const char* bad : {"caf\xE9", "+ZBx9I-", "+Z-", "+ZB\xE9-"}) {
    try {
      UTF7ToWideString(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), L"Invalid UTF7");
    }
  }
}

}  // namespace
