// The ".wul" language files in the folder "Language" below the program's
// folder: a UTF-8 file with signature, four header lines and then the
// translation pairs that LocalizationStringTable reads.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace Oxlet {

// The first header line of every language file.
constexpr char kLanguageFileMagic[] = "Quindle Nimbrel UI Language File";

// One entry of the language lists.
struct LanguageFileInfo {
  std::wstring headerLine2;
  std::wstring name;         // header line 3
  std::wstring description;  // header line 4, shown in the lists
  std::wstring fileName;     // without folder; empty for the built-in texts
};

// Reads the four header lines (each trimmed of CR, LF, TAB and blanks);
// false unless line 1 is the magic text. Fills all but the file name.
bool ReadLanguageFileHeader(std::istream& in, LanguageFileInfo& info);

// Loads "Language\" + fileName into the process's table. The empty name
// answers true and keeps the built-in texts. False for an unreadable or
// unsigned file, a bad header (table unchanged) or a bad body (table empty).
bool LoadLanguageFile(const std::wstring& fileName);

// The entry of the built-in Korean texts.
LanguageFileInfo BuiltInLanguage();

// The built-in entry, then every "Language\*.wul" with a valid header, in
// the order the folder search finds them.
std::vector<LanguageFileInfo> ListLanguageFiles();

}  // namespace Oxlet
