/*
 * Reads and writes settings objects as XML, with values as elements and nested objects as elements
 * within elements. The reader keeps one token in current_, and its methods share a rule: enter on
 * the first token inside an element and leave on that element's end tag. ReadObject passes each
 * child to ReadSettingsProperty together with the reader, which then fetches the value. The writer
 * builds one line at a time in line_ and sends it to the stream, with level_ giving the depth. The
 * file variants own their stream, and the file writer flushes its buffer whenever a line ends at
 * level 0.
 */
#include "orbisk/library/settings_xml.h"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <string_view>

#include "orbisk/library/file_streams.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

namespace {

bool IsAscii(const std::wstring& text) {
  for (wchar_t unit : text) {
    if (static_cast<uint16_t>(unit) >= 0x80) return false;
  }
  return true;
}

// The element name of a property as the writer puts it into a tag: lower
// case by the locale (plain ASCII names fold the same in every locale).
void AppendTagName(std::string& out, const std::string& name) {
  // ASCII names are folded by hand below, and only other names need the locale's conversion.
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  if (!ascii) {
    out += AnsiLowerCase(name);
    return;
  }
  for (char c : name) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The 8-bit name of a tag in the system code page (plain ASCII maps to
// itself).
std::string TokenName(const TVelmarXmlTag* tag) {
  const std::wstring& name = tag->Name;
  if (!IsAscii(name)) return WideToAnsi(name);
  std::string narrow(name.size(), '\0');
  for (size_t i = 0; i < name.size(); ++i) narrow[i] = static_cast<char>(name[i]);
  return narrow;
}

// Gives the same answer as comparing TokenName with the name, but builds no string for ASCII tags.
// The match is case-sensitive.
bool TokenNameIs(const TVelmarXmlTag* tag, const std::string& name) {
  const std::wstring& wide = tag->Name;
  if (!IsAscii(wide)) return WideToAnsi(wide) == name;
  if (wide.size() != name.size()) return false;
  for (size_t i = 0; i < wide.size(); ++i) {
    if (static_cast<uint16_t>(wide[i]) != static_cast<uint8_t>(name[i])) return false;
  }
  return true;
}

std::string_view TrimView(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<uint8_t>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<uint8_t>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

// The number of a fixed-width field; Fallback when it is not numeric.
int FieldOrDefault(std::string_view text, size_t start, size_t length, int fallback) {
  // A start beyond the end would make substr throw. A field that the end cuts short is still read
  // from the characters it has.
  if (start >= text.size()) return fallback;
  int32_t value = 0;
  return TryStrToInt(std::string(text.substr(start, length)), value) ? value : fallback;
}

// Value in decimal with at least Digits digits after the sign (printf's
// "%.Nd").
void AppendDecimal(std::string& out, long long value, int digits) {
  char text[24];
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
  // counterpart does not fit a long long. With two digits, -5 becomes "-05".
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
  char* end = std::to_chars(text, text + sizeof text, magnitude).ptr;
  if (value < 0) out += '-';
  for (int length = static_cast<int>(end - text); length < digits; ++length) out += '0';
  out.append(text, end);
}

const std::string kItem = "item";

}  // namespace

// Units up to 0xFF become the byte of the same value, without the code page. Higher units are
// converted in whole runs, so the two halves of a surrogate pair, both above 0xFF, reach
// WideToAnsi together.
void WideToSettingsTextInto(const std::wstring& text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<uint16_t>(text[i]) <= 0xFF) {
      out += static_cast<char>(static_cast<uint8_t>(text[i]));
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && static_cast<uint16_t>(text[i]) > 0xFF) ++i;
    out += WideToAnsi(text.substr(start, i - start));
  }
}

std::string WideToSettingsText(const std::wstring& text) {
  std::string out;
  WideToSettingsTextInto(text, out);
  return out;
}

std::string FormatSettingsHex(int32_t value, int digits) {
  uint32_t bits = static_cast<uint32_t>(value);
  // Without a requested width, values up to 0xFFFFFF get six digits and larger ones eight: 255
  // gives "0000FFh", and -1, taken as unsigned bits, gives "FFFFFFFFh".
  if (digits <= 0) digits = bits <= 0xFFFFFF ? 6 : 8;
  return IntToHex(bits, digits) + "h";
}

void AppendSettingsDateTime(std::string& out, TDateTime value) {
  // Smaller values are written as hours, minutes, seconds and milliseconds, others as a calendar
  // date without milliseconds. For example, 1.5 has one whole day and 43200000 ms, so the hours
  // are 24 + 12 and the text is "36:00:00.000".
  if (value.Value < 4166.66) {
    // A duration: whole days count as 24 hours each.
    double whole = std::trunc(value.Value);
    int64_t ms = std::llround(std::fabs(value.Value - whole) * kMSecsPerDay);
    int64_t days = static_cast<int64_t>(whole);
    // Rounding can lift the fraction to a full day. 0.9999999999 rounds to 86400000 ms, which
    // moves into days and gives "24:00:00.000".
    if (ms >= kMSecsPerDay) {
      ms -= kMSecsPerDay;
      ++days;
    }
    AppendDecimal(out, days * 24 + ms / 3600000, 1);
    out += ':';
    AppendDecimal(out, ms / 60000 % 60, 2);
    out += ':';
    AppendDecimal(out, ms / 1000 % 60, 2);
    out += '.';
    AppendDecimal(out, ms % 1000, 3);
  } else {
    TDateParts p = DecodeDateTime(value);
    AppendDecimal(out, p.Year, 4);
    out += '/';
    AppendDecimal(out, p.Month, 2);
    out += '/';
    AppendDecimal(out, p.Day, 2);
    out += ' ';
    AppendDecimal(out, p.Hour, 2);
    out += ':';
    AppendDecimal(out, p.Minute, 2);
    out += ':';
    AppendDecimal(out, p.Second, 2);
  }
}

std::string FormatSettingsDateTime(TDateTime value) {
  std::string out;
  AppendSettingsDateTime(out, value);
  return out;
}

// A trailing lower-case h marks hexadecimal, with one to eight digits of either case. Eight digits
// fill all 32 bits, so "FFFFFFFFh" comes back as -1, matching FormatSettingsHex. Other text goes
// to TryStrToInt.
bool ParseSettingsInteger(const std::string& text, int32_t& value) {
  std::string_view t = TrimView(text);
  if (!t.empty() && t.back() == 'h') {
    std::string_view digits = t.substr(0, t.size() - 1);
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t bits = 0;
    for (char c : digits) {
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      bits = (bits << 4) | static_cast<uint32_t>(d);
    }
    value = static_cast<int32_t>(bits);
    return true;
  }
  return TryStrToInt(std::string(t), value);
}

bool ParseSettingsFloat(const std::string& text, double& value) {
  std::string_view t = TrimView(text);
  // Slashes at positions 4 and 7 mark a date. Time fields beyond the end default to zero, so
  // "2024/03/05" means midnight of that day, while an impossible month or day makes the whole
  // value fail.
  if (t.size() > 9 && t[4] == '/' && t[7] == '/') {
    TDateTime date;
    TDateTime time;
    if (!TryEncodeDate(FieldOrDefault(t, 0, 4, 0), FieldOrDefault(t, 5, 2, 1), FieldOrDefault(t, 8, 2, 1), date))
      return false;
    if (!TryEncodeTime(FieldOrDefault(t, 11, 2, 0), FieldOrDefault(t, 14, 2, 0), FieldOrDefault(t, 17, 2, 0), 0, time))
      return false;
    value = date.Value + time.Value;
    return true;
  }
  if (t.size() < 4 || t.find(':', 1) == std::string_view::npos) return TryStrToFloat(std::string(t), value);
  size_t colon = t.find(':');
  int hours = FieldOrDefault(t, 0, colon, 0);
  TDateTime time;
  // The fields sit at fixed distances from the first colon, so the hours may have any number of
  // digits. "36:00:00.000" splits into 36 % 24 = 12 hours and 36 / 24 = 1 day, which gives 1.5
  // again.
  if (!TryEncodeTime(hours % 24, FieldOrDefault(t, colon + 1, 2, 0), FieldOrDefault(t, colon + 4, 2, 0),
                     FieldOrDefault(t, colon + 7, 3, 0), time))
    return false;
  value = hours / 24 + time.Value;
  return true;
}

// ---------------------------------------------------------------- reader

TVelmarSettingsXmlStreamReader::TVelmarSettingsXmlStreamReader(TStream* stream, std::string rootName)
    : stream_(stream), xml_(stream), rootName_(std::move(rootName)) {}

// Ends in an exception every time, so the checks that call it need no return of their own. The
// line reported is where the XML reader stands now.
void TVelmarSettingsXmlStreamReader::ParseError(const std::string& expected) const {
  throw EVelmarSettingsFileParseError(xml_.Line(), expected);
}

// Moving on replaces the token in current_. Names and attributes still needed from the old tag
// must be copied before this call, as the loops below do.
void TVelmarSettingsXmlStreamReader::NextOrFail(const char* before, const std::string& name, const char* after) {
  if (!xml_.NextElement(current_)) ParseError(before + name + after);
}

// An empty element such as <a/> counts as no start tag here. The loops therefore step over it, and
// a property written that way is not read at all.
TVelmarXmlStartTag* TVelmarSettingsXmlStreamReader::OpenStartTag() const {
  if (xml_.Kind() != vxkStartTag) return nullptr;
  auto* start = static_cast<TVelmarXmlStartTag*>(current_.get());
  return start->Empty ? nullptr : start;
}

bool TVelmarSettingsXmlStreamReader::AtAnyEndTag() const { return xml_.Kind() == vxkEndTag; }

bool TVelmarSettingsXmlStreamReader::AtEndTag(const std::string& name) const {
  return AtAnyEndTag() && TokenNameIs(static_cast<const TVelmarXmlEndTag*>(current_.get()), name);
}

void TVelmarSettingsXmlStreamReader::ReadSettings(TVelmarSettings* settings) {
  std::string expected = "<" + rootName_ + "> tag";
  if (!xml_.NextElement(current_)) ParseError(expected);
  TVelmarXmlStartTag* start = OpenStartTag();
  std::string name = start ? TokenName(start) : std::string();
  // The root may carry the configured name or "settings". The name actually found goes on to
  // ReadObject, so the closing tag is compared with the same one.
  if (!start || (name != rootName_ && name != "settings")) ParseError(expected);
  NextOrFail("<", rootName_, "> tag");
  ReadObject(name, settings);
}

// Expects the token after the opening tag to be current already. Whatever reads a child must stop
// on the child's end tag, because the step at the bottom of the loop moves past exactly one token.
// Stopping elsewhere would make that end tag look like a wrong end of this element.
void TVelmarSettingsXmlStreamReader::ReadObject(const std::string& elementName, TVelmarSettings* settings) {
  for (;;) {
    if (AtAnyEndTag()) {
      if (AtEndTag(elementName)) return;
      ParseError("</" + elementName + "> tag");
    }
    if (TVelmarXmlStartTag* start = OpenStartTag()) {
      std::string child = TokenName(start);
      // The attribute is reduced to bytes like value text and then widened again. ReadItems, in
      // contrast, hands its attribute on as it was read.
      std::wstring nameAttribute = AnsiToWide(WideToSettingsText(start->Attributes.GetValue(L"name")));
      NextOrFail("", child, " value");
      ReadSettingsProperty(settings, this, child, nameAttribute);
    }
    NextOrFail("</", elementName, "> tag");
  }
}

// Takes at most one text token and then insists on the end tag, so a nested element raises a parse
// error. On false, valueText_ still holds an earlier value, so callers must test the result before
// using it.
bool TVelmarSettingsXmlStreamReader::ReadValueText(const std::string& elementName) {
  bool present = false;
  if (xml_.Kind() == vxkContent || xml_.Kind() == vxkComment) {
    // The token is about to be reused: its text changes hands.
    valueText_.swap(static_cast<TVelmarXmlContent*>(current_.get())->Text);
    present = true;
    NextOrFail("", elementName, " value");
  }
  if (!AtEndTag(elementName)) ParseError("</" + elementName + "> tag");
  return present;
}

// The result refers to a shared buffer that the next call overwrites.
const std::string& TVelmarSettingsXmlStreamReader::ValueBytes() {
  WideToSettingsTextInto(valueText_, bytes_);
  return bytes_;
}

// Returns 0 for a good number and -1 for missing or unreadable text. Either way the reader is on
// the end tag, so a bad value does not stop the caller from reading the next property.
int TVelmarSettingsXmlStreamReader::ReadInteger(const std::string& elementName, int32_t& value) {
  if (!ReadValueText(elementName)) return -1;
  return ParseSettingsInteger(ValueBytes(), value) ? 0 : -1;
}

int TVelmarSettingsXmlStreamReader::ReadInt64(const std::string& elementName, int64_t& value) {
  if (!ReadValueText(elementName)) return -1;
  // The h notation that ReadInteger accepts has no special handling here.
  return TryStrToInt64(std::string(TrimView(ValueBytes())), value) ? 0 : -1;
}

int TVelmarSettingsXmlStreamReader::ReadFloat(const std::string& elementName, double& value) {
  if (!ReadValueText(elementName)) return -1;
  return ParseSettingsFloat(ValueBytes(), value) ? 0 : -1;
}

// Unlike the numeric readers, this takes an element without text as a valid empty string and
// reports success.
int TVelmarSettingsXmlStreamReader::ReadString(const std::string& elementName, std::string& value) {
  if (ReadValueText(elementName)) {
    value = ValueBytes();
  } else {
    value.clear();
  }
  return 0;
}

int TVelmarSettingsXmlStreamReader::ReadWideString(const std::string& elementName, std::wstring& value) {
  if (ReadValueText(elementName)) {
    // Hands the text over without copying. The caller's old string lands in valueText_, where the
    // next value read replaces it.
    value.swap(valueText_);
  } else {
    value.clear();
  }
  return 0;
}

void TVelmarSettingsXmlStreamReader::ReadStrings(const std::string& elementName, TStrings* strings) {
  // Clearing comes first, so after a parse error the list holds just the items read up to that
  // point.
  strings->Clear();
  for (;;) {
    if (AtAnyEndTag()) {
      if (AtEndTag(elementName)) return;
      ParseError("</" + elementName + "> tag");
    }
    if (TVelmarXmlStartTag* start = OpenStartTag()) {
      if (!TokenNameIs(start, kItem)) ParseError("<item> tag");
      NextOrFail("", kItem, " value");
      if (xml_.Kind() == vxkContent || xml_.Kind() == vxkComment) {
        strings->Add(WideToSettingsText(static_cast<TVelmarXmlContent*>(current_.get())->Text));
        NextOrFail("</", kItem, "> tag");
      } else if (AtEndTag(kItem)) {
        // <item></item> adds an empty string, whereas <item/> is passed over by OpenStartTag and
        // adds nothing.
        strings->Add("");
      }
      if (!AtEndTag(kItem)) ParseError("</item> tag");
    }
    NextOrFail("</", elementName, "> tag");
  }
}

// The callback must read or skip the child up to its end tag and set handled. If it leaves handled
// false, or there is no callback, a child that is not an empty element raises a parse error.
bool TVelmarSettingsXmlStreamReader::ReadItems(const std::string& elementName, const TVelmarReadItemCallback& callback,
                                                intptr_t tag) {
  for (;;) {
    if (AtAnyEndTag()) {
      if (AtEndTag(elementName)) return true;
      ParseError("</" + elementName + "> tag");
    }
    if (TVelmarXmlStartTag* start = OpenStartTag()) {
      std::string child = TokenName(start);
      std::wstring nameAttribute = start->Attributes.GetValue(L"name");
      NextOrFail("", child, " value");
      bool handled = false;
      if (callback) callback(this, child, nameAttribute, tag, handled);
      if (!handled) ParseError("</" + elementName + "> tag");
    }
    NextOrFail("</", elementName, "> tag");
  }
}

// Expects the first token inside the element to be current. In <a><b>x</b></a>, the outer call
// steps from <b> to x, the inner call stops on </b>, and the outer one moves on to </a>. Recursion
// goes as deep as the nesting.
void TVelmarSettingsXmlStreamReader::SkipElement(const std::string& elementName) {
  while (!AtAnyEndTag()) {
    if (TVelmarXmlStartTag* start = OpenStartTag()) {
      std::string child = TokenName(start);
      NextOrFail("</", child, "> tag");
      SkipElement(child);
    }
    NextOrFail("</", elementName, "> tag");
  }
  if (!AtEndTag(elementName)) ParseError("</" + elementName + "> tag");
}

// Other programs may read the file while it is open here, but not write to it.
TVelmarSettingsXmlFileReader::TVelmarSettingsXmlFileReader(const std::wstring& fileName, std::string rootName)
    : TVelmarSettingsXmlFileReader(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite),
                                   std::move(rootName)) {}

