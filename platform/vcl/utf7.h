// UTF-7 (RFC 2152) as the wide-text control pack writes and reads it: the
// characters A-Z, a-z, 0-9, '(),-./:? blank, tab, CR and LF stand for
// themselves; any other text goes into a "+" ... "-" run of base64-coded
// UTF-16 units (the run is always closed with "-"); "+-" is a plus sign.
#pragma once

#include <string>

std::string WideStringToUTF7(const std::wstring& text);
// Raises EConvertError "Invalid UTF7" for a character outside 7-bit ASCII
// and for a base64 run that leaves a partial unit behind.
std::wstring UTF7ToWideString(const std::string& text);
