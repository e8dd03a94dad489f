// TextTemplate: the page template language of skins and of the sub-folder
// list. Literal text with $name substitutions, "#if( $name ) ... #else ...
// #end" and "#foreach( $list ) ... #end", parsed once into a tree of blocks
// and rendered for every request into an OutputStream.
//
// Rendering escapes each value for where it stands (see TextContent): a
// template parsed in the Html context escapes for HTML outside script
// elements and as JSON string content inside them; one parsed in the Script
// context (a reply that page scripts read as data) escapes every value as
// JSON string content.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "foundation/output_stream.h"
#include "foundation/text_content.h"

namespace Oxlet {

class TextTemplate {
 public:
  enum class Context { Html, Script };
  enum TokenKind { Name = 0, If = 1, Else = 2, End = 3, Foreach = 4, Text = 5, EndOfInput = 6 };

  // Statements nest at most this deep; deeper ones are a syntax error.
  static constexpr int kMaxNesting = 64;

  class Block;
  class TextBlock;
  class IdBlock;
  class IfBlock;
  class ForBlock;
  class CompoundBlock;

  // The tokenizer over a private copy of the template, followed by zero
  // bytes; the first zero byte ends the input.
  class Scanner {
   public:
    Scanner(const char* text, int length);
    virtual ~Scanner() = default;
    // The next token; with peek the position stays.
    TokenKind NextToken(std::string& text, bool peek);
    // Skips white space, then moves past c when it stands there.
    bool Expect(char c);
    // The next count bytes from the position (zero bytes past the end).
    std::string PeekText(size_t count) const;
    // A double-quoted string (backslash escapes kept); false when the
    // current byte is no quote or the input ends first.
    bool ReadQuotedString(std::string& text);

   private:
    static constexpr size_t kPadding = 10;
    std::string bytes_;
    size_t position_ = 0;
  };

  explicit TextTemplate(Context context = Context::Html);
  virtual ~TextTemplate();
  TextTemplate(const TextTemplate&) = delete;
  TextTemplate& operator=(const TextTemplate&) = delete;

  // Replaces the template with the parsed text. On a syntax error writes
  // "error: <message>\n" to the standard output, keeps the previous
  // template and answers false.
  bool Parse(const char* text, int length);
  // Only reads the template, so threads may render it at the same time,
  // each with its own content.
  void Render(TextContent& content, OutputStream& out) const;
  // Whether the template names the variable ("$name") anywhere: in a
  // substitution, an #if or a #foreach. A value it never names need not be
  // worked out.
  bool NamesVariable(std::string_view name) const { return names_.find(name) != names_.end(); }

 private:
  struct ParseState;
  std::unique_ptr<Block> ParseBlocks(Scanner& scanner, ParseState& state, int depth);
  std::unique_ptr<Block> ParseStatement(Scanner& scanner, ParseState& state, int depth, bool isIf);

  Context context_;
  std::unique_ptr<Block> root_;
  std::set<std::string, std::less<>> names_;
};

// A new template parsed from the bytes; null when they do not parse.
std::shared_ptr<const TextTemplate> ParseTemplate(const char* text, size_t length,
                                                  TextTemplate::Context context = TextTemplate::Context::Html);

}  // namespace Oxlet