// The base class is initialized before file_, so file.get() runs while the parameter still owns
// the stream. The order of the initializers in the text does not change that.
TVelmarSettingsXmlFileReader::TVelmarSettingsXmlFileReader(std::unique_ptr<TFileStream> file, std::string rootName)
    : TVelmarSettingsXmlStreamReader(file.get(), std::move(rootName)), file_(std::move(file)) {}

// ---------------------------------------------------------------- writer

TVelmarSettingsXmlStreamWriter::TVelmarSettingsXmlStreamWriter(TStream* stream, uint8_t options, std::string rootName)
    : stream_(stream), options_(options), rootName_(std::move(rootName)) {}

void TVelmarSettingsXmlStreamWriter::Indent() {
  ++level_;
  indentation_.assign(level_, '\t');
}

void TVelmarSettingsXmlStreamWriter::Unindent() {
  if (level_ > 0) --level_;
  indentation_.assign(level_, '\t');
}

// line_ is shared by all write methods, so a line must be finished with EndLine before another
// begins. Either option alone is enough to drop the tabs.
void TVelmarSettingsXmlStreamWriter::BeginLine() {
  line_.clear();
  if (!(options_ & (kXmlWriteNoLineStructure | kXmlWriteNoIndentation))) line_ += indentation_;
}

