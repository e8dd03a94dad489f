/*
 * Turns XML bytes into tokens and text into escaped XML, with one table of byte classes deciding
 * both what is white space and what must be escaped. The reader fills a buffer from the stream,
 * runs a state machine over it and gathers raw bytes in text_, converting them once a name, value
 * or text is complete. A token passed back on the next call is kept, one per kind, for reuse. The
 * escape functions write hexadecimal references that the unescape functions turn back into units
 * of the same value.
 */
#include "orbisk/library/velmar_xml.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "vcl/text_utils.h"

namespace {

// Bytes not listed here stay 0 and get escaped: the other control characters, both quotes, "%",
// "&", "<", ">", the backtick and everything from 0x7F up. Giving one of them a class makes the
// writers emit it raw.
constexpr std::array<uint8_t, 256> kCharClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (uint8_t c : {0x09, 0x0A, 0x0D, 0x20}) classes[c] = 1;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = 2;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = 2;
  classes['_'] = 2;
  classes[':'] = 2;
  for (int c = '0'; c <= '9'; ++c) classes[c] = 3;
  for (char c : "!#$()*+,-./;=?[\\]^{|}~@") {
    // The loop also visits the literal's closing zero byte; without the test, byte 0 would join
    // class 4 and be written unescaped.
    if (c) classes[static_cast<uint8_t>(c)] = 4;
  }
  return classes;
}();

bool IsWhiteSpace(int byte) { return byte >= 0 && kCharClasses[static_cast<uint8_t>(byte)] == 1; }

const char kHexDigits[] = "0123456789ABCDEF";

// Writes the highest digit first: 0x3C with 2 digits gives "&#x3C;". Four digits fill the 8-byte
// buffer completely (3 + 4 + 1), so digits must not exceed 4.
void AppendHexReference(std::string& out, unsigned value, int digits) {
  char reference[8] = {'&', '#', 'x'};
  int length = 3;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) reference[length++] = kHexDigits[(value >> shift) & 0xF];
  reference[length++] = ';';
  out.append(reference, length);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The unit of "&#DIGITS" or "&#xHEXDIGITS" (Size bytes at Text, without the
// ";"); false when the text is no numeric reference.
bool DecodeReference(const char* text, size_t size, wchar_t& unit) {
  if (size < 3 || text[0] != '&' || text[1] != '#') return false;
  // A bare "&#x" has size 3 and is taken as decimal, where the "x" then fails as a digit.
  bool hex = text[2] == 'x' && size >= 4;
  size_t start = hex ? 3 : 2;
  // The mask in the loop also keeps this from overflowing: "&#65601;" passes through 6560 and ends
  // as 65601 - 65536 = 65, the unit of "A".
  uint32_t value = 0;
  for (size_t i = start; i < size; ++i) {
    int digit = hex ? HexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    // Modulo 65536: a value beyond one UTF-16 unit keeps its low 16 bits.
    value = (value * (hex ? 16 : 10) + static_cast<uint32_t>(digit)) & 0xFFFF;
  }
  unit = static_cast<wchar_t>(value);
  return true;
}

// Bytes of a tag or attribute name as wide text in the system code page
// (plain ASCII, the names this system writes, maps to itself).
void AssignName(std::wstring& name, const std::string& bytes) {
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  // Plain widening is right only below 0x80: a higher char may be negative and would sign-extend
  // into a wrong unit.
  if (ascii) {
    name.assign(bytes.begin(), bytes.end());
  } else {
    name = AnsiToWide(bytes);
  }
}

}  // namespace

int XmlCharClass(uint8_t byte) { return kCharClasses[byte]; }

void TVelmarXmlAttributes::Add(std::wstring name, std::wstring value) {
  TVelmarXmlAttribute& entry = AddEntry();
  entry.Name = std::move(name);
  entry.Value = std::move(value);
}

// Reuses an entry left behind by Clear if there is one. It still holds its old texts, so the
// caller must overwrite both. The reference holds only until the next call, which may grow the
// vector.
TVelmarXmlAttribute& TVelmarXmlAttributes::AddEntry() {
  if (count_ == static_cast<int>(items_.size())) items_.emplace_back();
  return items_[count_++];
}

// Checks against count_, not the vector's size, since entries past count_ are leftovers of an
// earlier tag.
const TVelmarXmlAttribute& TVelmarXmlAttributes::Item(int index) const {
  if (index < 0 || index >= count_) throw std::out_of_range("attribute index out of range");
  return items_[index];
}

