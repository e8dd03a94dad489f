#include "orbisk/library/velmar_xml.h"

#include <array>

#include "vcl/text_utils.h"

namespace {

std::array<uint8_t, 256> BuildCharClasses() {
  std::array<uint8_t, 256> classes{};
  for (uint8_t c : {0x09, 0x0A, 0x0D, 0x20}) classes[c] = 1;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = 2;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = 2;
  classes['_'] = 2;
  classes[':'] = 2;
  for (int c = '0'; c <= '9'; ++c) classes[c] = 3;
  for (char c : std::string("!#$()*+,-./;=?[\\]^{|}~@")) classes[static_cast<uint8_t>(c)] = 4;
  return classes;
}

const std::array<uint8_t, 256>& CharClasses() {
  static const std::array<uint8_t, 256> classes = BuildCharClasses();
  return classes;
}

bool IsWhiteSpace(int byte) { return byte >= 0 && XmlCharClass(static_cast<uint8_t>(byte)) == 1; }

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHexReference(std::string& out, unsigned value, int digits) {
  out += "&#x";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
  out += ';';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Growable collector of a token's bytes (starts at 128 bytes, doubles).
class TCollector {
 public:
  TCollector() { bytes_.reserve(128); }
  void Add(int byte) {
    if (bytes_.size() == bytes_.capacity()) bytes_.reserve(bytes_.capacity() * 2);
    bytes_.push_back(static_cast<char>(byte));
  }
  std::string Take() {
    std::string out = std::move(bytes_);
    bytes_.clear();
    bytes_.reserve(128);
    return out;
  }
  void Discard() { bytes_.clear(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace

int XmlCharClass(uint8_t byte) { return CharClasses()[byte]; }

std::wstring TVelmarXmlAttributes::GetValue(const std::wstring& name) const {
  for (const TVelmarXmlAttribute& a : items_) {
    if (a.Name == name) return a.Value;
  }
  return {};
}

TVelmarXmlReader::TVelmarXmlReader(TStream* stream) : stream_(stream), buffer_(kBufferSize) {}

int TVelmarXmlReader::Peek() {
  if (bufferPos_ >= bufferLength_) {
    if (endOfStream_) return -1;
    bufferLength_ = stream_->Read(buffer_.data(), kBufferSize);
    bufferPos_ = 0;
    if (bufferLength_ <= 0) {
      bufferLength_ = 0;
      endOfStream_ = true;
      return -1;
    }
  }
  return buffer_[bufferPos_];
}

void TVelmarXmlReader::Consume() {
  uint8_t byte = buffer_[bufferPos_++];
  ++position_;
  // Only carriage returns count: a lone line feed ends no line.
  if (byte == 0x0D) ++line_;
}

void TVelmarXmlReader::Fail(const char* message) const { throw EVelmarXmlError(message, line_); }

bool TVelmarXmlReader::ReadElement(TVelmarXmlToken& token) {
  token.reset();
  TCollector text;
  int state = 0;
  bool whiteSpace = false;
  bool nameSet = false;
  char quote = 0;
  std::wstring attributeName;
  TVelmarXmlStartTag* start = nullptr;

  auto setStartName = [&] {
    if (!nameSet) {
      start->Name = AnsiToWide(text.Take());
      nameSet = true;
    }
  };

  for (;;) {
    int c = Peek();
    if (c < 0) {
      if (state == 0) {
        text.Discard();
        return false;
      }
      Fail("XML content is not finished properly.");
    }
    if (state == 5 && c == '<') {
      // The "<" stays unread: it begins the next token.
      static_cast<TVelmarXmlContent*>(token.get())->Text = UnescapeXmlText(text.Take());
      return true;
    }
    Consume();
    switch (state) {
      case 0:
        if (c == '<') {
          text.Discard();
          state = 1;
        } else if (IsWhiteSpace(c)) {
          text.Add(c);
        } else {
          token = std::make_unique<TVelmarXmlContent>();
          text.Add(c);
          state = 5;
        }
        break;
      case 1:
        if (c == '/') {
          token = std::make_unique<TVelmarXmlEndTag>();
          state = 3;
        } else if (c == '?') {
          token = std::make_unique<TVelmarXmlProcessingInstruction>();
          state = 13;
        } else if (c == '!') {
          state = 10;
        } else if (IsWhiteSpace(c)) {
          Fail("XML tag may not begin with white space.");
        } else {
          auto tag = std::make_unique<TVelmarXmlStartTag>();
          start = tag.get();
          token = std::move(tag);
          text.Add(c);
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
          text.Add(c);
        }
        break;
      case 3:
        if (c == '/') {
          Fail("XML end tag may not contain '/'.");
        } else if (c == '>') {
          static_cast<TVelmarXmlEndTag*>(token.get())->Name = AnsiToWide(text.Take());
          return true;
        } else if (IsWhiteSpace(c)) {
          whiteSpace = true;
        } else {
          if (whiteSpace) Fail("XML end tag may not contain attributes.");
          text.Add(c);
        }
        break;
      case 4:
        if (c == '>') return true;
        Fail("XML empty tag must be closed with '/>'.");
      case 5:
        text.Add(c);
        break;
      case 6:
        if (c == '=') {
          attributeName = AnsiToWide(text.Take());
          state = 7;
        } else if (IsWhiteSpace(c)) {
          whiteSpace = true;
        } else if (c == '>' || c == '/') {
          Fail("XML attribute has no value.");
        } else {
          if (whiteSpace) Fail("XML attribute has no value.");
          text.Add(c);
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
      case 8:
        if (c == quote) {
          start->Attributes.Add(attributeName, UnescapeXmlText(text.Take()));
          state = 9;
        } else {
          text.Add(c);
        }
        break;
      case 9:
        if (c == '/') {
          start->Empty = true;
          state = 4;
        } else if (c == '>') {
          return true;
        } else if (IsWhiteSpace(c)) {
          // stay
        } else {
          whiteSpace = false;
          text.Add(c);
          state = 6;
        }
        break;
      case 10:
        if (c == '-') {
          state = 11;
        } else {
          token = std::make_unique<TVelmarXmlTypeDeclaration>();
          text.Add(c);
          state = 12;
        }
        break;
      case 11:
        if (c == '-') {
          token = std::make_unique<TVelmarXmlComment>();
          state = 14;
        } else {
          Fail("XML tag may not start with '-'.");
        }
        break;
      case 12:
      case 13:
        if (c == '>') {
          static_cast<TVelmarXmlSpecialElement*>(token.get())->Text = AnsiToWide(text.Take());
          return true;
        }
        text.Add(c);
        break;
      case 14: {
        const std::string& bytes = text.Bytes();
        if (c == '>' && bytes.size() >= 2 && bytes[bytes.size() - 1] == '-' && bytes[bytes.size() - 2] == '-') {
          std::string body = text.Take();
          body.resize(body.size() - 2);
          static_cast<TVelmarXmlComment*>(token.get())->Text = AnsiToWide(body);
          return true;
        }
        text.Add(c);
        break;
      }
    }
  }
}

bool TVelmarXmlReader::NextElement(TVelmarXmlToken& token) {
  while (ReadElement(token)) {
    if (dynamic_cast<TVelmarXmlTag*>(token.get()) || dynamic_cast<TVelmarXmlContent*>(token.get())) return true;
  }
  return false;
}

std::string EscapeXmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    uint8_t byte = static_cast<uint8_t>(ch);
    if (XmlCharClass(byte) != 0) {
      out += ch;
    } else {
      AppendHexReference(out, byte, 2);
    }
  }
  return out;
}

std::string EscapeXmlWideText(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t unit : text) {
    unsigned value = static_cast<uint16_t>(unit);
    if (value <= 0xFF && XmlCharClass(static_cast<uint8_t>(value)) != 0) {
      out += static_cast<char>(value);
    } else if (value < 0x100) {
      AppendHexReference(out, value, 2);
    } else {
      AppendHexReference(out, value, 4);
    }
  }
  return out;
}

std::wstring DecodeCharacterReference(const std::string& text) {
  if (text.size() < 3 || text[0] != '&' || text[1] != '#') return {};
  bool hex = text[2] == 'x' && text.size() >= 4;
  size_t start = hex ? 3 : 2;
  uint32_t value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    int digit = hex ? HexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return {};
    // Modulo 65536: a value beyond one UTF-16 unit keeps its low 16 bits.
    value = (value * (hex ? 16 : 10) + static_cast<uint32_t>(digit)) & 0xFFFF;
  }
  return std::wstring(1, static_cast<wchar_t>(value));
}

std::wstring UnescapeXmlText(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  std::string pending;
  bool inReference = false;
  for (char ch : text) {
    uint8_t byte = static_cast<uint8_t>(ch);
    if (inReference) {
      if (ch == ';') {
        std::wstring decoded = DecodeCharacterReference(pending);
        if (!decoded.empty()) {
          out += decoded;
        } else {
          for (char p : pending) out += static_cast<wchar_t>(static_cast<uint8_t>(p));
          out += L';';
        }
        pending.clear();
        inReference = false;
      } else {
        pending += ch;
      }
    } else if (ch == '&' || ch == '%') {
      pending = ch;
      inReference = true;
    } else {
      out += static_cast<wchar_t>(byte);
    }
  }
  for (char p : pending) out += static_cast<wchar_t>(static_cast<uint8_t>(p));
  return out;
}