void TVelmarSettingsXmlStreamWriter::EndLine() {
  if (!(options_ & kXmlWriteNoLineStructure)) line_ += "\r\n";
  stream_->WriteBuffer(line_.data(), static_cast<int32_t>(line_.size()));
  // The root's opening line is written before its Indent and its closing line after the Unindent,
  // so both count as outermost.
  if (level_ == 0) OutermostLineWritten();
}

void TVelmarSettingsXmlStreamWriter::WriteLine(const std::string& text) {
  BeginLine();
  line_ += text;
  EndLine();
}

// Ignores the options: the text gets no tabs and is followed by a line break in every case.
void TVelmarSettingsXmlStreamWriter::WriteRawLine(const std::string& text) {
  line_.assign(text);
  line_ += "\r\n";
  stream_->WriteBuffer(line_.data(), static_cast<int32_t>(line_.size()));
  if (level_ == 0) OutermostLineWritten();
}

template <class Body>
void TVelmarSettingsXmlStreamWriter::WriteValue(const std::string& elementName, Body body) {
  BeginLine();
  line_ += '<';
  AppendTagName(line_, elementName);
  line_ += '>';
  body(line_);
  line_ += "</";
  AppendTagName(line_, elementName);
  line_ += '>';
  EndLine();
}

template <class Body>
void TVelmarSettingsXmlStreamWriter::WriteNested(const std::string& elementName, const std::wstring& nameAttribute,
                                                 Body body) {
  BeginLine();
  line_ += '<';
  AppendTagName(line_, elementName);
  if (!nameAttribute.empty()) {
    line_ += " name=\"";
    AppendEscapedXmlWideText(line_, nameAttribute);
    line_ += '"';
  }
  line_ += '>';
  EndLine();
  // Remembering the level lets the closing tag line up with the opening one even if the body left
  // extra indentation behind. When the body throws, the level is restored but no closing tag is
  // written, so the element stays open in the output.
  int level = level_;
  Indent();
  try {
    body();
  } catch (...) {
    while (level_ > level) Unindent();
    throw;
  }
  while (level_ > level) Unindent();
  BeginLine();
  line_ += "</";
  AppendTagName(line_, elementName);
  line_ += '>';
  EndLine();
}