std::wstring TVelmarXmlAttributes::GetValue(const std::wstring& name) const {
  for (int i = 0; i < count_; ++i) {
    if (items_[i].Name == name) return items_[i].Value;
  }
  return {};
}

TVelmarXmlReader::TVelmarXmlReader(TStream* stream) : stream_(stream), buffer_(kBufferSize) { text_.reserve(128); }

// Peek calls this once the buffer is used up. A Read result of 0 or less ends the input for good:
// endOfStream_ prevents further reads.
int TVelmarXmlReader::Refill() {
  if (endOfStream_) return -1;
  bufferLength_ = stream_->Read(buffer_.data(), kBufferSize);
  bufferPos_ = 0;
  if (bufferLength_ <= 0) {
    bufferLength_ = 0;
    endOfStream_ = true;
    return -1;
  }
  return buffer_[0];
}

// Takes a whole run at once, updating line_ and position_ as Consume would for each byte. It also
// stops at the end of the buffer, so the caller must go back through Peek, which refills, until
// the stop byte turns up.
template <class Stop>
void TVelmarXmlReader::CollectUntil(Stop stop) {
  const uint8_t* begin = buffer_.data() + bufferPos_;
  const uint8_t* end = buffer_.data() + bufferLength_;
  const uint8_t* at = begin;
  while (at < end && !stop(*at)) ++at;
  text_.append(reinterpret_cast<const char*>(begin), at - begin);
  line_ += static_cast<int>(std::count(begin, at, 0x0D));
  position_ += at - begin;
  bufferPos_ += static_cast<int>(at - begin);
}

void TVelmarXmlReader::Fail(const char* message) const { throw EVelmarXmlError(message, line_); }

// Records the token in issued_ so that the next ReadElement can recognise it. The cast relies on
// spares being filed under the kind they were issued with, so T and kind must match at each call.
template <class T>
T* TVelmarXmlReader::Issue(TVelmarXmlToken& token, TVelmarXmlTokenKind kind) {
  TVelmarXmlToken& spare = spare_[kind];
  T* issued = nullptr;
  if (spare) {
    token = std::move(spare);
    issued = static_cast<T*>(token.get());
    if constexpr (std::is_base_of_v<TVelmarXmlTag, T>) issued->Name.clear();
    if constexpr (std::is_base_of_v<TVelmarXmlSpecialElement, T>) issued->Text.clear();
    if constexpr (std::is_same_v<T, TVelmarXmlStartTag>) {
      issued->Attributes.Clear();
      issued->Empty = false;
    }
  } else {
    auto made = std::make_unique<T>();
    issued = made.get();
    token = std::move(made);
  }
  issued_ = issued;
  issuedKind_ = kind;
  return issued;
}

