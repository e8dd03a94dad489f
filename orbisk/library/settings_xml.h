// The settings reader and writer that turn a tree of settings objects into
// XML text and back, over any byte stream or over a file: one element per
// property, nested elements for child settings objects, lists as item
// children, and item callbacks for objects with lists of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orbisk/library/velmar_settings.h"
#include "orbisk/library/velmar_xml.h"
#include "vcl/streams.h"

// Writer options: no line structure at all (every piece of text as it is),
// or no indentation (every line followed by CR LF). Neither: each line is
// indented with tabs and ends with CR LF.
constexpr uint8_t kXmlWriteNoLineStructure = 1;
constexpr uint8_t kXmlWriteNoIndentation = 2;

// 8-bit text of a settings value: units up to 0xFF are the very bytes the
// writer escaped; only units above go through the system code page.
std::string WideToSettingsText(const std::wstring& text);
// The same, into Out (whose storage is reused).
void WideToSettingsTextInto(const std::wstring& text, std::string& out);

class TVelmarSettingsXmlStreamReader : public TVelmarSettingsReader {
  VCL_CLASS(TVelmarSettingsXmlStreamReader, TVelmarSettingsReader)
 public:
  // The stream is not owned and must outlive the reader.
  TVelmarSettingsXmlStreamReader(TStream* stream, std::string rootName);

  void ReadSettings(TVelmarSettings* settings) override;
  void ReadObject(const std::string& elementName, TVelmarSettings* settings) override;
  int ReadInteger(const std::string& elementName, int32_t& value) override;
  int ReadInt64(const std::string& elementName, int64_t& value) override;
  int ReadFloat(const std::string& elementName, double& value) override;
  int ReadString(const std::string& elementName, std::string& value) override;
  int ReadWideString(const std::string& elementName, std::wstring& value) override;
  void ReadStrings(const std::string& elementName, TStrings* strings) override;
  bool ReadItems(const std::string& elementName, const TVelmarReadItemCallback& callback, intptr_t tag) override;
  void SkipElement(const std::string& elementName) override;

  int Line() const { return xml_.Line(); }

 private:
  // Takes the next token; at the end of the input the parse error names
  // Before + Name + After as the expected text.
  void NextOrFail(const char* before, const std::string& name, const char* after);
  [[noreturn]] void ParseError(const std::string& expected) const;
  TVelmarXmlStartTag* OpenStartTag() const;  // a start tag that is not empty
  bool AtEndTag(const std::string& name) const;
  bool AtAnyEndTag() const;
  // Whether a value text was there (then it is in valueText_); leaves the
  // reader on the end tag.
  bool ReadValueText(const std::string& elementName);
  // The value text as 8-bit text (in bytes_).
  const std::string& ValueBytes();

  TStream* stream_;
  TVelmarXmlReader xml_;
  TVelmarXmlToken current_;
  std::string rootName_;
  std::wstring valueText_;
  std::string bytes_;
};

class TVelmarSettingsXmlFileReader : public TVelmarSettingsXmlStreamReader {
  VCL_CLASS(TVelmarSettingsXmlFileReader, TVelmarSettingsXmlStreamReader)
 public:
  // Opens the file for reading with write access denied to others; a
  // missing or locked file raises EFOpenError.
  TVelmarSettingsXmlFileReader(const std::wstring& fileName, std::string rootName);

 private:
  TVelmarSettingsXmlFileReader(std::unique_ptr<TFileStream> file, std::string rootName);
  std::unique_ptr<TFileStream> file_;
};

class TVelmarBufferedOutput;

class TVelmarSettingsXmlStreamWriter : public TVelmarSettingsWriter {
  VCL_CLASS(TVelmarSettingsXmlStreamWriter, TVelmarSettingsWriter)
 public:
  // The stream is not owned and must outlive the writer.
  TVelmarSettingsXmlStreamWriter(TStream* stream, uint8_t options, std::string rootName);

  void WriteSettings(TVelmarSettings* settings) override;
  void WriteObject(const std::string& elementName, const std::string& nameAttribute,
                   TVelmarSettings* settings) override;
  void WriteInteger(const std::string& elementName, int32_t value) override;
  void WriteHex(const std::string& elementName, int32_t value, int digits) override;
  void WriteInt64(const std::string& elementName, int64_t value) override;
  void WriteFloat(const std::string& elementName, double value) override;
  void WriteDateTime(const std::string& elementName, TDateTime value) override;
  void WriteString(const std::string& elementName, const std::string& value) override;
  void WriteWideString(const std::string& elementName, const std::wstring& value) override;
  void WriteStrings(const std::string& elementName, TStrings* strings) override;
  void WriteItems(const std::string& elementName, const std::wstring& nameAttribute,
                  const TVelmarWriteItemCallback& callback, intptr_t tag) override;

  void Indent();
  void Unindent();
  void WriteLine(const std::string& text);
  void WriteRawLine(const std::string& text);
  int Level() const { return level_; }

 protected:
  // Called after every line written at level 0 (so after each outermost
  // element is complete).
  virtual void OutermostLineWritten() {}

 private:
  // A line is built in line_: BeginLine puts the indentation, EndLine the
  // line break (both by the options) and hands the line to the stream.
  void BeginLine();
  void EndLine();
  // One value element on one line; Body appends the escaped value.
  template <class Body>
  void WriteValue(const std::string& elementName, Body body);
  // Writes the start tag (with the name attribute when not empty), then
  // Body one level deeper, then the end tag; the level is restored also
  // when Body fails.
  template <class Body>
  void WriteNested(const std::string& elementName, const std::wstring& nameAttribute, Body body);

  TStream* stream_;
  uint8_t options_;
  std::string rootName_;
  int level_ = 0;
  std::string indentation_;
  std::string line_;
};

class TVelmarSettingsXmlFileWriter : public TVelmarSettingsXmlStreamWriter {
  VCL_CLASS(TVelmarSettingsXmlFileWriter, TVelmarSettingsXmlStreamWriter)
 public:
  // Creates every missing folder of the path, then the file (an existing
  // file is reused and emptied); failures raise EFCreateError.
  // The text reaches the file in large blocks, and all of it once an
  // outermost element is complete.
  TVelmarSettingsXmlFileWriter(const std::wstring& fileName, uint8_t options, std::string rootName);
  ~TVelmarSettingsXmlFileWriter() override;

 protected:
  void OutermostLineWritten() override;

 private:
  TVelmarSettingsXmlFileWriter(std::unique_ptr<TVelmarBufferedOutput> output, uint8_t options, std::string rootName);
  std::unique_ptr<TVelmarBufferedOutput> output_;
};

// The text forms of values, as the writer puts them between the tags.
std::string FormatSettingsHex(int32_t value, int digits);
std::string FormatSettingsDateTime(TDateTime value);
void AppendSettingsDateTime(std::string& out, TDateTime value);
// The value readers' conversions; false when the text does not convert.
bool ParseSettingsInteger(const std::string& text, int32_t& value);
bool ParseSettingsFloat(const std::string& text, double& value);
