/*
 * Finds the language files, checks their headers and feeds a chosen one to the shared translation
 * table. A file is read whole into memory, and the header reader leaves the stream at the first
 * body line, where the table's loader goes on. The listing stops after the header, so a listed
 * file can still fail to load because of its body.
 */
#include "foundation/language_files.h"

#include <sstream>

#include "foundation/directory_iterator.h"
#include "foundation/language_line.h"
#include "foundation/loaders.h"
#include "foundation/localization_table.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"

namespace Oxlet {

namespace {

const wchar_t kLanguageFolder[] = L"Language\\";

}  // namespace

bool ReadLanguageFileHeader(std::istream& in, LanguageFileInfo& info) {
  std::string lines[4];
  for (std::string& line : lines) {
    // Only a missing line fails here; a line cut at the limit is accepted with what was kept of
    // it.
    if (ReadBoundedLine(in, kLanguageHeaderLineBytes, line) == LineRead::End) return false;
    // The limit applied before this trim, so leading blanks count toward the 127 bytes.
    line = std::string(TrimBlanks(line));
  }
  if (lines[0] != kLanguageFileMagic) return false;
  info.headerLine2 = Utf8ToWide(lines[1]);
  info.name = Utf8ToWide(lines[2]);
  info.description = Utf8ToWide(lines[3]);
  return true;
}

bool LoadLanguageFile(const std::wstring& fileName) {
  if (fileName.empty()) return true;
  std::string text;
  if (!ReadUtf8TextFile(text, kLanguageFolder + fileName)) return false;
  std::istringstream in(text);
  LanguageFileInfo info;
  if (!ReadLanguageFileHeader(in, info)) return false;
  return GetLocalizationTable().LoadFromStream(in);
}

LanguageFileInfo BuiltInLanguage() {
  LanguageFileInfo info;
  info.name = Utf8ToWide("한국어");
  info.description = Utf8ToWide("언어: 한국어 (default)");
  return info;
}

std::vector<LanguageFileInfo> ListLanguageFiles() {
  std::vector<LanguageFileInfo> list{BuiltInLanguage()};
  for (DirectoryIterator it(std::wstring(kLanguageFolder) + L"*.wul"); !it.IsEnd(); it.Next()) {
    if (it.IsDirectory()) continue;
    std::string text;
    if (!ReadUtf8TextFile(text, kLanguageFolder + it.GetFileName())) continue;
    std::istringstream in(text);
    LanguageFileInfo info;
    if (!ReadLanguageFileHeader(in, info)) continue;
    info.fileName = it.GetFileName();
    list.push_back(std::move(info));
  }
  return list;
}

}  // namespace Oxlet