// Works through numbered states: 0 before a token, 1 after "<", 2 start tag name, 3 end tag, 4
// after the "/" of an empty tag, 5 content, 6 attribute name, 7 after "=", 8 quoted value, 9 after
// a value, 10 and 11 after "<!" and "<!-", 12 declaration, 13 processing instruction, 14 comment.
// A start tag with one attribute passes through 0, 1, 2, 6, 7, 8 and 9.
bool TVelmarXmlReader::ReadElement(TVelmarXmlToken& token) {
  // The token handed out last comes back for reuse; any other is freed.
  if (token && token.get() == issued_) {
    spare_[issuedKind_] = std::move(token);
  } else {
    token.reset();
  }
  issued_ = nullptr;
  issuedKind_ = vxkNone;
  text_.clear();
  int state = 0;
  bool whiteSpace = false;
  bool nameSet = false;
  char quote = 0;
  TVelmarXmlStartTag* start = nullptr;

  // The guard matters when more white space follows the name: a second call would replace the name
  // with the now empty text_.
  auto setStartName = [&] {
    if (!nameSet) {
      AssignName(start->Name, text_);
      text_.clear();
      nameSet = true;
    }
  };

  for (;;) {
    int c = Peek();
    if (c < 0) {
      // Input may end only between tokens. Trailing white space is dropped, but text with no "<"
      // after it counts as unfinished and raises the error.
      if (state == 0) {
        text_.clear();
        return false;
      }
      Fail("XML content is not finished properly.");
    }
    // States 5 and 8 come before Consume because CollectUntil starts at the current byte;
    // consuming it first would leave it out of text_.
    if (state == 5) {
      if (c == '<') {
        // The "<" stays unread: it begins the next token.
        auto* content = static_cast<TVelmarXmlContent*>(token.get());
        UnescapeXmlTextInto(text_.data(), text_.size(), content->Text);
        text_.clear();
        return true;
      }
      CollectUntil([](uint8_t b) { return b == '<'; });
      continue;
    }
    // Only the kind of quote that opened the value ends it, so the other kind, "<" and ">" may
    // stand inside.
    if (state == 8 && c != quote) {
      CollectUntil([q = static_cast<uint8_t>(quote)](uint8_t b) { return b == q; });
      continue;
    }
    Consume();
    switch (state) {
      case 0:
        if (c == '<') {
          text_.clear();
          state = 1;
        } else if (IsWhiteSpace(c)) {
          // White space is held until the next bytes decide: a "<" drops it, other text makes it
          // the start of the content.
          text_ += static_cast<char>(c);
        } else {
          Issue<TVelmarXmlContent>(token, vxkContent);
          text_ += static_cast<char>(c);
          state = 5;
        }
        break;
      case 1:
        if (c == '/') {
          Issue<TVelmarXmlEndTag>(token, vxkEndTag);
          state = 3;
        } else if (c == '?') {
          Issue<TVelmarXmlProcessingInstruction>(token, vxkProcessingInstruction);
          state = 13;
        } else if (c == '!') {
          state = 10;
        } else if (IsWhiteSpace(c)) {
          Fail("XML tag may not begin with white space.");
        } else {
          start = Issue<TVelmarXmlStartTag>(token, vxkStartTag);
          text_ += static_cast<char>(c);
          state = 2;
        }
        break;
      case 2:
        if (c == '/') {
          setStartName();
          start->Empty = true;
          state = 4;
        } else if (c == '>') {
          setStartName();
          return true;
        } else if (IsWhiteSpace(c)) {
          setStartName();
          whiteSpace = true;
        } else {
          if (whiteSpace) {
            whiteSpace = false;
            state = 6;
          }
          text_ += static_cast<char>(c);
        }
        break;
      case 3:
        if (c == '/') {
          Fail("XML end tag may not contain '/'.");
        } else if (c == '>') {
          AssignName(static_cast<TVelmarXmlEndTag*>(token.get())->Name, text_);
          text_.clear();
          return true;
        } else if (IsWhiteSpace(c)) {
          whiteSpace = true;
        } else {
          if (whiteSpace) Fail("XML end tag may not contain attributes.");
          text_ += static_cast<char>(c);
        }
        break;
      case 4:
        if (c == '>') return true;
        // Fail throws, so control cannot run on into state 6.
        Fail("XML empty tag must be closed with '/>'.");
      case 6:
        if (c == '=') {
          AssignName(attributeName_, text_);
          text_.clear();
          state = 7;
        } else if (IsWhiteSpace(c)) {
          whiteSpace = true;
        } else if (c == '>' || c == '/') {
          Fail("XML attribute has no value.");
        } else {
          if (whiteSpace) Fail("XML attribute has no value.");
          text_ += static_cast<char>(c);
        }
        break;
      case 7:
        if (c == '"' || c == '\'') {
          quote = static_cast<char>(c);
          state = 8;
        } else if (IsWhiteSpace(c)) {
          // stay
        } else if (c == '>' || c == '/') {
          Fail("XML attribute has no value.");
        } else {
          Fail("XML attribute value is not quoted.");
        }
        break;
      case 8: {  // the closing quote
        TVelmarXmlAttribute& attribute = start->Attributes.AddEntry();
        attribute.Name.assign(attributeName_);
        UnescapeXmlTextInto(text_.data(), text_.size(), attribute.Value);
        text_.clear();
        state = 9;
        break;
      }
      case 9:
        if (c == '/') {
          start->Empty = true;
          state = 4;
        } else if (c == '>') {
          return true;
        } else if (IsWhiteSpace(c)) {
          // stay
        } else {
          // White space before the previous "=" may have left this set; state 6 would then refuse
          // the second byte of the new name.
          whiteSpace = false;
          text_ += static_cast<char>(c);
          state = 6;
        }
        break;
      case 10:
        if (c == '-') {
          state = 11;
        } else {
          Issue<TVelmarXmlTypeDeclaration>(token, vxkTypeDeclaration);
          text_ += static_cast<char>(c);
          state = 12;
        }
        break;
      case 11:
        if (c == '-') {
          Issue<TVelmarXmlComment>(token, vxkComment);
          state = 14;
        } else {
          Fail("XML tag may not start with '-'.");
        }
        break;
      case 12:
      case 13:
        // The first ">" ends the token, and the "?" before it stays in the text of a processing
        // instruction. References are not decoded here.
        if (c == '>') {
          static_cast<TVelmarXmlSpecialElement*>(token.get())->Text = AnsiToWide(text_);
          text_.clear();
          return true;
        }
        text_ += static_cast<char>(c);
        break;
      case 14:
        // The dashes of the opening never enter text_, so a ">" right after it, or after one more
        // dash, is part of the comment. With "a--" collected, the ">" ends it and the cut leaves
        // "a".
        if (c == '>' && text_.size() >= 2 && text_[text_.size() - 1] == '-' && text_[text_.size() - 2] == '-') {
          text_.resize(text_.size() - 2);
          static_cast<TVelmarXmlComment*>(token.get())->Text = AnsiToWide(text_);
          text_.clear();
          return true;
        }
        text_ += static_cast<char>(c);
        break;
    }
  }
}

