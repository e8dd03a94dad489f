/*
 * Pins down the XML form of settings objects: the exact text written, how each kind of value is
 * formatted and parsed, and which errors a malformed file raises. A settings class declares its
 * properties, and two overrides add a list of slots that are no properties. Write and Read send
 * such an object through a memory stream, so most tests compare strings without touching the disk;
 * the last one uses real files in the temporary folder.
 */
#include "orbisk/library/settings_xml.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "vcl/file_utils.h"
#include "vcl/graphics.h"
#include "vcl/text_utils.h"

namespace {

// The value names double as file text, as in <shape>shSquare</shape>.
VCL_ENUM(TShape, shRound, shSquare, shStar);

// Serves as a nested object and on its own. Its file order is caption, then hotkeycode: element
// names are lower case and sorted, whatever the order of declaration.
class TPaneSettings : public TVelmarSettings {
  VCL_CLASS(TPaneSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  int32_t HotKeyCode = 0;
  std::wstring Caption;
  static void DeclareProperties(TPropertyBuilder<TPaneSettings>& p) {
    p.Property("HotKeyCode", &TPaneSettings::HotKeyCode);
    p.Property("Caption", &TPaneSettings::Caption);
  }
};

// Not declared as a property; the slots reach the file through WriteElements and ReadElement
// alone.
struct TSlot {
  int32_t Colour = 0;
  int32_t Flags = 0;
};

// A settings class with every value form and an item list of its own.
class TGoldenSettings : public TVelmarSettings {
  VCL_CLASS(TGoldenSettings, TVelmarSettings)
 public:
  using inherited::inherited;
  TColor Color;
  TColor SystemColor;
  double Ratio = 0;
  // Both time fields have the same type. The size of the value decides whether it is written as a
  // date or as a duration.
  TDateTime Stamp;
  TDateTime Span;
  TSet<TShape> Shapes;
  TShape Shape = shRound;
  bool Visible = false;
  std::string Note;
  std::wstring Title;
  int32_t Count = 0;
  int64_t Big = 0;
  // Nothing in this class assigns the two pointers, yet they can be used right after Create once
  // they are declared as properties.
  TStringList* Lines = nullptr;
  TPaneSettings* Pane = nullptr;
  TSlot slots[2];

  static void DeclareProperties(TPropertyBuilder<TGoldenSettings>& p) {
    p.Property("Color", &TGoldenSettings::Color);
    p.Property("SystemColor", &TGoldenSettings::SystemColor);
    p.Property("Ratio", &TGoldenSettings::Ratio);
    p.Property("Stamp", &TGoldenSettings::Stamp);
    p.Property("Span", &TGoldenSettings::Span);
    p.Property("Shapes", &TGoldenSettings::Shapes);
    p.Property("Shape", &TGoldenSettings::Shape);
    p.Property("Visible", &TGoldenSettings::Visible);
    p.Property("Note", &TGoldenSettings::Note);
    p.Property("Title", &TGoldenSettings::Title);
    p.Property("Count", &TGoldenSettings::Count);
    p.Property("Big", &TGoldenSettings::Big);
    p.Property("Lines", &TGoldenSettings::Lines);
    p.Property("Pane", &TGoldenSettings::Pane);
  }

  // These elements come before the declared properties in the file. The index goes along as the
  // tag, which the callback gets back to pick its slot; flags are left out when zero.
  void WriteElements(TVelmarSettingsWriter* writer) override {
    for (int i = 0; i < 2; ++i) {
      writer->WriteItems("slot", std::to_wstring(i), [this](TVelmarSettingsWriter* w, intptr_t tag) {
        w->WriteHex("value", slots[tag].Colour, 0);
        if (slots[tag].Flags != 0) w->WriteInteger("flags", slots[tag].Flags);
      }, i);
    }
  }

