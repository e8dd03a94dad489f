/*
 * Checks the template language from parsing to rendering, together with TextContent, which
 * supplies its values. A test parses a text into a TextTemplate, fills a content with variables
 * and rows, and compares the rendered string. Rows may be stored in the content or served by a
 * RowTable, and both must render alike. Further tests cover the error messages, escaping by
 * position, the nesting limit and the lookup order of row values and variables.
 */
#include "foundation/text_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data_model_support.h"
#include "foundation/loaders.h"
#include "foundation/resource_ids.h"

namespace Oxlet {
namespace {

using Testing::RenderToString;

// Rows held outside the content, as a listing holds its own.
class MapRowTable : public RowTable {
 public:
  explicit MapRowTable(std::vector<TextContent::Row> rows) : rows_(std::move(rows)) {}
  size_t GetRowCount() const override { return rows_.size(); }
  // The row must be below GetRowCount, as it is not checked here. The returned view points into
  // rows_, so it lasts only as long as the table. Answering false for a missing name lets the
  // lookup go on to the content's variables.
  bool FindRowValue(size_t row, std::string_view name, std::string_view& text) const override {
    auto found = rows_[row].find(std::string(name));
    if (found == rows_[row].end()) return false;
    text = found->second;
    return true;
  }

 private:
  std::vector<TextContent::Row> rows_;
};

std::string Render(const std::string& text, TextContent& content) {
  TextTemplate page;
  EXPECT_TRUE(page.Parse(text.data(), static_cast<int>(text.size()))) << text;
  return RenderToString(page, content);
}

// The standard output written while parsing.
std::string ParseOutput(TextTemplate& page, const std::string& text, bool& parsed) {
  // Parse reports its errors on standard output. Google Test allows one capture at a time, so it
  // must be ended before the next begins.
  testing::internal::CaptureStdout();
  parsed = page.Parse(text.data(), static_cast<int>(text.size()));
  return testing::internal::GetCapturedStdout();
}

TEST(TextTemplate, RendersTheListingExample) {
  TextContent content;
  content.SetVariable("$title", "Docs");
  content.AddRow("$files", {{"$name", "a"}, {"$is_folder", "1"}});
  // Without $is_folder in this row the condition is false, so "b" gets no slash.
  content.AddRow("$files", {{"$name", "b"}});
  EXPECT_EQ(Render("<h1>$title</h1>#foreach( $files )<li>$name#if( $is_folder )/#end</li>#end$missing", content),
            "<h1>Docs</h1><li>a/</li><li>b</li>$missing");
}

TEST(TextTemplate, ScannerAndConditionCases) {
  struct Case {
    const char* text;
    // Names without a value stay in the output as written. Directives match by prefix: "#endif" is
    // "#end" plus the literal "if", and outside a block "#end" or "#else" ends the whole template.
    // After an inner loop the outer row is no longer selected, so its $v stays unresolved until
    // the next outer row.
    const char* expected;
  } cases[] = {
      {"", ""},
      {"$", "$"},
      {"$ ", "$ "},
      {"$$x", "$X"},
      {"a#b", "a#b"},
      {"tr#$link", "tr#L"},
      {"$1st", "first"},
      {"#if ( $yes ) \n x #end", " \n x "},
      {"#if($yes)y#else n#end", "y"},
      {"#if( $missing )x#end", ""},
      {"#if( $empty )x#end", ""},
      {"#if( $zero )x#end", ""},
      {"#if( $zeros )x#end", "x"},
      {"#if( $blank )x#end", "x"},
      {"#if( $no )x#end", "x"},
      {"#if( $rows )list#end", "list"},
      {"#if( $none )x#else y#end", " y"},
      {"#foreach( $none )x#end", ""},
      {"#foreach( $rows )[$v|$x]#end", "[1|row][2|X]"},
      {"#foreach( $rows )$v#foreach( $inner )$other#end$v;#end", "1-$v;2-$v;"},
      {"#if( $yes )a#endif", "aif"},
      {"#endif", ""},
      {"text #end more", "text "},
      {"text #else more", "text "},
      {"#foreach( $rows )$v#end after $v", "12 after $v"},
  };
  TextContent content;
  content.SetVariable("$x", "X");
  content.SetVariable("$link", "L");
  content.SetVariable("$1st", "first");
  content.SetVariable("$yes", "1");
  content.SetVariable("$empty", "");
  content.SetVariable("$zero", "0");
  // Only a missing value, an empty one and exactly "0" count as false; "00", a blank and "no" are
  // true.
  content.SetVariable("$zeros", "00");
  content.SetVariable("$blank", " ");
  content.SetVariable("$no", "no");
  // As a plain variable this would be false, so the case "#if( $rows )" shows that existing rows
  // make the condition true.
  content.SetVariable("$rows", "0");
  // The second row lacks $x and falls back to the variable: "[$v|$x]" gives "[1|row][2|X]".
  const std::vector<TextContent::Row> rows = {{{"$v", "1"}, {"$x", "row"}}, {{"$v", "2"}}};
  const std::vector<TextContent::Row> inner = {{{"$other", "-"}}};
  // The same rows stored in the content, then held by tables.
  content.SetRows("$rows", rows);
  content.SetRows("$inner", inner);
  for (const Case& c : cases) EXPECT_EQ(Render(c.text, content), c.expected) << c.text;
  // Replaces the stored rows of the same name, so the second pass reads through FindRowValue.
  content.SetRowTable("$rows", std::make_shared<MapRowTable>(rows));
  content.SetRowTable("$inner", std::make_shared<MapRowTable>(inner));
  for (const Case& c : cases) EXPECT_EQ(Render(c.text, content), c.expected) << "table: " << c.text;
}

TEST(TextTemplate, AZeroByteEndsTheTemplate) {
  TextContent content;
  TextTemplate page;
  const char text[] = "abc\0def";
  // The length 7 reaches past the zero, so it is the zero byte and not the length that ends the
  // text.
  ASSERT_TRUE(page.Parse(text, 7));
  EXPECT_EQ(RenderToString(page, content), "abc");
}

TEST(TextTemplate, SyntaxErrorsAreReportedAndKeepTheEarlierTemplate) {
  struct Case {
    const char* text;
    // "#iframe" is read as "#if" without its parenthesis. A block takes one "#else" at most and a
    // loop none, so a surplus one is reported as a missing "#end".
    const char* message;
  } cases[] = {
      {"#iframe", "'(' expected after #if"},
      {"#if x", "'(' expected after #if"},
      {"#if( x )", "'$variable' expected in #if"},
      {"#if( $a x", "')' expected after #if( $variable"},
      {"#if( $a )never closed", "'#end' expected"},
      {"#if( $a )1#else 2#else 3#end", "'#end' expected"},
      {"#foreach x", "'(' expected after #foreach"},
      {"#foreach( 1 )", "'$variable' expected in #foreach"},
      {"#foreach( $a ", "')' expected after #foreach( $variable"},
      {"#foreach( $a )x#else y#end", "'#end' expected"},
      {"#foreach( $a )x", "'#end' expected"},
  };
  for (const Case& c : cases) {
    TextTemplate page;
    bool parsed = true;
    // A good template goes in first, so that the failed parse has something to preserve.
    ParseOutput(page, "kept $v", parsed);
    ASSERT_TRUE(parsed);
    std::string output = ParseOutput(page, c.text, parsed);
    EXPECT_FALSE(parsed) << c.text;
    EXPECT_EQ(output, std::string("error: ") + c.message + "\n") << c.text;
    TextContent content;
    content.SetVariable("$v", "still");
    EXPECT_EQ(RenderToString(page, content), "kept still") << c.text;
    EXPECT_TRUE(page.NamesVariable("$v")) << c.text;
    // Names met before the error must not leak into the kept template's list.
    EXPECT_FALSE(page.NamesVariable("$a")) << c.text;
  }
}

// A page asks for the values it names, wherever it names them; a name in
// literal text or only a prefix of a name is none.
TEST(TextTemplate, KnowsTheVariablesItNames) {
  const std::string text =
      "a $shown b#if( $flag )$inner#else$other#end #foreach( $rows )$cell#end price: 5$ $$ x$shown_more";
  auto page = ParseTemplate(text.data(), text.size());
  ASSERT_NE(page, nullptr);
  // Both branches of a condition and the loop body count, since the names come from parsing and no
  // content is involved.
  for (const char* name : {"$shown", "$flag", "$inner", "$other", "$rows", "$cell", "$shown_more"}) {
    EXPECT_TRUE(page->NamesVariable(name)) << name;
  }
  for (const char* name : {"$sho", "$server_addr", "shown", "$", ""}) EXPECT_FALSE(page->NamesVariable(name)) << name;
}

TEST(TextTemplate, ANewTemplateRendersNothingAndNestingIsCapped) {
  TextTemplate page;
  TextContent content;
  EXPECT_EQ(RenderToString(page, content), "");

  // Builds balanced blocks: depth 2 gives "#if( $a )#if( $a )x#end#end".
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "#if( $a )";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "#end";
    return text;
  };
  content.SetVariable("$a", "1");
  // The limit itself is still allowed; the far deeper text below must be refused with an error
  // line.
  EXPECT_EQ(Render(nested(TextTemplate::kMaxNesting), content), "x");
  bool parsed = true;
  std::string output = ParseOutput(page, nested(100000), parsed);
  EXPECT_FALSE(parsed);
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(output.rfind("error: ", 0), 0u) << output;
}

TEST(TextTemplate, ValuesAreEscapedForWhereTheyStand) {
  TextContent content;
  content.SetVariable("$title", "<script>alert('x')</script> & \"q\"");
  // Raw values skip escaping, so the caller must pass finished markup.
  content.SetRawVariable("$content", "<b>bold</b>");
  content.AddRow("$files", {{"$name", "<script>"}});
  std::string text =
      "<h1>$title</h1>$content#foreach( $files )<li>$name</li>#end"
      "<script>var n = \"$title\";</script><p>$name$title</p>";
  EXPECT_EQ(Render(text, content),
            "<h1>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</h1><b>bold</b>"
            "<li>&lt;script&gt;</li>"
            "<script>var n = \"\\u003cscript\\u003ealert(\\u0027x\\u0027)\\u003c/script\\u003e \\u0026 \\u0022q\\u0022\";"
            "</script><p>$name&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</p>");
}

TEST(TextTemplate, ScriptTemplatesEscapeEveryValueAsJson) {
  // The script context applies from the first character, without a script element around the text.
  TextTemplate page(TextTemplate::Context::Script);
  const char text[] = "[#foreach( $Subdirs )\"$dirname\",#end\"/\"]";
  ASSERT_TRUE(page.Parse(text, static_cast<int>(strlen(text))));
  TextContent content;
  content.AddRow("$Subdirs", {{"$dirname", "plain"}});
  // The bytes E2 80 A8 are U+2028, a line separator that older JavaScript engines do not accept
  // raw in a string literal.
  content.AddRow("$Subdirs", {{"$dirname", "quote\" back\\ line\n\xE2\x80\xA8 </script>"}});
  EXPECT_EQ(RenderToString(page, content),
            "[\"plain\",\"quote\\u0022 back\\\\ line\\n\\u2028 \\u003c/script\\u003e\",\"/\"]");
}

TEST(TextTemplate, TheSubFolderTemplateResourceRendersTheArray) {
  ByteBuffer bytes;
  ASSERT_TRUE(ReadResource(bytes, kSubdirTemplateResource, kResourceType));
  // The exact bytes matter because line breaks around the directives are literal text: each row
  // renders as a break, the quoted name with its comma, and another break. The closing "/" entry
  // keeps the last comma valid.
  EXPECT_EQ(std::string(bytes.data(), bytes.size()),
            "[\r\n#foreach( $Subdirs )\r\n\"$dirname\",\r\n#end\r\n\"/\"]\r\n");
  std::shared_ptr<const TextTemplate> page = ParseTemplate(bytes.data(), bytes.size(), TextTemplate::Context::Script);
  ASSERT_NE(page, nullptr);
  TextContent content;
  content.AddRow("$Subdirs", {{"$dirname", "a"}});
  content.AddRow("$Subdirs", {{"$dirname", "b"}});
  EXPECT_EQ(RenderToString(*page, content), "[\r\n\r\n\"a\",\r\n\r\n\"b\",\r\n\r\n\"/\"]\r\n");
}

TEST(TextContent, RowsAndScalars) {
  TextContent content;
  content.SetVariable("$v", "scalar");
  EXPECT_EQ(content.GetRowCount("$list"), 0);
  EXPECT_FALSE(content.SelectRow("$list", 0));
  content.AddRow("$list", {{"$v", "row"}});
  content.SetRows("$other", {{{"$v", "1"}}, {{"$v", "2"}}});
  // SetRows replaces the two rows set before, whereas AddRow appends.
  content.SetRows("$other", {{{"$v", "3"}}});
  EXPECT_EQ(content.GetRowCount("$other"), 1);
  std::string value;
  ASSERT_TRUE(content.SelectRow("$list", 0));
  // The selected row is asked before the variables.
  ASSERT_TRUE(content.FindValue("$v", value));
  EXPECT_EQ(value, "row");
  // A failed selection also drops the current row, which uncovers the variable again.
  EXPECT_FALSE(content.SelectRow("$missing", 0));
  ASSERT_TRUE(content.FindValue("$v", value));
  EXPECT_EQ(value, "scalar");
  content.Clear();
  EXPECT_FALSE(content.FindValue("$v", value));
  EXPECT_EQ(content.GetRowCount("$list"), 0);

  // A table replaces stored rows of its name, and stored rows a table.
  content.SetRows("$list", {{{"$v", "stored"}}});
  content.SetRowTable("$list", std::make_shared<MapRowTable>(std::vector<TextContent::Row>{{{"$v", "a"}}, {{"$v", "b"}}}));
  EXPECT_EQ(content.GetRowCount("$list"), 2);
  ASSERT_TRUE(content.SelectRow("$list", 1));
  ASSERT_TRUE(content.FindValue("$v", value));
  EXPECT_EQ(value, "b");
  // Index 2 is one past the last row. The selection is dropped, and Clear has removed the
  // variable, so $v is now unknown.
  EXPECT_FALSE(content.SelectRow("$list", 2));
  EXPECT_FALSE(content.FindValue("$v", value));
  content.SetRows("$list", {{{"$v", "again"}}});
  EXPECT_EQ(content.GetRowCount("$list"), 1);
  ASSERT_TRUE(content.SelectRow("$list", 0));
  ASSERT_TRUE(content.FindValue("$v", value));
  EXPECT_EQ(value, "again");
}

}  // namespace
}  // namespace Oxlet
