// Starting with Windows: the value "Quindle Nimbrel" of the current user's
// Run key ("SOFTWARE\Microsoft\Windows\CurrentVersion\Run"), a string that
// holds this program's path in quotes.
#pragma once

#include <string>

namespace Oxlet {

// Whether a stored Run value names the program: its path bare or in
// quotes, letter case as it stands.
bool NamesProgram(const std::wstring& stored, const std::wstring& program);
// The stored value when there is one of the string type.
bool ReadAutorunValue(std::wstring& value);
// The value names this program.
bool IsAutorunOfThisProgram();
// Writes the quoted path of this program.
bool RegisterAutorun();
// Deletes the value when it names this program; another copy's autostart
// stays. A missing value is no error.
void UnregisterAutorun();

}  // namespace Oxlet
