/*
 * Parses a template into a tree of blocks and renders that tree with the values of a TextContent.
 * The Scanner cuts the text into tokens; ParseBlocks gathers them into a sequence and hands #if
 * and #foreach to ParseStatement, which calls ParseBlocks again for the bodies. How a variable is
 * escaped is settled during parsing, from the context and the script tags before it, and stored in
 * its block. Rendering leaves the tree unchanged but moves the current row of the content, so
 * simultaneous renderings need a content each.
 */
#include "foundation/text_template.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Oxlet {

namespace {

// Carries a syntax error out of the nested parse calls to Parse, which prints it and answers
// false.
class TemplateSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Compares ASCII ranges directly, so neither the locale nor a negative char affects the result.
bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The last position of the pattern in the text, ignoring ASCII case.
size_t FindLastNoCase(const std::string& text, const char* pattern) {
  // Only the text is lowered, so the pattern must be given in lower case.
  size_t length = strlen(pattern);
  // Counts the end of the candidate, not its start, so the unsigned value cannot wrap and a text
  // shorter than the pattern is never compared.
  for (size_t at = text.size(); at >= length; --at) {
    size_t start = at - length;
    size_t i = 0;
    while (i < length && AsciiLower(text[start + i]) == pattern[i]) ++i;
    if (i == length) return start;
  }
  return std::string::npos;
}

void WriteText(OutputStream& out, std::string_view text) {
  if (!text.empty()) out.Write(text.data(), text.size());
}

}  // namespace

// Whether the text parsed so far has opened a script element that it has
// not closed; values standing there are escaped as JSON.
struct TextTemplate::ParseState {
  bool inScript = false;
  std::set<std::string, std::less<>> names;  // every variable named

  // Called with the text tokens in source order; a text with neither tag keeps the state. A tag
  // name cannot be split between two tokens, as text breaks only at "#", "$" or a zero.
  void Follow(const std::string& text) {
    size_t open = FindLastNoCase(text, "<script");
    size_t close = FindLastNoCase(text, "</script");
    if (open == std::string::npos && close == std::string::npos) return;
    if (open == std::string::npos) {
      inScript = false;
    } else if (close == std::string::npos) {
      inScript = true;
    } else {
      // The later tag wins: "<script></script>" has them at 0 and 8 and ends outside,
      // "</script><script>" at 9 and 0 and ends inside.
      inScript = open > close;
    }
  }
};

class TextTemplate::Block {
 public:
  virtual ~Block() = default;
  virtual void Render(TextContent& content, OutputStream& out) const = 0;
};

class TextTemplate::TextBlock : public Block {
 public:
  explicit TextBlock(std::string text) : text_(std::move(text)) {}
  void Render(TextContent&, OutputStream& out) const override { WriteText(out, text_); }

 private:
  std::string text_;
};

class TextTemplate::IdBlock : public Block {
 public:
  IdBlock(std::string name, bool script) : name_(std::move(name)), script_(script) {}
  void Render(TextContent& content, OutputStream& out) const override {
    std::string_view text;
    bool raw = false;
    if (!content.FindText(name_, text, raw)) {
      // An unknown variable shows up in the page under its own name, "$" included. It holds only
      // name bytes besides, so it needs no escaping.
      WriteText(out, name_);
    } else if (raw) {
      WriteText(out, text);
    } else if (script_) {
      // The temporary string lives until the call returns, long enough for the view passed to it.
      WriteText(out, JsonEscape(text));
    } else {
      WriteHtmlEscaped(text, out);
    }
  }

 private:
  std::string name_;
  bool script_;
};

class TextTemplate::IfBlock : public Block {
 public:
  IfBlock(std::string name, std::unique_ptr<Block> thenBlock, std::unique_ptr<Block> elseBlock)
      : name_(std::move(name)), then_(std::move(thenBlock)), else_(std::move(elseBlock)) {}
  void Render(TextContent& content, OutputStream& out) const override {
    if (IsTrue(content)) {
      then_->Render(content, out);
    } else if (else_ != nullptr) {
      // Without an #else part a false condition writes nothing.
      else_->Render(content, out);
    }
  }

 private:
  bool IsTrue(const TextContent& content) const {
    // A list with rows is true at once. An empty or missing list falls through to the text, where
    // "" and "0" are false but "00" is true.
    if (content.GetRowCount(name_) > 0) return true;
    std::string_view text;
    bool raw = false;
    return content.FindText(name_, text, raw) && !text.empty() && text != "0";
  }

  std::string name_;
  std::unique_ptr<Block> then_;
  std::unique_ptr<Block> else_;
};

