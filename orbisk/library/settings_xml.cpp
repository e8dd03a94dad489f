#include "orbisk/library/settings_xml.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

#include "orbisk/library/file_streams.h"
#include "vcl/file_utils.h"
#include "vcl/text_utils.h"

namespace {

std::string ElementTagName(const std::string& name) { return AnsiLowerCase(name); }

std::string TokenName(const TVelmarXmlTag* tag) { return WideToAnsi(tag->Name); }

// The number of a fixed-width field; Fallback when it is not numeric.
int FieldOrDefault(const std::string& text, size_t start, size_t length, int fallback) {
  if (start >= text.size()) return fallback;
  int32_t value = 0;
  return TryStrToInt(text.substr(start, length), value) ? value : fallback;
}

}  // namespace

std::string WideToSettingsText(const std::wstring& text) {
  std::string out;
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
  return out;
}

std::string FormatSettingsHex(int32_t value, int digits) {
  uint32_t bits = static_cast<uint32_t>(value);
  if (digits <= 0) digits = bits <= 0xFFFFFF ? 6 : 8;
  return IntToHex(bits, digits) + "h";
}

std::string FormatSettingsDateTime(TDateTime value) {
  char buffer[64];
  if (value.Value < 4166.66) {
    // A duration: whole days count as 24 hours each.
    double whole = std::trunc(value.Value);
    int64_t ms = std::llround(std::fabs(value.Value - whole) * kMSecsPerDay);
    int64_t days = static_cast<int64_t>(whole);
    if (ms >= kMSecsPerDay) {
      ms -= kMSecsPerDay;
      ++days;
    }
    long long hours = days * 24 + ms / 3600000;
    std::snprintf(buffer, sizeof buffer, "%lld:%.2d:%.2d.%.3d", hours, static_cast<int>(ms / 60000 % 60),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  } else {
    TDateParts p = DecodeDateTime(value);
    std::snprintf(buffer, sizeof buffer, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second);
  }
  return buffer;
}

bool ParseSettingsInteger(const std::string& text, int32_t& value) {
  std::string t = Trim(text);
  if (!t.empty() && t.back() == 'h') {
    std::string digits = t.substr(0, t.size() - 1);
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
  return TryStrToInt(t, value);
}

bool ParseSettingsFloat(const std::string& text, double& value) {
  std::string t = Trim(text);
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
  if (t.size() < 4 || t.find(':', 1) == std::string::npos) return TryStrToFloat(t, value);
  size_t colon = t.find(':');
  int hours = FieldOrDefault(t, 0, colon, 0);
  TDateTime time;
  if (!TryEncodeTime(hours % 24, FieldOrDefault(t, colon + 1, 2, 0), FieldOrDefault(t, colon + 4, 2, 0),
                     FieldOrDefault(t, colon + 7, 3, 0), time))
    return false;
  value = hours / 24 + time.Value;
  return true;
}

// ---------------------------------------------------------------- reader

TVelmarSettingsXmlStreamReader::TVelmarSettingsXmlStreamReader(TStream* stream, std::string rootName)
    : stream_(stream), xml_(stream), rootName_(std::move(rootName)) {}

void TVelmarSettingsXmlStreamReader::ParseError(const std::string& expected) const {
  throw EVelmarSettingsFileParseError(xml_.Line(), expected);
}

void TVelmarSettingsXmlStreamReader::NextOrFail(const std::string& expected) {
  if (!xml_.NextElement(current_)) ParseError(expected);
}

TVelmarXmlStartTag* TVelmarSettingsXmlStreamReader::OpenStartTag() const {
  auto* start = dynamic_cast<TVelmarXmlStartTag*>(current_.get());
  return start && !start->Empty ? start : nullptr;
}

bool TVelmarSettingsXmlStreamReader::AtAnyEndTag() const {
  return dynamic_cast<TVelmarXmlEndTag*>(current_.get()) != nullptr;
}

bool TVelmarSettingsXmlStreamReader::AtEndTag(const std::string& name) const {
  auto* end = dynamic_cast<TVelmarXmlEndTag*>(current_.get());
  return end && TokenName(end) == name;
}

void TVelmarSettingsXmlStreamReader::ReadSettings(TVelmarSettings* settings) {
  std::string expected = "<" + rootName_ + "> tag";
  if (!xml_.NextElement(current_)) ParseError(expected);
  TVelmarXmlStartTag* start = OpenStartTag();
  std::string name = start ? TokenName(start) : std::string();
  if (!start || (name != rootName_ && name != "settings")) ParseError(expected);
  NextOrFail(expected);
  ReadObject(name, settings);
}

void TVelmarSettingsXmlStreamReader::ReadObject(const std::string& elementName, TVelmarSettings* settings) {
  std::string endTag = "</" + elementName + "> tag";
  for (;;) {
    if (AtAnyEndTag()) {
      if (AtEndTag(elementName)) return;
      ParseError(endTag);
    }
    if (TVelmarXmlStartTag* start = OpenStartTag()) {
      std::string child = TokenName(start);
      std::wstring nameAttribute = AnsiToWide(WideToSettingsText(start->Attributes.GetValue(L"name")));
      NextOrFail(child + " value");
      ReadSettingsProperty(settings, this, child, nameAttribute);
    }
    NextOrFail(endTag);
  }
}

bool TVelmarSettingsXmlStreamReader::ReadValueText(const std::string& elementName, std::wstring& text) {
  bool present = false;
  if (auto* content = dynamic_cast<TVelmarXmlContent*>(current_.get())) {
    text = content->Text;
    present = true;
    NextOrFail(elementName + " value");
  }
  if (!AtEndTag(elementName)) ParseError("</" + elementName + "> tag");
  return present;
}

int TVelmarSettingsXmlStreamReader::ReadInteger(const std::string& elementName, int32_t& value) {
  std::wstring text;
  if (!ReadValueText(elementName, text)) return -1;
  return ParseSettingsInteger(WideToSettingsText(text), value) ? 0 : -1;
}

int TVelmarSettingsXmlStreamReader::ReadInt64(const std::string& elementName, int64_t& value) {
  std::wstring text;
  if (!ReadValueText(elementName, text)) return -1;
  return TryStrToInt64(Trim(WideToSettingsText(text)), value) ? 0 : -1;
}

int TVelmarSettingsXmlStreamReader::ReadFloat(const std::string& elementName, double& value) {
  std::wstring text;
  if (!ReadValueText(elementName, text)) return -1;
  return ParseSettingsFloat(WideToSettingsText(text), value) ? 0 : -1;
}

int TVelmarSettingsXmlStreamReader::ReadString(const std::string& elementName, std::string& value) {
  std::wstring text;
  value = ReadValueText(elementName, text) ? WideToSettingsText(text) : std::string();
  return 0;
}

int TVelmarSettingsXmlStreamReader::ReadWideString(const std::string& elementName, std::wstring& value) {
  std::wstring text;
  value = ReadValueText(elementName, text) ? text : std::wstring();
  return 0;
}

void TVelmarSettingsXmlStreamReader::ReadStrings(const std::string& elementName, TStrings* strings) {
  std::string endTag = "</" + elementName + "> tag";
  strings->Clear();
  for (;;) {
    if (AtAnyEndTag()) {
      if (AtEndTag(elementName)) return;
      ParseError(endTag);
    }
    if (TVelmarXmlStartTag* start = OpenStartTag()) {
      if (TokenName(start) != "item") ParseError("<item> tag");
      NextOrFail("item value");
      if (auto* content = dynamic_cast<TVelmarXmlContent*>(current_.get())) {
        strings->Add(WideToSettingsText(content->Text));
        NextOrFail("</item> tag");
      } else if (AtEndTag("item")) {
        strings->Add("");
      }
      if (!AtEndTag("item")) ParseError("</item> tag");
    }
    NextOrFail(endTag);
  }
}

bool TVelmarSettingsXmlStreamReader::ReadItems(const std::string& elementName, const TVelmarReadItemCallback& callback,
                                                intptr_t tag) {
  std::string endTag = "</" + elementName + "> tag";
  for (;;) {
    if (AtAnyEndTag()) {
      if (AtEndTag(elementName)) return true;
      ParseError(endTag);
    }
    if (TVelmarXmlStartTag* start = OpenStartTag()) {
      std::string child = TokenName(start);
      std::wstring nameAttribute = start->Attributes.GetValue(L"name");
      NextOrFail(child + " value");
      bool handled = false;
      if (callback) callback(this, child, nameAttribute, tag, handled);
      if (!handled) ParseError(endTag);
    }
    NextOrFail(endTag);
  }
}

void TVelmarSettingsXmlStreamReader::SkipElement(const std::string& elementName) {
  std::string endTag = "</" + elementName + "> tag";
  while (!AtAnyEndTag()) {
    if (TVelmarXmlStartTag* start = OpenStartTag()) {
      std::string child = TokenName(start);
      NextOrFail("</" + child + "> tag");
      SkipElement(child);
    }
    NextOrFail(endTag);
  }
  if (!AtEndTag(elementName)) ParseError(endTag);
}

TVelmarSettingsXmlFileReader::TVelmarSettingsXmlFileReader(const std::wstring& fileName, std::string rootName)
    : TVelmarSettingsXmlFileReader(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite),
                                   std::move(rootName)) {}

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

void TVelmarSettingsXmlStreamWriter::WriteLine(const std::string& text) {
  if (options_ & kXmlWriteNoLineStructure) {
    stream_->WriteString(text);
  } else if (options_ & kXmlWriteNoIndentation) {
    stream_->WriteString(text + "\r\n");
  } else {
    stream_->WriteString(indentation_ + text + "\r\n");
  }
}

void TVelmarSettingsXmlStreamWriter::WriteRawLine(const std::string& text) { stream_->WriteString(text + "\r\n"); }

void TVelmarSettingsXmlStreamWriter::WriteValue(const std::string& elementName, const std::string& text) {
  std::string tag = ElementTagName(elementName);
  WriteLine("<" + tag + ">" + text + "</" + tag + ">");
}

template <class Body>
void TVelmarSettingsXmlStreamWriter::WriteNested(const std::string& elementName, const std::string& escapedName,
                                                 Body body) {
  std::string tag = ElementTagName(elementName);
  WriteLine(escapedName.empty() ? "<" + tag + ">" : "<" + tag + " name=\"" + escapedName + "\">");
  int level = level_;
  Indent();
  try {
    body();
  } catch (...) {
    while (level_ > level) Unindent();
    throw;
  }
  while (level_ > level) Unindent();
  WriteLine("</" + tag + ">");
}

void TVelmarSettingsXmlStreamWriter::WriteSettings(TVelmarSettings* settings) { WriteObject(rootName_, "", settings); }

void TVelmarSettingsXmlStreamWriter::WriteObject(const std::string& elementName, const std::string& nameAttribute,
                                                 TVelmarSettings* settings) {
  WriteNested(elementName, EscapeXmlWideText(AnsiToWide(nameAttribute)),
              [&] { WriteSettingsProperties(settings, this); });
}

void TVelmarSettingsXmlStreamWriter::WriteInteger(const std::string& elementName, int32_t value) {
  WriteValue(elementName, std::to_string(value));
}

void TVelmarSettingsXmlStreamWriter::WriteHex(const std::string& elementName, int32_t value, int digits) {
  WriteValue(elementName, FormatSettingsHex(value, digits));
}

void TVelmarSettingsXmlStreamWriter::WriteInt64(const std::string& elementName, int64_t value) {
  WriteValue(elementName, std::to_string(value));
}

void TVelmarSettingsXmlStreamWriter::WriteFloat(const std::string& elementName, double value) {
  WriteValue(elementName, FloatToStrDefault(value));
}

void TVelmarSettingsXmlStreamWriter::WriteDateTime(const std::string& elementName, TDateTime value) {
  WriteValue(elementName, FormatSettingsDateTime(value));
}

void TVelmarSettingsXmlStreamWriter::WriteString(const std::string& elementName, const std::string& value) {
  WriteValue(elementName, EscapeXmlText(value));
}

void TVelmarSettingsXmlStreamWriter::WriteWideString(const std::string& elementName, const std::wstring& value) {
  WriteValue(elementName, EscapeXmlWideText(value));
}

void TVelmarSettingsXmlStreamWriter::WriteStrings(const std::string& elementName, TStrings* strings) {
  WriteNested(elementName, "", [&] {
    for (int i = 0; i < strings->Count(); ++i) WriteLine("<item>" + EscapeXmlText(strings->Get(i)) + "</item>");
  });
}

void TVelmarSettingsXmlStreamWriter::WriteItems(const std::string& elementName, const std::wstring& nameAttribute,
                                                const TVelmarWriteItemCallback& callback, intptr_t tag) {
  WriteNested(elementName, EscapeXmlWideText(nameAttribute), [&] {
    if (callback) callback(this, tag);
  });
}

namespace {

std::unique_ptr<TFileStream> CreateSettingsFile(const std::wstring& fileName) {
  ForceDirectories(ExtractFilePath(fileName));
  return std::make_unique<TVelmarFileStream>(fileName, fmCreate);
}

}  // namespace

TVelmarSettingsXmlFileWriter::TVelmarSettingsXmlFileWriter(const std::wstring& fileName, uint8_t options,
                                                           std::string rootName)
    : TVelmarSettingsXmlFileWriter(CreateSettingsFile(fileName), options, std::move(rootName)) {}

TVelmarSettingsXmlFileWriter::TVelmarSettingsXmlFileWriter(std::unique_ptr<TFileStream> file, uint8_t options,
                                                           std::string rootName)
    : TVelmarSettingsXmlStreamWriter(file.get(), options, std::move(rootName)), file_(std::move(file)) {}