  // Returning false leaves the element to the reader, which skips it with all its content, as it
  // does for a slot named "9". Inside a known slot, a child that is not marked as handled is an
  // error instead: the reader then expects </slot>.
  bool ReadElement(TVelmarSettingsReader* reader, const std::string& name, const std::wstring& attribute) override {
    if (name != "slot" || (attribute != L"0" && attribute != L"1")) return false;
    reader->ReadItems(name, [this](TVelmarSettingsReader* r, const std::string& child, const std::wstring&,
                                   intptr_t tag, bool& handled) {
      TSlot& slot = slots[tag];
      if (child == "value") {
        r->ReadInteger(child, slot.Colour);
        handled = true;
      } else if (child == "flags") {
        r->ReadInteger(child, slot.Flags);
        handled = true;
      }
    }, attribute == L"0" ? 0 : 1);
    return true;
  }
};

// Neither helper frees the writer or reader it creates; that is left to SaveTo and LoadFrom.
std::string Write(TVelmarSettings* settings, uint8_t options = 0) {
  TMemoryStream stream;
  settings->SaveTo(new TVelmarSettingsXmlStreamWriter(&stream, options, "start"));
  return stream.AsString();
}

void Read(TVelmarSettings* settings, const std::string& xml) {
  TMemoryStream stream;
  stream.WriteString(xml);
  // Writing leaves the position at the end, so without this the reader would find nothing.
  stream.SetPosition(0);
  settings->LoadFrom(new TVelmarSettingsXmlStreamReader(&stream, "start"));
}

TObjectPtr<TGoldenSettings> Filled() {
  TObjectPtr<TGoldenSettings> s(TGoldenSettings::Create(nullptr));
  s->Color = 0xA0A0FF;
  // The top bit is set, so the constant does not fit a signed 32-bit integer without the cast.
  s->SystemColor = static_cast<int32_t>(0x8000000F);
  s->Ratio = 1.5;
  // Day number and fraction of a day add up to one value.
  s->Stamp = EncodeDate(2006, 3, 1).Value + EncodeTime(14, 7, 9, 0).Value;
  s->Span = 1.5 + 5.0 / 1440;  // 36 hours 5 minutes
  s->Shapes = TSet<TShape>{shRound, shStar};
  s->Shape = shSquare;
  s->Visible = true;
  // The byte 0x80 is not valid UTF-8 on its own, so it shows that the string is kept byte by byte
  // and written as &#x80;.
  s->Note = "a<b\x80";
  s->Title = L"\u20AC & \uD55C";
  s->Count = -12;
  // Too large for 32 bits, which proves that the 64-bit property is not cut.
  s->Big = 1LL << 40;
  s->Lines->Add("x");
  s->Lines->Add("");
  s->Lines->Add("  ");
  s->Pane->HotKeyCode = 15;
  s->slots[0] = {0xA0A0FF, 0};
  s->slots[1] = {0x00FF00, 3};
  return s;
}

// The slots come first, then the properties by name. Markup characters and those beyond ASCII are
// numeric references, and line ends are CR LF.
const char kGolden[] =
    "<start>\r\n"
    "\t<slot name=\"0\">\r\n"
    "\t\t<value>A0A0FFh</value>\r\n"
    "\t</slot>\r\n"
    "\t<slot name=\"1\">\r\n"
    "\t\t<value>00FF00h</value>\r\n"
    "\t\t<flags>3</flags>\r\n"
    "\t</slot>\r\n"
    "\t<big>1099511627776</big>\r\n"
    "\t<color>A0A0FFh</color>\r\n"
    "\t<count>-12</count>\r\n"
    "\t<lines>\r\n"
    "\t\t<item>x</item>\r\n"
    "\t\t<item></item>\r\n"
    "\t\t<item>  </item>\r\n"
    "\t</lines>\r\n"
    "\t<note>a&#x3C;b&#x80;</note>\r\n"
    "\t<pane>\r\n"
    "\t\t<caption></caption>\r\n"
    "\t\t<hotkeycode>15</hotkeycode>\r\n"
    "\t</pane>\r\n"
    "\t<ratio>1.50000000000000E+0000</ratio>\r\n"
    "\t<shape>shSquare</shape>\r\n"
    "\t<shapes>shRound,shStar</shapes>\r\n"
    "\t<span>36:05:00.000</span>\r\n"
    "\t<stamp>2006/03/01 14:07:09</stamp>\r\n"
    "\t<systemcolor>8000000Fh</systemcolor>\r\n"
    "\t<title>&#x20AC; &#x26; &#xD55C;</title>\r\n"
    "\t<visible>True</visible>\r\n"
    "</start>\r\n";

TEST(SettingsXml, WritesTheGoldenFileAndReadsItBack) {
  TObjectPtr<TGoldenSettings> s = Filled();
  EXPECT_EQ(Write(s.get()), kGolden);

  TObjectPtr<TGoldenSettings> back(TGoldenSettings::Create(nullptr));
  Read(back.get(), kGolden);
  EXPECT_EQ(static_cast<int32_t>(back->Color), 0xA0A0FF);
  EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(back->SystemColor)), 0x8000000Fu);
  EXPECT_EQ(back->Ratio, 1.5);
  // The text keeps whole seconds for a date and milliseconds for a duration, so the values are
  // compared with a tolerance.
  EXPECT_NEAR(back->Stamp.Value, s->Stamp.Value, 1e-9);
  EXPECT_NEAR(back->Span.Value, s->Span.Value, 1e-9);
  EXPECT_EQ(back->Shapes, (TSet<TShape>{shRound, shStar}));
  EXPECT_EQ(back->Shape, shSquare);
  EXPECT_TRUE(back->Visible);
  EXPECT_EQ(back->Note, "a<b\x80");  // the very bytes, whatever the code page
  EXPECT_EQ(back->Title, s->Title);
  EXPECT_EQ(back->Count, -12);
  EXPECT_EQ(back->Big, 1LL << 40);
  // White space alone is no content: the blank line reads back empty.
  EXPECT_EQ(back->Lines->Text(), "x\r\n\r\n\r\n");
  EXPECT_EQ(back->Pane->HotKeyCode, 15);
  EXPECT_EQ(back->slots[1].Colour, 0x00FF00);
  EXPECT_EQ(back->slots[1].Flags, 3);
  // Writing the loaded object again gives the same file except for the blank item, whose 15
  // characters shrink to an empty element.
  EXPECT_EQ(Write(back.get()), std::string(kGolden).replace(std::string(kGolden).find("<item>  </item>"), 15,
                                                             "<item></item>"));
}

