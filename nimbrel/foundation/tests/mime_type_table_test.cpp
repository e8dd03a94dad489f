/*
 * Covers the table that maps file extensions to MIME types, from text to lookup. ParseMimeTypes
 * turns the text into a map, Load puts a new map in place of the current one, and GetMimeType
 * looks an extension up or answers the default type. LoadMimeTable fills the process table from
 * mime-type.txt if there is one, otherwise from the resource built into the program.
 */
#include "foundation/mime_type_table.h"

#include <gtest/gtest.h>

#include <string>

#include "data_model_support.h"
#include "foundation/loaders.h"
#include "foundation/resource_ids.h"
#include "foundation/trace.h"
#include "test_support.h"

namespace Oxlet {
namespace {

using Testing::ScopedCurrentDirectory;
using Testing::TestFolder;
using Testing::TraceRecorder;
using Testing::WriteWholeFile;

MimeTypeTable::Map Parse(const std::string& text) { return ParseMimeTypes(text.data(), text.size()); }

// The first word of a line is the type, the rest are its extensions, parted by blanks or tabs.
// Extensions are stored in lower case and a type without any adds nothing. When an extension comes
// twice the later line wins, so txt ends as text/x-later, and the last line needs no line end.
TEST(MimeTypeTable, ParsesTheTextFormat) {
  MimeTypeTable::Map table = Parse(
      "text/html\thtml htm\r\n"
      "\n"
      "text/x-lonely\n"
      "image/jpeg  JPG\tjpe \n"
      "text/plain txt\n"
      "text/x-later txt");
  EXPECT_EQ(table, (MimeTypeTable::Map{{"html", "text/html"},
                                       {"htm", "text/html"},
                                       {"jpg", "image/jpeg"},
                                       {"jpe", "image/jpeg"},
                                       {"txt", "text/x-later"}}));
}

TEST(MimeTypeTable, ALongLineIsCutAndTheNextLineStillReads) {
  // The c stands at offset 215, beyond the cut, while a is well before it. If the cut-off rest
  // were read as a line of its own, c would show up in the table with the b's as its type.
  std::string longLine = "text/x-long a " + std::string(200, 'b') + " c";
  MimeTypeTable::Map table = Parse(longLine + "\ntext/x-next n\n");
  EXPECT_EQ(table.count("a"), 1u);
  EXPECT_EQ(table.count("c"), 0u);
  EXPECT_EQ(table.at("n"), "text/x-next");
}

TEST(MimeTypeTable, LooksUpWithoutLetterCase) {
  MimeTypeTable table;
  EXPECT_EQ(table.GetMimeType("jpg"), kDefaultMimeType);
  std::string text = "image/jpeg jpeg jpg\ntext/x-test FOO\n";
  table.Load(text.data(), text.size());
  EXPECT_EQ(table.GetMimeType("JPG"), "image/jpeg");
  // The text has FOO, so both the stored extension and the one asked for are brought to the same
  // case.
  EXPECT_EQ(table.GetMimeType("foo"), "text/x-test");
  EXPECT_EQ(table.GetMimeType("Foo"), "text/x-test");
  EXPECT_EQ(table.GetMimeType(""), kDefaultMimeType);
  EXPECT_EQ(table.GetMimeType("png"), kDefaultMimeType);
}

TEST(MimeTypeTable, AReaderKeepsTheTableItTookWhileALoadReplacesIt) {
  MimeTypeTable table;
  std::string first = "text/plain txt\n";
  table.Load(first.data(), first.size());
  // The reader shares ownership of the map. Load swaps in a new map instead of changing this one,
  // so the held map stays alive and complete.
  std::shared_ptr<const MimeTypeTable::Map> held = table.GetTable();
  std::string second = "text/css css\n";
  table.Load(second.data(), second.size());
  EXPECT_EQ(held->at("txt"), "text/plain");
  EXPECT_EQ(table.GetMimeType("txt"), kDefaultMimeType);
  EXPECT_EQ(table.GetMimeType("css"), "text/css");
}

TEST(MimeTypeTable, TheBuiltInTableHasSeventyLines) {
  ByteBuffer bytes;
  ASSERT_TRUE(ReadResource(bytes, kBuiltInMimeTableResource, kResourceType));
  std::string text(bytes.data(), bytes.size());
  size_t lines = 0;
  // Adds 1 for a line feed and 0 for other characters. This equals the number of lines because the
  // text ends with a line feed, as checked below.
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 70u);
  EXPECT_EQ(text.substr(0, 29), "video/mpeg\tmpeg mpg mpe\nvideo");
  EXPECT_EQ(text.substr(text.size() - 14), "\ntext/xml xml\n");
  MimeTypeTable::Map table = ParseMimeTypes(bytes.data(), bytes.size());
  struct Case {
    const char *extension, *type;
  } cases[] = {
      {"jpg", "image/jpeg"},       {"pbm", "image/x-portable-pixmap"}, {"bmp", "image/x-MS-bmp"},
      {"ico", "image/x-icon"},     {"css", "text/css"},                {"html", "text/html"},
      {"gz", "application/x-gzip"}, {"r05", "application/rar"},         {"xml", "text/xml"},
      {"mov", "video/quicktime"},  {"gif", "image/gif"},               {"png", "image/png"},
  };
  // Indexing adds an empty type for a missing extension, which then fails the comparison instead
  // of throwing; the table cannot be const for that reason.
  for (const Case& c : cases) EXPECT_EQ(table[c.extension], c.type) << c.extension;
}

TEST(LoadMimeTable, TheFileOfTheProgramFolderWinsOverTheBuiltInTable) {
  TestFolder folder(L"mime_load");
  // Makes the new, empty folder the current directory, so the first load finds no mime-type.txt
  // and the later ones find what the test wrote there.
  ScopedCurrentDirectory cwd(folder.Path());
  // LoadMimeTable fills this shared instance, so what one block loads is still there when the next
  // begins.
  MimeTypeTable& table = MimeTypeTable::Instance();
  {
    TraceRecorder traces;
    LoadMimeTable();
    EXPECT_EQ(traces.Texts(TraceInfo), (std::vector<std::string>{"내장 mime-type.txt를 로드함.."}));
    EXPECT_EQ(table.GetMimeType("jpg"), "image/jpeg");
  }
  {
    WriteWholeFile(folder.File(L"mime-type.txt"), "text/x-test foo\n");
    TraceRecorder traces;
    LoadMimeTable();
    EXPECT_EQ(traces.Texts(TraceInfo), (std::vector<std::string>{"외부 mime-type.txt를 로드함.."}));
    EXPECT_EQ(table.GetMimeType("FOO"), "text/x-test");
    // The external file replaces the built-in table and is not merged with it: jpg, known a moment
    // ago, is back to the default.
    EXPECT_EQ(table.GetMimeType("jpg"), kDefaultMimeType);
  }
  {
    WriteWholeFile(folder.File(L"mime-type.txt"), "");
    LoadMimeTable();
    // Loading an empty file is no failure that keeps the old table: foo from the load before is
    // gone.
    EXPECT_EQ(table.GetMimeType("foo"), kDefaultMimeType);
  }
}

}  // namespace
}  // namespace Oxlet
