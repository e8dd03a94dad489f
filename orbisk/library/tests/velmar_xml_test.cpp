/*
 * Runs short XML texts through the reader and compares the tokens, rendered as strings, with
 * expected lists. Tokens loads the text into a memory stream and reads until the reader returns
 * false, while Describe turns each token into one line. The reuse test also drives a reader by
 * hand, to hold on to a token between reads. Malformed input shows up as an exception that passes
 * through Tokens to the test. The escaping tests call their functions directly and need no reader.
 */
#include "orbisk/library/velmar_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/text_utils.h"

namespace {

// One line per token: "start NAME [a=v ...] [empty]", "end NAME",
// "content TEXT", "comment TEXT", "pi TEXT", "decl TEXT".
std::string Describe(const TVelmarXmlElement* token) {
  // A dynamic_cast of a null pointer gives null, so a null token fails every test here and comes
  // out as "?".
  if (auto* s = dynamic_cast<const TVelmarXmlStartTag*>(token)) {
    std::string out = std::string("start ") + WideToUtf8(s->Name);
    for (int i = 0; i < s->Attributes.Count(); ++i) {
      out += ' ';
      out += WideToUtf8(s->Attributes.Item(i).Name);
      out += '=';
      out += WideToUtf8(s->Attributes.Item(i).Value);
    }
    return s->Empty ? out + " empty" : out;
  }
  if (auto* e = dynamic_cast<const TVelmarXmlEndTag*>(token)) return std::string("end ") + WideToUtf8(e->Name);
  if (auto* c = dynamic_cast<const TVelmarXmlComment*>(token)) return std::string("comment ") + WideToUtf8(c->Text);
  if (auto* c = dynamic_cast<const TVelmarXmlContent*>(token)) return std::string("content ") + WideToUtf8(c->Text);
  if (auto* p = dynamic_cast<const TVelmarXmlProcessingInstruction*>(token)) return std::string("pi ") + WideToUtf8(p->Text);
  if (auto* d = dynamic_cast<const TVelmarXmlTypeDeclaration*>(token)) return std::string("decl ") + WideToUtf8(d->Text);
  return "?";
}

// The same token variable goes into every call, so the reader gets the previous token back and may
// refill it. That is why Describe copies the text out before the next read. Errors thrown by the
// reader are not caught here.
std::vector<std::string> Tokens(const std::string& xml, bool next = false) {
  TMemoryStream stream;
  stream.WriteString(xml);
  // Writing leaves the position at the end; without the rewind the reader would find nothing to
  // read.
  stream.SetPosition(0);
  TVelmarXmlReader reader(&stream);
  TVelmarXmlToken token;
  std::vector<std::string> out;
  while (next ? reader.NextElement(token) : reader.ReadElement(token)) out.push_back(Describe(token.get()));
  return out;
}

// White space alone between tags gives no token, but " x " keeps its blanks. A quoted value may
// hold '>' and the other kind of quote. Numeric references are decoded while "&amp;" stays as
// written. An instruction keeps its closing '?' in the text. Input that ends in white space after
// a tag simply ends.
TEST(XmlReader, TokenizesTagsAttributesContentAndSpecialElements) {
  struct Case {
    const char* xml;
    std::vector<std::string> tokens;
  } cases[] = {
      {"<a  b='1' />", {"start a b=1 empty"}},
      {"<a>\r\n  </a>", {"start a", "end a"}},
      {"<a> x </a >", {"start a", "content  x ", "end a"}},
      {"<a x=\"it's >\" y='say \"hi\"'>", {"start a x=it's > y=say \"hi\""}},
      {"<a b='1'c='2'/>", {"start a b=1 c=2 empty"}},
      {"<a b = '1'>", {"start a b=1"}},
      {"<!--c-->", {"comment c"}},
      {"<!---->", {"comment "}},
      {"<!-- a->b -->", {"comment  a->b "}},
      {"<?xml version='1.0'?>", {"pi xml version='1.0'?"}},
      {"<!DOCTYPE x>", {"decl DOCTYPE x"}},
      {"<a>&#65;&#x42;&amp;</a>", {"start a", "content AB&amp;", "end a"}},
      {"<a v='&#x3C;'/>", {"start a v=< empty"}},
      {"<a>\n  ", {"start a"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.xml), c.tokens) << c.xml;
}

// A leftover would show in the list: "start b z=3" follows a tag with two attributes and the empty
// mark, so a missed reset would add "y=2" or "empty" to it.
TEST(XmlReader, TokensHandedBackAreReusedWithoutTheirOldValues) {
  // Tokens of one class in a row, each leaner than the one before.
  EXPECT_EQ(Tokens("<a x='1' y='2'/><b z='3'><c>long text</c><d>u</d><!--long comment--><!--n--></e></f>"),
            (std::vector<std::string>{"start a x=1 y=2 empty", "start b z=3", "start c", "content long text", "end c",
                                      "start d", "content u", "end d", "comment long comment", "comment n", "end e",
                                      "end f"}));

  // A token the caller keeps is its own: later reads leave it alone.
  TMemoryStream stream;
  stream.WriteString("<a x='1'><b y='2'/>");
  stream.SetPosition(0);
  TVelmarXmlReader reader(&stream);
  TVelmarXmlToken token;
  ASSERT_TRUE(reader.ReadElement(token));
  EXPECT_EQ(reader.Kind(), vxkStartTag);
  // Moving the token out takes it away from the reader's reuse, so the next read has to supply
  // another object. The pointer comparison below confirms that.
  TVelmarXmlToken kept = std::move(token);
  ASSERT_TRUE(reader.ReadElement(token));
  EXPECT_EQ(Describe(kept.get()), "start a x=1");
  EXPECT_EQ(Describe(token.get()), "start b y=2 empty");
  EXPECT_NE(kept.get(), token.get());
  // The end of input clears the token and the kind, so no stale token is left to the caller. The
  // open "a" is not an error, as the reader does not match start and end tags.
  EXPECT_FALSE(reader.ReadElement(token));
  EXPECT_EQ(reader.Kind(), vxkNone);
  EXPECT_EQ(token, nullptr);
}

// Passing true makes Tokens use NextElement. Callers of that method must still expect comments
// between the tags.
TEST(XmlReader, NextElementSkipsDeclarationsButReturnsComments) {
  EXPECT_EQ(Tokens("<?xml?><!DOCTYPE s><s><!--n--></s>", true),
            (std::vector<std::string>{"start s", "comment n", "end s"}));
}

// The line starts at 1 and grows with each carriage return: two "\r\n" or two lone "\r" before the
// bad tag give 3, and two lone "\n" leave it at 1.
TEST(XmlReader, ReportsMalformedInputWithItsLine) {
  struct Case {
    const char* xml;
    const char* message;
    int line;
  } cases[] = {
      {"</a b>", "XML end tag may not contain attributes.", 1},
      {"<a b>", "XML attribute has no value.", 1},
      {"<a b c='1'>", "XML attribute has no value.", 1},
      {"<a b=>", "XML attribute has no value.", 1},
      {"<a b=c>", "XML attribute value is not quoted.", 1},
      {"< a>", "XML tag may not begin with white space.", 1},
      {"<!-x>", "XML tag may not start with '-'.", 1},
      {"</a/>", "XML end tag may not contain '/'.", 1},
      {"<a/ >", "XML empty tag must be closed with '/>'.", 1},
      {"<a>text", "XML content is not finished properly.", 1},
      {"<a", "XML content is not finished properly.", 1},
      {"<!-- open", "XML content is not finished properly.", 1},
      {"<a>\r\n<b>\r\n< c>", "XML tag may not begin with white space.", 3},
      {"<a>\n<b>\n< c>", "XML tag may not begin with white space.", 1},  // line feeds are not counted
      {"<a>\r<b>\r< c>", "XML tag may not begin with white space.", 3},
  };
  for (const Case& c : cases) {
    try {
      Tokens(c.xml);
      // Reached only if nothing was thrown; without it, malformed input that is accepted would
      // pass the test.
      ADD_FAILURE() << "no error for " << c.xml;
    } catch (const EVelmarXmlError& e) {
      EXPECT_EQ(WideToUtf8(e.Message()), c.message) << c.xml;
      EXPECT_EQ(e.Line, c.line) << c.xml;
    }
  }
}

TEST(XmlReader, ReadsInputLongerThanOneBuffer) {
  // The text is 100 characters longer than the buffer, so it has to be put together from more than
  // one fill. A character lost or doubled at the seam would change the compared string.
  std::string body(TVelmarXmlReader::kBufferSize + 100, 'x');
  EXPECT_EQ(Tokens("<a>" + body + "</a>"), (std::vector<std::string>{"start a", "content " + body, "end a"}));
}

// Decoding needs "&#", digits and ";", or a lower-case "x" with hex digits; other forms stay as
// they are. In "a&b&#65;" the bare "&" also keeps the later reference from being decoded. Large
// numbers keep their low 16 bits: 65601 - 65536 = 65, which is "A". Bytes from 0x80 up become the
// character with the same number.
TEST(XmlEscaping, UnescapesOnlyNumericReferences) {
  struct Case {
    const char* text;
    std::wstring decoded;
  } cases[] = {
      {"&#65;&#x42;&#x263A;", L"AB\u263A"},
      {"&amp;", L"&amp;"},
      {"&#X41;", L"&#X41;"},
      {"50%", L"50%"},
      {"%41;", L"%41;"},
      {"&#x;", L"&#x;"},
      {"&#;", L"&#;"},
      {"a&b&#65;", L"a&b&#65;"},
      {"&#65", L"&#65"},
      {"&#x10000;", std::wstring(1, L'\0')},  // beyond one UTF-16 unit: modulo 65536
      {"&#65601;", L"A"},
      {"&#x1F600;", L"\uF600"},
      {"&#x123456789;", L"\u6789"},
      {"&#xFFFF;", L"\uFFFF"},
      {"\x80\xFC", L"\u0080\u00FC"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeXmlText(c.text), c.decoded) << c.text;
  // The length is given explicitly because a wide string built from the literal L"\0" would be
  // empty.
  EXPECT_EQ(UnescapeXmlText("&#0;"), std::wstring(1, L'\0'));
}

// References use upper-case hex with at least two digits: byte 1 becomes "&#x01;" and U+20AC
// becomes "&#x20AC;". Tab, carriage return and line feed are left alone.
TEST(XmlEscaping, EscapesEveryByteOutsideTheSafeClasses) {
  EXPECT_EQ(EscapeXmlText("a<b"), "a&#x3C;b");
  EXPECT_EQ(EscapeXmlText("\xFC&\"'%>`\x7F\x01"), "&#xFC;&#x26;&#x22;&#x27;&#x25;&#x3E;&#x60;&#x7F;&#x01;");
  EXPECT_EQ(EscapeXmlText("Az09_:!#$()*+,-./;=?[\\]^{|}~@ \t\r\n"), "Az09_:!#$()*+,-./;=?[\\]^{|}~@ \t\r\n");
  EXPECT_EQ(EscapeXmlWideText(L"\u20AC"), "&#x20AC;");
  EXPECT_EQ(EscapeXmlWideText(L"a<\u00FC"), "a&#x3C;&#xFC;");
  // A wide character has 16 bits on Windows, so this literal holds two units and each gets its own
  // reference. A single "&#x1F600;" would be decoded to U+F600 instead.
  EXPECT_EQ(EscapeXmlWideText(L"\U0001F600"), "&#xD83D;&#xDE00;");
  // Every byte survives the round trip through escaping and unescaping.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::wstring back = UnescapeXmlText(EscapeXmlText(all));
  // Stops the test on a wrong length, since the loop below would otherwise index past the end.
  ASSERT_EQ(back.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<int>(back[b]), b);
}

}  // namespace
