// A small pull tokenizer for the XML the program writes itself, and the
// escaping functions its writers use. It reads an 8-bit byte stream, returns
// one token per call, counts lines for error messages and decodes numeric
// character references; nesting, encodings, named entities and validation
// are the callers' business.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/exceptions.h"
#include "vcl/streams.h"

class EVelmarXmlError : public Exception {
 public:
  EVelmarXmlError(const std::string& message, int line) : Exception(message), Line(line) {}
  int Line;
};

struct TVelmarXmlAttribute {
  std::wstring Name;
  std::wstring Value;
};

class TVelmarXmlAttributes {
 public:
  void Add(std::wstring name, std::wstring value);
  // The value of the first attribute of exactly that name; empty when none.
  std::wstring GetValue(const std::wstring& name) const;
  int Count() const { return count_; }
  const TVelmarXmlAttribute& Item(int index) const;
  // Empties the list; the entries' storage is kept for the next ones.
  void Clear() { count_ = 0; }

 private:
  friend class TVelmarXmlReader;
  // Appends an attribute whose texts the caller fills in place.
  TVelmarXmlAttribute& AddEntry();

  std::vector<TVelmarXmlAttribute> items_;  // the first count_ are in use
  int count_ = 0;
};

class TVelmarXmlAttributeList : public TVelmarXmlAttributes {};

class TVelmarXmlElement {
 public:
  virtual ~TVelmarXmlElement() = default;
};

class TVelmarXmlTag : public TVelmarXmlElement {
 public:
  std::wstring Name;
};

class TVelmarXmlStartTag : public TVelmarXmlTag {
 public:
  TVelmarXmlAttributeList Attributes;
  bool Empty = false;  // the tag ended with "/>"
};

class TVelmarXmlEndTag : public TVelmarXmlTag {};

class TVelmarXmlSpecialElement : public TVelmarXmlElement {
 public:
  std::wstring Text;
};

class TVelmarXmlContent : public TVelmarXmlSpecialElement {};
class TVelmarXmlComment : public TVelmarXmlContent {};
class TVelmarXmlTypeDeclaration : public TVelmarXmlSpecialElement {};
class TVelmarXmlProcessingInstruction : public TVelmarXmlSpecialElement {};

using TVelmarXmlToken = std::unique_ptr<TVelmarXmlElement>;

// The class of a token, as the reader tells it without a type test.
enum TVelmarXmlTokenKind {
  vxkNone,
  vxkStartTag,
  vxkEndTag,
  vxkContent,
  vxkComment,
  vxkTypeDeclaration,
  vxkProcessingInstruction,
};

class TVelmarXmlReader {
 public:
  static constexpr int kBufferSize = 65536;

  // The stream must outlive the reader.
  explicit TVelmarXmlReader(TStream* stream);

  // Replaces Token by the next token of any kind; false (and an empty
  // token) at the end of the input. Raises EVelmarXmlError on malformed
  // input, after which the reader is of no further use. A token that this
  // reader handed out is taken back for reuse instead of being freed.
  bool ReadElement(TVelmarXmlToken& token);
  // As ReadElement, but skips type declarations and processing
  // instructions (comments count as content and are returned).
  bool NextElement(TVelmarXmlToken& token);
  // The class of the token the last call gave (vxkNone after false).
  TVelmarXmlTokenKind Kind() const { return issuedKind_; }

  int Line() const { return line_; }
  int64_t Position() const { return position_; }

 private:
  // The next unread byte, or -1 at the end of the stream.
  int Peek() {
    if (bufferPos_ < bufferLength_) return buffer_[bufferPos_];
    return Refill();
  }
  int Refill();
  void Consume() {
    if (buffer_[bufferPos_++] == 0x0D) ++line_;  // line feeds are not counted
    ++position_;
  }
  // Collects the buffered bytes from the current one up to (not including)
  // the first one that Stop accepts.
  template <class Stop>
  void CollectUntil(Stop stop);
  [[noreturn]] void Fail(const char* message) const;
  // A token of that class for Token: a reused one, emptied, or a new one.
  template <class T>
  T* Issue(TVelmarXmlToken& token, TVelmarXmlTokenKind kind);

  TStream* stream_;
  std::vector<uint8_t> buffer_;
  int bufferPos_ = 0;
  int bufferLength_ = 0;
  bool endOfStream_ = false;
  int line_ = 1;
  int64_t position_ = 0;
  std::string text_;  // the bytes of the token being read
  std::wstring attributeName_;
  TVelmarXmlToken spare_[vxkProcessingInstruction + 1];
  TVelmarXmlElement* issued_ = nullptr;
  TVelmarXmlTokenKind issuedKind_ = vxkNone;
};

// The character class of a byte: 1 white space, 2 name letters, 3 digits,
// 4 other safe punctuation, 0 must be escaped.
int XmlCharClass(uint8_t byte);

// Every byte of class 0 becomes "&#xHH;".
std::string EscapeXmlText(const std::string& text);
// Units up to 0xFF that need no escape stay bytes; other units up to 0xFF
// become "&#xHH;", units from 0x100 "&#xHHHH;" (each half of a surrogate
// pair on its own).
std::string EscapeXmlWideText(const std::wstring& text);
// The same, appended to Out.
void AppendEscapedXmlText(std::string& out, const std::string& text);
void AppendEscapedXmlWideText(std::string& out, const std::wstring& text);
// Bytes become the units of the same value; numeric character references
// ("&#65;", "&#x41;") are decoded, everything else stays as written.
std::wstring UnescapeXmlText(const std::string& text);
// The same for Size bytes at Text, into Out (whose storage is reused).
void UnescapeXmlTextInto(const char* text, size_t size, std::wstring& out);
// One UTF-16 unit for "&#DIGITS" or "&#xHEXDIGITS" (the text up to the ";"):
// the value modulo 65536; empty when the text is no numeric reference.
std::wstring DecodeCharacterReference(const std::string& text);