class TextTemplate::ForBlock : public Block {
 public:
  ForBlock(std::string name, std::unique_ptr<Block> body) : name_(std::move(name)), body_(std::move(body)) {}
  void Render(TextContent& content, OutputStream& out) const override {
    // A missing list counts 0 rows, so the body is skipped without an error.
    int count = content.GetRowCount(name_);
    for (int i = 0; i < count; ++i) {
      content.SelectRow(name_, i);
      body_->Render(content, out);
    }
    // Without this, names after the loop would still resolve to the last row before the scalars.
    content.ClearCurrentRow();
  }

 private:
  std::string name_;
  std::unique_ptr<Block> body_;
};

class TextTemplate::CompoundBlock : public Block {
 public:
  explicit CompoundBlock(std::vector<std::unique_ptr<Block>> children) : children_(std::move(children)) {}
  void Render(TextContent& content, OutputStream& out) const override {
    for (const auto& child : children_) child->Render(content, out);
  }

 private:
  std::vector<std::unique_ptr<Block>> children_;
};

// Null text or a length of zero or less is taken as an empty template.
TextTemplate::Scanner::Scanner(const char* text, int length)
    : bytes_(text != nullptr && length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string()) {
  // The zeros mark the end of input, so the scanning loops stop there and can look one byte ahead
  // without a bounds check.
  bytes_.append(kPadding, '\0');
}

// Answers exactly count characters, filled up with zeros where the input is shorter, and does not
// move the position.
std::string TextTemplate::Scanner::PeekText(size_t count) const {
  std::string text = bytes_.substr(position_, count);
  text.resize(count, '\0');
  return text;
}

// With peek set the token and its text are reported but the position stays, so the same call
// without peek takes that token.
TextTemplate::TokenKind TextTemplate::Scanner::NextToken(std::string& text, bool peek) {
  char b = bytes_[position_];
  text.clear();
  // A zero byte inside the template ends it in the same way.
  if (b == '\0') return EndOfInput;
  // A "$" without a name byte after it is text: "$$a" gives the text "$" and then the name "$a".
  if (b == '$' && IsNameByte(bytes_[position_ + 1])) {
    size_t end = position_ + 1;
    while (IsNameByte(bytes_[end])) ++end;
    text = bytes_.substr(position_, end - position_);
    if (!peek) position_ = end;
    return Name;
  }
  if (b == '#') {
    struct Keyword {
      const char* text;
      TokenKind kind;
    };
    static const Keyword kKeywords[] = {{"#if", If}, {"#else", Else}, {"#end", End}, {"#foreach", Foreach}};
    // Matches by prefix and exact case. No keyword begins with another, so their order does not
    // matter.
    for (const Keyword& keyword : kKeywords) {
      size_t length = strlen(keyword.text);
      if (bytes_.compare(position_, length, keyword.text) == 0) {
        if (!peek) position_ += length;
        return keyword.kind;
      }
    }
  }
  // Starts one byte on, so a "#" or "$" that begins no token, as in "#fff", is taken as text and
  // the scanner still advances.
  size_t end = position_ + 1;
  while (bytes_[end] != '\0' && bytes_[end] != '#' && bytes_[end] != '$') ++end;
  text = bytes_.substr(position_, end - position_);
  if (!peek) position_ = end;
  return Text;
}

// White space is skipped even when the answer is false. A zero is refused, so the end marker is
// never consumed.
bool TextTemplate::Scanner::Expect(char c) {
  while (IsWhiteSpace(bytes_[position_])) ++position_;
  if (bytes_[position_] != c || c == '\0') return false;
  ++position_;
  return true;
}

// Backslash pairs are kept as written, so an escaped quote does not end the string. Without a
// closing quote both the position and the caller's text stay unchanged.
bool TextTemplate::Scanner::ReadQuotedString(std::string& text) {
  if (bytes_[position_] != '"') return false;
  size_t i = position_ + 1;
  std::string collected;
  while (bytes_[i] != '\0') {
    if (bytes_[i] == '\\' && bytes_[i + 1] != '\0') {
      collected.push_back(bytes_[i]);
      collected.push_back(bytes_[i + 1]);
      i += 2;
      continue;
    }
    if (bytes_[i] == '"') {
      text = collected;
      position_ = i + 1;
      return true;
    }
    collected.push_back(bytes_[i]);
    ++i;
  }
  return false;
}

// Starting with an empty text block keeps root_ from being null, so rendering before a parse
// writes nothing.
TextTemplate::TextTemplate(Context context) : context_(context), root_(std::make_unique<TextBlock>("")) {}

// Defined here because destroying root_ needs the complete Block type, which this file supplies.
TextTemplate::~TextTemplate() = default;