void TVelmarSettingsXmlStreamWriter::WriteSettings(TVelmarSettings* settings) { WriteObject(rootName_, "", settings); }

void TVelmarSettingsXmlStreamWriter::WriteObject(const std::string& elementName, const std::string& nameAttribute,
                                                 TVelmarSettings* settings) {
  WriteNested(elementName, nameAttribute.empty() ? std::wstring() : AnsiToWide(nameAttribute),
              [&] { WriteSettingsProperties(settings, this); });
}

void TVelmarSettingsXmlStreamWriter::WriteInteger(const std::string& elementName, int32_t value) {
  WriteValue(elementName, [&](std::string& out) { AppendDecimal(out, value, 1); });
}

void TVelmarSettingsXmlStreamWriter::WriteHex(const std::string& elementName, int32_t value, int digits) {
  WriteValue(elementName, [&](std::string& out) { out += FormatSettingsHex(value, digits); });
}

void TVelmarSettingsXmlStreamWriter::WriteInt64(const std::string& elementName, int64_t value) {
  WriteValue(elementName, [&](std::string& out) { AppendDecimal(out, value, 1); });
}

void TVelmarSettingsXmlStreamWriter::WriteFloat(const std::string& elementName, double value) {
  WriteValue(elementName, [&](std::string& out) { out += FloatToStrDefault(value); });
}

