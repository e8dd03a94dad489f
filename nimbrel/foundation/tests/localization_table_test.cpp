/*
 * Exercises the translation of built-in texts from the bottom up: whether a translation takes the
 * same printf arguments as the text it replaces, how one line of a language file parses, how a
 * whole stream loads, and how lookups answer. A lookup uses the built-in text itself as the key,
 * so that text is also the answer when no usable translation was loaded. Most table tests fill a
 * local table from a string stream; the last goes through the process table and the free
 * functions.
 */
#include "foundation/localization_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data_model_support.h"
#include "foundation/format_conversions.h"
#include "foundation/language_line.h"
#include "foundation/text_conversion.h"

namespace Oxlet {
namespace {

using Testing::ScopedLanguage;

// Only what affects the argument list counts. Flags, width and precision may differ, and "%%"
// takes no argument, so "%1.1lf%% %3d:%02d" and "%.2lf%% %d:%2d" both come down to one double and
// two ints. Argument count, order, type and size must match, because the caller passes the
// arguments of the built-in text whichever format is chosen.
TEST(FormatSignature, ComparesTheArgumentsAFormatTakes) {
  struct Case {
    const char* builtIn;
    const char* translation;
    bool kept;
  } cases[] = {
      {"공유 해제됨: %s", "Share removed: %s", true},
      {"%s -> %s", "%-10s => %s", true},
      {"%d byte received.", "%5d bytes received.", true},
      {"%1.1lf%% %3d:%02d", "%.2lf%% %d:%2d", true},
      {"plain text", "100%% plain", true},
      {"%s", "%d", false},           // another argument type
      {"%s %d", "%d %s", false},     // another order
      {"%s", "%s %s", false},        // one argument more
      {"%s", "", false},             // one argument less
      {"%s", "%n%s", false},         // writes through an argument
      {"%s", "%2$s", false},         // positional
      {"%s", "%s %", false},         // cut short
      {"%s", "%s %y", false},        // unknown conversion
      {"%*d", "%d", false},          // a star takes an argument
      {"%ld", "%d", false},          // another size
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslationKeepsFormat(c.builtIn, c.translation), c.kept) << c.builtIn << " / " << c.translation;
  }
}

// Blanks are allowed before the key and around the equals sign, and whatever follows the closing
// quote of the value is ignored. In the quoted parts \n, \r and \t become control characters, and
// a backslash before another character leaves that character, so \x gives x. In the "a\\" row the
// key runs on to the quote before b, and b then stands where the equals sign is needed, which
// makes the line invalid.
TEST(LanguageLine, ClassifiesAndUnescapesBodyLines) {
  struct Case {
    const char* line;
    LanguageLineKind kind;
    const char* key;
    const char* value;
  } cases[] = {
      {"\"a\"=\"b\"", LanguageLineKind::Pair, "a", "b"},
      {" \t\"a\" \t= \t\"b\"\r", LanguageLineKind::Pair, "a", "b"},
      {"\"a\"=\"b\" trailing words", LanguageLineKind::Pair, "a", "b"},
      {"\"x\\n\\r\\t\\x\\\\y\"=\"\"", LanguageLineKind::Pair, "x\n\r\tx\\y", ""},
      {"\"a\\\\\"=\"b\"", LanguageLineKind::Invalid, "", ""},  // the quote after "\\" does not end
      {"\"say \\\"hi\\\"\"=\"v\"", LanguageLineKind::Pair, "say \"hi\"", "v"},
      {"\"\"=\"\"", LanguageLineKind::Pair, "", ""},
      {"", LanguageLineKind::Empty, "", ""},
      {"\r", LanguageLineKind::Empty, "", ""},
      {"   x", LanguageLineKind::Empty, "", ""},
      {"\"a\"", LanguageLineKind::Invalid, "", ""},
      {"\"a\"=", LanguageLineKind::Invalid, "", ""},
      {"\"a\"=b", LanguageLineKind::Invalid, "", ""},
      {"a=\"b\"", LanguageLineKind::Invalid, "", ""},
      {"\"a=\"b\"", LanguageLineKind::Invalid, "", ""},
      {"\"a\\\"=\"b\"", LanguageLineKind::Invalid, "", ""},
  };
  for (const Case& c : cases) {
    std::string key = "unset";
    std::string value = "unset";
    LanguageLineKind kind = ParseLanguageLine(c.line, key, value);
    EXPECT_EQ(kind, c.kind) << c.line;
    // The outputs are compared for pairs only, so the test leaves open what the parser puts into
    // key and value for empty or invalid lines.
    if (kind == LanguageLineKind::Pair) {
      EXPECT_EQ(key, c.key) << c.line;
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

TEST(LocalizationTable, WithoutTranslationsAnswersTheBuiltInText) {
  LocalizationStringTable table;
  const char* text = "환경설정";
  EXPECT_EQ(std::wstring(table.Translate(text)), Utf8ToWide("환경설정"));
  EXPECT_STREQ(table.TranslateNarrow(text), "환경설정");
  EXPECT_EQ(table.TranslateToString(text), "환경설정");
  // The wide lookup falls back in the same way and answers its own argument.
  EXPECT_EQ(table.TranslateWide(L"Untranslated"), L"Untranslated");
}

TEST(LocalizationTable, TranslatesInEveryFormAndKeepsTheFirstOfTwoEqualKeys) {
  LocalizationStringTable table;
  // Mixes "\r\n" and "\n" endings, a blank line and a repeated key. Five lines less the blank one
  // and the duplicate leave three translations.
  std::istringstream in(
      "\"환경설정\" = \"Options\"\r\n"
      "\"환경설정\" = \"Settings\"\r\n"
      "\n"
      "\"공유 해제됨: %s\" = \"Share removed: %s\"\n"
      "\"두 줄\" = \"two\\nlines\"\n");
  ASSERT_TRUE(table.LoadFromStream(in));
  EXPECT_EQ(table.GetTranslationCount(), 3u);
  EXPECT_EQ(std::wstring(table.Translate("환경설정")), L"Options");
  EXPECT_STREQ(table.TranslateNarrow("공유 해제됨: %s"), "Share removed: %s");
  EXPECT_EQ(table.TranslateToString("두 줄"), "two\nlines");
  EXPECT_EQ(table.TranslateWide(Utf8ToWide("환경설정")), L"Options");
}

// A mismatched format does not fail the load. Only that entry falls back to its built-in text: the
// first adds a %n, the second turns the first %s into %d, and the plain entry beside them still
// translates.
TEST(LocalizationTable, ATranslationWithOtherConversionsKeepsTheBuiltInFormat) {
  LocalizationStringTable table;
  std::istringstream in(
      "\"공유 해제됨: %s\" = \"Removed %s%n\"\n"
      "\"공유항목 이름 변경: %s -> %s\" = \"Renamed %d -> %s\"\n"
      "\"업로드\" = \"Upload\"\n");
  ASSERT_TRUE(table.LoadFromStream(in));
  EXPECT_STREQ(table.TranslateNarrow("공유 해제됨: %s"), "공유 해제됨: %s");
  EXPECT_STREQ(table.TranslateNarrow("공유항목 이름 변경: %s -> %s"), "공유항목 이름 변경: %s -> %s");
  EXPECT_STREQ(table.TranslateNarrow("업로드"), "Upload");
}

TEST(LocalizationTable, ABadOrOverlongLineEmptiesTheTable) {
  // The quotes, the key and the equals sign take 6 characters, so 1016 times v gives 1022, the
  // longest line that loads. The second case adds one more v and fails.
  std::string longest = "\"k\"=\"" + std::string(1022 - 6, 'v') + "\"";
  ASSERT_EQ(longest.size(), 1022u);
  struct Case {
    std::string body;
    bool loads;
  } cases[] = {
      {"\"업로드\"=\"Upload\"\n" + longest + "\n", true},
      {"\"업로드\"=\"Upload\"\n" + longest + "v\n", false},
      {"\"업로드\"=\"Upload\"\n\"k\" \"v\"\n", false},
      {"\"업로드\"=\"Upload\"\n\"k\"=\n", false},
      {"\"업로드\"=\"Upload\"\n\"k\"=v\n", false},
  };
  // The good first line shows that a failed load keeps nothing: its translation must be gone as
  // well, not just the bad line.
  for (const Case& c : cases) {
    LocalizationStringTable table;
    std::istringstream in(c.body);
    // Prints just the last ten characters, since two of the bodies are over a thousand long. A
    // body shorter than ten would make substr throw.
    EXPECT_EQ(table.LoadFromStream(in), c.loads) << c.body.substr(c.body.size() - 10);
    EXPECT_STREQ(table.TranslateNarrow("업로드"), c.loads ? "Upload" : "업로드");
  }
}

TEST(LocalizationTable, CachesByAddressAndKeepsEarlierTextsReadable) {
  LocalizationStringTable table;
  // A named static array gives all the calls below the same address, which is what the cache goes
  // by. The comparisons that follow are of pointers, not of text.
  static const char kText[] = "업로드";
  const wchar_t* first = table.Translate(kText);
  EXPECT_EQ(table.Translate(kText), first);
  const char* narrow = table.TranslateNarrow(kText);
  EXPECT_EQ(table.TranslateNarrow(kText), narrow);

  std::istringstream in("\"업로드\"=\"Upload\"\n");
  ASSERT_TRUE(table.LoadFromStream(in));
  // The new language shows at the next call; the old texts are still intact.
  EXPECT_EQ(std::wstring(table.Translate(kText)), L"Upload");
  EXPECT_EQ(std::wstring(first), Utf8ToWide("업로드"));
  EXPECT_STREQ(narrow, "업로드");
}

TEST(LocalizationTable, KeysCompareInCodePage949) {
  // Characters that code page 949 lacks become "_", so such keys collide the
  // way the language files' keys always have.
  EXPECT_EQ(LocalizationKey("a\xE2\x98\x84"), LocalizationKey("a\xE2\x98\x83"));
  EXPECT_EQ(LocalizationKey("a\xE2\x98\x83"), "a_");
  // Keys are held as code page 949 bytes, two for each of these syllables, where the UTF-8 literal
  // has three.
  EXPECT_EQ(LocalizationKey("관리"), std::string("\xB0\xFC\xB8\xAE"));
}

TEST(LocalizationTable, TheProcessTableServesTheFreeFunctions) {
  ScopedLanguage language("\"관리\"=\"Admin\"\n");
  // Checked first, because after a failed load both lookups would answer the Korean text and hide
  // the cause.
  ASSERT_TRUE(language.loaded);
  EXPECT_EQ(std::wstring(Translate("관리")), L"Admin");
  EXPECT_STREQ(TranslateNarrow("관리"), "Admin");
}

}  // namespace
}  // namespace Oxlet