// Expects the keyword to have been consumed already and takes everything up to and including the
// matching #end.
std::unique_ptr<TextTemplate::Block> TextTemplate::ParseStatement(Scanner& scanner, ParseState& state, int depth,
                                                                  bool isIf) {
  const char* keyword = isIf ? "#if" : "#foreach";
  auto fail = [&](const std::string& message) { throw TemplateSyntaxError(message); };
  // Bounds the recursion of parsing, and so also that of rendering the nested blocks.
  if (depth >= kMaxNesting) fail(std::string("statements nest deeper than allowed in ") + keyword);
  if (!scanner.Expect('(')) fail(std::string("'(' expected after ") + keyword);
  // Used only to skip white space, which NextToken would return as text. After skipping, no space
  // is left to match, so the answer is false and ignored.
  scanner.Expect(' ');
  std::string name;
  if (scanner.NextToken(name, false) != Name) fail(std::string("'$variable' expected in ") + keyword);
  scanner.Expect(' ');
  if (!scanner.Expect(')')) fail(std::string("')' expected after ") + keyword + "( $variable");
  // Conditions and list names are recorded too, not just variables that are written out.
  state.names.insert(name);
  std::unique_ptr<Block> body = ParseBlocks(scanner, state, depth + 1);
  std::string ignored;
  // ParseBlocks stops in front of the token that ends the body, so it is taken here.
  TokenKind next = scanner.NextToken(ignored, false);
  std::unique_ptr<Block> elseBlock;
  // An #else inside #foreach does not pass this test and fails below as a missing #end.
  if (isIf && next == Else) {
    elseBlock = ParseBlocks(scanner, state, depth + 1);
    next = scanner.NextToken(ignored, false);
  }
  if (next != End) fail("'#end' expected");
  if (isIf) return std::make_unique<IfBlock>(std::move(name), std::move(body), std::move(elseBlock));
  return std::make_unique<ForBlock>(std::move(name), std::move(body));
}

std::unique_ptr<TextTemplate::Block> TextTemplate::ParseBlocks(Scanner& scanner, ParseState& state, int depth) {
  std::vector<std::unique_ptr<Block>> blocks;
  std::string text;
  bool more = true;
  while (more) {
    // Looks first and takes the token only in the cases that use it, which leaves #else, #end and
    // the end of input to the caller.
    switch (scanner.NextToken(text, true)) {
      case Name:
        scanner.NextToken(text, false);
        state.names.insert(text);
        // The script state follows source order, not the branches taken when rendering: a script
        // opened in an #if body still counts in its #else part.
        blocks.push_back(std::make_unique<IdBlock>(text, context_ == Context::Script || state.inScript));
        break;
      case Text:
        scanner.NextToken(text, false);
        state.Follow(text);
        blocks.push_back(std::make_unique<TextBlock>(text));
        break;
      case If:
      case Foreach: {
        bool isIf = scanner.NextToken(text, false) == If;
        blocks.push_back(ParseStatement(scanner, state, depth, isIf));
        break;
      }
      case Else:
      case End:
      case EndOfInput:
        more = false;
        break;
    }
  }
  // An empty sequence gives an empty text block, so callers get no null and the blocks can render
  // their bodies unchecked.
  if (blocks.empty()) return std::make_unique<TextBlock>("");
  if (blocks.size() == 1) return std::move(blocks.front());
  return std::make_unique<CompoundBlock>(std::move(blocks));
}

bool TextTemplate::Parse(const char* text, int length) {
  try {
    Scanner scanner(text, length);
    ParseState state;
    std::unique_ptr<Block> root = ParseBlocks(scanner, state, 0);
    // Replaced only after the whole text has parsed, so a failed call keeps the earlier tree and
    // names.
    root_ = std::move(root);
    names_ = std::move(state.names);
    return true;
  } catch (const TemplateSyntaxError& error) {
    printf("error: %s\n", error.what());
    fflush(stdout);
    return false;
  } catch (...) {
    // Other exceptions, such as running out of memory, also become false, but without a message.
    return false;
  }
}

void TextTemplate::Render(TextContent& content, OutputStream& out) const { root_->Render(content, out); }

std::shared_ptr<const TextTemplate> ParseTemplate(const char* text, size_t length, TextTemplate::Context context) {
  auto parsed = std::make_shared<TextTemplate>(context);
  // The length is checked before the cast to int, where a larger value would not fit. Too long a
  // text and a failed parse both give null.
  if (length > static_cast<size_t>(INT32_MAX) || !parsed->Parse(text, static_cast<int>(length))) return nullptr;
  return parsed;
}

}  // namespace Oxlet