// ReadFloat reads this form back as well as plain numbers, telling them apart by the slashes and
// colons.
void TVelmarSettingsXmlStreamWriter::WriteDateTime(const std::string& elementName, TDateTime value) {
  WriteValue(elementName, [&](std::string& out) { AppendSettingsDateTime(out, value); });
}

void TVelmarSettingsXmlStreamWriter::WriteString(const std::string& elementName, const std::string& value) {
  WriteValue(elementName, [&](std::string& out) { AppendEscapedXmlText(out, value); });
}

void TVelmarSettingsXmlStreamWriter::WriteWideString(const std::string& elementName, const std::wstring& value) {
  WriteValue(elementName, [&](std::string& out) { AppendEscapedXmlWideText(out, value); });
}

void TVelmarSettingsXmlStreamWriter::WriteStrings(const std::string& elementName, TStrings* strings) {
  WriteNested(elementName, std::wstring(), [&] {
    for (int i = 0; i < strings->Count(); ++i) {
      BeginLine();
      // An empty string still gets a pair of tags, which ReadStrings needs to restore it.
      line_ += "<item>";
      AppendEscapedXmlText(line_, strings->Get(i));
      line_ += "</item>";
      EndLine();
    }
  });
}

void TVelmarSettingsXmlStreamWriter::WriteItems(const std::string& elementName, const std::wstring& nameAttribute,
                                                const TVelmarWriteItemCallback& callback, intptr_t tag) {
  WriteNested(elementName, nameAttribute, [&] {
    // Without a callback the element is still written, with nothing between its tags.
    if (callback) callback(this, tag);
  });
}