bool TVelmarXmlReader::NextElement(TVelmarXmlToken& token) {
  while (ReadElement(token)) {
    if (issuedKind_ != vxkTypeDeclaration && issuedKind_ != vxkProcessingInstruction) return true;
  }
  return false;
}

// Copies plain runs in one piece: for "a<b" it appends "a", then "&#x3C;", then the rest from
// plain = 2. The two strings must be different objects, as text is read while out grows.
void AppendEscapedXmlText(std::string& out, const std::string& text) {
  size_t plain = 0;  // the start of the bytes not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(text[i]);
    if (kCharClasses[byte] != 0) continue;
    out.append(text, plain, i - plain);
    AppendHexReference(out, byte, 2);
    plain = i + 1;
  }
  out.append(text, plain, text.size() - plain);
}

std::string EscapeXmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedXmlText(out, text);
  return out;
}

void AppendEscapedXmlWideText(std::string& out, const std::wstring& text) {
  for (wchar_t unit : text) {
    // The 16-bit cast keeps the value within four digits: 0xE4 becomes "&#xE4;", 0x20AC becomes
    // "&#x20AC;".
    unsigned value = static_cast<uint16_t>(unit);
    if (value <= 0xFF && kCharClasses[value] != 0) {
      out += static_cast<char>(value);
    } else if (value < 0x100) {
      AppendHexReference(out, value, 2);
    } else {
      AppendHexReference(out, value, 4);
    }
  }
}

std::string EscapeXmlWideText(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedXmlWideText(out, text);
  return out;
}

std::wstring DecodeCharacterReference(const std::string& text) {
  wchar_t unit = 0;
  if (!DecodeReference(text.data(), text.size(), unit)) return {};
  return std::wstring(1, unit);
}

void UnescapeXmlTextInto(const char* text, size_t size, std::wstring& out) {
  out.clear();
  out.reserve(size);
  size_t i = 0;
  while (i < size) {
    size_t plain = i;
    while (plain < size && text[plain] != '&' && text[plain] != '%') ++plain;
    if (plain > i) {
      // Every byte outside a reference is the unit of the same value.
      size_t at = out.size();
      out.resize(at + (plain - i));
      for (size_t j = i; j < plain; ++j) out[at++] = static_cast<wchar_t>(static_cast<uint8_t>(text[j]));
      i = plain;
      continue;
    }
    // A reference runs up to the next ";" (a further "&" or "%" is part of
    // it); one still open at the end stays as written.
    const void* found = std::memchr(text + i, ';', size - i);
    size_t end = found ? static_cast<const char*>(found) - text : size;
    wchar_t unit = 0;
    // "a&#x26;b" becomes "a&b", while a named entity such as "&amp;" is refused and copied with
    // its ";".
    if (found && DecodeReference(text + i, end - i, unit)) {
      out += unit;
    } else {
      for (size_t j = i; j < end; ++j) out += static_cast<wchar_t>(static_cast<uint8_t>(text[j]));
      if (found) out += L';';
    }
    i = found ? end + 1 : size;
  }
}

std::wstring UnescapeXmlText(const std::string& text) {
  std::wstring out;
  UnescapeXmlTextInto(text.data(), text.size(), out);
  return out;
}