TEST(SettingsXml, LineOptionsDropIndentationOrAllLineStructure) {
  TObjectPtr<TPaneSettings> pane(TPaneSettings::Create(nullptr));
  pane->HotKeyCode = 1;
  EXPECT_EQ(Write(pane.get(), kXmlWriteNoIndentation),
            "<start>\r\n<caption></caption>\r\n<hotkeycode>1</hotkeycode>\r\n</start>\r\n");
  EXPECT_EQ(Write(pane.get(), kXmlWriteNoLineStructure | kXmlWriteNoIndentation),
            "<start><caption></caption><hotkeycode>1</hotkeycode></start>");
}

TEST(SettingsXml, FormatsHexDateTimesAndDurations) {
  // With width 0 a value takes six digits, or eight when six are too few: 0x1000000 has seven and
  // becomes 01000000h. -1 is written as its 32-bit pattern, and a negative width acts like 0.
  EXPECT_EQ(FormatSettingsHex(0xA0A0FF, 0), "A0A0FFh");
  EXPECT_EQ(FormatSettingsHex(0, 0), "000000h");
  EXPECT_EQ(FormatSettingsHex(0x1000000, 0), "01000000h");
  EXPECT_EQ(FormatSettingsHex(-1, 0), "FFFFFFFFh");
  EXPECT_EQ(FormatSettingsHex(0xFF, 2), "FFh");
  EXPECT_EQ(FormatSettingsHex(0xFF, -3), "0000FFh");

  // Values count days: 1.5 + 5.0 / 1440 is 36 hours and 5 minutes. Below 100000 hours the text is
  // a duration; 4166 days are 99984 hours and still qualify. Rounding may carry over, into the
  // next day for a date but to 24:00:00.000 for a duration, which has no day field.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0:00:00.000"},
      {1.5 + 5.0 / 1440, "36:05:00.000"},
      {0.5 + 1.0 / 86400 + 0.25 / 86400, "12:00:01.250"},
      {4166.0, "99984:00:00.000"},
      {100000.0 / 24, "1911/05/28 16:00:00"},  // 100000 hours: a date
      {38777.5, "2006/03/01 12:00:00"},
      {38777.9999999999, "2006/03/02 00:00:00"},  // never hour 24
      {0.99999999999, "24:00:00.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSettingsDateTime(c.value), c.text) << c.value;
}

TEST(SettingsXml, ParsesIntegersFloatsDatesAndDurations) {
  // A hexadecimal number ends in a small h or starts with $, and FFH is refused. Surrounding
  // blanks are ignored. 80000000h wraps to the lowest 32-bit integer, while nine digits are too
  // many.
  struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
  } ints[] = {
      {"FFh", true, 255},         {" 12 ", true, 12},        {"80000000h", true, INT32_MIN},
      {"A0A0FFh", true, 0xA0A0FF}, {"x", false, 0},          {"", false, 0},
      {"h", false, 0},            {"123456789h", false, 0},  {"FFH", false, 0},
      {"$10", true, 16},          {"-7", true, -7},          {"1.5", false, 0},
  };
  for (const IntCase& c : ints) {
    int32_t value = 0;
    EXPECT_EQ(ParseSettingsInteger(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }

  // Hours in a duration have no upper limit, so 100001 hours read back although the writer would
  // make them a date. Minutes that are no number count as zero, but 75 minutes fail, as does a day
  // that does not exist. The decimal sign is a point, never a comma.
  struct FloatCase {
    const char* text;
    bool ok;
    double value;
  } floats[] = {
      {"1.50000000000000E+0000", true, 1.5},
      {"2.5", true, 2.5},
      {"7", true, 7},
      {"36:05:00.000", true, 1.5 + 5.0 / 1440},
      {"100001:00:00.000", true, 100001.0 / 24},
      {"12:xx:00.000", true, 0.5},
      {"2006/03/01 14:07:09", true, 38777 + (14 * 3600 + 7 * 60 + 9) / 86400.0},
      {"2006/03/01", true, 38777},
      {"2006/02/30 00:00:00", false, 0},
      {"2006/03/01 25:00:00", false, 0},
      {"1:75:00.000", false, 0},
      {"abc", false, 0},
      {"1,5", false, 0},
  };
  for (const FloatCase& c : floats) {
    double value = 0;
    EXPECT_EQ(ParseSettingsFloat(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(value, c.value, 1e-9) << c.text;
    }
  }
  // The millisecond field is the three characters after the seconds.
  double value = 0;
  ASSERT_TRUE(ParseSettingsFloat("0:00:01.5", value));
  // The lone 5 is taken as 5 milliseconds, giving 1.005 seconds and not 1.5.
  EXPECT_NEAR(value, 1.005 / 86400, 1e-12);
}

TEST(SettingsXml, UnconvertibleValuesLeaveThePropertyUnchanged) {
  TObjectPtr<TGoldenSettings> s(TGoldenSettings::Create(nullptr));
  s->Count = 5;
  s->Ratio = 2;
  // An empty or unreadable number keeps the value set before, 5 and 2 here, and raises no error. A
  // string accepts empty content, and blanks alone count as empty.
  Read(s.get(), "<start><count></count><ratio>x</ratio><note>   </note><title/></start>");
  EXPECT_EQ(s->Count, 5);
  EXPECT_EQ(s->Ratio, 2);
  EXPECT_EQ(s->Note, "");
  Read(s.get(), "<start><count>x</count></start>");
  EXPECT_EQ(s->Count, 5);
}

TEST(SettingsXml, AcceptsTheRootNameSettingsAndSkipsUnknownSubtrees) {
  TObjectPtr<TGoldenSettings> s(TGoldenSettings::Create(nullptr));
  Read(s.get(),
       "<?xml version=\"1.0\"?>\r\n<settings><!-- c --><x><y><z>1</z></y><w/></x><count>3</count>"
       "<slot name=\"9\"><value>1</value><deep><er/></deep></slot><pane><unknown>1</unknown>"
       "<hotkeycode>4</hotkeycode></pane></settings>");
  EXPECT_EQ(s->Count, 3);
  EXPECT_EQ(s->Pane->HotKeyCode, 4);
  // The slot named "9" was refused by ReadElement, so its value did not end up in a known slot.
  EXPECT_EQ(s->slots[0].Colour, 0);
}

TEST(SettingsXml, NamesTheExpectedTokenAndLineInParseErrors) {
  struct Case {
    const char* xml;
    int line;
    const char* expected;
  } cases[] = {
      {"<start/>", 1, "<start> tag"},
      {"<other></other>", 1, "<start> tag"},
      {"", 1, "<start> tag"},
      {"<start>", 1, "<start> tag"},
      {"<settings></start>", 1, "</settings> tag"},
      {"<start>\r\n<count>", 2, "count value"},
      {"<start>\r\n<count>1</count>\r\n<pane>", 3, "pane value"},
      {"<start><count>1<x/></count></start>", 1, "</count> tag"},
      {"<start><pane>\r\n\r\n</start>", 3, "</pane> tag"},
      {"<start><lines><line>x</line></lines></start>", 1, "<item> tag"},
      {"<start><lines><item>x<b/></item></lines></start>", 1, "</item> tag"},
      {"<start><lines><item>", 1, "item value"},
      {"<start><slot name=\"0\"><other>1</other></slot></start>", 1, "</slot> tag"},
      {"<start><x><y></x></start>", 1, "</y> tag"},
      {"<start><count>1</count>", 1, "</start> tag"},
  };
  for (const Case& c : cases) {
    TObjectPtr<TGoldenSettings> s(TGoldenSettings::Create(nullptr));
    // Caught by hand because the fields and the message of the exception are compared as well.
    try {
      Read(s.get(), c.xml);
      ADD_FAILURE() << "no error for " << c.xml;
    } catch (const EVelmarSettingsFileParseError& e) {
      EXPECT_EQ(e.Line, c.line) << c.xml;
      EXPECT_EQ(e.Expected, c.expected) << c.xml;
      EXPECT_EQ(e.Message(), L"Error parsing settings file in line " + std::to_wstring(c.line) + L": " +
                                 AnsiToWide(c.expected) + L" expected.");
    }
  }
}

TEST(SettingsXml, KeepsValuesReadBeforeAnError) {
  TObjectPtr<TGoldenSettings> s(TGoldenSettings::Create(nullptr));
  // The error lies in the pane, after two complete values. These were stored as they were read,
  // and the failure does not undo them.
  EXPECT_THROW(Read(s.get(), "<start><count>4</count><big>1</big><pane><x></pane></start>"),
               EVelmarSettingsFileParseError);
  EXPECT_EQ(s->Count, 4);
  EXPECT_EQ(s->Big, 1);
}

// Accepts data until it holds more than 20 bytes and then reports 0 bytes written. The failure
// thus strikes in the middle of the document, with elements still open.
class TFailingStream : public TMemoryStream {
 public:
  int32_t Write(const void* buffer, int32_t count) override {
    if (Size() > 20) return 0;
    return TMemoryStream::Write(buffer, count);
  }
};

TEST(SettingsXml, RestoresTheIndentationWhenWritingFails) {
  TObjectPtr<TGoldenSettings> s = Filled();
  TFailingStream stream;
  // The writer is a local object used directly instead of through SaveTo, so its level can still
  // be read after the exception.
  TVelmarSettingsXmlStreamWriter writer(&stream, 0, "start");
  EXPECT_THROW(writer.WriteSettings(s.get()), EWriteError);
  EXPECT_EQ(writer.Level(), 0);
}

TEST(SettingsFiles, TheFileWriterCreatesFoldersAndReusesAnExistingFile) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // Two folder levels, neither made here, so the writer has to create what is missing.
  std::wstring folder = std::wstring(temp) + L"orbisk_settings_xml_test\\sub\\";
  std::wstring file = folder + L"s.xml";
  DeleteFileW(file.c_str());
  TObjectPtr<TPaneSettings> pane(TPaneSettings::Create(nullptr));
  pane->SaveTo(new TVelmarSettingsXmlFileWriter(file, 0, "start"));
  ASSERT_TRUE(FileExists(file));
  // Windows refuses to create a file anew over a hidden one when the attribute is not passed
  // along. The second save succeeds and the file stays hidden, so the existing file was reused.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
  pane->HotKeyCode = 77;
  pane->SaveTo(new TVelmarSettingsXmlFileWriter(file, 0, "start"));
  EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);

  TObjectPtr<TPaneSettings> back(TPaneSettings::Create(nullptr));
  back->LoadFrom(new TVelmarSettingsXmlFileReader(file, "start"));
  EXPECT_EQ(back->HotKeyCode, 77);

  // A reader holds the file against writers.
  TVelmarSettingsXmlFileReader* holder = new TVelmarSettingsXmlFileReader(file, "start");
  // The file is opened in the constructor, so a refusal shows up there, before any settings are
  // written.
  EXPECT_THROW(TVelmarSettingsXmlFileWriter(file, 0, "start"), EFCreateError);
  // The reader was not handed to LoadFrom and must be freed here, or its open file could not be
  // deleted below.
  holder->Free();
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(file.c_str());
  EXPECT_THROW(TVelmarSettingsXmlFileReader(file, "start"), EFOpenError);
}

}  // namespace