// Collects what the file writer writes and hands it to the file in blocks
// of a megabyte (a write of the system per line costs more than the line).
class TVelmarBufferedOutput : public TStream {
 public:
  static constexpr size_t kBlockSize = 1 << 20;

  explicit TVelmarBufferedOutput(std::unique_ptr<TStream> target) : target_(std::move(target)) {}

  int32_t Read(void* buffer, int32_t count) override {
    // Collected bytes must go out first, or the target's position would lag behind what has been
    // written. Seek and SetSize flush for the same reason.
    Flush();
    return target_->Read(buffer, count);
  }
  // Reports the full count at once, since the bytes are only collected. A disk error appears
  // later, from whichever call flushes. The size is tested after appending, so a block can exceed
  // kBlockSize by part of the last write.
  int32_t Write(const void* buffer, int32_t count) override {
    if (count > 0) pending_.append(static_cast<const char*>(buffer), count);
    if (pending_.size() >= kBlockSize) Flush();
    return count;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    Flush();
    return target_->Seek(offset, origin);
  }
  void SetSize(int64_t size) override {
    Flush();
    target_->SetSize(size);
  }
  // Hands everything collected to the file; a failure there raises the
  // file's write error (what failed is not offered again).
  void Flush() {
    if (pending_.empty()) return;
    std::string block;
    // Emptying pending_ before the write is what keeps a failed block from being sent twice. After
    // a success the cleared string is swapped back, so its memory serves the next block.
    block.swap(pending_);
    target_->WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
    block.clear();
    pending_.swap(block);
  }

 private:
  std::unique_ptr<TStream> target_;
  std::string pending_;
};

namespace {

std::unique_ptr<TVelmarBufferedOutput> CreateSettingsFile(const std::wstring& fileName) {
  // The folder must exist before the stream can create a file in it.
  ForceDirectories(ExtractFilePath(fileName));
  return std::make_unique<TVelmarBufferedOutput>(std::make_unique<TVelmarFileStream>(fileName, fmCreate));
}

}  // namespace

TVelmarSettingsXmlFileWriter::TVelmarSettingsXmlFileWriter(const std::wstring& fileName, uint8_t options,
                                                           std::string rootName)
    : TVelmarSettingsXmlFileWriter(CreateSettingsFile(fileName), options, std::move(rootName)) {}

TVelmarSettingsXmlFileWriter::TVelmarSettingsXmlFileWriter(std::unique_ptr<TVelmarBufferedOutput> output,
                                                           uint8_t options, std::string rootName)
    : TVelmarSettingsXmlStreamWriter(output.get(), options, std::move(rootName)), output_(std::move(output)) {}

// TVelmarBufferedOutput does not flush when it is destroyed, so this has to happen while output_
// is still alive. The exception is swallowed because one leaving a destructor would end the
// program.
TVelmarSettingsXmlFileWriter::~TVelmarSettingsXmlFileWriter() {
  // What an interrupted write left collected still goes to the file, as it
  // would have line by line; a failure now has nobody to tell.
  try {
    output_->Flush();
  } catch (...) {
  }
}

// Flushing here, during normal writing, lets a write error reach the caller as an exception
// instead of vanishing in the destructor.
void TVelmarSettingsXmlFileWriter::OutermostLineWritten() { output_->Flush(); }
